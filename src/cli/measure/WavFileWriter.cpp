#include "cli/measure/WavFileWriter.h"

#include "cli/measure/ReplacingFile.h"

#include <sndfile.h>

bool WriteWavFile(const std::string& path, const std::vector<std::vector<double>>& channels, double sampleRate,
                  WavSamples samples, std::string& error)
{
    ReplacingFile target(path);
    if (target.descriptor() < 0) {
        error = target.openError();
        return false;
    }
    SF_INFO info{};
    info.samplerate = int(sampleRate);
    info.channels = int(channels.size());
    info.format = SF_FORMAT_WAV | (samples == WavSamples::Float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24);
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

    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    std::vector<double> interleaved(frames * channels.size());
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (std::size_t channel = 0; channel < channels.size(); ++channel)
            interleaved[frame * channels.size() + channel] = channels[channel][frame];
    const sf_count_t written = sf_writef_double(file, interleaved.data(), sf_count_t(frames));
    error = written == sf_count_t(frames) ? "" : sf_strerror(file);
    if (sf_close(file) != 0 && error.empty())
        error = "the file could not be finished";
    return error.empty() && target.Commit(error);
}
