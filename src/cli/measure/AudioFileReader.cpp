/*
 * Loads a whole audio file into memory through libsndfile and splits its interleaved samples into
 * one vector per channel. Any failure comes back as an empty result with the reason in the error
 * string.
 */
#include "cli/measure/AudioFileReader.h"

#include <sndfile.h>

#include <memory>

std::optional<AudioRecording> ReadAudioFile(const std::string& path, std::string& error)
{
    SF_INFO info{};
    // The deleter closes the file on every return path; it is not run for a null handle.
    const std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info), sf_close);
    if (!file) {
        // With no handle to ask, libsndfile reports the last failed open through a null argument.
        error = sf_strerror(nullptr);
        return std::nullopt;
    }
    // Checked before the casts below, where a negative count would become a huge unsigned size.
    if (info.channels < 1 || info.frames < 0) {
        error = "the file holds no audio";
        return std::nullopt;
    }
    const auto channels = std::size_t(info.channels), frames = std::size_t(info.frames);
    std::vector<double> interleaved(frames * channels);
    const sf_count_t read = sf_readf_double(file.get(), interleaved.data(), info.frames);
    // A short read is refused rather than measured. If libsndfile has no error to report, the data
    // simply ended early.
    if (read != info.frames) {
        error = sf_error(file.get()) != SF_ERR_NO_ERROR ? sf_strerror(file.get()) : "the file ends before its header says";
        return std::nullopt;
    }
    AudioRecording recording;
    recording.sampleRate = info.samplerate;
    recording.channels.assign(channels, std::vector<double>(frames));
    // Sample c of frame f lies at f * channels + c: in a stereo file, frame 3 of channel 1 is
    // element 7.
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (std::size_t channel = 0; channel < channels; ++channel)
            recording.channels[channel][frame] = interleaved[frame * channels + channel];
    return recording;
}
