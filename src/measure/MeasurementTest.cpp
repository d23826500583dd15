/*
 * Defines what each test plays: whether its settings are usable, its samples, the outputs it
 * drives and the sentence that announces it. The functions choose by the test's kind and keep no
 * state. TestStimulus does not check its settings, so TestProblem has to be asked first, with the
 * same sample rate. Tone, IMD and crosstalk share toneLevelDbfs, while a sweep has a level of its
 * own.
 */
#include "measure/MeasurementTest.h"

#include <cmath>
#include <numbers>

#include "measure/JsonWriter.h"
#include "measure/Calibration.h"

namespace {

using sonarith::measure::ImdStandard;
using sonarith::measure::SynchronizedSweep;

// A tone's level is its peak re full scale; the fades keep its ends from clicking.
constexpr double kFadeSeconds = 0.01;
// The crosstalk test drives the left channel with this tone.
constexpr double kCrosstalkHz = 1000;
constexpr double kCrosstalkSeconds = 2;
// TestStimulus and StimulusLine both take the fixed lengths from these constants, so the sentence
// keeps to what is played.
constexpr double kImdSeconds = 2;

// Twenty decibels are a factor of ten: 0 dBFS gives 1, -20 dBFS gives 0.1, and the default -9 dBFS
// about 0.355.
double Amplitude(double levelDbfs)
{
    return std::pow(10.0, levelDbfs / 20);
}

// The sum of sines (frequency, amplitude) over the length, faded in and out.
std::vector<double> Tones(std::initializer_list<std::pair<double, double>> tones, double seconds, double rate)
{
    // Rounded to the nearest frame: 2 s at 48000 Hz are 96000 frames, with a fade of 480 at either
    // end.
    const auto frames = std::size_t(std::llround(seconds * rate));
    const auto fade = std::size_t(kFadeSeconds * rate);
    std::vector<double> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double value = 0;
        for (const auto& [hz, amplitude] : tones)
            value += amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate);
        // The distance to the nearer end, 0 for the first and the last frame, so one formula
        // serves both fades.
        const std::size_t edge = std::min(i, frames - 1 - i);
        // The gain follows half a cosine: 0 at the very end, 0.5 at frame 240 of 480, and close to
        // 1 where the fade stops, so the level does not jump there. A fade of no frames skips the
        // branch and its division.
        if (edge < fade)
            value *= 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / double(fade));
        samples[i] = value;
    }
    return samples;
}

// The voltage is handed on to VoltageLevels, which adds its text after the dBFS figure.
std::string Level(double dbfs, double outputVolts)
{
    return NumberText(dbfs) + " dBFS" + VoltageLevels(dbfs, outputVolts);
}

} // namespace

const char* TestKindName(TestKind kind)
{
    // Headline compares saved kinds with these words, and the file name pattern in ListSavedRuns
    // accepts just a to z, so a new kind needs a word of lower-case letters alone and a branch
    // there.
    switch (kind) {
    case TestKind::Response: return "response";
    case TestKind::Distortion: return "tone";
    case TestKind::Noise: return "noise";
    case TestKind::Imd: return "imd";
    case TestKind::Crosstalk: return "crosstalk";
    }
    return "";
}

std::string TestProblem(const TestSettings& settings, double sampleRate)
{
    switch (settings.kind) {
    case TestKind::Response: {
        // The settings hold no rate of the device, so a copy gets it. TestStimulus and
        // AnalyseResponse do the same, and the three must agree.
        sonarith::measure::SweepSettings sweep = settings.sweep;
        sweep.sampleRate = sampleRate;
        return SynchronizedSweep::Problem(sweep);
    }
    case TestKind::Distortion:
        // The negated form also refuses NaN, for which each comparison is false; the checks below
        // are written the same way. At 48000 Hz a tone of 24000 Hz is refused, since it must stay
        // below half the rate.
        if (!(settings.toneHz >= sonarith::measure::kBandLowHz && settings.toneHz < sampleRate / 2))
            return "the tone's frequency must be from 20 Hz to below half the sample rate";
        if (!(settings.toneLevelDbfs <= 0))
            return "the tone's level must be at most 0 dBFS";
        if (!(settings.toneSeconds >= 0.5 && settings.toneSeconds <= 60))
            return "the tone's length must be from 0.5 s to 60 s";
        return {};
    case TestKind::Noise:
        if (!(settings.noiseSeconds >= 0.5 && settings.noiseSeconds <= 60))
            return "the noise's length must be from 0.5 s to 60 s";
        return {};
    case TestKind::Imd:
    case TestKind::Crosstalk:
        return {};
    }
    return {};
}

std::vector<double> TestStimulus(const TestSettings& settings, double sampleRate)
{
    switch (settings.kind) {
    case TestKind::Response: {
        sonarith::measure::SweepSettings sweep = settings.sweep;
        sweep.sampleRate = sampleRate;
        return SynchronizedSweep(sweep).stimulus();
    }
    case TestKind::Distortion:
        return Tones({{settings.toneHz, Amplitude(settings.toneLevelDbfs)}}, settings.toneSeconds, sampleRate);
    case TestKind::Noise:
        // The vector starts out as zeros, so silence is a stimulus like the others, whose length
        // sets how long the test plays.
        return std::vector<double>(std::size_t(std::llround(settings.noiseSeconds * sampleRate)));
    case TestKind::Imd: {
        // The two tones' peaks add up to the level.
        const auto [low, high] = sonarith::measure::ImdStimulusTones(settings.imd, Amplitude(settings.toneLevelDbfs));
        // At -20 dBFS the peak is 0.1, which SMPTE's 4:1 splits into 0.08 and 0.02.
        return Tones({{low.hz, low.amplitude}, {high.hz, high.amplitude}}, kImdSeconds, sampleRate);
    }
    case TestKind::Crosstalk:
        return Tones({{kCrosstalkHz, Amplitude(settings.toneLevelDbfs)}}, kCrosstalkSeconds, sampleRate);
    }
    return {};
}

// In the crosstalk test the right output stays undriven, so that a tone on the right input can be
// read as leakage from the left. AnalyseRun counts on this when it takes channel 0 as the driven
// one.
bool StimulusOnRight(const TestSettings& settings)
{
    return settings.kind != TestKind::Crosstalk;
}

std::string StimulusLine(const TestSettings& settings, double outputVolts)
{
    switch (settings.kind) {
    case TestKind::Response:
        return "Plays a sweep from " + NumberText(settings.sweep.startHz) + " Hz to " + NumberText(settings.sweep.endHz) +
               " Hz for " + NumberText(settings.sweep.seconds) + " s at " + Level(settings.sweep.levelDbfs, outputVolts) +
               " on both outputs.";
    case TestKind::Distortion:
        return "Plays a " + NumberText(settings.toneHz) + " Hz sine for " + NumberText(settings.toneSeconds) + " s at " +
               Level(settings.toneLevelDbfs, outputVolts) + " on both outputs.";
    case TestKind::Noise:
        return "Plays silence for " + NumberText(settings.noiseSeconds) + " s and records the noise.";
    case TestKind::Imd: {
        const auto tones = sonarith::measure::ImdStandardTones(settings.imd);
        // Each standard other than SMPTE is worded as CCIF, so a further one would need its own
        // text here.
        return "Plays " + NumberText(tones.lowHz) + " Hz and " + NumberText(tones.highHz) + " Hz (" +
               (settings.imd == ImdStandard::Smpte ? "SMPTE, 4:1" : "CCIF, 1:1") + ") for " + NumberText(kImdSeconds) +
               " s, peaking at " + Level(settings.toneLevelDbfs, outputVolts) + ", on both outputs.";
    }
    case TestKind::Crosstalk:
        return "Plays a " + NumberText(kCrosstalkHz) + " Hz sine for " + NumberText(kCrosstalkSeconds) + " s at " +
               Level(settings.toneLevelDbfs, outputVolts) + " on the left output only and records both inputs.";
    }
    return {};
}
