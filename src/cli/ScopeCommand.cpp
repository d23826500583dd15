#include "base/Log.h"
#include "base/ViewRedraw.h"
#include "cli/AnalysisInput.h"
#include "cli/CommandMessages.h"
#include "cli/Commands.h"
#include "cli/OptionValues.h"
#include "cli/OutputFile.h"
#include "scope/ScopeCapture.h"
#include "scope/ScopeControls.h"
#include "scope/ScopeTraces.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kCommand = "scope";

// The sweep slider's value for 1000 samples per trace.
constexpr double kDefaultSweep = 2;

const char* const kUsage =
    "usage: sonarith-cli scope (--in FILE.wav | --device UID|NAME --seconds S) --out FILE.csv\n"
    "           [--range1 R] [--range2 R] [--trigger1 L] [--trigger2 L]\n"
    "           [--polarity1] [--polarity2] [--invert1] [--invert2] [--sweep V]\n"
    "\n"
    "Feeds the input to the oscilloscope's capture in buffers of 11025 frames, as a fresh\n"
    "scope window would get them, and after every frame it publishes (two buffers) draws both\n"
    "traces as its plot does, logging each trigger search. Writes one CSV row per point drawn:\n"
    "frame,index,base_0,channel_0,base_1,channel_1 (frame counts the published frames from 0,\n"
    "index the trace's points, base_k is where channel k's trace starts, channel_k the sample\n"
    "drawn there). Options ending in 1 set channel 0 (left), ending in 2 channel 1 (right).\n"
    "\n";

const char* const kOptionsUsage =
    "  --range1/2 R          range slider, -2 ... 0 (gain 1 / 10^R; beyond, limited; default 0)\n"
    "  --trigger1/2 L        trigger level in sample units (default 0)\n"
    "  --polarity1/2         trigger polarity box on: arm above the level, fire falling through\n"
    "                        it (off: arm below, fire rising)\n"
    "  --invert1/2           invert box on (off, the default, publishes the channel negated)\n"
    "  --sweep V             sweep slider: 10^(5 - V) samples per trace, limited to 10 ... 10000\n"
    "                        (default 2: 1000)\n"
    "  --out FILE.csv        where the CSV goes\n"
    "  --help                this text\n";

// One channel's settings as typed. The range is kept as the slider value, and OptionControls turns
// it into a gain each time the scope asks.
struct ChannelOptions {
    double range = 0;
    double trigger = 0;
    bool polarity = false;
    bool invert = false;
};

struct ScopeOptions {
    AnalysisSource source;
    std::array<ChannelOptions, 2> channels;
    double sweep = kDefaultSweep;
    std::string outPath;
};

// An option of each channel: the stem, followed by 1 for channel 0 or 2 for channel 1.
template <typename Value>
struct ChannelOption {
    // The name without its channel digit. Value is the type of the member, which lets the same
    // lookup serve both the number table and the switch table.
    std::string_view stem;
    Value ChannelOptions::*field;
};

constexpr ChannelOption<double> kChannelNumbers[] = {
    {"--range", &ChannelOptions::range},
    {"--trigger", &ChannelOptions::trigger},
};

constexpr ChannelOption<bool> kChannelSwitches[] = {
    {"--polarity", &ChannelOptions::polarity},
    {"--invert", &ChannelOptions::invert},
};

// The field that `option` of the table sets ("--range2": channel 1's range), or none.
template <typename Value, std::size_t N>
Value* ChannelField(std::string_view option, ScopeOptions& options, const ChannelOption<Value> (&table)[N])
{
    // The test for an empty name has to come first, since back() on an empty view is undefined. A
    // name with another ending, such as "--range" or "--range3", matches nothing and is later
    // reported as unknown.
    if (option.empty() || (option.back() != '1' && option.back() != '2'))
        return nullptr;
    // "--range2" splits into the stem "--range" and the digit 2, which selects channels[1]; the
    // result is then the address of that channel's range.
    const std::string_view stem = option.substr(0, option.size() - 1);
    ChannelOptions& channel = options.channels[option.back() == '1' ? 0 : 1];
    for (const ChannelOption<Value>& entry : table) {
        if (stem == entry.stem)
            return &(channel.*entry.field);
    }
    return nullptr;
}

// Takes the command's own option at arguments[index], with its value if it has one; what is
// wrong with it, if anything.
std::string TakeScopeOption(const CommandArguments& arguments, std::size_t& index, ScopeOptions& options)
{
    const std::string& option = arguments[index];
    // The table's type decides the pointer's type, so a match here is a switch and takes no value;
    // index stays where it is.
    if (bool* on = ChannelField(option, options, kChannelSwitches)) {
        *on = true;
        return {};
    }
    // A null pointer after this line means "--out" or an unknown name, and the next test separates
    // the two. Unknown names are thus refused before a value is looked for, so the message blames
    // the name.
    double* number = option == "--sweep" ? &options.sweep : ChannelField(option, options, kChannelNumbers);
    if (!number && option != "--out")
        return "unknown option '" + option + "'";
    std::string value, error;
    if (!TakeOptionValue(arguments, index, value, error))
        return error;
    // The text is parsed directly into the option's field. Infinity and NaN are refused here,
    // before they can reach the slider formulas or the trigger comparison.
    if (number && !ParseFiniteNumber(value, *number))
        return option + " needs a finite number, not '" + value + "'";
    // Assigns the path and tests it in one expression; the test on number keeps this from
    // happening for a numeric option.
    if (!number && (options.outPath = value).empty())
        return "--out needs a file name";
    return {};
}

// Reads the options; what is wrong with them, if anything.
std::string ParseOptions(const CommandArguments& arguments, ScopeOptions& options)
{
    // The shared parser handles the input options and calls back for the others. The index is
    // passed by reference so that a value taken here is skipped by the shared loop.
    std::string error = TakeAnalysisOptions(arguments, options.source, [&](std::size_t& index) {
        return TakeScopeOption(arguments, index, options);
    });
    // Checked after all arguments are read, and an earlier error is kept because it is the more
    // specific one.
    if (error.empty() && options.outPath.empty())
        error = "--out FILE.csv is needed";
    return error;
}

// The scope window's controls, as the options set them.
class OptionControls final : public ScopeControls {
public:
    // Holds a reference and no copy, so the options must outlive this object.
    explicit OptionControls(const ScopeOptions& options) : options_(options) {}

    // With the default of 2 this is 10^(5 - 2) = 1000 samples per trace; 3 gives 100.
    double getSweep() const override { return ScopeSweepSamples(options_.sweep); }
    // A range of -1 gives a gain of 1 / 10^-1 = 10, and 0 gives 1.
    double getRange(int channel) const override { return ScopeRangeGain(of(channel).range); }
    // No option sets an offset, so both traces are drawn without one.
    double getOffset(int) const override { return 0; }
    double getTrigger(int channel) const override { return of(channel).trigger; }
    std::uint8_t getTriggerPolarity(int channel) const override { return of(channel).polarity ? 1 : 0; }
    std::uint8_t getInvert(int channel) const override { return of(channel).invert ? 1 : 0; }

private:
    // Any channel number other than 0 reads the second entry, which keeps the index inside the
    // array.
    const ChannelOptions& of(int channel) const { return options_.channels[channel == 0 ? 0 : 1]; }

    const ScopeOptions& options_;
};

// The scope window's plot without a window: asked to redraw after a publish, it draws once
// when the input callback has returned, as the platform would, and writes what it drew.
class CsvPlot final : public sonarith::ViewRedraw {
public:
    CsvPlot(Scope& scope, std::FILE* out) : scope_(scope), out_(out)
    {
        // The scope keeps this address to ask for redraws, so the plot must not be moved or
        // destroyed while input is still being fed.
        scope_.plotView = this;
        std::fprintf(out_, "frame,index,base_0,channel_0,base_1,channel_1\n");
    }

    // Sets a flag and draws nothing, because the request arrives while the scope's callback is
    // still running. Several requests within one callback lead to a single drawing.
    void setNeedsDisplay() override { needsDisplay_ = true; }

    // The input's callback (context: the CsvPlot): the scope's own, then the drawing it asked for.
    static void InputCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                              AudioQueueBuffer& buffer)
    {
        auto& plot = *static_cast<CsvPlot*>(context);
        ScopeInputCallback(&plot.scope_, record, queue, buffer);
        if (plot.needsDisplay_)
            plot.Draw();
    }

    std::uint64_t frames() const { return frames_; }
    std::size_t traceLength() const { return traceLength_; }

private:
    void Draw()
    {
        // Cleared before drawing, so the next buffer draws again just when the scope makes a new
        // request.
        needsDisplay_ = false;
        const std::array<ScopeTrace, 2> traces = TraceScope(scope_.capture, *scope_.controls);
        // Channel 0's length bounds the loop for both channels, so the two traces must be equally
        // long. The stored value is that of the latest frame, which the closing message reports.
        traceLength_ = traces[0].samples.size();
        for (std::size_t i = 0; i < traceLength_; ++i)
            std::fprintf(out_, "%llu,%zu,%d,%d,%d,%d\n", static_cast<unsigned long long>(frames_), i,
                         traces[0].triggerBase, traces[0].samples[i], traces[1].triggerBase,
                         traces[1].samples[i]);
        // Counted after the rows are written, which numbers the first frame 0 and leaves the total
        // number of frames at the end.
        ++frames_;
    }

    Scope& scope_;
    std::FILE* out_;
    bool needsDisplay_ = false;
    std::uint64_t frames_ = 0;
    std::size_t traceLength_ = 0;
};

} // namespace

int RunScopeCommand(const CommandArguments& arguments)
{
    const std::string usage = AnalysisUsage(kUsage, kOptionsUsage);
    if (HasAnalysisHelpOption(arguments))
        return ShowHelp(usage);
    ScopeOptions options;
    if (const std::string error = ParseOptions(arguments, options); !error.empty())
        return ShowBadUsage(kCommand, error, usage);

    // Opened first, so that a file that cannot be written ends the command before a capture.
    OutputFile out(std::fopen(options.outPath.c_str(), "w"));
    if (!out)
        return Fail(kCommand, "cannot write " + options.outPath + ": " + std::strerror(errno));

    // The capture's buffers hold about half a megabyte: keep them off the stack. The record
    // starts at zero, as in a fresh process.
    auto scope = std::make_unique<Scope>();
    const OptionControls controls(options);
    // Has to be set before input is fed: each drawing dereferences this pointer.
    scope->controls = &controls;
    CsvPlot plot(*scope, out.get());

    if (const int status = FeedAnalysisInput(options.source, CsvPlot::InputCallback, &plot))
        return status;
    // Two buffers of 11025 frames make 22050, so an input of 20000 frames ends here, with a CSV
    // that holds just its heading.
    if (plot.frames() == 0)
        return Fail(kCommand, sonarith::FormatText("the input was too short for one frame: a frame takes two "
                                                   "whole buffers of %u frames",
                                                   unsigned(kAnalysisFramesPerBuffer)));
    // The row writes are not checked one by one; ferror reports a failure in any of them, and the
    // flush and the close catch data still buffered. Calling release() hands the file to fclose so
    // that it is closed once, and it is not reached if an earlier test fails.
    if (std::fflush(out.get()) != 0 || std::ferror(out.get()) || std::fclose(out.release()) != 0)
        return Fail(kCommand, "writing " + options.outPath + " failed");
    std::printf("drew %llu frame%s of %zu samples per trace into %s\n",
                static_cast<unsigned long long>(plot.frames()), plot.frames() == 1 ? "" : "s",
                plot.traceLength(), options.outPath.c_str());
    return 0;
}
