/*
 * Declares `measure sweep` and carries it out. Declaring binds the command-line options to one
 * shared set of values and returns an action; that action, run after parsing, checks the settings,
 * builds the sweep, lays it out on two channels and writes the WAV file. A summary line follows a
 * successful write. The exit code is 2 for settings that SynchronizedSweep refuses, whatever Fail
 * returns for a failed write, and 0 otherwise.
 */
#include "base/AudioFormat.h"
#include "cli/CommandMessages.h"
#include "cli/measure/MeasureCommands.h"
#include "cli/measure/SweepOptions.h"
#include "base/WholeFile.h"
#include "cli/measure/WavFileWriter.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kCommand = "measure sweep";

struct SweepOptionValues {
    std::string out;
    sonarith::measure::SweepSettings settings;
    int rate = int(sonarith::kSampleRate);
    std::string side = "both";
};

int WriteSweep(SweepOptionValues& options)
{
    // The rate is parsed into its own int, so it has to reach the settings before Problem judges
    // them and the sweep is built from them.
    options.settings.sampleRate = options.rate;
    if (std::string problem = sonarith::measure::SynchronizedSweep::Problem(options.settings); !problem.empty()) {
        ShowMessage(kCommand, problem);
        return 2;
    }
    const sonarith::measure::SynchronizedSweep sweep(options.settings);
    // As long as the stimulus, since both channels of the file must have equal length. With --side
    // left the right channel gets this silence, and the reverse.
    const std::vector<double> silence(sweep.stimulus().size(), 0.0);
    const std::vector<std::vector<double>> channels = {options.side == "right" ? silence : sweep.stimulus(),
                                                       options.side == "left" ? silence : sweep.stimulus()};
    std::string error;
    if (!WriteFloatWavFile(options.out, channels, options.settings.sampleRate, error))
        return Fail(kCommand, "cannot write " + options.out + ": " + error);
    // On standard error when the sweep itself goes to standard output.
    std::fprintf(sonarith::IsStandardOutput(options.out) ? stderr : stdout, "sweep of %.6g s (rounded from %.6g s so that its harmonics arrive in phase), %.6g s with its "
                "silences\n",
                sweep.sweepSeconds(), options.settings.seconds,
                double(sweep.stimulus().size()) / options.settings.sampleRate);
    return 0;
}

} // namespace

MeasureCommand DeclareSweepCommand(CLI::App& measure)
{
    // The options keep references to these fields and parsing fills them after this function has
    // returned, so they live on the heap; the action's copy of the pointer keeps them alive until
    // it runs.
    auto options = std::make_shared<SweepOptionValues>();
    CLI::App* app = measure.add_subcommand(
        "sweep", "Writes the stimulus: a synchronized exponential sweep (Novak et al., JAES 2015) with short fades, "
                 "0.5 s of silence before it and 1 s after, as a two-channel 32-bit float WAV file (so that no "
                 "16-bit quantisation limits what it measures). The same options always write the same bytes.");
    app->add_option("--out", options->out, "the WAV file to write")->required();
    DeclareSweepOptions(*app, options->settings);
    app->add_option("--side", options->side, "the channels that carry the sweep (the other is silent)")
        ->check(CLI::IsMember({"both", "left", "right"}))
        ->capture_default_str();
    app->add_option("--rate", options->rate, "the sample rate (Hz)")
        ->check(CLI::Range(8000, 768000))
        ->capture_default_str();
    return {app, [options] { return WriteSweep(*options); }};
}
