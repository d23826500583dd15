/*
 * Carries channel settings between the live generator, a fixed 4000-byte image and a file on disk.
 * Saving takes a snapshot with ChannelsToSave and turns it into bytes with EncodeSettingsImage;
 * nothing here writes those bytes out. Opening runs ReadSettingsFile, which hands the bytes to
 * ParseSettingsFile, which decodes and checks them. ApplyChannelSettings is a separate last step,
 * so a refused file never reaches the generator. The generator's values are shared with the render
 * cycle as atomics, one load or store per value.
 */
#include "generator/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "generator/Generator.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// Where each array starts; slot k of an array is at its offset + k × the element's size.
constexpr std::size_t kFreqOffset = 0;
// 100 slots of 8 bytes put each array of doubles 800 bytes after the one before, so the phase of
// channel 12 starts at 800 + 12 × 8 = 896.
constexpr std::size_t kPhaseOffset = 800;
constexpr std::size_t kVolLOffset = 1600;
constexpr std::size_t kVolROffset = 2400;
constexpr std::size_t kGenTypeOffset = 3200;
constexpr std::size_t kEnabledOffset = 3600;

// The last array must end exactly at the file size: 3600 + 100 × 4 = 4000. Only that end is
// checked, so the offsets before it have to be kept in step by hand.
static_assert(kEnabledOffset + kSettingsSlots * sizeof(std::int32_t) == kSettingsFileBytes);

// Word has to be an unsigned type. Shifting instead of copying memory gives the same file on any
// host: the 32-bit value 0x01020304 is stored as 04 03 02 01.
template <typename Word>
void PutLittleEndian(SettingsImage& image, std::size_t offset, Word word)
{
    for (std::size_t b = 0; b < sizeof(Word); ++b)
        image[offset + b] = static_cast<std::byte>(word >> (8 * b));
}

template <typename Word>
Word GetLittleEndian(const SettingsImage& image, std::size_t offset)
{
    Word word = 0;
    // Each byte is widened to Word before the shift; as a plain int it could not be shifted by up
    // to 56 bits for a 64-bit word.
    for (std::size_t b = 0; b < sizeof(Word); ++b)
        word |= static_cast<Word>(std::to_integer<Word>(image[offset + b]) << (8 * b));
    return word;
}

void PutDouble(SettingsImage& image, std::size_t arrayOffset, int slot, double value)
{
    PutLittleEndian(image, arrayOffset + slot * sizeof(double), std::bit_cast<std::uint64_t>(value));
}

void PutInt32(SettingsImage& image, std::size_t arrayOffset, int slot, std::int32_t value)
{
    PutLittleEndian(image, arrayOffset + slot * sizeof(std::int32_t),
                    std::bit_cast<std::uint32_t>(value));
}

// Any eight bytes make some double, including NaN and the infinities, which is why
// ParseSettingsFile tests the numbers after decoding.
double GetDouble(const SettingsImage& image, std::size_t arrayOffset, int slot)
{
    return std::bit_cast<double>(
        GetLittleEndian<std::uint64_t>(image, arrayOffset + slot * sizeof(double)));
}

std::int32_t GetInt32(const SettingsImage& image, std::size_t arrayOffset, int slot)
{
    return std::bit_cast<std::int32_t>(
        GetLittleEndian<std::uint32_t>(image, arrayOffset + slot * sizeof(std::int32_t)));
}

// The popup item a stored waveform selects: the nearest one, as the preferences clamp it.
WaveformType NearestWaveform(std::int32_t stored)
{
    return std::clamp<std::int32_t>(stored, kWaveformSine, kWaveformOff);
}

// The first number of a channel that is not finite, named for the message; null when all are.
// Channels are numbered from 0, as their rows are.
const char* FirstNotFinite(const ChannelSettings& channel)
{
    const std::pair<double, const char*> numbers[] = {{channel.freq, "frequency"},
                                                      {channel.phase, "phase"},
                                                      {channel.volL, "left level"},
                                                      {channel.volR, "right level"}};
    for (const auto& [value, name] : numbers)
        if (!std::isfinite(value))
            return name;
    return nullptr;
}

// Up to capacity bytes from fd, fewer only at its end; errno on failure.
bool ReadAtMost(int fd, std::byte* data, std::size_t capacity, std::size_t& count)
{
    count = 0;
    // A single read may return fewer bytes than asked for, so the loop goes on until the buffer is
    // full or the file ends.
    while (count < capacity) {
        const ssize_t got = ::read(fd, data + count, capacity - count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // Zero bytes mean the end of the file, which is a success with a short count.
        if (got == 0)
            break;
        count += std::size_t(got);
    }
    return true;
}

} // namespace

// Frequency, phase and waveform are the bank's copies, which Mix refreshes at each buffer, so an
// edit to a row is saved only once a buffer has taken it. Mix does not refresh the bank's enabled
// value, so the on/off state is read from the rows.
ChannelSettingsList ChannelsToSave(const Generator& generator)
{
    const GeneratorBank& bank = generator.bank;
    ChannelSettingsList channels;
    for (int k = 0; k < kChannelCount; ++k) {
        ChannelSettings& channel = channels[k];
        channel.freq = bank.freq[k].load(relaxed);
        channel.phase = bank.phase[k].load(relaxed);
        channel.volL = bank.volL[k].load(relaxed);
        channel.volR = bank.volR[k].load(relaxed);
        channel.genType = bank.genType[k].load(relaxed);
        // The same test as in Mix: any state above zero counts as on, so a stored 2 is saved as 1.
        channel.enabled = generator.rows.enabledState[k].load(relaxed) > 0 ? 1 : 0;
    }
    return channels;
}

SettingsImage EncodeSettingsImage(const ChannelSettingsList& channels)
{
    // The braces matter: the loop fills only the channels' slots, and the remaining ones would
    // otherwise hold indeterminate bytes.
    SettingsImage image{};
    for (int k = 0; k < kChannelCount; ++k) {
        const ChannelSettings& channel = channels[k];
        PutDouble(image, kFreqOffset, k, channel.freq);
        PutDouble(image, kPhaseOffset, k, channel.phase);
        PutDouble(image, kVolLOffset, k, channel.volL);
        PutDouble(image, kVolROffset, k, channel.volR);
        PutInt32(image, kGenTypeOffset, k, channel.genType);
        PutInt32(image, kEnabledOffset, k, channel.enabled);
    }
    return image;
}

ChannelSettingsList DecodeSettingsImage(std::span<const std::byte> fileContents)
{
    SettingsImage image{};
    // The smaller size bounds the copy at both ends: 5000 bytes give 4000 copied, 10 bytes give
    // 10.
    std::copy_n(fileContents.begin(), std::min(fileContents.size(), kSettingsFileBytes),
                image.begin());
    ChannelSettingsList channels;
    for (int k = 0; k < kChannelCount; ++k) {
        ChannelSettings& channel = channels[k];
        channel.freq = GetDouble(image, kFreqOffset, k);
        channel.phase = GetDouble(image, kPhaseOffset, k);
        channel.volL = GetDouble(image, kVolLOffset, k);
        channel.volR = GetDouble(image, kVolROffset, k);
        channel.genType = GetInt32(image, kGenTypeOffset, k);
        channel.enabled = GetInt32(image, kEnabledOffset, k);
    }
    return channels;
}

void ApplyChannelSettings(Generator& generator, const ChannelSettingsList& channels)
{
    GeneratorBank& bank = generator.bank;
    ChannelRows& rows = generator.rows;
    for (int k = 0; k < kChannelCount; ++k) {
        const ChannelSettings& channel = channels[k];
        const WaveformType waveform = NearestWaveform(channel.genType);
        // The rows must be set as well as the bank, because Mix reloads them at each buffer and
        // overwrites the bank's frequency, phase and waveform with them.
        rows.freqValue[k].store(channel.freq, relaxed);
        rows.phaseValue[k].store(channel.phase, relaxed);
        rows.typeIndex[k].store(waveform, relaxed);
        rows.enabledState[k].store(channel.enabled, relaxed);
        // Setting the bank too lets ChannelsToSave return the opened values before another buffer
        // has run. The levels are stored only here, where AddChannel reads them.
        bank.freq[k].store(channel.freq, relaxed);
        bank.phase[k].store(channel.phase, relaxed);
        bank.volL[k].store(channel.volL, relaxed);
        bank.volR[k].store(channel.volR, relaxed);
        bank.genType[k].store(waveform, relaxed);
        bank.enabled[k].store(channel.enabled, relaxed);
    }
    // Last: the request publishes every value above to the buffer that takes it.
    RequestPhaseReset(generator);
}

SettingsFileContents ParseSettingsFile(std::span<const std::byte> fileContents)
{
    SettingsFileContents parsed;
    // Checked before decoding, since DecodeSettingsImage accepts any size and would fill a short
    // file up with zeros.
    if (fileContents.size() != kSettingsFileBytes) {
        // A longer file is described without its size, because ReadSettingsFile stops at 4001
        // bytes and the count would mislead. Ten bytes give "it is 10 bytes, not the 4000 bytes of
        // a settings file".
        const std::string size = fileContents.size() > kSettingsFileBytes
                                     ? "longer than"
                                     : std::to_string(fileContents.size()) + " bytes, not";
        parsed.error = "it is " + size + " the " + std::to_string(kSettingsFileBytes) + " bytes of a settings file";
        return parsed;
    }
    const ChannelSettingsList channels = DecodeSettingsImage(fileContents);
    for (int k = 0; k < kChannelCount; ++k)
        if (const char* name = FirstNotFinite(channels[k])) {
            parsed.error = "channel " + std::to_string(k) + "'s " + name + " is not a finite number";
            return parsed;
        }
    // Assigned only after every channel has passed, so a result with an error keeps its zeroed
    // channels.
    parsed.channels = channels;
    return parsed;
}

SettingsFileContents ReadSettingsFile(const std::string& path)
{
    SettingsFileContents read;
    // Not blocking, so that opening a FIFO without a writer returns, to be refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        read.error = std::strerror(errno);
        return read;
    }
    struct stat status {};
    std::array<std::byte, kSettingsFileBytes + 1> contents; // one more tells a longer file
    std::size_t count = 0;
    // The check uses the open descriptor, not the path, so what is examined is what is read. Each
    // branch turns errno into text at once, before close can change it.
    if (::fstat(fd, &status) != 0)
        read.error = std::strerror(errno);
    else if (S_ISDIR(status.st_mode))
        read.error = std::strerror(EISDIR);
    else if (!S_ISREG(status.st_mode))
        read.error = "it is not a regular file";
    else if (!ReadAtMost(fd, contents.data(), contents.size(), count))
        read.error = std::strerror(errno);
    ::close(fd);
    // Only the bytes actually read are passed on, as the rest of the array is uninitialized. A
    // count of 4001 makes ParseSettingsFile refuse the file as too long.
    return read.ok() ? ParseSettingsFile(std::span(contents).first(count)) : read;
}
