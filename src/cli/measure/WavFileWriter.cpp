#include "cli/measure/WavFileWriter.h"

#include "base/AudioFormat.h"
#include "cli/measure/ReplacingFile.h"

#include <sndfile.h>

#include <functional>

namespace {

// Opens the WAV file, has write put the frames into it and finishes it, whole or not at all.
bool WriteWav(const std::string& path, SF_INFO info, const std::function<sf_count_t(SNDFILE*)>& write,
              sf_count_t frames, std::string& error)
{
    ReplacingFile target(path);
    if (target.descriptor() < 0) {
        error = target.openError();
        return false;
    }
    // The descriptor stays open past sf_close: the file must reach the disk before it is
    // put in place.
    SNDFILE* file = sf_open_fd(target.descriptor(), SFM_WRITE, &info, SF_FALSE);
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
    return error.empty() && target.Commit(error);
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
