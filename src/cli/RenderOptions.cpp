/*
 * Turns command-line arguments into a ready generator and a render length. Two tables pair each
 * sweep option's name with a field of SweepOptions, and TakeGeneratorOption walks them, so a
 * command can offer it every argument and keep for itself those it answers with kNotMine.
 * ParseRenderOptions does this for render, converting either a buffer count or a duration into
 * whole buffers. SetUpGenerator later applies the collected options, channels first and sweep
 * second. Nothing here is stored between calls: state travels in the option structs and in the
 * caller's index.
 */
#include "cli/RenderOptions.h"
#include "base/AudioFormat.h"

#include <cmath>

#include "cli/CommandMessages.h"
#include "generator/FirstRunChannels.h"
#include "generator/Generator.h"
#include "generator/GeneratorConstants.h"
#include "generator/SettingsFile.h"
#include "recorder/RecordRing.h"
#include "recorder/WavHeader.h"

namespace {

// Pairs an option's name with a pointer to the member it fills, so one loop serves all the
// numbers. A new sweep number needs a row in the table, a line in the synopsis and help, and a
// copy in SetUpGenerator.
struct NumberOption {
    std::string_view name;
    double SweepOptions::*field;
};

constexpr NumberOption kSweepNumbers[] = {
    {"--sweep-start", &SweepOptions::start},
    {"--sweep-end", &SweepOptions::end},
    {"--sweep-rate", &SweepOptions::rate},
    {"--sweep-amplitude-left", &SweepOptions::amplitudeLeft},
    {"--sweep-amplitude-right", &SweepOptions::amplitudeRight},
};

// The same pairing for options that take no value: their presence sets the field to true, and no
// option sets it back to false.
struct SwitchOption {
    std::string_view name;
    bool SweepOptions::*field;
};

constexpr SwitchOption kSweepSwitches[] = {
    {"--sweep-enabled", &SweepOptions::enabled}, {"--sweep-left", &SweepOptions::left},
    {"--sweep-right", &SweepOptions::right},     {"--sweep-reverse", &SweepOptions::reverse},
    {"--sweep-log", &SweepOptions::log},         {"--sweep-one-shot", &SweepOptions::oneShot},
};

// The longest render whose length the WAV header's 32-bit fields can state.
constexpr std::uint64_t kMaxRenderBuffers =
    kMaxWavDataLength / (std::uint64_t{kRenderBufferFrames} * kRecordBytesPerFrame);

std::string NotANumber(const std::string& name, const std::string& value)
{
    return name + " needs a number, not '" + value + "'";
}

} // namespace

// The extern declaration in the header gives this constant external linkage. Without it a const at
// namespace scope would be private to this file, and other commands could not link to it.
const std::string_view kGeneratorOptionsSynopsis =
    "    [--settings FILE]\n"
    "    [--sweep-start HZ] [--sweep-end HZ] [--sweep-rate R]\n"
    "    [--sweep-amplitude-left A] [--sweep-amplitude-right A]\n"
    "    [--sweep-enabled] [--sweep-left] [--sweep-right] [--sweep-reverse] [--sweep-log]\n"
    "    [--sweep-one-shot]\n";

// The defaults in parentheses are plain text, so they have to be changed by hand together with the
// defaults in SweepOptions.
const std::string_view kGeneratorOptionsHelp =
    "\n"
    "The generator starts as in a freshly started application:\n"
    "  --settings FILE            open this generator settings file (4000 bytes) as the\n"
    "                             generator window's Open Settings does; without it the\n"
    "                             channels have their first-run values (sines at 1000,\n"
    "                             1100, ... 2200 Hz, levels 1, every channel off)\n"
    "\n"
    "The sweep, as the sweep window sets it (defaults are its first-run values):\n"
    "  --sweep-start HZ           start frequency (20)\n"
    "  --sweep-end HZ             end frequency (20000); below the start it sweeps down\n"
    "  --sweep-rate R             Hz per second, or with --sweep-log the rate of the\n"
    "                             logarithmic steps (90000)\n"
    "  --sweep-amplitude-left A   left amplitude, 1 = full scale (0)\n"
    "  --sweep-amplitude-right A  right amplitude, 1 = full scale (0)\n"
    "  --sweep-enabled            play the sweep (off)\n"
    "  --sweep-left               carry the sweep on the left side (off)\n"
    "  --sweep-right              carry the sweep on the right side (off)\n"
    "  --sweep-reverse            at the end, run back to the start instead of jumping (off)\n"
    "  --sweep-log                logarithmic instead of linear steps (off)\n"
    "  --sweep-one-shot           play one pass from the start frequency and stop, as the\n"
    "                             one-shot button does (it switches the sweep on)\n";

// Tries --settings, then the switches, then the numbers. Names are compared whole, so an
// abbreviated option falls through to kNotMine and the caller decides what to make of it.
OptionMatch TakeGeneratorOption(const CommandArguments& arguments, std::size_t& index,
                                GeneratorOptions& options, std::string& error)
{
    const std::string& name = arguments[index];
    if (name == "--settings")
        return TakeOptionValue(arguments, index, options.settingsPath, error) ? OptionMatch::kTaken
                                                                               : OptionMatch::kBadUsage;
    for (const SwitchOption& option : kSweepSwitches) {
        if (name == option.name) {
            // A switch has no value, so index stays on the switch itself and the caller's loop
            // steps past it.
            options.sweep.*option.field = true;
            return OptionMatch::kTaken;
        }
    }
    for (const NumberOption& option : kSweepNumbers) {
        if (name != option.name)
            continue;
        std::string value;
        if (!TakeOptionValue(arguments, index, value, error))
            return OptionMatch::kBadUsage;
        // The parsed number goes straight into the field the table points at. The order of start
        // and end is not compared, because an end below the start is a valid downward sweep.
        if (!ParseNumber(value, options.sweep.*option.field)) {
            error = NotANumber(name, value);
            return OptionMatch::kBadUsage;
        }
        return OptionMatch::kTaken;
    }
    return OptionMatch::kNotMine;
}

bool SetUpGenerator(const GeneratorOptions& options, Generator& generator, std::string& error)
{
    // Comes before the file is read, so that a failed read leaves the first-run channels in place.
    // The sweep settings are not touched in that case either, since the return precedes them.
    ApplyFirstRunChannels(generator);
    if (!options.settingsPath.empty()) {
        const SettingsFileContents read = ReadSettingsFile(options.settingsPath);
        if (!read.ok()) {
            error = "cannot read the settings file " + options.settingsPath + ": " + read.error;
            return false;
        }
        ApplyChannelSettings(generator, read.channels);
    }

    // Every sweep value is copied, given or not, so options left out put their first-run defaults
    // into the generator.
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
    // Has to follow the copy above: the one-shot switches the sweep on, and assigning sweepEnabled
    // afterwards would overwrite that with the option's value.
    if (sweep.oneShot)
        RequestOneShot(generator);
    return true;
}

// The error text is local because Fail shows it; the caller only gets a status to return when it
// is not zero.
int SetUpCommandGenerator(std::string_view command, const GeneratorOptions& options,
                          Generator& generator)
{
    std::string error;
    return SetUpGenerator(options, generator, error) ? 0 : Fail(command, error);
}

std::string RenderUsage()
{
    std::string usage =
        "usage: sonarith-cli render --out FILE.wav [--buffers N | --seconds S]\n";
    // The shared synopsis and help are spliced around render's own options, so their wording stays
    // the same in each command that uses them.
    usage += kGeneratorOptionsSynopsis;
    usage +=
        "\n"
        "Renders the generator into a WAV file (44100 Hz, 16-bit, stereo) exactly as the\n"
        "application plays and records it: the thirteen channels and the sweep, mixed,\n"
        "negated, in buffers of 5000 frames.\n"
        "\n"
        "  --out FILE.wav             the recording to write, created or replaced (required)\n"
        "  --buffers N                render N buffers of 5000 frames (default 10)\n"
        "  --seconds S                render the fewest buffers that cover S seconds\n"
        "  --help                     show this text\n";
    usage += kGeneratorOptionsHelp;
    usage +=
        "\n"
        "Exit status: 0 rendered, 1 a file could not be read or written, 2 bad usage.\n";
    return usage;
}

// Offers each argument to TakeGeneratorOption first and handles the rest itself. The first problem
// found ends the parsing, with options already filled from the arguments before it.
std::string ParseRenderOptions(const CommandArguments& arguments, RenderOptions& options)
{
    std::string error;
    // These two record that an option was given, which options.buffers cannot tell: its default of
    // 10 looks the same as an explicit --buffers 10.
    bool haveBuffers = false;
    bool haveSeconds = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        switch (TakeGeneratorOption(arguments, index, options.generator, error)) {
        case OptionMatch::kTaken:
            // Goes on with the for loop, whereas the break for kNotMine leaves only the switch and
            // falls into render's own options.
            continue;
        case OptionMatch::kBadUsage:
            return error;
        case OptionMatch::kNotMine:
            break;
        }

        const std::string& name = arguments[index];
        std::string value;
        if (IsHelpOption(name)) {
            options.help = true;
            // Returns at once, so --help works without --out and whatever follows it is not looked
            // at. An error in an earlier argument is still reported instead.
            return {};
        }
        if (name == "--out") {
            if (!TakeOptionValue(arguments, index, options.outPath, error))
                return error;
        } else if (name == "--buffers") {
            if (!TakeOptionValue(arguments, index, value, error))
                return error;
            double count = 0;
            // The count is read as a double and must equal its own floor: 2.5 is refused, 3 and 0
            // are accepted. A NaN would also be refused, as it never equals itself.
            if (!ParseNumber(value, count) || count < 0 || count != std::floor(count))
                return "--buffers needs a whole number of buffers, not '" + value + "'";
            // Must come before the cast below, because converting a double too large for the
            // integer type is undefined behaviour.
            if (count > double(kMaxRenderBuffers))
                return "--buffers " + value + " is more than a WAV file can hold (at most " +
                       std::to_string(kMaxRenderBuffers) + " buffers)";
            options.buffers = std::uint64_t(count);
            haveBuffers = true;
        } else if (name == "--seconds") {
            if (!TakeOptionValue(arguments, index, value, error))
                return error;
            double seconds = 0;
            if (!ParseSeconds(value, seconds))
                return "--seconds needs a number of seconds, not '" + value + "'";
            // Rounds up so that the whole duration is covered: at 44100 Hz one second is 44100 /
            // 5000 = 8.82 buffers, which becomes 9. The product is taken first, in double, so the
            // division keeps its fraction.
            const double buffers = std::ceil(seconds * sonarith::kSampleRate / kRenderBufferFrames);
            if (buffers > double(kMaxRenderBuffers))
                return "--seconds " + value + " is more than a WAV file can hold (at most " +
                       std::to_string(kMaxRenderBuffers) + " buffers)";
            // Both length options end up in the same field, so the renderer needs to know only the
            // buffer count.
            options.buffers = std::uint64_t(buffers);
            haveSeconds = true;
        } else {
            return "unknown option '" + name + "'";
        }
    }
    // Checked after the loop, so the conflict is found in whichever order the two options came.
    if (haveBuffers && haveSeconds)
        return "--buffers and --seconds cannot be given together";
    // An empty path stands for a missing --out.
    if (options.outPath.empty())
        return "--out FILE.wav is required";
    return {};
}
