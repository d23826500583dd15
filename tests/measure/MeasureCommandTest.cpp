/*
 * Runs the measure commands as real programs on files, with sox making recordings whose figures
 * are known beforehand from formulas or from the mix. For a response, sweep writes a stimulus, sox
 * filters or delays it in place of a device, and response is given the same sweep options along
 * with the result; options that differ would describe another sweep. The other commands read tones
 * mixed by sox. Tests then compare the WAV, CSV and JSON output with the expected numbers, or
 * check that a refused input gives its reason and exit status and leaves no file.
 */
#include "KnownSystems.h"

#include "measure/SynchronizedSweep.h"
#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sonarith::measure::SweepSettings;
using sonarith::measure::SynchronizedSweep;

// Each test gets a new fixture and with it a folder of its own, so tests can use the same file
// names without meeting.
class MeasureCommandTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder_.Path(name).string(); }

    static ProgramRun Measure(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "measure");
        return RunCli(std::move(arguments));
    }

    // A failed sox marks the test as failed, but the ASSERT returns from this helper alone, so the
    // caller still runs its next step.
    static void Sox(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "sox");
        const ProgramRun run = RunProgram(arguments);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }

    // A file's samples of one channel as sox reads them.
    std::vector<double> SoxSamples(const std::string& wav, int channel)
    {
        // Every call overwrites this one file, and it stays in the folder, where a test that
        // counts files would see it.
        const std::string raw = Path("samples.f64");
        // sox numbers channels from 1, so channel 0 here is its channel 1, the left.
        Sox({wav, "-t", "f64", raw, "remix", std::to_string(channel + 1)});
        const std::vector<std::uint8_t> bytes = ReadBytes(raw);
        std::vector<double> samples(bytes.size() / sizeof(double));
        // Copies the bytes because a byte buffer may not be read as doubles in place; sox writes
        // them in the machine's own byte order.
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(double));
        return samples;
    }

    // The number after "key": in a JSON text.
    static double JsonNumber(const std::string& json, const std::string& key, std::size_t from = 0)
    {
        const std::size_t at = json.find("\"" + key + "\":", from);
        EXPECT_NE(at, std::string::npos) << key << " in " << json;
        // Skips the key, its two quotes and the colon: level_dbfs has 10 letters, so its number
        // starts 13 characters after the match. std::stod then stops at the comma or brace that
        // follows.
        return at == std::string::npos ? NAN : std::stod(json.substr(at + key.size() + 3));
    }

    TemporaryFolder folder_{"measure-command"};
};

// The stimulus is the sweep its options describe, bit for bit as 32-bit float, on the sides
// asked for, and the same options write the same bytes.
TEST_F(MeasureCommandTest, SweepWritesTheDescribedStimulus)
{
    const std::vector<std::string> options = {"--seconds", "5", "--level-dbfs", "-6", "--start-hz", "30",
                                              "--end-hz", "16000", "--rate", "48000", "--side", "left"};
    auto arguments = options;
    arguments.insert(arguments.begin(), {"sweep", "--out", Path("a.wav")});
    ASSERT_EQ(Measure(arguments).exitStatus, 0);
    // Element 2 is the output path, after "sweep" and "--out", so the second run differs in
    // nothing else.
    arguments[2] = Path("b.wav");
    ASSERT_EQ(Measure(arguments).exitStatus, 0);
    EXPECT_EQ(ReadBytes(Path("a.wav")), ReadBytes(Path("b.wav")));
    EXPECT_EQ(RunProgram({"soxi", "-e", Path("a.wav")}).out, "Floating Point PCM\n");

    // The settings repeat the options above in the order start, end, seconds, level and rate; the
    // two must be changed together.
    const SynchronizedSweep sweep(SweepSettings{30, 16000, 5, -6, 48000});
    const std::vector<double> left = SoxSamples(Path("a.wav"), 0), right = SoxSamples(Path("a.wav"), 1);
    ASSERT_EQ(left.size(), sweep.stimulus().size());
    // The expected value goes through float because the file holds 32-bit floats. Reading through
    // 32-bit integers adds steps of 2^-31, about 4.7e-10, which the tolerance of 1e-9 covers.
    for (std::size_t n = 0; n < left.size(); ++n) {
        // sox reads through 32-bit integers.
        ASSERT_NEAR(left[n], double(float(sweep.stimulus()[n])), 1e-9) << n;
        ASSERT_EQ(right[n], 0.0) << n;
    }
    // Novak's rounding: f1 L is whole, and the silences are there.
    EXPECT_DOUBLE_EQ(std::round(30 * sweep.rateConstant()), 30 * sweep.rateConstant());
    // And the sweep is his closed form, away from its fades: L = round(f1 T / ln(f2 / f1)) / f1
    // = round(150 / ln(533.3)) / 30 = 24 / 30 s, x(t) = A sin(2 pi f1 L (e^(t / L) - 1)).
    const double rateConstant = 24.0 / 30.0;
    const double amplitude = std::pow(10.0, -6.0 / 20);
    const std::size_t lead = sweep.leadSamples();
    // Compares from 0.25 s to 4.9 s. Rounding makes the sweep last L ln(f2 / f1) = 0.8 * 6.279 =
    // 5.02 s, so the range stops short of its end.
    for (std::size_t n = 48000 / 4; n < std::size_t(4.9 * 48000); ++n) {
        const double t = double(n) / 48000;
        // std::expm1 gives e^x - 1 without the loss of digits that a subtraction suffers for small
        // x.
        const double expected = amplitude * std::sin(2 * std::numbers::pi * 30 * rateConstant * std::expm1(t / rateConstant));
        ASSERT_NEAR(left[lead + n], expected, 1e-6) << n;
    }
    for (std::size_t n = 0; n < sweep.leadSamples(); ++n)
        ASSERT_EQ(left[n], 0.0);
    // The last 48000 samples are one second of silence after the sweep.
    for (std::size_t n = left.size() - 48000; n < left.size(); ++n)
        ASSERT_EQ(left[n], 0.0);
    double peak = 0;
    for (const double x : left)
        peak = std::max(peak, std::fabs(x));
    // At 30 Hz a cycle has 1600 samples, so some sample falls almost exactly on a crest and the
    // peak shows the level asked for.
    EXPECT_NEAR(20 * std::log10(peak), -6, 0.001);
}

// Harmonics stay as text because an empty cell has a meaning: that harmonic lies above the band
// and has no figure. The first element is the second harmonic, the last the fifth.
struct CsvRow {
    double hz, magnitudeDb, phaseDeg;
    std::vector<std::string> harmonics;
};

std::vector<CsvRow> ReadCsv(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "frequency_hz,magnitude_db,phase_deg,hd2_db,hd3_db,hd4_db,hd5_db");
    std::vector<CsvRow> rows;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');)
            fields.push_back(cell);
        // std::getline yields no cell after a final comma, so a row ending in four empty harmonics
        // gives six fields. Padding to seven keeps the range below valid.
        fields.resize(7);
        rows.push_back({std::stod(fields[0]), std::stod(fields[1]), std::stod(fields[2]), {fields.begin() + 3, fields.end()}});
    }
    return rows;
}

// sox's equalizer, lowpass and highpass are the cookbook's biquads: their exact response is
// known from its formulas. A sox delay is a known latency. Either channel.
TEST_F(MeasureCommandTest, ResponseOfSoxFiltersIsTheCookbooks)
{
    constexpr double kRate = 48000;
    // Each row pairs a sox effect with the biquad it should equal. In the effects, -2 asks for two
    // poles and 123s is a delay in samples, given once for each channel. The equalizer adds 3 dB,
    // so its sweep at -9 dBFS peaks near -6 dBFS and stays clear of clipping.
    const struct {
        std::vector<std::string> effect;
        Biquad filter;
        std::string channel;
        std::string level;
        double delay;
    } cases[] = {
        {{"equalizer", "1000", "1q", "3"}, Biquad::Peaking(1000, 1, 3, kRate), "left", "-9", 0},
        {{"lowpass", "-2", "4000", "0.707q", "delay", "123s", "123s"}, Biquad::Lowpass(4000, 0.707, kRate), "right", "-6", 123},
        {{"highpass", "-2", "80", "0.5q"}, Biquad::Highpass(80, 0.5, kRate), "right", "-3", 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Measure({"sweep", "--out", Path("stimulus.wav"), "--rate", "48000", "--seconds", "5",
                           "--level-dbfs", c.level})
                      .exitStatus,
                  0);
        std::vector<std::string> sox = {Path("stimulus.wav"), Path("recorded.wav")};
        sox.insert(sox.end(), c.effect.begin(), c.effect.end());
        Sox(sox);
        // Length and level repeat those given to sweep. The rate is not passed, and the summary
        // must still show the recording's 48000 Hz.
        const ProgramRun run = Measure({"response", "--recorded", Path("recorded.wav"), "--seconds", "5",
                                        "--level-dbfs", c.level, "--channel", c.channel, "--out", Path("r.csv"),
                                        "--summary", Path("r.json"), "--ir", Path("ir.wav"), "--plot", Path("r.png")});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const std::vector<CsvRow> rows = ReadCsv(ReadText(Path("r.csv")));
        // The rows are 24 to the octave from 20 Hz to 20 kHz: 24 * log2(1000) = 239.2, cut to 239,
        // plus the row at 20 Hz makes 240.
        ASSERT_EQ(rows.size(), std::size_t(24 * std::log2(1000.0)) + 1);
        EXPECT_EQ(rows.front().hz, 20);
        // The highest expected level in the table, found first because the loop below skips rows
        // by their distance from it.
        double peakDb = -1e9;
        for (const CsvRow& row : rows)
            peakDb = std::max(peakDb, 20 * std::log10(std::abs(c.filter.Response(row.hz, kRate))));
        for (const CsvRow& row : rows) {
            // A harmonic has a figure exactly while it stays within 20 kHz, so the second stops
            // after 10 kHz and the fifth after 4 kHz. This is checked on every row, before the
            // skip below.
            EXPECT_EQ(row.harmonics[0].empty(), 2 * row.hz > 20000) << row.hz;
            EXPECT_EQ(row.harmonics[3].empty(), 5 * row.hz > 20000) << row.hz;
            const double expected = 20 * std::log10(std::abs(c.filter.Response(row.hz, kRate)));
            // Leaves out the ends of the band and rows more than 35 dB under the peak, where the
            // same small error weighs far more in dB.
            if (row.hz < 40 || row.hz > 16000 || expected < peakDb - 35)
                continue;
            EXPECT_NEAR(row.magnitudeDb, expected, 0.02) << c.effect[0] << " at " << row.hz << " Hz";
        }
        const std::string summary = ReadText(Path("r.json"));
        // The delay, plus the filter's own group delay.
        EXPECT_NEAR(JsonNumber(summary, "latency_samples"), c.delay, 4) << summary;
        EXPECT_EQ(JsonNumber(summary, "sample_rate_hz"), kRate);
        EXPECT_NE(summary.find("\"channel\":\"" + c.channel + "\""), std::string::npos);
        EXPECT_EQ(RunProgram({"soxi", "-e", Path("ir.wav")}).out, "Floating Point PCM\n");
        // Shows that a plot of plausible size was written, not what it depicts.
        EXPECT_EQ(ReadBytes(Path("r.png")).size() > 1000, true);
    }
}

// A sox delay of whole samples is found exactly, at 44.1 kHz, on a 10 s sweep.
TEST_F(MeasureCommandTest, ResponseFindsAWholeSampleDelayExactly)
{
    // Length and level are left out here and in response, so the two commands must share their
    // defaults for the levels below to come out at 0 dB.
    ASSERT_EQ(Measure({"sweep", "--out", Path("stimulus.wav"), "--rate", "44100"}).exitStatus, 0);
    Sox({Path("stimulus.wav"), Path("recorded.wav"), "delay", "4410s", "4410s"});
    const ProgramRun run = Measure({"response", "--recorded", Path("recorded.wav"), "--out", Path("r.csv"),
                                    "--summary", Path("r.json")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string summary = ReadText(Path("r.json"));
    // Compared for equality, not nearness: a whole-sample delay must come out whole, and 4410 /
    // 44100 is 0.1 s.
    EXPECT_EQ(JsonNumber(summary, "latency_samples"), 4410);
    EXPECT_EQ(JsonNumber(summary, "latency_seconds"), 0.1);
    EXPECT_EQ(JsonNumber(summary, "level_dbfs"), -9);
    for (const CsvRow& row : ReadCsv(ReadText(Path("r.csv"))))
        if (row.hz >= 40 && row.hz <= 16000) {
            EXPECT_NEAR(row.magnitudeDb, 0, 0.02) << row.hz;
            // The phase is given with the latency taken out. One sample left in would turn it by
            // 360 * 1000 / 44100 = 8.2 degrees at 1 kHz, far past the tolerance.
            EXPECT_NEAR(row.phaseDeg, 0, 0.5) << row.hz;
        }
}

// A recording that gives no figure is refused with its reason, and nothing is written.
TEST_F(MeasureCommandTest, BadInputIsRefusedAndWritesNothing)
{
    ASSERT_EQ(Measure({"sweep", "--out", Path("stimulus.wav"), "--seconds", "2"}).exitStatus, 0);
    // Keeps the first two seconds, which cuts off the end of the stimulus, since the file also
    // holds silence before and after its two-second sweep.
    Sox({Path("stimulus.wav"), Path("short.wav"), "trim", "0", "2"});
    Sox({"-n", "-r", "44100", "-c", "2", "-e", "float", "-b", "32", Path("silent.wav"), "trim", "0", "4"});
    // A gain of 4 is 12 dB, which lifts the default -9 dBFS to 3 dB over full scale, so sox cuts
    // the peaks flat.
    Sox({Path("stimulus.wav"), Path("clipped.wav"), "vol", "4"});
    // This file serves two cases: 0.05 s is too short for tone, and its single channel is no use
    // to crosstalk.
    Sox({"-n", "-r", "44100", "-c", "1", "-b", "24", Path("blip.wav"), "synth", "0.05", "sine", "1000"});
    fs::copy_file(SONARITH_SOURCE_DIR "/CMakeLists.txt", Path("text.wav"));
    const std::string out = Path("out.csv");
    // Status 1 is for a recording that cannot be used, 2 for options that are wrong in themselves.
    // The last field is a part of the message, enough to show which reason was given.
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string says;
    } cases[] = {
        {{"response", "--recorded", Path("short.wav"), "--seconds", "2", "--out", out}, 1, "shorter"},
        {{"response", "--recorded", Path("silent.wav"), "--seconds", "2", "--out", out}, 1, "silent"},
        {{"response", "--recorded", Path("clipped.wav"), "--seconds", "2", "--out", out}, 1, "clips"},
        {{"response", "--recorded", Path("stimulus.wav"), "--end-hz", "22051", "--out", out}, 2, "half the sample rate"},
        {{"response", "--recorded", Path("stimulus.wav"), "--start-hz", "0.5", "--out", out}, 2, "within 1 Hz"},
        {{"response", "--recorded", Path("text.wav"), "--out", out}, 1, "cannot read"},
        {{"response", "--recorded", Path("stimulus.wav"), "--seconds", "two", "--out", out}, 2, "sonarith-cli measure response: Could not convert: --seconds"},
        {{"response", "--out", out}, 2, "--recorded"},
        {{"sweep", "--out", out, "--side", "middle"}, 2, "sonarith-cli measure sweep: --side"},
        {{"sweep", "--out", out, "--end-hz", "30000"}, 2, "half the sample rate"},
        {{"tone", "--in", Path("blip.wav"), "--out", out}, 1, "too short"},
        {{"tone", "--in", Path("silent.wav"), "--out", out}, 1, "silent"},
        {{"imd", "--in", Path("stimulus.wav"), "--standard", "ccir", "--out", out}, 2, "sonarith-cli measure imd: --standard"},
        {{"crosstalk", "--in", Path("blip.wav"), "--out", out}, 1, "two channels"},
        {{"crosstalk", "--in", Path("silent.wav"), "--out", out}, 1, "the recording is silent"},
        {{"frequency"}, 2, "subcommand"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Measure(c.arguments);
        EXPECT_EQ(run.exitStatus, c.status) << c.arguments[0] << " " << c.says << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_FALSE(fs::exists(out)) << c.says;
    }
    // The six are the stimulus and the five recordings made above. Another input file added to
    // this test must raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 6)
        << "a temporary file was left behind";
}

// A result that cannot be written fails the command (exit 1) and leaves no partial file.
TEST_F(MeasureCommandTest, AnUnwritableResultFails)
{
    // The folder named missing is never created, so the output cannot be opened.
    const ProgramRun run = Measure({"sweep", "--out", Path("missing/stimulus.wav")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

// The per-channel figures as JSON, on tones whose figures sox makes known.
TEST_F(MeasureCommandTest, ToneNoiseImdAndCrosstalkWriteTheirFigures)
{
    // 997 Hz at half scale on the left, its 1/1000 on the right.
    Sox({"-r", "48000", "-c", "2", "-n", "-e", "float", "-b", "32", Path("tone.wav"), "synth", "2", "sine", "997",
         "remix", "1v0.5", "2v0.0005"});
    ProgramRun run = Measure({"tone", "--in", Path("tone.wav")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Searching backwards from position 0 can match only at the start, so this tests how the
    // output begins.
    EXPECT_EQ(run.out.rfind("{\"channels\":[{\"channel\":\"left\",\"fundamental_hz\":", 0), 0u) << run.out;
    EXPECT_NEAR(JsonNumber(run.out, "fundamental_hz"), 997, 1e-3);
    EXPECT_NEAR(JsonNumber(run.out, "level_dbfs"), 20 * std::log10(0.5), 0.01);
    const std::size_t right = run.out.find("\"channel\":\"right\"");
    ASSERT_NE(right, std::string::npos);
    // The offset skips the left channel's figures. A factor of 0.0005 is -66.02 dBFS, 60 dB under
    // the left's -6.02.
    EXPECT_NEAR(JsonNumber(run.out, "level_dbfs", right), 20 * std::log10(0.0005), 0.01);
    EXPECT_LT(JsonNumber(run.out, "thd_n_db"), -120);

    run = Measure({"noise", "--in", Path("tone.wav"), "--channel", "right", "--out", Path("noise.json")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string noise = ReadText(Path("noise.json"));
    EXPECT_EQ(noise.rfind("{\"channels\":[{\"channel\":\"right\",\"rms_dbfs\":", 0), 0u) << noise;
    // A full-scale sine is 0 dBFS in RMS and in peak alike, so for a sine both figures give the
    // same -66.02.
    EXPECT_NEAR(JsonNumber(noise, "rms_dbfs"), 20 * std::log10(0.0005), 0.05);
    EXPECT_NEAR(JsonNumber(noise, "peak_dbfs"), 20 * std::log10(0.0005), 0.01);

    run = Measure({"crosstalk", "--in", Path("tone.wav")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out.rfind("{\"channels\":[{\"channel\":\"right\",\"driven\":\"left\",", 0), 0u) << run.out;
    // The right holds 0.0005 / 0.5 = 1/1000 of the left, which is -60 dB. The command is not told
    // which side is driven, and must name the left.
    EXPECT_NEAR(JsonNumber(run.out, "crosstalk_db"), -60, 0.1);

    // SMPTE's pair with sidebands at 7 kHz ± 60 Hz, each 1/1000 of the 7 kHz tone.
    Sox({"-r", "48000", "-c", "4", "-n", "-c", "1", "-e", "float", "-b", "32", Path("smpte.wav"), "synth", "2",
         "sine", "60",
         "sine", "7000", "sine", "6940", "sine", "7060", "remix", "1v0.4,2v0.1,3v0.0001,4v0.0001"});
    run = Measure({"imd", "--in", Path("smpte.wav"), "--standard", "smpte"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("\"channel\":\"mono\",\"standard\":\"smpte\""), std::string::npos) << run.out;
    // The two sidebands add as powers: sqrt(0.0001^2 + 0.0001^2) / 0.1 = sqrt(2) / 1000, which is
    // -57 dB relative to the 7 kHz tone.
    EXPECT_NEAR(JsonNumber(run.out, "imd_db"), 20 * std::log10(std::sqrt(2.0) / 1000), 0.1);
}

// A channel of digital zeros is a result: no noise, no crosstalk, written as null levels
// and said in so many words.
TEST_F(MeasureCommandTest, ADigitalSilentChannelReadsAsDigitalSilence)
{
    // A tone on the left, nothing at all on the right, in 16 bits as a device loop records
    // (undithered, which would fill the right with noise).
    Sox({"-D", "-r", "44100", "-c", "2", "-n", "-b", "16", Path("left.wav"), "synth", "2", "sine", "1000", "remix", "1v0.5",
         "0"});
    ProgramRun run = Measure({"noise", "--in", Path("left.wav"), "--out", Path("noise.json")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string noise = ReadText(Path("noise.json"));
    const std::size_t right = noise.find("{\"channel\":\"right\",");
    ASSERT_NE(right, std::string::npos) << noise;
    // The search starts at the right channel's object, so nothing in the left's can satisfy it.
    EXPECT_NE(noise.find("\"rms_dbfs\":null,\"rms_dbfs_a\":null,\"peak_dbfs\":null,", right), std::string::npos)
        << noise;
    EXPECT_NE(noise.find("\"digital_silence\":true}", right), std::string::npos) << noise;
    // The driven side is measured as ever.
    EXPECT_LT(noise.find("\"digital_silence\":false}"), right) << noise;
    EXPECT_NEAR(JsonNumber(noise, "peak_dbfs"), 20 * std::log10(0.5), 0.01);

    run = Measure({"crosstalk", "--in", Path("left.wav")});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out.rfind("{\"channels\":[{\"channel\":\"right\",\"driven\":\"left\",", 0), 0u) << run.out;
    // Includes the closing brackets and the newline, so the silent right side must be the last
    // object in the output.
    EXPECT_NE(run.out.find(",\"crosstalk_db\":null,\"digital_silence\":true}]}\n"), std::string::npos) << run.out;
    // The frequency comes from the tone on the driven left, so it has a value although the right
    // holds nothing.
    EXPECT_NEAR(JsonNumber(run.out, "frequency_hz"), 1000, 1e-3);
}

TEST_F(MeasureCommandTest, HelpListsTheCommands)
{
    const ProgramRun run = Measure({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    // The two leading spaces match an entry in the list of commands rather than a word within a
    // sentence.
    for (const char* command : {"sweep", "response", "tone", "noise", "imd", "crosstalk"})
        EXPECT_NE(run.out.find(std::string("  ") + command), std::string::npos) << command;
    EXPECT_EQ(Measure({"response", "--help"}).exitStatus, 0);
}

} // namespace
