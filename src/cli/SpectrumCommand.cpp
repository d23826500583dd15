/*
 * Feeds the analysis input through a SpectrumEngine and reports the power spectrum of the last
 * transform as CSV, as a PNG plot, or both. The options are copied into the engine's settings
 * before feeding, and a TransformCounter attached as its plot view shows whether any transform was
 * finished. WriteSpectrum then writes the requested files and names the strongest bin. Standard
 * output may carry either the data or that closing line, and ResultsOnStandardOutput decides
 * which.
 */
#include "base/AudioFormat.h"
#include "base/Log.h"
#include "cli/AnalysisInput.h"
#include "cli/Command.h"
#include "cli/CommandMessages.h"
#include "cli/CommandOptions.h"
#include "base/WholeFile.h"
#include "cli/SpectrumPlotOptions.h"
#include "cli/WindowOption.h"
#include "dsp/WindowFunctions.h"
#include "spectrum/SpectrumCsv.h"
#include "spectrum/SpectrumEngine.h"
#include "spectrum/SpectrumFirstRun.h"
#include "spectrum/SpectrumSizes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr const char* kDescription =
    "usage: sonarith-cli spectrum (--in FILE | --device UID|NAME --seconds S)\n"
    "           [--channel mix|left|right|N]\n"
    "           [--fft-size N] [--window NAME|INDEX] [--average K] [--out FILE.csv]\n"
    "           [--plot FILE.png [--width W] [--height H] [--start-hz F] [--end-hz F]\n"
    "            [--log] [--fill] [--no-grid] [--label-grey G]]\n"
    "\n"
    "Feeds the input to the spectrum analyser in buffers of 11025 frames and writes the power\n"
    "spectrum of its last transform as CSV (bin,frequency_hz,power; bins 0 ... N-1), or paints\n"
    "it as the spectrum window's plot into a PNG image, or both, then prints the strongest bin\n"
    "below N/2 and its frequency.\n";

// An empty outPath or plot.path means that the option was not given; the choice of outputs rests
// on these two strings.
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
    // Then the strongest bin goes to standard error, as it does when a file named is standard
    // output.
    bool ResultsOnStandardOutput() const
    {
        return CsvToStandardOutput() || sonarith::IsStandardOutput(outPath) || sonarith::IsStandardOutput(plot.path);
    }
};

// Accepts only the sizes listed in kSpectrumFftSizes. The text beside the reader says what a valid
// value is.
ValueReader<std::int32_t> FftSize()
{
    return {"a power of two from 64 to 131072", [](std::string_view text) -> std::optional<std::int32_t> {
                const std::optional<long long> value = ParseInteger(text);
                // Text that is no integer is looked up as 0, which is not among the sizes, so one
                // search rejects both bad text and unsupported lengths such as 1000.
                const auto* found =
                    std::find(kSpectrumFftSizes.begin(), kSpectrumFftSizes.end(), value.value_or(0));
                if (found == kSpectrumFftSizes.end())
                    return std::nullopt;
                // Returns the table's own entry, so the wider parsed integer never has to be
                // narrowed.
                return *found;
            }};
}

// Counts the transforms the engine finishes.
class TransformCounter : public sonarith::ViewRedraw {
public:
    // The engine's redraw request stands in for a finished transform, so nothing is painted while
    // the input runs.
    void setNeedsDisplay() override { ++transforms; }
    long long transforms = 0;
};

// Writes the CSV a piece at a time: the text of a large transform is never held whole.
void WriteCsvPieces(std::FILE* out, std::span<const double> bins)
{
    constexpr std::size_t kBinsPerPiece = 4096;
    // The first piece starts with the header, which therefore goes out together with the first
    // rows.
    std::string piece(kSpectrumCsvHeader);
    for (std::size_t first = 0; first < bins.size(); first += kBinsPerPiece) {
        // The upper bound is cut to the end of the data: 16384 bins make four full pieces, 64 bins
        // a single short one.
        AppendSpectrumCsvLines(bins, first, std::min(first + kBinsPerPiece, bins.size()), piece);
        std::fwrite(piece.data(), 1, piece.size(), out);
        // Without this the next piece would repeat the rows already written.
        piece.clear();
    }
}

// Searches bins 0 to n/2 - 1 only, because the spectrum of real samples mirrors itself in the
// upper half. Bin 0 takes part, and of equal maxima the lowest bin wins.
std::int32_t StrongestLowerBin(const std::vector<double>& power, std::int32_t n)
{
    const auto begin = power.begin();
    return std::int32_t(std::max_element(begin, begin + n / 2) - begin);
}

// Writes the CSV to outPath whole, or to standard output when that is empty. Returns the exit
// status.
int WriteSpectrumCsv(const std::string& outPath, const std::vector<double>& power, std::int32_t n)
{
    // Takes the first n values, one per bin of the transform, so power must hold at least n
    // entries.
    const std::span<const double> bins = std::span(power).first(std::size_t(n));
    if (outPath.empty()) {
        // A failure to reach standard output is told when the command ends.
        WriteCsvPieces(stdout, bins);
        return 0;
    }
    std::string reason;
    sonarith::WholeFile out;
    if (!out.Open(outPath, reason))
        return Fail("", "cannot write " + outPath + ": " + reason);
    // Goes to the stream that WholeFile supplies; the file takes its final place only with the
    // commit below.
    WriteCsvPieces(out.stream(), bins);
    if (!out.Commit(reason))
        return Fail("", "cannot write " + outPath + ": " + reason);
    return 0;
}

// Writes what the options ask for, the plot with the transform's settings, then prints the
// strongest bin: on standard error when the CSV took standard output. Returns the exit status.
int WriteSpectrum(const SpectrumOptions& options, const SpectrumSettings& transform, const std::vector<double>& power)
{
    const std::int32_t n = options.fftSize;
    // With --plot alone neither condition holds and no CSV is written. With no file named at all,
    // the empty path sends it to standard output.
    if (!options.outPath.empty() || options.CsvToStandardOutput())
        if (const int status = WriteSpectrumCsv(options.outPath, power, n))
            return status;
    if (!options.plot.path.empty()) {
        std::string error;
        // The CSV comes first, so a failure here leaves it already written while the command still
        // ends with an error.
        if (!WriteSpectrumPlot(options.plot, transform, std::span(power).first(std::size_t(n)), error))
            return Fail("", "cannot write the PNG image " + options.plot.path + ": " + error);
    }
    const std::int32_t strongest = StrongestLowerBin(power, n);
    // Bin k lies at k times the sample rate over n: at 44100 Hz with n = 16384, bin 372 is at
    // about 1001.29 Hz. The %.4f relies on the sample rate being a double.
    std::fprintf(options.ResultsOnStandardOutput() ? stderr : stdout, "strongest bin %d at %.4f Hz\n", strongest,
                 strongest * sonarith::kSampleRate / n);
    return 0;
}

// Rejects unusable option combinations before the engine is created, then configures, feeds and
// reports in that order.
int Spectrum(const CLI::App& command, const SpectrumOptions& options)
{
    if (const std::string problem = AnalysisSourceProblem(options.source); !problem.empty())
        return BadUsage(command, problem);
    // Parsing records that a view option was given, because its value may equal the default and so
    // reveal nothing.
    if (options.plot.viewOptionGiven && options.plot.path.empty())
        return BadUsage(command, "the plot's options need --plot FILE.png");

    // The engine's ring and power array are large: keep them off the stack.
    auto engine = std::make_unique<SpectrumEngine>();
    TransformCounter counter;
    // The settings must be in place before the first buffer, as the transforms are made while the
    // input is fed.
    engine->settings.fftSize = options.fftSize;
    engine->settings.windowType = options.window;
    engine->settings.numAvg = options.average;
    // The engine keeps only a pointer, so counter has to live until the feeding is over.
    engine->state.plotView = &counter;

    if (const int status = FeedAnalysisInput(options.source, SpectrumInputCallback, engine.get()))
        return status;
    // With no transform there is no spectrum to write, so the command stops here. At the defaults
    // more than 16384 frames are needed, which takes two buffers, 22050 frames.
    if (counter.transforms == 0)
        return Fail("", sonarith::FormatText("the input was too short for one transform: N=%d averaged over "
                                   "%d blocks needs more than %lld frames, in whole buffers of %u",
                                   options.fftSize, options.average,
                                   (long long)options.fftSize * options.average,
                                   unsigned(kAnalysisFramesPerBuffer)));

    return WriteSpectrum(options, engine->settings, engine->state.power);
}

} // namespace

// Binds each option to a field of a shared SpectrumOptions, whose initial values serve as defaults
// for options not given. The returned lambda keeps that object alive through parsing and the run;
// command is held by reference and must outlive it.
CommandRun DeclareSpectrumCommand(CLI::App& command)
{
    auto options = std::make_shared<SpectrumOptions>();
    command.description(kDescription + std::string(kAnalysisInputDescription));
    AddAnalysisSourceOptions(command, options->source);
    AddValue(command, "--fft-size", "N", options->fftSize, FftSize(),
             "transform length: 64, 128, ..., 131072 (default 16384)");
    AddValue(command, "--window", "NAME|INDEX", options->window, WindowValue(),
             "Rectangular (0), Hann (1, default), Hamming (2), Tukey (3),\n"
             "Cosine (4), Lanczos (5), Blackman (6), Nuttall (7),\n"
             "Blackman-Nuttall (8), Flat top (9)");
    // The lower limit of 1 rules out an average over no blocks.
    AddValue(command, "--average", "K", options->average, WholeNumber(1, INT32_MAX),
             "blocks averaged before each transform (default 1)");
    AddValue(command, "--out", "FILE.csv", options->outPath, FileName(),
             "where the CSV goes (without --out and --plot: standard output, and\n"
             "the strongest bin goes to standard error)");
    AddSpectrumPlotOptions(command, options->plot);
    // Runs only when called, by which time the parser has filled the options.
    return [&command, options] { return Spectrum(command, *options); };
}
