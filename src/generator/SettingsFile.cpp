/*
 * Turns the generator's channel settings into the bytes of a settings file and back, and moves
 * them out of and into a running generator. Saving goes through ChannelsToSave and then
 * EncodeSettingsImage; opening goes through DecodeSettingsImage and then ApplyChannelSettings. The
 * encode and decode steps work only on their arguments and share one table of offsets and one set
 * of byte helpers, so a layout change reaches both directions together. Reading and writing the
 * file itself is left to the caller.
 */
#include "generator/SettingsFile.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "generator/Generator.h"

namespace {

// Each value is loaded or stored on its own; no order between them is promised here.
constexpr auto relaxed = std::memory_order_relaxed;

// Where each array starts; slot k of an array is at its offset + k × the element's size.
constexpr std::size_t kFreqOffset = 0;
// An array of doubles takes 100 × 8 = 800 bytes and an array of 32-bit integers 100 × 4 = 400,
// hence the steps between offsets.
constexpr std::size_t kPhaseOffset = 800;
constexpr std::size_t kVolLOffset = 1600;
constexpr std::size_t kVolROffset = 2400;
constexpr std::size_t kGenTypeOffset = 3200;
constexpr std::size_t kEnabledOffset = 3600;

// 3600 + 100 × 4 = 4000. This ties only the end of the last array to the file size; the earlier
// offsets are not checked against each other.
static_assert(kEnabledOffset + kSettingsSlots * sizeof(std::int32_t) == kSettingsFileBytes);

template <typename Word>
void PutLittleEndian(SettingsImage& image, std::size_t offset, Word word)
{
    // Shifting the value instead of copying its memory gives the same file on a host of either
    // byte order: 0x11223344 is stored as 44 33 22 11.
    for (std::size_t b = 0; b < sizeof(Word); ++b)
        image[offset + b] = static_cast<std::byte>(word >> (8 * b));
}

template <typename Word>
Word GetLittleEndian(const SettingsImage& image, std::size_t offset)
{
    Word word = 0;
    // Each byte is widened to Word before the shift; the upper bytes of a 64-bit word would
    // otherwise be shifted beyond an int's width.
    for (std::size_t b = 0; b < sizeof(Word); ++b)
        word |= static_cast<Word>(std::to_integer<Word>(image[offset + b]) << (8 * b));
    return word;
}

void PutDouble(SettingsImage& image, std::size_t arrayOffset, int slot, double value)
{
    // The bit pattern is stored, not a converted number, so the double comes back exactly.
    PutLittleEndian(image, arrayOffset + slot * sizeof(double), std::bit_cast<std::uint64_t>(value));
}

void PutInt32(SettingsImage& image, std::size_t arrayOffset, int slot, std::int32_t value)
{
    PutLittleEndian(image, arrayOffset + slot * sizeof(std::int32_t),
                    std::bit_cast<std::uint32_t>(value));
}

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

} // namespace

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
        // Any positive state is saved as 1, while zero and negative states are saved as 0.
        channel.enabled = generator.rows.enabledState[k].load(relaxed) > 0 ? 1 : 0;
    }
    return channels;
}

SettingsImage EncodeSettingsImage(const ChannelSettingsList& channels)
{
    // The braces zero the image. The loop fills only the first kChannelCount slots, so the others
    // would hold indeterminate bytes without them.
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
    // The smaller size bounds the copy at both ends, and empty contents copy nothing. A file that
    // stops inside a value keeps that value's low bytes and gets zeros for its high ones.
    std::copy_n(fileContents.begin(), std::min(fileContents.size(), kSettingsFileBytes),
                image.begin());
    ChannelSettingsList channels;
    for (int k = 0; k < kChannelCount; ++k) {
        ChannelSettings& channel = channels[k];
        channel.freq = GetDouble(image, kFreqOffset, k);
        channel.phase = GetDouble(image, kPhaseOffset, k);
        channel.volL = GetDouble(image, kVolLOffset, k);
        channel.volR = GetDouble(image, kVolROffset, k);
        // Waveform and on/off state are passed on as stored, whatever their value; the waveform is
        // brought into range only in ApplyChannelSettings.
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
        // Clamped once, so the row's popup index and the bank's waveform cannot differ.
        const WaveformType waveform = NearestWaveform(channel.genType);
        rows.freqValue[k].store(channel.freq, relaxed);
        rows.phaseValue[k].store(channel.phase, relaxed);
        rows.typeIndex[k].store(waveform, relaxed);
        rows.enabledState[k].store(channel.enabled, relaxed);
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
