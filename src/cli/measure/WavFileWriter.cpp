#include "cli/measure/WavFileWriter.h"

#include "base/AudioFormat.h"
#include "base/WholeFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// The WAV file in memory, as libsndfile's virtual I/O sees it: the header is written last,
// over the start, so the bytes must allow seeking, which a pipe or a device written through
// would not.
struct MemoryFile {
    std::vector<std::byte> bytes;
    sf_count_t position = 0;

    static sf_count_t Length(void* file) { return sf_count_t(static_cast<MemoryFile*>(file)->bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* file)
    {
        auto& memory = *static_cast<MemoryFile*>(file);
        const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? memory.position : Length(file);
        if (base + offset < 0)
            return -1;
        memory.position = base + offset;
        return memory.position;
    }
    static sf_count_t Read(void* to, sf_count_t count, void* file)
    {
        auto& memory = *static_cast<MemoryFile*>(file);
        const sf_count_t available = std::clamp<sf_count_t>(Length(file) - memory.position, 0, count);
        std::memcpy(to, memory.bytes.data() + memory.position, std::size_t(available));
        memory.position += available;
        return available;
    }
    static sf_count_t Write(const void* from, sf_count_t count, void* file)
    {
        auto& memory = *static_cast<MemoryFile*>(file);
        if (std::size_t(memory.position + count) > memory.bytes.size())
            memory.bytes.resize(std::size_t(memory.position + count));
        std::memcpy(memory.bytes.data() + memory.position, from, std::size_t(count));
        memory.position += count;
        return count;
    }
    static sf_count_t Tell(void* file) { return static_cast<MemoryFile*>(file)->position; }
};

// Builds the WAV file in memory, has write put the frames into it, and writes it whole or not
// at all.
bool WriteWav(const std::string& path, SF_INFO info, const std::function<sf_count_t(SNDFILE*)>& write,
              sf_count_t frames, std::string& error)
{
    MemoryFile memory;
    SF_VIRTUAL_IO io{MemoryFile::Length, MemoryFile::Seek, MemoryFile::Read, MemoryFile::Write, MemoryFile::Tell};
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file) {
        error = sf_strerror(nullptr);
        return false;
    }
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    // Values beyond full scale are clipped, not wrapped, in a PCM file.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    error = write(file) == frames ? "" : sf_strerror(file);
    if (sf_close(file) != 0 && error.empty())
        error = "the file could not be finished";
    if (error.empty())
        error = sonarith::WriteWholeFile(path, memory.bytes);
    return error.empty();
}

} // namespace

bool WriteWavFile(const std::string& path, const std::vector<std::vector<double>>& channels, double sampleRate,
                  WavSamples samples, std::string& error)
{
    SF_INFO info{};
    info.samplerate = int(sampleRate);
    info.channels = int(channels.size());
    info.format = SF_FORMAT_WAV | (samples == WavSamples::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24);
    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    std::vector<double> interleaved(frames * channels.size());
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (std::size_t channel = 0; channel < channels.size(); ++channel)
            interleaved[frame * channels.size() + channel] = channels[channel][frame];
    return WriteWav(
        path, info, [&](SNDFILE* file) { return sf_writef_double(file, interleaved.data(), sf_count_t(frames)); },
        sf_count_t(frames), error);
}

bool WriteStreamWavFile(const std::string& path, const std::vector<std::int16_t>& frames, std::string& error)
{
    SF_INFO info{};
    info.samplerate = int(sonarith::kSampleRate);
    info.channels = int(sonarith::kChannelsPerFrame);
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const auto count = sf_count_t(frames.size() / sonarith::kChannelsPerFrame);
    return WriteWav(
        path, info, [&](SNDFILE* file) { return sf_writef_short(file, frames.data(), count); }, count, error);
}
