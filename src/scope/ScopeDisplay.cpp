#include "scope/ScopeDisplay.h"

const std::array<ScopeTrace, 2>& ScopeDisplay::Draw(ScopeCapture& capture, const ScopeControls& controls)
{
    if (mode_ == Mode::Held)
        return shown_;
    shown_ = TraceScope(capture, controls);
    // A drawing the platform asked for shows the same frame again: only a new one can be the shot.
    if (mode_ == Mode::Armed && frameArrived_ && (shown_[0].fired || shown_[1].fired))
        mode_ = Mode::Held;
    frameArrived_ = false;
    return shown_;
}

void ScopeDisplay::Hold()
{
    mode_ = Mode::Held;
}

void ScopeDisplay::Release()
{
    mode_ = Mode::Live;
}

void ScopeDisplay::ArmSingleShot()
{
    mode_ = Mode::Armed;
    frameArrived_ = false;
}
