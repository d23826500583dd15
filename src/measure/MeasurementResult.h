#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "measure/ResponseTable.h"
#include "measure/Calibration.h"
#include "measure/MeasurementTest.h"

// The devices a run played on and recorded from, as the saved files name them.
struct MeasuredLoop {
    std::string output;
    std::string input;
    Calibration calibration;
    // The recording's frame at which the stimulus went to the output (PlayAndRecordOutcome's):
    // the streams' start-up, which the response's latency leaves out.
    std::uint64_t stimulusStartFrame = 0;
};

// One run's analysis: what it measured, or why the recording gives nothing; the saved files'
// texts; what the window shows of it.
struct MeasurementResult {
    TestKind kind = TestKind::Response;
    std::string problem; // empty when the analysis succeeded
    std::string json;    // as `sonarith-cli measure KIND` writes it, with the loop added
    std::string csv;     // the response's table; empty for the other tests
    // The figures a table shows: a label and its value with its unit.
    std::vector<std::pair<std::string, std::string>> figures;
    // The response's rows and impulse.
    std::vector<ResponseRow> rows;
    std::vector<double> impulse;
    // The tone's harmonics (H2 upwards, dB re the fundamental) for the bars.
    std::vector<double> harmonicsDb;
};

// Analyses the recorded channels (left, right) of a run of the test, at the rate.
MeasurementResult AnalyseRun(const TestSettings& settings, const std::vector<std::vector<double>>& channels,
                             double sampleRate, const MeasuredLoop& loop);
