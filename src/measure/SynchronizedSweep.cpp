/*
 * Checks sweep settings and builds the stimulus samples from them. Problem must return empty
 * before the constructor runs, since the constructor checks nothing itself. The constructor
 * derives the rate constant first, and the sweep's length, its fades, its phase and the later
 * harmonic advances all follow from that one value.
 */
#include "measure/SynchronizedSweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace sonarith::measure {

namespace {

// Each fade lasts this many periods of the frequency it fades, at most this share of the sweep.
constexpr double kFadeInPeriods = 5.0;
constexpr double kFadeOutSeconds = 0.005;
constexpr double kLongestFadeShare = 0.05;
constexpr double kShortestSweepSeconds = 0.1;
// Far enough above the recordings' silence threshold for a loop that loses some level.
constexpr double kLowestLevelDbfs = -60;

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

std::string SynchronizedSweep::Problem(const SweepSettings& s)
{
    // The comparisons below are negated so that a NaN setting fails them too and is reported.
    const double nyquist = s.sampleRate / 2;
    if (!(s.startHz >= kLowestHz) || !(s.endHz <= nyquist))
        return "the sweep must lie within " + Number(kLowestHz) + " Hz and half the sample rate (" + Number(nyquist) +
               " Hz)";
    if (!(s.endHz > s.startHz))
        return "the sweep's end frequency must be above its start frequency";
    if (!(s.seconds >= kShortestSweepSeconds) || !(s.seconds <= 600))
        return "the sweep's length must be between " + Number(kShortestSweepSeconds) + " s and 600 s";
    if (!(s.levelDbfs <= 0) || !(s.levelDbfs >= kLowestLevelDbfs))
        return "the sweep's level must be between " + Number(kLowestLevelDbfs) + " dBFS and 0 dBFS";
    // These are the whole periods the constructor will round to; zero would make the rate constant
    // zero, and the phase divides by it.
    const double cycles = std::round(s.startHz * s.seconds / std::log(s.endHz / s.startHz));
    if (cycles < 1)
        return "the sweep is too short to hold one period of its start frequency";
    return {};
}

SynchronizedSweep::SynchronizedSweep(const SweepSettings& s) : settings_(s)
{
    // A natural logarithm, so 20 Hz to 20 kHz gives 6.908. With 10 s, 200 / 6.908 = 28.95 rounds
    // to 29, the rate constant is 1.45 s and the sweep lasts 10.016 s.
    const double octaves = std::log(s.endHz / s.startHz);
    rate_ = std::round(s.startHz * s.seconds / octaves) / s.startHz;
    sweepSeconds_ = rate_ * octaves;
    amplitude_ = std::pow(10.0, s.levelDbfs / 20);
    lead_ = std::size_t(std::llround(kLeadSeconds * s.sampleRate));
    const auto sweepSamples = std::size_t(std::ceil(sweepSeconds_ * s.sampleRate));
    const auto tail = std::size_t(std::llround(kTailSeconds * s.sampleRate));
    stimulus_.assign(lead_ + sweepSamples + tail, 0.0);

    // At 20 Hz five periods are 0.25 s, under the 0.5 s that the share allows in a 10 s sweep.
    const double fadeIn = std::min(kFadeInPeriods / s.startHz, kLongestFadeShare * sweepSeconds_);
    const double fadeOut = std::min(kFadeOutSeconds, kLongestFadeShare * sweepSeconds_);
    const double twoPiF1L = 2 * std::numbers::pi * s.startHz * rate_;
    for (std::size_t n = 0; n < sweepSamples; ++n) {
        const double t = double(n) / s.sampleRate;
        double gain = 1;
        if (t < fadeIn)
            gain = 0.5 - 0.5 * std::cos(std::numbers::pi * t / fadeIn);
        else if (sweepSeconds_ - t < fadeOut)
            gain = 0.5 - 0.5 * std::cos(std::numbers::pi * std::max(0.0, sweepSeconds_ - t) / fadeOut);
        // expm1 keeps the phase accurate near the start, where t / L is tiny and exp(t / L) - 1
        // would lose digits.
        stimulus_[lead_ + n] = amplitude_ * gain * std::sin(twoPiF1L * std::expm1(t / rate_));
    }
}

double SynchronizedSweep::HarmonicAdvanceSeconds(int k) const
{
    return rate_ * std::log(double(k));
}

} // namespace sonarith::measure
