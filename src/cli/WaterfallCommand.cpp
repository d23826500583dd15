/*
 * Turns command-line options into a waterfall picture in a PNG file. The declaring function binds
 * each option to a shared options struct and returns a callback; once parsing is done, that
 * callback checks the values that depend on each other, fills the engine's settings, attaches an
 * image and feeds the whole input through the engine's input callback. Painting is deferred while
 * lines arrive and finished just before the rows are encoded, so the order is settings, image,
 * input, file. A failing step ends the command with its own message and exit status.
 */
#include "base/Log.h"
#include "cli/AnalysisInput.h"
#include "cli/Command.h"
#include "cli/CommandMessages.h"
#include "cli/CommandOptions.h"
#include "base/WholeFile.h"
#include "cli/PalettePng.h"
#include "cli/WindowOption.h"
#include "dsp/WindowFunctions.h"
#include "waterfall/WaterfallEngine.h"
#include "waterfall/WaterfallFirstRun.h"
#include "waterfall/WaterfallImage.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr const char* kDescription =
    "usage: sonarith-cli waterfall (--in FILE | --device UID|NAME --seconds S)\n"
    "           [--channel mix|left|right|N]\n"
    "           [--fft-log2 L] [--speedup S] [--window NAME|INDEX] [--start-hz F] [--end-hz F]\n"
    "           [--min-db D] [--max-db D] [--color] [--width W] [--height H] --out FILE.png\n"
    "\n"
    "Feeds the input to the waterfall engine in buffers of 11025 frames, paints its lines into\n"
    "the 1536 x 1024 waterfall image as a view of W x H would show them (newest column at\n"
    "x = W - 1, frequency growing upward), and writes the whole image as PNG.\n";

// Parsed values, preset with what an omitted option means. The help texts below spell these
// defaults and the limits out by hand, so a change to a constant needs the matching text changed
// too.
struct WaterfallOptions {
    AnalysisSource source;
    // What the waterfall window shows after a first run.
    std::int32_t fftLog2 = kFirstRunWaterfallFftSizeLog2;
    std::int32_t speedup = kFirstRunWaterfallSpeedup;
    WindowType window = kFirstRunWaterfallWindow;
    double startHz = kFirstRunWaterfallStartHz;
    double endHz = kFirstRunWaterfallEndHz;
    float minDB = kWaterfallMinDBForUnset;
    float maxDB = kWaterfallMaxDBForUnset;
    bool color = false;
    std::int32_t width = WaterfallImage::kWidth;
    std::int32_t height = WaterfallImage::kHeight;
    std::string outPath;
};

// Writes the whole waterfall image as a PNG file, whole or not at all; false with the reason
// when it cannot.
bool WritePng(WaterfallImage& image, const std::string& path, std::string& reason)
{
    // Painting was deferred while the input ran, so the pending lines have to be painted before
    // copyRows reads any pixels.
    image.finishPainting();
    sonarith::WholeFile out;
    if (!out.Open(path, reason))
        return false;
    // The encoder pulls the picture one row at a time through this callback, so no second full
    // RGBA copy of the image is built here.
    if (!WritePalettePng([&](std::int32_t row, std::uint8_t* rgba) { image.copyRows(row, 1, rgba); },
                         WaterfallImage::kWidth, WaterfallImage::kHeight, out.stream())) {
        // Giving up the file may itself yield the reason, such as a failed write; an empty one
        // leaves the encoder as the cause.
        reason = out.Abandon();
        if (reason.empty())
            reason = "the PNG encoder failed";
        return false;
    }
    // The file counts as written only once Commit succeeds, so its result is the function's
    // result.
    return out.Commit(reason);
}

// Runs the command after parsing: 0 on success, otherwise the status of the step that failed.
int PaintWaterfall(const CLI::App& command, const WaterfallOptions& options)
{
    if (const std::string problem = AnalysisSourceProblem(options.source); !problem.empty())
        return BadUsage(command, problem);
    // Widened before the shift so that the length is a 64-bit value from the start; L = 13 gives
    // 8192.
    const std::int64_t fftLen = std::int64_t{1} << options.fftLog2;
    // The parser checks each option by itself, but this limit depends on two of them: with
    // --fft-log2 6 the transform has 64 samples, so --speedup 100 passes its own range of 1 to
    // 1536 and is refused here.
    if (options.speedup > fftLen)
        return BadUsage(command, sonarith::FormatText("--speedup %d is more than the transform size 2^%d = %lld",
                                                      options.speedup, options.fftLog2, (long long)fftLen));

    // The engine's stores hold several megabytes: keep them off the stack.
    auto waterfall = std::make_unique<Waterfall>();
    // The settings are filled in completely before the image is constructed from them and before
    // the first buffer reaches the engine.
    WaterfallSettings& settings = waterfall->settings;
    settings.fftSizeLog2 = options.fftLog2;
    settings.speedup = options.speedup;
    settings.windowType = options.window;
    settings.startHz = options.startHz;
    settings.endHz = options.endHz;
    settings.minDB = options.minDB;
    settings.maxDB = options.maxDB;
    settings.colorPlot = options.color ? 1 : 0;
    WaterfallImage image(settings);
    image.setBounds(options.width, options.height);
    // The engine holds a plain pointer to this local image, so the input must be fed while both
    // are in scope.
    waterfall->image = &image;
    // Only the end result is written: a line that scrolls out before it is never painted.
    image.deferPainting();

    // A nonzero status ends the command here, before the output file is opened, so a failed input
    // leaves an existing picture alone.
    if (const int status = FeedAnalysisInput(options.source, WaterfallInputCallback, waterfall.get()))
        return status;
    const std::uint64_t lines = image.linesPainted();
    // No line means that not even one block was filled. With N = 131072, eleven buffers of 11025
    // give 121275 frames and are too few, while twelve give 132300 and pass; with N = 8192 a
    // single buffer is enough.
    if (lines == 0)
        return Fail("", sonarith::FormatText("the input was too short for one block: N=%lld needs more than "
                                   "%lld frames, in whole buffers of %u",
                                   (long long)fftLen, (long long)fftLen, unsigned(kAnalysisFramesPerBuffer)));
    if (std::string reason; !WritePng(image, options.outPath, reason))
        return Fail("", "cannot write the PNG image " + options.outPath + ": " + reason);
    // When the PNG itself goes to standard output, the summary moves to standard error so that it
    // does not end up among the image bytes.
    std::fprintf(sonarith::IsStandardOutput(options.outPath) ? stderr : stdout,
                 "painted %llu lines (N=%lld, speedup %d) into %s\n", (unsigned long long)lines,
                (long long)fftLen, options.speedup, options.outPath.c_str());
    return 0;
}

} // namespace

CommandRun DeclareWaterfallCommand(CLI::App& command)
{
    // The parser writes into this struct after the function has returned, so it lives on the heap
    // and the returned callback shares its ownership.
    auto options = std::make_shared<WaterfallOptions>();
    command.description(kDescription + std::string(kAnalysisInputDescription));
    AddAnalysisSourceOptions(command, options->source);
    AddValue(command, "--fft-log2", "L", options->fftLog2, WholeNumber(kMinWaterfallFftLog2, kMaxWaterfallFftLog2),
             "transform size 2^L, L from 6 to 17 (default 13: 8192)");
    // The upper bound here is the image width alone; the limit set by the transform size is
    // checked when the command runs, since --fft-log2 may come later on the command line.
    AddValue(command, "--speedup", "S", options->speedup, WholeNumber(1, kWaterfallImageWidth),
             "lines per block, 1 to the smaller of 2^L and 1536 (default 10)");
    AddValue(command, "--window", "NAME|INDEX", options->window, WindowValue(),
             "Rectangular (0, default), Hann (1), Hamming (2), Tukey (3),\n"
             "Cosine (4), Lanczos (5), Blackman (6), Nuttall (7),\n"
             "Blackman-Nuttall (8), Flat top (9)");
    AddValue(command, "--start-hz", "F", options->startHz, FiniteNumber(), "frequency at the bottom edge (default 0)");
    AddValue(command, "--end-hz", "F", options->endHz, FiniteNumber(), "frequency at the top edge (default 20000)");
    AddValue(command, "--min-db", "D", options->minDB, FiniteFloat(), "level shown darkest (default 25)");
    AddValue(command, "--max-db", "D", options->maxDB, FiniteFloat(), "level shown brightest (default 75)");
    AddSwitch(command, "--color", options->color, "colour scale instead of grey levels");
    AddValue(command, "--width", "W", options->width, WholeNumber(1, WaterfallImage::kWidth),
             "view width, 1 to 1536 (default 1536)");
    AddValue(command, "--height", "H", options->height, WholeNumber(1, WaterfallImage::kHeight),
             "view height, 1 to 1024 (default 1024)");
    AddValue(command, "--out", "FILE.png", options->outPath, FileName(), "where the image goes")->required();
    // The command object is captured by reference and must outlive the callback, which uses it to
    // report bad usage.
    return [&command, options] { return PaintWaterfall(command, *options); };
}
