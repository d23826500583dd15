/*
 * Builds a complete WAV file in memory, float from separate channels or 16-bit from interleaved
 * frames, and passes it to WriteWholeFile in one call. An empty error string from that call means
 * success.
 */
#include "cli/measure/WavFileWriter.h"

#include <cstddef>
#include <cstring>
#include <span>

#include "base/WholeFile.h"
#include "measure/FloatWav.h"
#include "recorder/WavHeader.h"

bool WriteFloatWavFile(const std::string& path, const std::vector<std::vector<double>>& channels, double sampleRate,
                       std::string& error)
{
    error = sonarith::WriteWholeFile(path, FloatWavBytes(channels, sampleRate));
    return error.empty();
}

bool WriteStreamWavFile(const std::string& path, const std::vector<std::int16_t>& frames, std::string& error)
{
    const std::span<const std::byte> samples = std::as_bytes(std::span(frames));
    // The header takes the data's size in bytes: one second of stereo at 44100 Hz is 88200 values,
    // so 176400 bytes.
    const WavHeader header = BuildWavHeader(kRecordChannels, kRecordRateSelector, kRecordBitsPerSample, samples.size());
    std::vector<std::byte> file(header.size() + samples.size());
    std::memcpy(file.data(), header.data(), header.size());
    std::memcpy(file.data() + header.size(), samples.data(), samples.size());
    error = sonarith::WriteWholeFile(path, file);
    return error.empty();
}
