/*
 * Measures intermodulation by plugging two callbacks into the shared channel analysis. One
 * synthesises the chosen standard's pair of tones for a live loop, and the other analyses a single
 * channel and adds its figures. Reading, recording, channel choice and JSON output are left to the
 * shared code.
 */
#include "cli/measure/ChannelAnalysis.h"
#include "cli/measure/LiveLoop.h"
#include "cli/measure/MeasureCommands.h"
#include "measure/ImdAnalysis.h"
#include "measure/ResultFigures.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <map>
#include <memory>

namespace {

struct ImdOptionValues {
    ChannelAnalysisOptions files;
    // The option is required, so this value is replaced by a successful parse.
    sonarith::measure::ImdStandard standard = sonarith::measure::ImdStandard::Smpte;
    double levelDbfs = -1;
    double seconds = 2;
};

// The standard's pair, its peak at the level asked for.
LiveStimulus ImdStimulus(const ImdOptionValues& options)
{
    // The standard decides how the peak is shared between the two tones. The level becomes an
    // amplitude by 10^(dBFS / 20), so -20 dBFS gives 0.1.
    const auto [low, high] = sonarith::measure::ImdStimulusTones(options.standard, std::pow(10.0, options.levelDbfs / 20));
    // Used twice below: both channels are driven, and both must therefore come back with a signal.
    const std::vector<bool> both = {true, true};
    return {ToneStimulus({{low.hz, low.amplitude}, {high.hz, high.amplitude}}, options.seconds, both), both,
            options.seconds};
}

} // namespace

MeasureCommand DeclareImdCommand(CLI::App& measure)
{
    auto options = std::make_shared<ImdOptionValues>();
    CLI::App* app = measure.add_subcommand(
        "imd", std::string("Measures intermodulation per channel: imd_db and imd_percent. SMPTE: 60 Hz and 7 kHz at 4:1, "
                           "the RMS sum of the sidebands 7 kHz ± n × 60 Hz (n = 1 to 4) re the 7 kHz tone. CCIF: 19 and "
                           "20 kHz at equal levels, the difference tone at 1 kHz re the sum of the two tones' amplitudes. "
                           "With devices it plays the standard's pair on both channels itself. ") +
                   kLiveLoopLimits);
    DeclareChannelAnalysisOptions(*app, options->files);
    // Maps the words on the command line to the enum; the transformer refuses other text.
    const std::map<std::string, sonarith::measure::ImdStandard> standards = {
        {"smpte", sonarith::measure::ImdStandard::Smpte}, {"ccif", sonarith::measure::ImdStandard::Ccif}};
    app->add_option("--standard", options->standard, "the pair of tones and the products measured")
        ->transform(CLI::CheckedTransformer(standards))
        ->required();
    DeclareStimulusLevel(*app, options->levelDbfs, "with devices: the pair's peak (dBFS)");
    DeclareStimulusSeconds(*app, options->seconds, "with devices: the seconds of the pair measured");
    // Sharing ownership of the options keeps the variables the parser writes to alive until the
    // command runs.
    return {app, [options] {
                // The inner callbacks capture by reference, which holds because they are used
                // while this call is running. The first is called only if the options choose
                // devices, the second once for each channel measured.
                return RunChannelAnalysis("measure imd", options->files, [&] { return ImdStimulus(*options); }, [&](auto samples, double rate, JsonObject& figures) {
                    auto measured = sonarith::measure::AnalyseImd(samples, rate, options->standard);
                    // A failure is returned as text that the shared code places after the
                    // channel's name.
                    if (auto* problem = std::get_if<std::string>(&measured))
                        return *problem;
                    const auto& imd = std::get<sonarith::measure::ImdResult>(measured);
                    sonarith::measure::AddImdFigures(figures, options->standard, imd);
                    // An empty string means success. It is spelled as std::string because both
                    // returns must have the same type for the lambda's return type to be deduced.
                    return std::string();
                });
            }};
}
