#pragma once

namespace sonarith {

// How an engine asks the view that shows its results to draw again. The view implements it;
// requests coalesce, so many between two drawings give one drawing. An engine that runs on
// its input queue's own thread calls it from there: the view's implementation must then be
// safe to call from any thread and never wait.
class ViewRedraw {
public:
    virtual ~ViewRedraw() = default;
    virtual void setNeedsDisplay() = 0;
};

} // namespace sonarith
