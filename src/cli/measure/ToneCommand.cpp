/*
 * Declares `measure tone`, whose action hands RunChannelAnalysis two callables: one that makes the
 * live stimulus from the parsed options, and one that analyses a channel's samples and adds its
 * figures to a JSON object. The option values are shared between the parser, which fills them, and
 * the action, which reads them later.
 */
#include "cli/measure/ChannelAnalysis.h"
#include "cli/measure/LiveLoop.h"
#include "cli/measure/MeasureCommands.h"
#include "measure/ResultFigures.h"
#include "measure/ToneAnalysis.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <memory>

namespace {

struct ToneOptionValues {
    ChannelAnalysisOptions files;
    double frequencyHz = 997;
    double levelDbfs = -1;
    double seconds = 2;
};

} // namespace

MeasureCommand DeclareToneCommand(CLI::App& measure)
{
    // Shared with the returned action, because the options refer to these fields beyond the end of
    // this function.
    auto options = std::make_shared<ToneOptionValues>();
    CLI::App* app = measure.add_subcommand(
        "tone", std::string("Measures a recorded tone per channel: fundamental_hz, level_dbfs (the fundamental's RMS), "
                            "thd_db and thd_percent (harmonics 2 to 9 within the band, re the fundamental), thd_n_db and "
                            "thd_n_percent (everything in 20 Hz to 20 kHz but the fundamental), residual_dbfs (that "
                            "residual's level: AES17's dynamic range for a tone at -60 dBFS) and harmonics_db (from H2 "
                            "up), through a 7-term Blackman-Harris window. With devices it plays an ideal sine on both "
                            "channels itself and measures its steady part. ") +
                    kLiveLoopLimits);
    DeclareChannelAnalysisOptions(*app, options->files);
    DeclareStimulusFrequency(*app, options->frequencyHz, "with devices: the tone's frequency (Hz)");
    DeclareStimulusLevel(*app, options->levelDbfs, "with devices: the tone's level (dBFS, its peak re full scale)");
    DeclareStimulusSeconds(*app, options->seconds, "with devices: the seconds of the tone measured");
    return {app, [options] {
                // Captures by reference, which holds because it is used within this action's call.
                // The level becomes a peak amplitude as 10^(dB/20): -20 dBFS gives 0.1, the
                // default -1 dBFS about 0.891.
                const auto stimulus = [&] {
                    const std::vector<bool> both = {true, true};
                    return LiveStimulus{
                        ToneStimulus({{options->frequencyHz, std::pow(10.0, options->levelDbfs / 20)}}, options->seconds, both),
                        both, options->seconds};
                };
                // Returns the reason when the analysis fails, leaving the figures untouched, and
                // an empty string on success. Both returns must be std::string, or the lambda's
                // return type could not be deduced.
                return RunChannelAnalysis("measure tone", options->files, stimulus, [](auto samples, double rate, JsonObject& figures) {
                    auto measured = sonarith::measure::AnalyseTone(samples, rate);
                    if (auto* problem = std::get_if<std::string>(&measured))
                        return *problem;
                    const auto& tone = std::get<sonarith::measure::ToneResult>(measured);
                    sonarith::measure::AddToneFigures(figures, tone);
                    return std::string();
                });
            }};
}
