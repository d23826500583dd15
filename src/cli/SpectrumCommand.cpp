#include "base/AudioFormat.h"
#include "base/Log.h"
#include "cli/AnalysisInput.h"
#include "cli/CommandMessages.h"
#include "cli/Commands.h"
#include "cli/OptionValues.h"
#include "cli/OutputFile.h"
#include "cli/SpectrumPlotOptions.h"
#include "cli/WindowOption.h"
#include "spectrum/SpectrumCsv.h"
#include "spectrum/SpectrumEngine.h"
#include "spectrum/SpectrumFirstRun.h"
#include "spectrum/SpectrumSizes.h"
#include "spectrum/WindowFunctions.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

const char* const kUsage =
    "usage: sonarith-cli spectrum (--in FILE.wav | --device UID|NAME --seconds S)\n"
    "           [--fft-size N] [--window NAME|INDEX] [--average K] [--out FILE.csv]\n"
    "           [--plot FILE.png [--width W] [--height H] [--start-hz F] [--end-hz F]\n"
    "            [--log] [--fill] [--no-grid] [--label-grey G]]\n"
    "\n"
    "Feeds the input to the spectrum analyser in buffers of 11025 frames and writes the power\n"
    "spectrum of its last transform as CSV (bin,frequency_hz,power; bins 0 ... N-1), or paints\n"
    "it as the spectrum window's plot into a PNG image, or both, then prints the strongest bin\n"
    "below N/2 and its frequency.\n"
    "\n";

const char* const kOptionsUsage =
    "  --fft-size N          transform length: 64, 128, ..., 131072 (default 16384)\n"
    "  --window NAME|INDEX   Rectangular (0), Hann (1, default), Hamming (2), Tukey (3),\n"
    "                        Cosine (4), Lanczos (5), Blackman (6), Nuttall (7),\n"
    "                        Blackman-Nuttall (8), Flat top (9)\n"
    "  --average K           blocks averaged before each transform (default 1)\n"
    "  --out FILE.csv        where the CSV goes (without --out and --plot: standard output, and\n"
    "                        the strongest bin goes to standard error)\n";

const char* const kHelpUsage = "  --help                this text\n";

struct SpectrumOptions {
    AnalysisSource source;
    // The spectrum window's first-run settings.
    std::int32_t fftSize = kFirstRunSpectrumFftSize;
    WindowType window = kFirstRunSpectrumWindow;
    std::int32_t average = kFirstRunSpectrumNumAvg;
    std::string outPath;
    SpectrumPlotOptions plot;

    // The CSV goes to standard output when no file was named for anything.
    bool CsvToStandardOutput() const { return outPath.empty() && plot.path.empty(); }
};

bool ParseFftSize(std::string_view text, std::int32_t& size)
{
    const std::optional<long long> value = ParseInteger(text);
    const auto* found = std::find(kSpectrumFftSizes.begin(), kSpectrumFftSizes.end(), value.value_or(0));
    if (found == kSpectrumFftSizes.end())
        return false;
    size = *found;
    return true;
}

// Whether the value suits the option, and what the option takes.
struct ValueCheck {
    bool taken;
    const char* takes;
};

ValueCheck ParseValue(const std::string& option, const std::string& value, SpectrumOptions& options)
{
    if (option == "--fft-size")
        return {ParseFftSize(value, options.fftSize), "a power of two from 64 to 131072"};
    if (option == "--window")
        return {ParseWindowOption(value, options.window), kWindowOptionValues};
    if (option == "--average")
        return {ParseInteger(value, 1, INT32_MAX, options.average), "a whole number from 1 to 2147483647"};
    return {!(options.outPath = value).empty(), "a file name"};
}

// Takes the command's own option at arguments[index], with its value; what is wrong if it
// cannot.
std::string TakeSpectrumOption(const CommandArguments& arguments, std::size_t& index, SpectrumOptions& options)
{
    std::string error;
    switch (TakeSpectrumPlotOption(arguments, index, options.plot, error)) {
    case OptionMatch::kTaken:
        return {};
    case OptionMatch::kBadUsage:
        return error;
    case OptionMatch::kNotMine:
        break;
    }
    const std::string& option = arguments[index];
    if (option != "--fft-size" && option != "--window" && option != "--average" && option != "--out")
        return "unknown option '" + option + "'";
    std::string value;
    if (!TakeOptionValue(arguments, index, value, error))
        return error;
    const ValueCheck check = ParseValue(option, value, options);
    return check.taken ? std::string() : OptionNeeds(option, check.takes, value);
}

// Reads the options; what is wrong with them, if anything.
std::string ParseOptions(const CommandArguments& arguments, SpectrumOptions& options)
{
    std::string error = TakeAnalysisOptions(arguments, options.source, [&](std::size_t& index) {
        return TakeSpectrumOption(arguments, index, options);
    });
    if (error.empty() && options.plot.viewOptionGiven && options.plot.path.empty())
        error = "the plot's options need --plot FILE.png";
    return error;
}

// Counts the transforms the engine finishes.
class TransformCounter : public sonarith::ViewRedraw {
public:
    void setNeedsDisplay() override { ++transforms; }
    long long transforms = 0;
};

// A piece of the CSV at a time: the text of a large transform is never held whole.
bool WriteCsv(std::FILE* out, const std::vector<double>& power, std::int32_t n)
{
    constexpr std::size_t kBinsPerPiece = 4096;
    const std::span<const double> bins = std::span(power).first(std::size_t(n));
    std::string piece(kSpectrumCsvHeader);
    for (std::size_t first = 0; first < bins.size(); first += kBinsPerPiece) {
        AppendSpectrumCsvLines(bins, first, std::min(first + kBinsPerPiece, bins.size()), piece);
        std::fwrite(piece.data(), 1, piece.size(), out);
        piece.clear();
    }
    return std::fflush(out) == 0 && !std::ferror(out);
}

std::int32_t StrongestLowerBin(const std::vector<double>& power, std::int32_t n)
{
    const auto begin = power.begin();
    return std::int32_t(std::max_element(begin, begin + n / 2) - begin);
}

// Writes the CSV to outPath, or to standard output when that is empty. Returns the exit status.
int WriteSpectrumCsv(const std::string& outPath, const std::vector<double>& power, std::int32_t n)
{
    std::FILE* out = stdout;
    OutputFile file;
    if (!outPath.empty()) {
        file.reset(std::fopen(outPath.c_str(), "w"));
        if (!file)
            return Fail("", "cannot write " + outPath + ": " + std::strerror(errno));
        out = file.get();
    }
    if (!WriteCsv(out, power, n))
        return Fail("", "writing the CSV failed");
    if (file && std::fclose(file.release()) != 0)
        return Fail("", "cannot finish " + outPath);
    return 0;
}

// Writes what the options ask for, then prints the strongest bin: on standard error when the
// CSV took standard output. Returns the exit status.
int WriteSpectrum(const SpectrumOptions& options, const std::vector<double>& power)
{
    const std::int32_t n = options.fftSize;
    if (!options.outPath.empty() || options.CsvToStandardOutput())
        if (const int status = WriteSpectrumCsv(options.outPath, power, n))
            return status;
    if (!options.plot.path.empty()) {
        SpectrumSettings settings;
        settings.fftSize = n;
        std::string error;
        if (!WriteSpectrumPlot(options.plot, settings, std::span(power).first(std::size_t(n)), error))
            return Fail("", "cannot write the PNG image " + options.plot.path + ": " + error);
    }
    const std::int32_t strongest = StrongestLowerBin(power, n);
    std::fprintf(options.CsvToStandardOutput() ? stderr : stdout, "strongest bin %d at %.4f Hz\n", strongest,
                 strongest * sonarith::kSampleRate / n);
    return 0;
}

} // namespace

int RunSpectrumCommand(const CommandArguments& arguments)
{
    const std::string usage = AnalysisUsage(kUsage, std::string(kOptionsUsage) + kSpectrumPlotUsage + kHelpUsage);
    if (HasAnalysisHelpOption(arguments))
        return ShowHelp(usage);
    SpectrumOptions options;
    if (const std::string error = ParseOptions(arguments, options); !error.empty())
        return ShowBadUsage("spectrum", error, usage);

    // The engine's ring and power array are large: keep them off the stack.
    auto engine = std::make_unique<SpectrumEngine>();
    TransformCounter counter;
    engine->settings.fftSize = options.fftSize;
    engine->settings.windowType = options.window;
    engine->settings.numAvg = options.average;
    engine->state.plotView = &counter;

    if (const int status = FeedAnalysisInput(options.source, SpectrumInputCallback, engine.get()))
        return status;
    if (counter.transforms == 0)
        return Fail("", sonarith::FormatText("the input was too short for one transform: N=%d averaged over "
                                   "%d blocks needs more than %lld frames, in whole buffers of %u",
                                   options.fftSize, options.average,
                                   (long long)options.fftSize * options.average,
                                   unsigned(kAnalysisFramesPerBuffer)));

    return WriteSpectrum(options, engine->state.power);
}
