#include "base/Log.h"
#include "cli/AnalysisInput.h"
#include "cli/CommandMessages.h"
#include "cli/Commands.h"
#include "cli/OptionValues.h"
#include "cli/PalettePng.h"
#include "cli/WindowOption.h"
#include "spectrum/WindowFunctions.h"
#include "waterfall/WaterfallEngine.h"
#include "waterfall/WaterfallFirstRun.h"
#include "waterfall/WaterfallImage.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

const char* const kUsage =
    "usage: sonarith-cli waterfall (--in FILE.wav | --device UID|NAME --seconds S)\n"
    "           [--fft-log2 L] [--speedup S] [--window NAME|INDEX] [--start-hz F] [--end-hz F]\n"
    "           [--min-db D] [--max-db D] [--color] [--width W] [--height H] --out FILE.png\n"
    "\n"
    "Feeds the input to the waterfall engine in buffers of 11025 frames, paints its lines into\n"
    "the 1536 x 1024 waterfall image as a view of W x H would show them (newest column at\n"
    "x = W - 1, frequency growing upward), and writes the whole image as PNG.\n"
    "\n";

const char* const kOptionsUsage =
    "  --fft-log2 L          transform size 2^L, L from 6 to 17 (default 13: 8192)\n"
    "  --speedup S           lines per block, 1 to the smaller of 2^L and 1536 (default 10)\n"
    "  --window NAME|INDEX   Rectangular (0, default), Hann (1), Hamming (2), Tukey (3),\n"
    "                        Cosine (4), Lanczos (5), Blackman (6), Nuttall (7),\n"
    "                        Blackman-Nuttall (8), Flat top (9)\n"
    "  --start-hz F          frequency at the bottom edge (default 0)\n"
    "  --end-hz F            frequency at the top edge (default 20000)\n"
    "  --min-db D            level shown darkest (default 25)\n"
    "  --max-db D            level shown brightest (default 75)\n"
    "  --color               colour scale instead of grey levels\n"
    "  --width W             view width, 1 to 1536 (default 1536)\n"
    "  --height H            view height, 1 to 1024 (default 1024)\n"
    "  --out FILE.png        where the image goes\n"
    "  --help                this text\n";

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

constexpr const char* kFiniteNumber = "a finite number";
constexpr const char* kFloatNumber = "a finite number that a 32-bit float holds";

// One option with a value: how it reads it into the options, and what it takes.
struct ValueOption {
    std::string_view name;
    bool (*parse)(const std::string& value, WaterfallOptions& options);
    const char* takes;
};

constexpr ValueOption kValueOptions[] = {
    {"--fft-log2",
     [](const std::string& value, WaterfallOptions& options) {
         return ParseInteger(value, kMinWaterfallFftLog2, kMaxWaterfallFftLog2, options.fftLog2);
     },
     "a whole number from 6 to 17"},
    {"--speedup",
     [](const std::string& value, WaterfallOptions& options) {
         return ParseInteger(value, 1, kWaterfallImageWidth, options.speedup);
     },
     "a whole number from 1 to 1536"},
    {"--window",
     [](const std::string& value, WaterfallOptions& options) { return ParseWindowOption(value, options.window); },
     kWindowOptionValues},
    {"--start-hz",
     [](const std::string& value, WaterfallOptions& options) { return ParseFiniteNumber(value, options.startHz); },
     kFiniteNumber},
    {"--end-hz",
     [](const std::string& value, WaterfallOptions& options) { return ParseFiniteNumber(value, options.endHz); },
     kFiniteNumber},
    {"--min-db",
     [](const std::string& value, WaterfallOptions& options) { return ParseFiniteNumber(value, options.minDB); },
     kFloatNumber},
    {"--max-db",
     [](const std::string& value, WaterfallOptions& options) { return ParseFiniteNumber(value, options.maxDB); },
     kFloatNumber},
    {"--width",
     [](const std::string& value, WaterfallOptions& options) {
         return ParseInteger(value, 1, WaterfallImage::kWidth, options.width);
     },
     "a whole number from 1 to 1536"},
    {"--height",
     [](const std::string& value, WaterfallOptions& options) {
         return ParseInteger(value, 1, WaterfallImage::kHeight, options.height);
     },
     "a whole number from 1 to 1024"},
    {"--out", [](const std::string& value, WaterfallOptions& options) { return !(options.outPath = value).empty(); },
     "a file name"},
};

// Takes the command's own option at arguments[index], with its value if it has one; what is
// wrong if it cannot.
std::string TakeWaterfallOption(const CommandArguments& arguments, std::size_t& index, WaterfallOptions& options)
{
    const std::string& option = arguments[index];
    if (option == "--color") {
        options.color = true;
        return {};
    }
    for (const ValueOption& entry : kValueOptions) {
        if (option != entry.name)
            continue;
        std::string value, error;
        if (!TakeOptionValue(arguments, index, value, error))
            return error;
        return entry.parse(value, options) ? std::string() : OptionNeeds(option, entry.takes, value);
    }
    return "unknown option '" + option + "'";
}

// Reads the options; what is wrong with them, if anything.
std::string ParseOptions(const CommandArguments& arguments, WaterfallOptions& options)
{
    if (std::string error = TakeAnalysisOptions(arguments, options.source, [&](std::size_t& index) {
            return TakeWaterfallOption(arguments, index, options);
        });
        !error.empty())
        return error;
    const std::int64_t fftLen = std::int64_t{1} << options.fftLog2;
    if (options.speedup > fftLen)
        return sonarith::FormatText("--speedup %d is more than the transform size 2^%d = %lld", options.speedup,
                                    options.fftLog2, (long long)fftLen);
    if (options.outPath.empty())
        return "--out FILE.png is missing";
    return {};
}

bool WritePng(WaterfallImage& image, const std::string& path)
{
    image.finishPainting();
    return WritePalettePng([&](std::int32_t row, std::uint8_t* rgba) { image.copyRows(row, 1, rgba); },
                           WaterfallImage::kWidth, WaterfallImage::kHeight, path);
}

} // namespace

int RunWaterfallCommand(const CommandArguments& arguments)
{
    const std::string usage = AnalysisUsage(kUsage, kOptionsUsage);
    if (HasAnalysisHelpOption(arguments))
        return ShowHelp(usage);
    WaterfallOptions options;
    if (const std::string error = ParseOptions(arguments, options); !error.empty())
        return ShowBadUsage("waterfall", error, usage);

    // The engine's stores hold several megabytes: keep them off the stack.
    auto waterfall = std::make_unique<Waterfall>();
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
    waterfall->image = &image;
    // Only the end result is written: a line that scrolls out before it is never painted.
    image.deferPainting();

    if (const int status = FeedAnalysisInput(options.source, WaterfallInputCallback, waterfall.get()))
        return status;
    const std::uint64_t lines = image.linesPainted();
    const long long fftLen = std::int64_t{1} << options.fftLog2;
    if (lines == 0)
        return Fail("", sonarith::FormatText("the input was too short for one block: N=%lld needs more than "
                                   "%lld frames, in whole buffers of %u",
                                   fftLen, fftLen, unsigned(kAnalysisFramesPerBuffer)));
    if (!WritePng(image, options.outPath))
        return Fail("", "cannot write the PNG image " + options.outPath);
    std::printf("painted %llu lines (N=%lld, speedup %d) into %s\n", (unsigned long long)lines,
                fftLen, options.speedup, options.outPath.c_str());
    return 0;
}
