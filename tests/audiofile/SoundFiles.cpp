/*
 * Makes the sound files and the test signal that the audio file tests read back. Both public
 * writers end in one template, which opens the file with libsndfile, writes whole frames and
 * closes it; 16-bit samples bound for a floating-point format are first scaled and sent through
 * the writer for doubles.
 */
#include "SoundFiles.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <limits>

namespace {

template <typename Sample, typename Writer>
void Write(const std::filesystem::path& path, int format, int rate, int channels,
           const std::vector<Sample>& samples, Writer write)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    // The sf_writef functions count frames, not samples: 120000 samples of 3 channels are 40000
    // frames.
    const auto frames = sf_count_t(samples.size() / std::size_t(channels));
    // EXPECT rather than ASSERT, so that a short write still reaches sf_close.
    EXPECT_EQ(write(file, samples.data(), frames), frames) << sf_strerror(file);
    sf_close(file);
}

} // namespace

void WriteSoundFile(const std::filesystem::path& path, int format, int rate, int channels,
                    const std::vector<std::int16_t>& samples)
{
    // libsndfile would store shorts in a floating-point file unscaled.
    const int subformat = format & SF_FORMAT_SUBMASK;
    if (subformat == SF_FORMAT_FLOAT || subformat == SF_FORMAT_DOUBLE) {
        std::vector<double> scaled(samples.begin(), samples.end());
        // -32768 becomes -1.0 exactly and 32767 becomes just under 1.0.
        for (double& sample : scaled)
            sample /= 32768;
        WriteSoundFile(path, format, rate, channels, scaled);
        return;
    }
    Write(path, format, rate, channels, samples, sf_writef_short);
}

void WriteSoundFile(const std::filesystem::path& path, int format, int rate, int channels,
                    const std::vector<double>& samples)
{
    Write(path, format, rate, channels, samples, sf_writef_double);
}

std::vector<std::int16_t> KnownStereo(std::size_t frames)
{
    std::vector<std::int16_t> samples(2 * frames);
    std::uint32_t state = 12345;
    for (auto& sample : samples) {
        // The unsigned arithmetic wraps at 2^32, which gives the same sequence on every platform.
        // The sample takes the upper 16 bits, as the low bits of such a generator repeat soon.
        state = state * 1664525u + 1013904223u;
        sample = std::int16_t(state >> 16);
    }
    // Frame 0 holds both extremes, the lowest on the left and the highest on the right, so frames
    // must be at least 1.
    samples[0] = std::numeric_limits<std::int16_t>::min();
    samples[1] = std::numeric_limits<std::int16_t>::max();
    return samples;
}
