#include "cli/measure/ChannelAnalysis.h"
#include "cli/measure/MeasureCommands.h"
#include "measure/ImdAnalysis.h"

#include <CLI/CLI.hpp>

#include <map>
#include <memory>

namespace {

struct ImdOptionValues {
    ChannelAnalysisOptions files;
    sonarith::measure::ImdStandard standard = sonarith::measure::ImdStandard::Smpte;
};

} // namespace

MeasureCommand DeclareImdCommand(CLI::App& measure)
{
    auto options = std::make_shared<ImdOptionValues>();
    CLI::App* app = measure.add_subcommand(
        "imd", "Measures intermodulation per channel: imd_db and imd_percent. SMPTE: 60 Hz and 7 kHz at 4:1, the RMS "
               "sum of the sidebands 7 kHz ± n × 60 Hz (n = 1 to 4) re the 7 kHz tone. CCIF: 19 and 20 kHz at equal "
               "levels, the difference tone at 1 kHz re the sum of the two tones' amplitudes.");
    DeclareChannelAnalysisOptions(*app, options->files);
    const std::map<std::string, sonarith::measure::ImdStandard> standards = {
        {"smpte", sonarith::measure::ImdStandard::Smpte}, {"ccif", sonarith::measure::ImdStandard::Ccif}};
    app->add_option("--standard", options->standard, "the pair of tones and the products measured")
        ->transform(CLI::CheckedTransformer(standards))
        ->required();
    return {app, [options] {
                const char* name = options->standard == sonarith::measure::ImdStandard::Smpte ? "smpte" : "ccif";
                return RunChannelAnalysis("measure imd", options->files, [&](auto samples, double rate, JsonObject& figures) {
                    auto measured = sonarith::measure::AnalyseImd(samples, rate, options->standard);
                    if (auto* problem = std::get_if<std::string>(&measured))
                        return *problem;
                    const auto& imd = std::get<sonarith::measure::ImdResult>(measured);
                    figures.Add("standard", name).Add("imd_db", imd.imdDb).Add("imd_percent", imd.imdPercent);
                    return std::string();
                });
            }};
}
