#include "cli/measure/ChannelAnalysis.h"
#include "cli/measure/MeasureCommands.h"
#include "measure/ToneAnalysis.h"

#include <CLI/CLI.hpp>

#include <memory>

MeasureCommand DeclareToneCommand(CLI::App& measure)
{
    auto options = std::make_shared<ChannelAnalysisOptions>();
    CLI::App* app = measure.add_subcommand(
        "tone", "Measures a recorded tone per channel: fundamental_hz, level_dbfs (the fundamental's RMS), thd_db and "
                "thd_percent (harmonics 2 to 9 within the band, re the fundamental), thd_n_db and thd_n_percent "
                "(everything in 20 Hz to 20 kHz but the fundamental), residual_dbfs (that residual's level: AES17's "
                "dynamic range for a tone at -60 dBFS) and harmonics_db (from H2 up), through a 7-term "
                "Blackman-Harris window.");
    DeclareChannelAnalysisOptions(*app, *options);
    return {app, [options] {
                return RunChannelAnalysis("measure tone", *options, [](auto samples, double rate, JsonObject& figures) {
                    auto measured = sonarith::measure::AnalyseTone(samples, rate);
                    if (auto* problem = std::get_if<std::string>(&measured))
                        return *problem;
                    const auto& tone = std::get<sonarith::measure::ToneResult>(measured);
                    figures.Add("fundamental_hz", tone.fundamentalHz)
                        .Add("level_dbfs", tone.levelDbfs)
                        .Add("thd_db", tone.thdDb)
                        .Add("thd_percent", tone.thdPercent)
                        .Add("thd_n_db", tone.thdNDb)
                        .Add("thd_n_percent", tone.thdNPercent)
                        .Add("residual_dbfs", tone.residualDbfs)
                        .Add("harmonics_db", tone.harmonicsDb)
                        .Add("band_low_hz", sonarith::measure::kBandLowHz)
                        .Add("band_high_hz", tone.bandHighHz);
                    return std::string();
                });
            }};
}
