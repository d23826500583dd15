#pragma once

#include <string>

#include "audio/AudioTypes.h"
#include "ui/InputGain.h"

// A window's gain slider and level indicator as the tests see them: plain values, and how
// often the meter ticked.
class TestGainControls final : public InputGainControls {
public:
    TestGainControls(double value, bool enabled) : sliderEnabled(enabled), sliderValue(value) {}

    void setGainSliderEnabled(bool enabled) override { sliderEnabled = enabled; }
    double gainSliderValue() const override { return sliderValue; }
    void showGainSliderValue(double value) override { sliderValue = value; }
    std::string gainSliderDescription() const override { return "slider"; }
    void setLevel(float level) override { lastLevel = level; }
    void meterTicked() override { ++ticks; }

    bool sliderEnabled;
    double sliderValue;
    float lastLevel = -1;
    int ticks = 0;
};

// An input callback that hands every buffer straight back unread.
inline void IgnoreInput(void*, const StreamRecord&, AudioQueue& queue, AudioQueueBuffer& buffer)
{
    queue.Enqueue(buffer);
}
