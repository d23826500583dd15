#pragma once

#include <cstdint>

// What the scope's capture and plot read from its window, whenever they need a value; the
// scope window's controller implements it. `channel` 0 is the left input (the controls whose
// names end in 1), any other value the right input.
class ScopeControls {
public:
    virtual ~ScopeControls() = default;

    virtual double getSweep() const = 0;                         // samples per trace
    virtual double getRange(int channel) const = 0;              // gain 1 ... 100
    virtual double getOffset(int channel) const = 0;             // view units
    virtual double getTrigger(int channel) const = 0;            // sample units
    virtual std::uint8_t getTriggerPolarity(int channel) const = 0;  // 0 or not 0
    virtual std::uint8_t getInvert(int channel) const = 0;           // 0 or not 0
};

// The getters' arithmetic on the slider values, for the window to implement them with.

// 1 / 10^r, r the range slider's value limited to -2 ... 0: gain 1 ... 100.
double ScopeRangeGain(double rangeSlider);

// 10^(5 - v): sweep slider 1 ... 4 gives 10000 ... 10 samples per trace.
double ScopeSweepSamples(double sweepSlider);

// The low 8 bits of a checkbox's integer value.
constexpr std::uint8_t ScopeCheckboxFlag(std::int64_t state)
{
    return static_cast<std::uint8_t>(state & 0xff);
}
