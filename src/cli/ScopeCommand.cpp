/*
 * Runs the oscilloscope without a window and records what it would draw. FeedAnalysisInput hands
 * buffers to CsvPlot::InputCallback, which passes them to the scope's own callback and, when that
 * has asked for a redraw, has TraceScope search the capture and writes both traces as CSV rows.
 * OptionControls answers the scope's questions about sliders and boxes from the command's options.
 * The controls and the plot must both be attached to the scope before the first buffer arrives.
 */
#include "base/Log.h"
#include "base/ViewRedraw.h"
#include "cli/AnalysisInput.h"
#include "cli/Command.h"
#include "cli/CommandMessages.h"
#include "cli/CommandOptions.h"
#include "base/WholeFile.h"
#include "scope/ScopeCapture.h"
#include "scope/ScopeControls.h"
#include "scope/ScopeTraces.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kCommand = "scope";

// The sweep slider's value for 1000 samples per trace.
constexpr double kDefaultSweep = 2;

constexpr const char* kDescription =
    "usage: sonarith-cli scope (--in FILE | --device UID|NAME --seconds S) --out FILE.csv\n"
    "           [--channel mix|left|right|N]\n"
    "           [--range1 R] [--range2 R] [--trigger1 L] [--trigger2 L]\n"
    "           [--polarity1] [--polarity2] [--invert1] [--invert2] [--sweep V]\n"
    "\n"
    "Feeds the input to the oscilloscope's capture in buffers of 11025 frames, as a fresh\n"
    "scope window would get them, and after every frame it publishes (two buffers) draws both\n"
    "traces as its plot does, logging each trigger search. Writes one CSV row per point drawn:\n"
    "frame,index,base_0,channel_0,base_1,channel_1 (frame counts the published frames from 0,\n"
    "index the trace's points, base_k is where channel k's trace starts, channel_k the sample\n"
    "drawn there). Options ending in 1 set channel 0 (left), ending in 2 channel 1 (right).\n";

// Holds the raw option values of one channel: range is a slider position, not a gain, and
// OptionControls converts it when asked.
struct ChannelOptions {
    double range = 0;
    double trigger = 0;
    bool polarity = false;
    bool invert = false;
};

struct ScopeOptions {
    AnalysisSource source;
    // Element 0 belongs to the options ending in 1, element 1 to those ending in 2.
    std::array<ChannelOptions, 2> channels;
    double sweep = kDefaultSweep;
    std::string outPath;
};

// The scope window's controls, as the options set them.
class OptionControls final : public ScopeControls {
public:
    // Keeps a reference, not a copy, so the options must outlive this object.
    explicit OptionControls(const ScopeOptions& options) : options_(options) {}

    // Turns the slider's position into samples per trace: the default 2 gives 10^(5 - 2) = 1000.
    double getSweep() const override { return ScopeSweepSamples(options_.sweep); }
    // A range of -2 gives a gain of 1 / 10^-2 = 100, and the default 0 a gain of 1.
    double getRange(int channel) const override { return ScopeRangeGain(of(channel).range); }
    // The command has no offset option, so both traces are drawn without one.
    double getOffset(int) const override { return 0; }
    double getTrigger(int channel) const override { return of(channel).trigger; }
    // 1 means arm above the level and fire falling through it, 0 the rising case.
    std::uint8_t getTriggerPolarity(int channel) const override { return of(channel).polarity ? 1 : 0; }
    std::uint8_t getInvert(int channel) const override { return of(channel).invert ? 1 : 0; }

private:
    // Channel 0 reads the first element and any other number the second, so the index cannot leave
    // the array.
    const ChannelOptions& of(int channel) const { return options_.channels[channel == 0 ? 0 : 1]; }

    const ScopeOptions& options_;
};

// The scope window's plot without a window: asked to redraw after a publish, it draws once
// when the input callback has returned, as the platform would, and writes what it drew.
class CsvPlot final : public sonarith::ViewRedraw {
public:
    // Registers itself as the scope's plot by raw pointer, so it must stay alive and in place
    // while input is fed. The header row goes out here, ahead of any frame.
    CsvPlot(Scope& scope, std::FILE* out) : scope_(scope), out_(out)
    {
        scope_.plotView = this;
        std::fprintf(out_, "frame,index,base_0,channel_0,base_1,channel_1\n");
    }

    // Only raises a flag, so several requests during one callback lead to a single drawing, made
    // after the scope's callback has finished with its capture.
    void setNeedsDisplay() override { needsDisplay_ = true; }

    // The input's callback (context: the CsvPlot): the scope's own, then the drawing it asked for.
    static void InputCallback(void* context, const StreamRecord& record, AudioQueue& queue,
                              AudioQueueBuffer& buffer)
    {
        // The feeder's context is this plot, but the scope's callback expects the Scope as its
        // context, so the pointer is exchanged on the way.
        auto& plot = *static_cast<CsvPlot*>(context);
        ScopeInputCallback(&plot.scope_, record, queue, buffer);
        if (plot.needsDisplay_)
            plot.Draw();
    }

    std::uint64_t frames() const { return frames_; }
    std::size_t traceLength() const { return traceLength_; }

private:
    // Draws from the capture and controls as they stand now, so scope_.controls has to be set
    // before the first redraw.
    void Draw()
    {
        needsDisplay_ = false;
        const std::array<ScopeTrace, 2> traces = TraceScope(scope_.capture, *scope_.controls);
        // The first trace's length is used to index both, which relies on TraceScope giving the
        // two the same number of samples.
        traceLength_ = traces[0].samples.size();
        // The frame number is cast because the type behind uint64_t differs between platforms,
        // while %llu expects unsigned long long.
        for (std::size_t i = 0; i < traceLength_; ++i)
            std::fprintf(out_, "%llu,%zu,%d,%d,%d,%d\n", static_cast<unsigned long long>(frames_), i,
                         traces[0].triggerBase, traces[0].samples[i], traces[1].triggerBase,
                         traces[1].samples[i]);
        // Raised after the rows are written, so the first frame is numbered 0 and the final value
        // is the number of frames drawn.
        ++frames_;
    }

    Scope& scope_;
    std::FILE* out_;
    bool needsDisplay_ = false;
    std::uint64_t frames_ = 0;
    std::size_t traceLength_ = 0;
};

// Checks the source, opens the output, feeds the whole input through the plot, and commits the CSV
// last. Each early return skips the commit, so only a complete run puts its file in place.
int DrawScope(const CLI::App& command, const ScopeOptions& options)
{
    if (const std::string problem = AnalysisSourceProblem(options.source); !problem.empty())
        return BadUsage(command, problem);
    // Opened first, so that a file that cannot be written ends the command before a capture;
    // a file already there stays as it is until the whole CSV takes its place.
    sonarith::WholeFile out;
    if (std::string reason; !out.Open(options.outPath, reason))
        return Fail(kCommand, "cannot write " + options.outPath + ": " + reason);

    // The capture's buffers hold about half a megabyte: keep them off the stack. The record
    // starts at zero, as in a fresh process.
    auto scope = std::make_unique<Scope>();
    const OptionControls controls(options);
    // Set before the plot exists and before any input, since every drawing dereferences it.
    scope->controls = &controls;
    CsvPlot plot(*scope, out.stream());

    // Any status but 0 from the feeder ends the command with that status.
    if (const int status = FeedAnalysisInput(options.source, CsvPlot::InputCallback, &plot))
        return status;
    // Tested before the commit, so input that is too short does not leave a CSV holding only its
    // header. With buffers of 11025 frames, the first trace needs 22050.
    if (plot.frames() == 0)
        return Fail(kCommand, sonarith::FormatText("the input was too short for one frame: a frame takes two "
                                                   "whole buffers of %u frames",
                                                   unsigned(kAnalysisFramesPerBuffer)));
    if (std::string reason; !out.Commit(reason))
        return Fail(kCommand, "cannot write " + options.outPath + ": " + reason);
    // When the CSV itself goes to standard output, the summary moves to standard error so that it
    // does not end up among the rows.
    std::fprintf(sonarith::IsStandardOutput(options.outPath) ? stderr : stdout,
                 "drew %llu frame%s of %zu samples per trace into %s\n",
                static_cast<unsigned long long>(plot.frames()), plot.frames() == 1 ? "" : "s",
                plot.traceLength(), options.outPath.c_str());
    return 0;
}

} // namespace

// Declares the options and returns the function that runs the command after parsing. The options
// live in a shared_ptr because parsing fills them after this function has returned; the returned
// lambda holds them, but refers to command, which must outlive it.
CommandRun DeclareScopeCommand(CLI::App& command)
{
    auto options = std::make_shared<ScopeOptions>();
    command.description(kDescription + std::string(kAnalysisInputDescription));
    AddAnalysisSourceOptions(command, options->source);
    // One pass for each channel; the option names count from 1, so channel 0 gets --range1,
    // --trigger1, --polarity1 and --invert1.
    for (const std::size_t channel : {0, 1}) {
        // Refers into the shared options, not to a local copy, so it is still valid when the
        // parser stores a value.
        ChannelOptions& controls = options->channels[channel];
        const std::string number = std::to_string(channel + 1);
        const std::string of = channel == 0 ? " of channel 0 (left)" : " of channel 1 (right)";
        AddValue(command, "--range" + number, "R", controls.range, FiniteNumber(),
                 "range slider" + of + ", -2 ... 0 (gain 1 / 10^R;\nbeyond, limited; default 0)");
        AddValue(command, "--trigger" + number, "L", controls.trigger, FiniteNumber(),
                 "trigger level" + of + " in sample units (default 0)");
        AddSwitch(command, "--polarity" + number, controls.polarity,
                  "trigger polarity box" + of + " on: arm above the level,\n"
                  "fire falling through it (off: arm below, fire rising)");
        AddSwitch(command, "--invert" + number, controls.invert,
                  "invert box" + of + " on (off, the default, publishes\nthe channel negated)");
    }
    AddValue(command, "--sweep", "V", options->sweep, FiniteNumber(),
             "sweep slider: 10^(5 - V) samples per trace, limited to 10 ... 10000\n(default 2: 1000)");
    // The only option marked required here; which input was chosen is checked later, in DrawScope.
    AddValue(command, "--out", "FILE.csv", options->outPath, FileName(), "where the CSV goes")->required();
    return [&command, options] { return DrawScope(command, *options); };
}
