/*
 * Pins the byte layout of the settings image and follows a channel list along its path: encoded to
 * 4000 bytes, written to disk, read back with its checks, then applied to a generator. The image
 * is four arrays of doubles followed by two of 4-byte integers, each with 100 slots, of which the
 * 13 channels fill the first. Reading refuses numbers that are not finite but lets those beyond
 * the controls' ranges through. Applying a list only requests the phase reset; the next render
 * clamps the frequency and starts the channels from phase zero.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RenderHarness.h"
#include "generator/FirstRunChannels.h"
#include "generator/Generator.h"
#include "generator/SettingsFile.h"
#include "support/TemporaryFolder.h"

namespace {

// Where the arrays start in the file.
constexpr std::size_t kFreqOffset = 0;
// 100 slots of 8 bytes put the second array at 800 and the fourth at 3 * 800 = 2400.
constexpr std::size_t kPhaseOffset = 800;
constexpr std::size_t kVolROffset = 2400;

// Plain integers, so that the result compares with a list of literals. The range is not checked:
// offset + count must not exceed the image's size.
std::vector<int> Bytes(const SettingsImage& image, std::size_t offset, std::size_t count)
{
    std::vector<int> bytes;
    for (std::size_t i = offset; i < offset + count; ++i)
        bytes.push_back(std::to_integer<int>(image[i]));
    return bytes;
}

// Here last is the last byte itself, not one past it, hence the + 1: 104 to 799 covers bytes 104
// up to and including 799.
bool AllZero(const SettingsImage& image, std::size_t first, std::size_t last)
{
    return std::all_of(image.begin() + first, image.begin() + last + 1,
                       [](std::byte b) { return b == std::byte{0}; });
}

TEST(SettingsFile, ImageAfterAFirstRun)
{
    Generator generator;
    ApplyFirstRunChannels(generator);
    RenderHarness harness;
    // The render comes before the save because what is saved can depend on it: a later test sees
    // 30000 Hz saved as 22000 after one render.
    harness.Render(generator);
    const SettingsImage image = EncodeSettingsImage(ChannelsToSave(generator));

    EXPECT_EQ(image.size(), 4000u);
    // Doubles are stored low byte first: 0x408f400000000000 is 1000.0, and the next slot's
    // 0x4091300000000000 is 1100.0.
    EXPECT_EQ(Bytes(image, 0, 8), (std::vector<int>{0, 0, 0, 0, 0, 0x40, 0x8f, 0x40}));
    EXPECT_EQ(Bytes(image, 8, 8), (std::vector<int>{0, 0, 0, 0, 0, 0x30, 0x91, 0x40}));
    // 0x3ff0000000000000 is 1.0, the left level of channel 0; the next check finds the same on the
    // right.
    EXPECT_EQ(Bytes(image, 1600, 8), (std::vector<int>{0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
    EXPECT_EQ(Bytes(image, 2400, 8), (std::vector<int>{0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
    EXPECT_TRUE(AllZero(image, 800, 1599)); // phases 0
    EXPECT_TRUE(AllZero(image, 3200, 3999)); // all Sine, all off
    // 13 channels of 8 bytes take 104 bytes, so the unused part of each array of doubles begins
    // 104 bytes after its start.
    for (auto [first, last] : {std::pair{104, 799}, {1704, 2399}, {2504, 3199}})
        EXPECT_TRUE(AllZero(image, first, last)) << first;
}

TEST(SettingsFile, SlotsBeyondTheChannelsAreZeroAndIgnored)
{
    ChannelSettingsList channels;
    // The values vary with the channel, so a slot written in the wrong place shows up. Channel 7
    // gets waveform 7, found below at byte 3200 + 28.
    for (int k = 0; k < kChannelCount; ++k)
        channels[k] = {100.0 + k, -k * 1.5, 0.25, 0.75, k % 8, k % 2};
    SettingsImage image = EncodeSettingsImage(channels);
    for (auto [first, last] : {std::pair{104, 799}, {904, 1599}, {1704, 2399}, {2504, 3199},
                               {3252, 3599}, {3652, 3999}})
        EXPECT_TRUE(AllZero(image, first, last)) << first;
    EXPECT_EQ(Bytes(image, 3200 + 4 * 7, 4), (std::vector<int>{7, 0, 0, 0}));

    // Junk in the unused slots must not reach the decoded channels. Eight 0xff bytes make a NaN,
    // so this also shows that decoding does not mix those slots in. Unlike AllZero, std::fill
    // takes an end that is one past the last byte.
    std::fill(image.begin() + 104, image.begin() + 800, std::byte{0xff});
    std::fill(image.begin() + 3652, image.end(), std::byte{0x7f});
    EXPECT_EQ(DecodeSettingsImage(image), channels);
}

void WriteFile(const std::filesystem::path& path, std::span<const std::byte> bytes)
{
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before a test reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(SettingsFile, OnlyARegularFileOfExactly4000BytesWithFiniteNumbersIsRead)
{
    TemporaryFolder folder("settings-file");
    ChannelSettingsList channels;
    for (int k = 0; k < kChannelCount; ++k)
        channels[k] = {440.0 * (k + 1), 10.0 * k, 0.5, 0.5, kWaveformSquare, 1};
    // Beyond the controls' ranges, yet numbers: they load, and the render cycle limits them.
    channels[12] = {1e12, -7200.0, 3.5, 0.0, 42, 5};
    const SettingsImage image = EncodeSettingsImage(channels);
    WriteFile(folder.Path("exact"), image);
    // 1600 bytes end exactly after the second array, so the file is cut at a clean boundary and
    // only its length gives it away.
    WriteFile(folder.Path("short"), std::span(image).first(1600));
    std::vector<std::byte> longer(image.begin(), image.end());
    longer.push_back(std::byte{0});
    WriteFile(folder.Path("longer"), longer);
    // A huge file is refused from its first 4001 bytes, never read whole.
    std::filesystem::copy_file(folder.Path("exact"), folder.Path("huge"));
    // Growing the copy to 1 GiB keeps its valid first 4000 bytes, so only the extra length can
    // cause the refusal.
    std::filesystem::resize_file(folder.Path("huge"), std::uintmax_t{1} << 30);
    std::filesystem::create_directory(folder.Path("folder"));
    ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0600), 0); // with no writer: must not block
    // One bad value per file: channel 3 lies 24 bytes into its array, at byte 24 for the frequency
    // and 2424 for the right level. The name serves as the file's name and as the wording expected
    // in the error.
    for (const auto& [slot, name] : {std::pair{kFreqOffset, "frequency"}, {kVolROffset, "right level"}}) {
        SettingsImage bad = image;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        std::memcpy(bad.data() + slot + 8 * 3, &nan, sizeof nan); // channel 3
        WriteFile(folder.Path(name), bad);
    }
    SettingsImage infinite = image;
    // Minus infinity, despite the variable's name; at byte 800 it lands in channel 0's phase.
    const double infinity = -std::numeric_limits<double>::infinity();
    std::memcpy(infinite.data() + kPhaseOffset, &infinity, sizeof infinity);
    WriteFile(folder.Path("infinite"), infinite);

    const SettingsFileContents exact = ReadSettingsFile(folder.Path("exact"));
    EXPECT_EQ(exact.error, "");
    EXPECT_EQ(exact.channels, channels);

    // The first two texts are the system's own error messages; the others come from the reader's
    // checks of type, length and values. The file of 4001 bytes is the shortest that is too long.
    const std::pair<std::string, std::string> refused[] = {
        {folder.Path("missing"), "No such file or directory"},
        {folder.Path("folder"), "Is a directory"},
        {folder.Path("fifo"), "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {folder.Path("short"), "it is 1600 bytes, not the 4000 bytes of a settings file"},
        {folder.Path("longer"), "it is longer than the 4000 bytes of a settings file"},
        {folder.Path("huge"), "it is longer than the 4000 bytes of a settings file"},
        {folder.Path("frequency"), "channel 3's frequency is not a finite number"},
        {folder.Path("right level"), "channel 3's right level is not a finite number"},
        {folder.Path("infinite"), "channel 0's phase is not a finite number"},
    };
    for (const auto& [path, error] : refused) {
        SCOPED_TRACE(path);
        const SettingsFileContents read = ReadSettingsFile(path);
        EXPECT_EQ(read.error, error);
        // A refused file yields a default list, not the channels decoded before the bad value.
        EXPECT_EQ(read.channels, ChannelSettingsList{});
    }
}

TEST(SettingsFile, OpeningPutsTheChannelsInTheRowsAndBankThenResetsThePhases)
{
    Generator generator;
    SetChannel(generator, 0, kWaveformSine, 1000.0, 1.0);
    RenderHarness harness;
    // Rendering moves the phase accumulator off zero, so that there is something to reset; the
    // assertion makes sure of it.
    harness.Render(generator);
    ASSERT_NE(generator.bank.phaseAcc[0], 0.0);

    ChannelSettingsList channels;
    channels[0] = {30000.0, 45.0, 2.0, 0.5, kWaveformSawtooth, 1};
    channels[1] = {500.0, 0.0, 1.0, 1.0, 9, 1};   // waveform beyond Off
    channels[2] = {500.0, 0.0, 1.0, 1.0, -3, 7};  // below Sine, on/off beyond 1
    ApplyChannelSettings(generator, channels);

    // References, not copies, so the check of bank.freq after the second render sees the clamped
    // value.
    const ChannelRows& rows = generator.rows;
    const GeneratorBank& bank = generator.bank;
    EXPECT_EQ(rows.freqValue[0], 30000.0); // clamped only when the render cycle takes it
    EXPECT_EQ(rows.phaseValue[0], 45.0);
    EXPECT_EQ(rows.typeIndex[0], kWaveformSawtooth);
    EXPECT_EQ(rows.enabledState[0], 1);
    EXPECT_EQ(bank.volL[0], 2.0);
    EXPECT_EQ(bank.volR[0], 0.5);
    // The bank keeps the raw 7, while saving later gives 1 for the same channel.
    EXPECT_EQ(bank.enabled[2], 7);
    EXPECT_EQ(rows.typeIndex[1], kWaveformOff);
    EXPECT_EQ(rows.typeIndex[2], kWaveformSine);
    EXPECT_EQ(bank.genType[1], kWaveformOff);
    EXPECT_TRUE(generator.pending.phaseReset);

    harness.Render(generator);
    EXPECT_EQ(bank.freq[0], 22000.0);
    // Saving writes the checkbox's state, 1 for on.
    const ChannelSettingsList saved = ChannelsToSave(generator);
    EXPECT_EQ(saved[2].enabled, 1);
    EXPECT_EQ(saved[1].genType, kWaveformOff);
    // The save follows the render, so the clamped 22000 is written, not the 30000 that was opened.
    EXPECT_EQ(saved[0].freq, 22000.0);
}

TEST(SettingsFile, OpenedChannelsPlayFromPhaseZeroInTheNextBuffer)
{
    ChannelSettingsList channels;
    channels[0] = {1000.0, 0.0, 1.0, 1.0, kWaveformSine, 1};
    Generator generator;
    // A different frequency is played first, leaving a phase that would shift the samples checked
    // below if it were carried over.
    SetChannel(generator, 0, kWaveformSine, 700.0, 1.0);
    RenderHarness harness;
    harness.Render(generator);
    ApplyChannelSettings(generator, channels);
    const auto samples = harness.Render(generator);
    EXPECT_EQ(samples[0], -4637);
    EXPECT_EQ(samples[2], -9200);
}

} // namespace
