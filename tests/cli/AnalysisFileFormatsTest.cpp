// The analysis commands read any file libsndfile reads: the same samples in another format
// give the same output to the byte, and --channel chooses what the analysers see.
#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Long enough for several spectrum transforms, waterfall blocks and scope frames.
constexpr std::size_t kFrames = 9 * 11025 + 500;

// What every analysis command writes for one input: the files and the standard output.
struct Outputs {
    // spectrumOut is what the command printed; the others are the full bytes of the files it
    // wrote.
    std::string spectrumCsv, spectrumPng, spectrumOut, waterfallPng, scopeCsv;
};

// Each test makes its inputs in one temporary folder, runs the commands on them with Analyse and
// compares two Outputs with ExpectSame. Expected results come from the program itself, run on a
// reference file, not from stored data.
class AnalysisFileFormatsTest : public ::testing::Test {
protected:
    fs::path Path(const std::string& name) const { return dir / name; }

    // Runs spectrum (CSV and plot), waterfall and scope on the file with these extra options.
    Outputs Analyse(const fs::path& in, const std::vector<std::string>& extra = {})
    {
        // Takes the arguments by value, since it appends the extra options to its own copy. A
        // failed command is reported but does not stop the others.
        const auto run = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            const ProgramRun run = RunCli(arguments);
            EXPECT_EQ(run.exitStatus, 0) << in << ": " << run.err;
            return run;
        };
        Outputs outputs;
        outputs.spectrumOut = run({"spectrum", "--in", in.string(), "--fft-size", "4096", "--out",
                                   Path("s.csv").string(), "--plot", Path("s.png").string()})
                                  .out;
        run({"waterfall", "--in", in.string(), "--fft-log2", "12", "--out", Path("w.png").string()});
        run({"scope", "--in", in.string(), "--out", Path("t.csv").string()});
        // Each call of Analyse writes to the same four names, so the contents are taken into
        // memory here before the next call replaces them.
        outputs.spectrumCsv = ReadText(Path("s.csv"));
        outputs.spectrumPng = ReadText(Path("s.png"));
        outputs.waterfallPng = ReadText(Path("w.png"));
        outputs.scopeCsv = ReadText(Path("t.csv"));
        return outputs;
    }

    static void ExpectSame(const Outputs& found, const Outputs& expected, const std::string& what)
    {
        // Two runs that wrote nothing would compare equal, so the reference must have content.
        EXPECT_FALSE(expected.spectrumCsv.empty() || expected.waterfallPng.empty() || expected.scopeCsv.empty());
        // EXPECT_TRUE on the comparison keeps a failure from printing two whole files; the short
        // standard output can be shown in full.
        EXPECT_TRUE(found.spectrumCsv == expected.spectrumCsv) << what << ": the spectrum CSV differs";
        EXPECT_TRUE(found.spectrumPng == expected.spectrumPng) << what << ": the spectrum plot differs";
        EXPECT_EQ(found.spectrumOut, expected.spectrumOut) << what;
        EXPECT_TRUE(found.waterfallPng == expected.waterfallPng) << what << ": the waterfall PNG differs";
        EXPECT_TRUE(found.scopeCsv == expected.scopeCsv) << what << ": the scope traces differ";
    }

    // A file of `channels` channels, channel c's frame f being sample(c, f).
    template <typename Sample>
    fs::path Write(const std::string& name, std::uint16_t channels, Sample sample)
    {
        std::vector<std::int16_t> samples;
        // Frame by frame with the channels inside, which gives interleaved order: for two
        // channels, frame 1 lies at samples 2 and 3.
        for (std::size_t f = 0; f < kFrames; ++f)
            for (std::uint16_t c = 0; c < channels; ++c)
                samples.push_back(sample(c, f));
        WavLayout layout;
        layout.channels = channels;
        WriteWavFile(Path(name), samples, layout);
        return Path(name);
    }

    // The file converted by sox, without dither.
    fs::path Convert(const fs::path& from, const std::string& format, const std::string& name)
    {
        // Dither would add noise to the samples and so break the comparison to the byte. The
        // single quotes keep spaces in the paths from splitting the command.
        const std::string command = "sox -D '" + from.string() + "' " + format + " '" + Path(name).string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return Path(name);
    }

    // Must stay declared before dir, which refers to its path: members are initialised in the
    // order of their declaration.
    const TemporaryFolder folder{"analysis-formats"};
    const fs::path& dir = folder.path();
};

// Two tones, different on each side, over the whole 16-bit range's upper half.
std::int16_t Left(std::size_t f)
{
    // The two amplitudes add up to at most 20097, so the cast cannot overflow.
    return std::int16_t(20000 * std::sin(double(f) * 0.0713) + 97 * std::sin(double(f) * 1.9));
}

std::int16_t Right(std::size_t f)
{
    // The factor runs from 0.01 to 0.99, which keeps the result within about ±32113, inside 16
    // bits.
    return std::int16_t(-32768 + 65535 * (0.5 + 0.49 * std::sin(double(f) * 0.3101 + 1)));
}

TEST_F(AnalysisFileFormatsTest, EveryFormatOfTheSameSamplesGivesTheSameOutputToTheByte)
{
    const fs::path wav16 = Write("16.wav", 2, [](int c, std::size_t f) { return c == 0 ? Left(f) : Right(f); });
    const Outputs expected = Analyse(wav16);
    // Each of these formats holds a 16-bit sample exactly, 32-bit float included with its 24
    // significant bits, so no rounding can excuse a difference. Sox picks the container from the
    // name's extension.
    const struct {
        std::string format, name;
    } formats[] = {
        {"-b 24", "24.wav"},
        {"-b 32", "32.wav"},
        {"-e floating-point -b 32", "float.wav"},
        {"-e floating-point -b 64", "double.wav"},
        {"", "16.flac"},
        {"-b 24", "24.flac"},
        {"-b 24", "24.w64"},
        {"-b 24", "24.aiff"},
    };
    for (const auto& format : formats)
        ExpectSame(Analyse(Convert(wav16, format.format, format.name)), expected, format.name);
}

TEST_F(AnalysisFileFormatsTest, TheChannelChoiceIsWhatTheAnalysersSee)
{
    const auto stereo = [](int c, std::size_t f) { return c == 0 ? Left(f) : Right(f); };
    const fs::path file = Write("lr.wav", 2, stereo);
    const Outputs mix = Analyse(file);
    // The default and an explicit mix must be the same choice.
    ExpectSame(Analyse(file, {"--channel", "mix"}), mix, "--channel mix");

    // One channel alone is that channel on the left, silence on the right.
    const Outputs leftAlone = Analyse(Write("l0.wav", 2, [](int c, std::size_t f) { return c == 0 ? Left(f) : 0; }));
    // The right signal is written to the left side, because a single chosen channel is expected
    // there whichever side it came from.
    const Outputs rightAlone = Analyse(Write("r0.wav", 2, [](int c, std::size_t f) { return c == 0 ? Right(f) : 0; }));
    ExpectSame(Analyse(file, {"--channel", "left"}), leftAlone, "--channel left");
    ExpectSame(Analyse(file, {"--channel", "0"}), leftAlone, "--channel 0");
    ExpectSame(Analyse(file, {"--channel", "right"}), rightAlone, "--channel right");

    // A mono file is both channels.
    const Outputs both = Analyse(Write("ll.wav", 2, [](int, std::size_t f) { return Left(f); }));
    const fs::path mono = Write("mono.wav", 1, [](int, std::size_t f) { return Left(f); });
    ExpectSame(Analyse(mono), both, "a mono file's mix");
    // A mono file's one channel also answers to right; it then appears on the left with silence
    // beside it, just as leftAlone has it.
    ExpectSame(Analyse(mono, {"--channel", "right"}), leftAlone, "a mono file's right");

    // Channel 4 of six.
    const fs::path six = Write("six.wav", 6, [](int c, std::size_t f) {
        return c == 4 ? Right(f) : std::int16_t(1000 * c + 7 * (f % 13));
    });
    ExpectSame(Analyse(six, {"--channel", "4"}), rightAlone, "--channel 4 of six");
}

TEST_F(AnalysisFileFormatsTest, AnotherRateIsConvertedAndSaidSo)
{
    const fs::path wav16 = Write("16.wav", 2, [](int c, std::size_t f) { return c == 0 ? Left(f) : Right(f); });
    const fs::path at48 = Convert(wav16, "-b 24 -r 48000", "48k.flac");
    // The reference is the same signal at 44100 Hz. Its standard output must come out again once
    // the 48000 Hz file has been converted back.
    const std::string spectrum = RunCli({"spectrum", "--in", wav16.string(), "--out", Path("s.csv").string()}).out;
    for (const std::string command : {"spectrum", "waterfall", "scope"}) {
        const ProgramRun run = RunCli({command, "--in", at48.string(), "--out", Path("out").string()});
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_NE(run.err.find("sonarith-cli: " + at48.string() + ": 48000 Hz, converted to 44100 Hz for the analysis\n"),
                  std::string::npos)
            << run.err;
        // Only the spectrum's printed text is compared; the resampled data itself need not match
        // to the byte.
        if (command == "spectrum") {
            EXPECT_EQ(run.out, spectrum);
        }
    }
}

} // namespace
