/*
 * Declares the noise command and, when it is run, hands the shared per-channel analysis two
 * callbacks. One builds the stimulus of a live run, which is silence; the other turns a channel's
 * samples into noise figures or a problem text. The options are filled by the parser first and
 * read only when the command runs.
 */
#include "cli/measure/ChannelAnalysis.h"
#include "cli/measure/LiveLoop.h"
#include "cli/measure/MeasureCommands.h"
#include "measure/NoiseAnalysis.h"
#include "measure/ResultFigures.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

struct NoiseOptionValues {
    ChannelAnalysisOptions files;
    double seconds = 2;
};

} // namespace

MeasureCommand DeclareNoiseCommand(CLI::App& measure)
{
    // Shared because the parser writes into these fields after this function has returned; the
    // closure below holds them until the run.
    auto options = std::make_shared<NoiseOptionValues>();
    CLI::App* app = measure.add_subcommand(
        "noise", std::string("Measures a recording of a device's noise per channel: rms_dbfs (20 Hz to 20 kHz), "
                             "rms_dbfs_a (the same band A-weighted, IEC 61672) and peak_dbfs (the largest sample), "
                             "where a full-scale sine's RMS is 0 dBFS; a channel of digital zeros reads its three "
                             "levels as null (minus infinity) and digital_silence as true. With devices it plays "
                             "silence and measures the input's last seconds. ") +
                     kLiveLoopLimits);
    DeclareChannelAnalysisOptions(*app, options->files);
    DeclareStimulusSeconds(*app, options->seconds, "with devices: the seconds of silence measured");
    return {app, [options] {
                const auto stimulus = [&] {
                    // No channel is driven: with no tones the stimulus is silence, and the same
                    // flags tell the level check not to expect a signal back.
                    const std::vector<bool> neither = {false, false};
                    return LiveStimulus{ToneStimulus({}, options->seconds, neither), neither, options->seconds};
                };
                return RunChannelAnalysis("measure noise", options->files, stimulus, [](auto samples, double rate, JsonObject& figures) {
                    // The result holds either a problem text, which is returned as it is, or the
                    // figures; an empty string returned means the channel was measured.
                    auto measured = sonarith::measure::AnalyseNoise(samples, rate);
                    if (auto* problem = std::get_if<std::string>(&measured))
                        return *problem;
                    const auto& noise = std::get<sonarith::measure::NoiseResult>(measured);
                    sonarith::measure::AddNoiseFigures(figures, noise);
                    return std::string();
                });
            }};
}
