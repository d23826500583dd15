#include "base/AudioFormat.h"
#include "base/Log.h"
#include "cli/AnalysisInput.h"
#include "cli/CommandMessages.h"
#include "cli/Commands.h"
#include "cli/OptionValues.h"
#include "cli/SpectrumPlotOptions.h"
#include "cli/WindowOption.h"
#include "spectrum/SpectrumCsv.h"
#include "spectrum/SpectrumEngine.h"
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

constexpr std::int32_t kDefaultFftSize = 16384;
constexpr WindowType kDefaultWindow = kWindowHann;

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
    std::int32_t fftSize = kDefaultFftSize;
    WindowType window = kDefaultWindow;
    std::int32_t average = 1;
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

// Takes the command's own option at arguments[index], with its value; false if it cannot. For
// the plot's options error names what is wrong; the others show only the usage.
bool TakeSpectrumOption(const CommandArguments& arguments, std::size_t& index, SpectrumOptions& options,
                        std::string& error)
{
    switch (TakeSpectrumPlotOption(arguments, index, options.plot, error)) {
    case OptionMatch::kTaken:
        return true;
    case OptionMatch::kBadUsage:
        return false;
    case OptionMatch::kNotMine:
        break;
    }
    const std::string& option = arguments[index];
    std::string value, unused;
    if (!TakeOptionValue(arguments, index, value, unused))
        return false;
    if (option == "--fft-size")
        return ParseFftSize(value, options.fftSize);
    if (option == "--window")
        return ParseWindowOption(value, options.window);
    if (option == "--average")
        return ParseInteger(value, 1, INT32_MAX, options.average);
    if (option == "--out")
        return !(options.outPath = value).empty();
    return false;
}

// Reads the options; false on anything unknown or unusable, with error naming it where it can.
bool ParseOptions(const CommandArguments& arguments, SpectrumOptions& options, std::string& error)
{
    if (!TakeAnalysisOptions(arguments, options.source, [&](std::size_t& index) {
            return TakeSpectrumOption(arguments, index, options, error);
        }))
        return false;
    if (options.plot.viewOptionGiven && options.plot.path.empty()) {
        error = "the plot's options need --plot FILE.png";
        return false;
    }
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Counts the transforms the engine finishes.
class TransformCounter : public SpectrumPlotView {
public:
    void setNeedsDisplay() override { ++transforms; }
    long long transforms = 0;
};

bool WriteCsv(std::FILE* out, const std::vector<double>& power, std::int32_t n)
{
    const std::string csv = SpectrumCsv(std::span(power).first(std::size_t(n)));
    std::fwrite(csv.data(), 1, csv.size(), out);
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
    std::unique_ptr<std::FILE, FileCloser> file;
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
    std::string error;
    if (!ParseOptions(arguments, options, error))
        return error.empty() ? ShowBadUsage(usage) : ShowBadUsage("spectrum", error, usage);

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
