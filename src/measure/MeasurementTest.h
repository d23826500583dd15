#pragma once

#include <string>
#include <vector>

#include "measure/ImdAnalysis.h"
#include "measure/SynchronizedSweep.h"

// What the measurement window plays and how it reads the recording: one test and its settings.
enum class TestKind { Response, Distortion, Noise, Imd, Crosstalk };

// The input channels the recording is analysed on.
enum class InputChannel { Left, Right, Both };

struct TestSettings {
    TestKind kind = TestKind::Response;
    sonarith::measure::SweepSettings sweep; // start, end, length, level; its rate is the device's
    double toneHz = 1000;
    double toneLevelDbfs = -9;
    double toneSeconds = 2;
    double noiseSeconds = 2;
    sonarith::measure::ImdStandard imd = sonarith::measure::ImdStandard::Smpte;
    InputChannel input = InputChannel::Left;
};

// The kind as saved files name it: "response", "tone", "noise", "imd", "crosstalk".
const char* TestKindName(TestKind kind);

// Why the settings describe no test (empty when they do).
std::string TestProblem(const TestSettings& settings, double sampleRate);

// What is played, one value per frame, on the left output and, but for crosstalk (which
// drives only the left), the right one too. Settings must have no TestProblem.
std::vector<double> TestStimulus(const TestSettings& settings, double sampleRate);
bool StimulusOnRight(const TestSettings& settings);

// How many frames are recorded past the stimulus's end, for the loop's latency.
inline constexpr double kRecordTailSeconds = 0.5;

// The short line that says what will be played and at what level; with the output's
// full-scale voltage the level also in dBV and dBu.
std::string StimulusLine(const TestSettings& settings, double outputVolts = 0);
