/*
 * Runs the spectrum command of sonarith-cli on generated recordings, a built-in loopback device
 * and a sound server's monitor, then checks exit status, both output streams and the CSV. Input
 * files are made first, either by hand-written WAV headers or by sox, in a folder that the fixture
 * owns, and the command reads them by path. For one case the expected powers come from feeding the
 * same samples to the engine directly, buffer by buffer. Exit status 1 stands for input that
 * cannot be used and 2 for bad usage.
 */
#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"
#include "spectrum/SpectrumEngine.h"
#include "support/FileContents.h"
#include "support/ProgramRun.h"
#include "support/SoundServer.h"
#include "support/StreamBuffers.h"
#include "support/TemporaryFolder.h"
#include "support/WavFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Counted in frames, so a stereo buffer holds twice as many 16-bit values. The numbers below rest
// on 11025 frames: 2 s at 44100 Hz are 88200 frames, or 8 buffers.
constexpr std::uint32_t kBufferFrames = kInputFramesPerBuffer;

// Each test gets a fresh fixture object and with it its own folder, so tests can share file names
// such as power.csv and also check that a failed run left none.
class SpectrumCommandTest : public ::testing::Test {
protected:
    ProgramRun Spectrum(std::vector<std::string> arguments)
    {
        // The vector is taken by value, so putting the command's name in front leaves the caller's
        // list unchanged.
        arguments.insert(arguments.begin(), "spectrum");
        return RunCli(std::move(arguments));
    }

    // A 1000 Hz sine on both channels at `volume` of full scale.
    std::string Sox(const std::string& name, const std::string& format, double seconds, double volume = 0.5)
    {
        const std::string path = (dir / name).string();
        // The command goes through the shell, so the single quotes keep a path with spaces in one
        // piece. sox takes the format options as those of the output file because -n stands for
        // the input.
        const std::string command = "sox -q -n " + format + " '" + path + "' synth "
            + std::to_string(seconds) + " sine 1000 vol " + std::to_string(volume);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }

    // Must stay declared before dir: members are initialised in declaration order, and dir is
    // bound to this folder's path.
    const TemporaryFolder folder{"spectrum-cli"};
    const fs::path& dir = folder.path();
};

// A 44100 Hz stereo 16-bit file with an odd-sized chunk before the data, written by hand.
void WriteWav(const fs::path& path, const std::vector<std::int16_t>& samples, std::uint32_t claimedDataBytes)
{
    // The chunk's three bytes of content are the odd size a reader has to step over correctly to
    // find the data. The claimed data size goes into the header independently of how many samples
    // follow, which lets tests overstate it.
    WriteWavFile(path, samples,
                 {.chunksBeforeData = WavChunk("LIST", "abc"), .riffSize = 0, .dataSize = claimedDataBytes});
}

// Two tones, different on the left and the right.
std::vector<std::int16_t> TwoTones(std::uint32_t frames)
{
    std::vector<std::int16_t> samples(2 * std::size_t(frames));
    for (std::uint32_t f = 0; f < frames; ++f) {
        // Steps of 0.0713 and 0.3101 radians per frame are about 500 Hz and 2177 Hz at 44100 Hz.
        // The amplitudes add up to at most 21000, so left plus right still fits in 16 bits.
        samples[2 * f] = std::int16_t(12000 * std::sin(f * 0.0713));
        samples[2 * f + 1] = std::int16_t(9000 * std::sin(f * 0.3101 + 1));
    }
    return samples;
}

// The power array the engine gives for the whole buffers of `samples`.
std::vector<double> EnginePower(std::vector<std::int16_t> samples, std::int32_t n, WindowType window,
                                std::int32_t average)
{
    auto engine = std::make_unique<SpectrumEngine>();
    engine->settings.fftSize = n;
    engine->settings.windowType = window;
    engine->settings.numAvg = average;
    const StreamRecord record = MakeStreamRecord(kBufferFrames);
    CountingQueue queue;
    // The index counts 16-bit values, two per frame. A remainder shorter than one buffer is never
    // passed on, matching the frames the command reports as left over.
    for (std::size_t at = 0; at + 2 * kBufferFrames <= samples.size(); at += 2 * kBufferFrames) {
        // The buffer needs a pointer to writable bytes, which is why the samples come in as a copy
        // and not as a const reference.
        AudioQueueBuffer buffer{reinterpret_cast<std::byte*>(samples.data() + at),
                                kBufferFrames * sonarith::kBytesPerFrame, kBufferFrames * sonarith::kBytesPerFrame};
        // Called in order on one engine, whose state carries the unfinished transform and the
        // average from buffer to buffer.
        SpectrumInputCallback(engine.get(), record, queue, buffer);
    }
    return std::vector<double>(engine->state.power.begin(), engine->state.power.begin() + n);
}

// A newline at the end adds no empty last line, so a CSV of N bins gives N + 1 lines with its
// header.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(SpectrumCommandTest, WritesThePowerOfTheLastTransformToTheBit)
{
    // 56359 frames: five whole buffers hold 55125 of them, and the other 1234 must show up in the
    // message about left-over frames.
    constexpr std::uint32_t kFrames = 5 * kBufferFrames + 1234;
    const std::vector<std::int16_t> samples = TwoTones(kFrames);
    const std::vector<double> expected = EnginePower(samples, 1024, kWindowBlackman, 3);

    // A data size left at 0xFFFFFFFF, as a writer to a pipe leaves it, is read to the file's end.
    for (std::uint32_t claimed : {std::uint32_t(samples.size() * 2), 0xFFFFFFFFu}) {
        WriteWav(dir / "tones.wav", samples, claimed);
        const ProgramRun run = Spectrum({"--in", (dir / "tones.wav").string(), "--fft-size", "1024",
                                  "--window", "blackman", "--average", "3", "--out",
                                  (dir / "power.csv").string()});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_NE(run.err.find("1234 frames left over"), std::string::npos) << run.err;

        const std::vector<std::string> rows = Lines(ReadText(dir / "power.csv"));
        ASSERT_EQ(rows.size(), 1025u);
        EXPECT_EQ(rows[0], "bin,frequency_hz,power");
        std::size_t strongest = 0;
        for (std::size_t k = 0; k < 1024; ++k) {
            int bin = -1;
            double frequency = -1;
            double power = -1;
            // The fields start at -1 and all three must parse, so a malformed row stops the test
            // here instead of being compared.
            ASSERT_EQ(std::sscanf(rows[k + 1].c_str(), "%d,%lf,%lf", &bin, &frequency, &power), 3);
            EXPECT_EQ(bin, int(k));
            EXPECT_EQ(frequency, k * 44100.0 / 1024);
            // Exact equality holds only if the CSV prints enough digits for a double to survive
            // the trip through text. A shorter number format would fail here.
            ASSERT_EQ(power, expected[k]) << "bin " << k;
            // Only the lower half is searched, since the power spectrum of a real signal mirrors
            // itself in the upper half. The strict comparison keeps the lowest bin on a tie.
            if (k < 512 && expected[k] > expected[strongest])
                strongest = k;
        }
        char line[80];
        std::snprintf(line, sizeof line, "strongest bin %zu at %.4f Hz\n", strongest,
                      strongest * 44100.0 / 1024);
        EXPECT_EQ(run.out, line);
    }
}

TEST_F(SpectrumCommandTest, FindsATonesBinWithTheDefaults)
{
    const std::string tone = Sox("tone.wav", "-r 44100 -c 2 -b 16", 2.0);
    const ProgramRun run = Spectrum({"--in", tone});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Without --out the CSV is the standard output and the finding goes to standard error.
    const std::vector<std::string> rows = Lines(run.out);
    // The default transform has 16384 points, plus one header line.
    ASSERT_EQ(rows.size(), 16385u);
    EXPECT_EQ(rows[0], "bin,frequency_hz,power");
    // 1000 Hz falls at 1000 × 16384 / 44100 = 371.5 bins. The nearer bin is 372, whose centre is
    // 372 × 44100 / 16384 = 1001.2939 Hz.
    EXPECT_NE(run.err.find("strongest bin 372 at 1001.2939 Hz"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("left over"), std::string::npos) << "2 s are 8 whole buffers";
}

TEST_F(SpectrumCommandTest, LoudTonesShowNoHarmonicsThatAreNotInThem)
{
    // Above half of full scale on both channels, left plus right needs more than 16 bits.
    for (double volume : {0.6, 0.9, 1.0}) {
        // At volume 0.6 each channel peaks near 19660, so the sum reaches about 39320, past the
        // 32767 that a signed 16-bit value can hold.
        const std::string tone = Sox("loud.wav", "-r 44100 -c 2 -b 16", 2.0, volume);
        const ProgramRun run = Spectrum({"--in", tone, "--out", (dir / "power.csv").string()});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, "strongest bin 372 at 1001.2939 Hz\n") << "volume " << volume;

        const std::vector<std::string> rows = Lines(ReadText(dir / "power.csv"));
        ASSERT_EQ(rows.size(), 16385u);
        std::vector<double> power;
        for (std::size_t k = 0; k < 8192; ++k)
            power.push_back(std::stod(rows[k + 1].substr(rows[k + 1].rfind(',') + 1)));
        // From 2 kHz up (bin 743), where the harmonics of a wrapped sum lie, at least 60 dB down.
        const double strongestAbove = *std::max_element(power.begin() + 743, power.end());
        // A power ratio of 1e-6 is 10 × log10(1e-6) = -60 dB.
        EXPECT_LT(strongestAbove, 1e-6 * power[372]) << "volume " << volume;
    }
}

TEST_F(SpectrumCommandTest, FilesThatCannotBeReadGetLibsndfilesMessage)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // command runs.
    std::ofstream(dir / "text.wav") << "not audio at all";
    const std::vector<std::int16_t> samples = TwoTones(3 * kBufferFrames);
    // Claims 4000 bytes, or 1000 frames, more than are written. Unlike the 0xFFFFFFFF of an
    // unfinished header, such a size is an error.
    WriteWav(dir / "cut.wav", samples, std::uint32_t(samples.size() * 2 + 4000));
    const std::string flac = Sox("tone.flac", "-r 44100 -c 2 -b 16", 2.0);
    // The first half keeps the header, so the file is still recognised as FLAC and the failure
    // comes from decoding.
    fs::resize_file(flac, fs::file_size(flac) / 2);
    const std::string six = Sox("six.wav", "-r 44100 -c 6 -b 16", 1.0);
    const struct {
        std::string path;
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {(dir / "missing.wav").string(), {}, "No such file or directory"},
        {(dir / "text.wav").string(), {}, "Format not recognised"},
        // The data chunk claims more than the file holds: cut short, or lying.
        {(dir / "cut.wav").string(), {}, "the header claims more audio than the file holds (data : "},
        {flac, {}, "flac decoder lost sync"},
        {six, {}, "6 channels: choose one with --channel (left, right or 0 … 5)"},
        {six, {"--channel", "6"}, "6 channels: no channel 6"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--in", c.path, "--out", (dir / "power.csv").string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramRun run = Spectrum(arguments);
        EXPECT_EQ(run.exitStatus, 1) << c.path;
        // Errors about a file carry the program's name and the path, without the command's name
        // that usage errors have.
        EXPECT_NE(run.err.find("sonarith-cli: " + c.path + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        // No case may create the CSV, not even one whose input fails partway through reading.
        EXPECT_FALSE(fs::exists(dir / "power.csv"));
    }
}

TEST_F(SpectrumCommandTest, InputTooShortForOneTransformFails)
{
    // 0.4 s are 17640 frames, more than the 16384 of a transform, but only whole buffers count:
    // one buffer of 11025 is too few.
    const std::string tone = Sox("short.wav", "-r 44100 -c 2 -b 16", 0.4);
    const ProgramRun run = Spectrum({"--in", tone, "--out", (dir / "power.csv").string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("too short for one transform"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "power.csv"));
}

TEST_F(SpectrumCommandTest, BadOptionsAreNamedBeforeTheUsage)
{
    // A valid input, so that in the cases using it the option under test is the only thing wrong.
    const std::string tone = Sox("tone.wav", "-r 44100 -c 2 -b 16", 1.0);
    const std::string noInput = "the input is either --in FILE or --device UID|NAME with --seconds S";
    // Ends in an open quote; the cases append the rejected value and the closing quote.
    const std::string channel = "--channel needs mix, left, right or a channel number from 0, not '";
    const std::string seconds = "--seconds needs a number of seconds above 0, at most 86400, not '";
    // Many values sit just outside a limit: window 10 is one past the last index, and 262144 is a
    // power of two but twice the largest size.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, noInput},
        {{"--in"}, "--in needs a value"},
        {{"--in", tone, "--fft-size", "3"}, "--fft-size needs a power of two from 64 to 131072, not '3'"},
        {{"--in", tone, "--fft-size", "1000"}, "--fft-size needs a power of two from 64 to 131072, not '1000'"},
        {{"--in", tone, "--fft-size", "262144"}, "not '262144'"},
        {{"--in", tone, "--window", "Hanning"}, "--window needs a window's name or its index from 0 to 9, not 'Hanning'"},
        {{"--in", tone, "--window", "10"}, "not '10'"},
        {{"--in", tone, "--average", "0"}, "--average needs a whole number from 1 to 2147483647, not '0'"},
        {{"--in", tone, "--average", "two"}, "not 'two'"},
        {{"--in", tone, "--colour"}, "unknown option '--colour'"},
        {{"--in", tone, "--out"}, "--out needs a value"},
        {{"--in", tone, "--out", ""}, "--out needs a file name, not ''"},
        {{"--in", tone, "--device", "test", "--seconds", "1"}, noInput},
        {{"--device", "test"}, noInput},
        {{"--device", "test", "--seconds", "-1"}, seconds + "-1'"},
        {{"--seconds", "1"}, noInput},
        {{"--device", "test", "--seconds", "0"}, seconds + "0'"},
        {{"--device", "test", "--seconds", "86401"}, seconds + "86401'"},
        {{"--device", "test", "--seconds", "nan"}, seconds + "nan'"},
        {{"--audio=speakers", "--device", "test", "--seconds", "1"},
         "unknown audio mode in '--audio=speakers' (auto, server or loopback)"},
        {{"--in", tone, "--channel", "both"}, channel + "both'"},
        {{"--in", tone, "--channel", "-1"}, channel + "-1'"},
        {{"--in", tone, "--channel", "1.5"}, channel + "1.5'"},
        {{"--device", "test", "--seconds", "1", "--channel", "2"},
         "--channel with --device takes mix, left, right, 0 or 1, not 2"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(::testing::PrintToString(entry.arguments));
        const ProgramRun run = Spectrum(entry.arguments);
        EXPECT_EQ(run.exitStatus, 2);
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_EQ(firstLine.rfind("sonarith-cli spectrum: ", 0), 0u) << run.err;
        EXPECT_NE(firstLine.find(entry.message), std::string::npos) << run.err;
        // The newline in front shows that the usage follows the message rather than replacing it.
        EXPECT_NE(run.err.find("\nusage: sonarith-cli spectrum"), std::string::npos) << run.err;
    }

    // Help that was asked for is a result: standard output and status 0, where bad usage gives
    // standard error and 2.
    const ProgramRun help = Spectrum({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.out.rfind("usage: sonarith-cli spectrum", 0), 0u);
    EXPECT_NE(help.out.find("--average K"), std::string::npos);
}

TEST_F(SpectrumCommandTest, CapturesTheBuiltInLoopbackInWholeBuffers)
{
    // Nothing plays into the loopback: two buffers of silence, 4410 frames left over.
    const ProgramRun run = Spectrum({"--audio=loopback", "--device", "Sonarith Loopback", "--seconds",
                                     "0.6", "--fft-size", "16384", "--out", (dir / "power.csv").string()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("4410 frames left over"), std::string::npos) << run.err;
    // With every power zero no bin beats the first, so silence is reported as bin 0.
    EXPECT_EQ(run.out, "strongest bin 0 at 0.0000 Hz\n");
    const std::vector<std::string> rows = Lines(ReadText(dir / "power.csv"));
    ASSERT_EQ(rows.size(), 16385u);
    EXPECT_EQ(rows[1], "0,0,0");
    // The last bin is 16383 × 44100 / 16384 Hz, printed with all its digits.
    EXPECT_EQ(rows[16384], "16383,44097.308349609375,0");
}

TEST_F(SpectrumCommandTest, UnknownDeviceListsTheInputDevices)
{
    // The loopback mode provides a device with a known identifier and name, whatever hardware the
    // machine has.
    const ProgramRun run = Spectrum({"--audio=loopback", "--device", "no such device", "--seconds", "1"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("no input device has the identifier or name 'no such device'"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sonarith-loopback  (Sonarith Loopback)"), std::string::npos) << run.err;
}

TEST_F(SpectrumCommandTest, CapturesWhatTheSoundServerPlaysOnTheChannelChosen)
{
    RequireSoundServer();
    // 1000 Hz on the left, quieter 1500 Hz on the right, for longer than the captures take.
    const std::string tones = (dir / "long.wav").string();
    // remix puts the first sine on the left at 0.5 and the second on the right at 0.25, so the
    // left tone is also the stronger one in the mix.
    ASSERT_EQ(std::system(("sox -q -n -r 44100 -c 2 -b 16 '" + tones +
                           "' synth 60 sine 1000 sine 1500 remix 1v0.5 2v0.25").c_str()),
              0);
    TestSink sink;
    ASSERT_TRUE(sink.Loaded()) << sink.module;
    const std::string monitor = sink.name + ".monitor";
    const std::string pidFile = (dir / "player.pid").string();
    // The ampersand lets the call return while the player runs on, and $! saves its process number
    // for the kill at the end.
    ASSERT_EQ(std::system(("paplay --device=" + sink.name + " '" + tones + "' & echo $! >'" + pidFile + "'").c_str()),
              0);
    // The monitor of the null sink hears what is played into it, once the player has started.
    const std::string silence = "strongest bin 0 at 0.0000 Hz\n";
    // Each try captures 0.3 s, or 13230 frames: one whole buffer, enough for a transform of 4096.
    // The wait ends with the first result that is not silence, or after 40 tries.
    for (int tries = 0; tries < 40; ++tries)
        if (Spectrum({"--audio=server", "--device", monitor, "--seconds", "0.3", "--fft-size", "4096", "--out",
                      (dir / "power.csv").string()})
                .out != silence)
            break;
    // Channel numbers count from 0, so 1 is the right channel. 1500 Hz falls at 557.3 bins, hence
    // bin 557 at 1499.2493 Hz.
    const struct {
        std::string channel;
        std::string strongest;
    } cases[] = {
        {"mix", "strongest bin 372 at 1001.2939 Hz\n"},
        {"left", "strongest bin 372 at 1001.2939 Hz\n"},
        {"right", "strongest bin 557 at 1499.2493 Hz\n"},
        {"1", "strongest bin 557 at 1499.2493 Hz\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Spectrum({"--audio=server", "--device", monitor, "--seconds", "1.5",
                                         "--channel", c.channel, "--out", (dir / "power.csv").string()});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, c.strongest) << "--channel " << c.channel;
    }
    std::system(("kill " + ReadText(pidFile) + " 2>/dev/null").c_str());
}

} // namespace
