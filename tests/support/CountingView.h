#pragma once

#include "base/ViewRedraw.h"

// A view that only counts the redraws an engine asks for.
class CountingView : public sonarith::ViewRedraw {
public:
    void setNeedsDisplay() override { ++redraws; }
    int redraws = 0;
};
