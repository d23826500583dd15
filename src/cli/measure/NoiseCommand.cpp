#include "cli/measure/ChannelAnalysis.h"
#include "cli/measure/MeasureCommands.h"
#include "measure/NoiseAnalysis.h"

#include <CLI/CLI.hpp>

#include <memory>

MeasureCommand DeclareNoiseCommand(CLI::App& measure)
{
    auto options = std::make_shared<ChannelAnalysisOptions>();
    CLI::App* app = measure.add_subcommand(
        "noise", "Measures a recording of a device's noise per channel: rms_dbfs (20 Hz to 20 kHz), rms_dbfs_a (the "
                 "same band A-weighted, IEC 61672) and peak_dbfs (the largest sample), where a full-scale sine's RMS "
                 "is 0 dBFS.");
    DeclareChannelAnalysisOptions(*app, *options);
    return {app, [options] {
                return RunChannelAnalysis("measure noise", *options, [](auto samples, double rate, JsonObject& figures) {
                    auto measured = sonarith::measure::AnalyseNoise(samples, rate);
                    if (auto* problem = std::get_if<std::string>(&measured))
                        return *problem;
                    const auto& noise = std::get<sonarith::measure::NoiseResult>(measured);
                    figures.Add("rms_dbfs", noise.rmsDbfs)
                        .Add("rms_dbfs_a", noise.rmsDbfsA)
                        .Add("peak_dbfs", noise.peakDbfs)
                        .Add("band_low_hz", sonarith::measure::kBandLowHz)
                        .Add("band_high_hz", noise.bandHighHz);
                    return std::string();
                });
            }};
}
