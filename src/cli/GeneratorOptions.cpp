/*
 * Declares the options for the generator's settings file and sweep, then carries the parsed values
 * into a generator. Parsing fills a GeneratorOptions through references, so that object must stay
 * in place until the parse ends. Afterwards SetUpGenerator applies the first-run channels, the
 * settings file if one was named, and the sweep, in that order; SetUpCommandGenerator wraps it to
 * report a failure as a command's exit status.
 */
#include "cli/GeneratorOptions.h"

#include "cli/CommandMessages.h"
#include "cli/CommandOptions.h"
#include "generator/FirstRunChannels.h"
#include "generator/Generator.h"
#include "generator/SettingsFile.h"

const std::string_view kGeneratorOptionsSynopsis =
    "    [--settings FILE]\n"
    "    [--sweep-start HZ] [--sweep-end HZ] [--sweep-rate R]\n"
    "    [--sweep-amplitude-left A] [--sweep-amplitude-right A]\n"
    "    [--sweep-enabled] [--sweep-left] [--sweep-right] [--sweep-reverse] [--sweep-log]\n"
    "    [--sweep-one-shot]\n";

void AddGeneratorOptions(CLI::App& command, GeneratorOptions& options)
{
    const std::string generator = "The generator starts as in a freshly started application";
    AddValue(command, "--settings", "FILE", options.settingsPath, FileName(),
             "open this generator settings file (4000 bytes) as the\n"
             "generator window's Open Settings does; without it the\n"
             "channels have their first-run values (sines at 1000,\n"
             "1100, ... 2200 Hz, levels 1, every channel off)")
        ->group(generator);

    const std::string sweep = "The sweep, as the sweep window sets it (defaults are its first-run values)";
    SweepOptions& values = options.sweep;
    // Each row's field is a reference into options.sweep, not a copy. The table goes away when
    // this function returns, but the callbacks made from it refer to the option fields themselves
    // and stay valid. The switches table below works the same way.
    const struct {
        const char* name;
        const char* valueName;
        double& field;
        const char* help;
    } numbers[] = {
        {"--sweep-start", "HZ", values.start, "start frequency (20)"},
        {"--sweep-end", "HZ", values.end, "end frequency (20000); below the start it sweeps down"},
        {"--sweep-rate", "R", values.rate,
         "Hz per second, or with --sweep-log the rate of the\nlogarithmic steps (90000)"},
        {"--sweep-amplitude-left", "A", values.amplitudeLeft, "left amplitude, 1 = full scale (0)"},
        {"--sweep-amplitude-right", "A", values.amplitudeRight, "right amplitude, 1 = full scale (0)"},
    };
    // AnyNumber also accepts infinities and NaN, and no range is checked here, so such values
    // reach the sweep settings as they were typed. Giving every option the same group string puts
    // them under one title in the help.
    for (const auto& number : numbers)
        AddValue(command, number.name, number.valueName, number.field, AnyNumber(), number.help)->group(sweep);
    const struct {
        const char* name;
        bool& field;
        const char* help;
    } switches[] = {
        {"--sweep-enabled", values.enabled, "play the sweep (off)"},
        {"--sweep-left", values.left, "carry the sweep on the left side (off)"},
        {"--sweep-right", values.right, "carry the sweep on the right side (off)"},
        {"--sweep-reverse", values.reverse, "at the end, run back to the start instead of jumping (off)"},
        {"--sweep-log", values.log, "logarithmic instead of linear steps (off)"},
        {"--sweep-one-shot", values.oneShot,
         "play one pass from the start frequency and stop, as the\n"
         "one-shot button does (it switches the sweep on)"},
    };
    for (const auto& entry : switches)
        AddSwitch(command, entry.name, entry.field, entry.help)->group(sweep);
}

bool SetUpGenerator(const GeneratorOptions& options, Generator& generator, std::string& error)
{
    // Comes before the settings file so that the file's channels replace the first-run ones. Done
    // the other way round, the first-run values would overwrite what was read.
    ApplyFirstRunChannels(generator);
    if (!options.settingsPath.empty()) {
        const SettingsFileContents read = ReadSettingsFile(options.settingsPath);
        // The contents are checked before any of them is applied. On failure the sweep settings
        // below are not written either.
        if (!read.ok()) {
            error = "cannot read the settings file " + options.settingsPath + ": " + read.error;
            return false;
        }
        ApplyChannelSettings(generator, read.channels);
    }

    const SweepOptions& sweep = options.sweep;
    SweepSettings& settings = generator.sweepSettings;
    settings.sweepStart = sweep.start;
    settings.sweepEnd = sweep.end;
    settings.sweepRate = sweep.rate;
    settings.sweepAmplitudeLeft = sweep.amplitudeLeft;
    settings.sweepAmplitudeRight = sweep.amplitudeRight;
    settings.sweepEnabled = sweep.enabled;
    settings.sweepLeftEnabled = sweep.left;
    settings.sweepRightEnabled = sweep.right;
    settings.sweepReverse = sweep.reverse;
    settings.sweepLog = sweep.log;
    // Comes after the assignments above: a one-shot is meant to switch the sweep on, and a later
    // write of sweepEnabled would overwrite that with the plain switch's value, which is false
    // unless --sweep-enabled was given.
    if (sweep.oneShot)
        RequestOneShot(generator);
    return true;
}

int SetUpCommandGenerator(std::string_view command, const GeneratorOptions& options,
                          Generator& generator)
{
    std::string error;
    return SetUpGenerator(options, generator, error) ? 0 : Fail(command, error);
}
