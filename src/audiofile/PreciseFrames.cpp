/*
 * Reads a sound file as doubles, one vector per channel, either block by block through
 * PreciseFrames or whole through ReadPreciseAudio, which joins such blocks.
 */
#include "audiofile/PreciseFrames.h"

#include <algorithm>

namespace {

// Frames read at a time by ReadPreciseAudio.
constexpr std::size_t kWholeFileBlockFrames = 16384;

} // namespace

std::string PreciseFrames::Open(const std::string& path)
{
    SoundFile file;
    if (std::string error = file.Open(path); !error.empty())
        return error;
    Open(std::move(file));
    return {};
}

void PreciseFrames::Open(SoundFile file)
{
    file_ = std::move(file);
}

std::size_t PreciseFrames::Read(std::vector<std::vector<double>>& channels, std::size_t frames)
{
    const auto count = std::size_t(file_.Channels());
    // Sized for the full request, since the number of frames to come is not known before the read.
    interleaved_.resize(frames * count);
    const std::size_t got = file_.ReadDoubles(interleaved_.data(), frames);
    channels.resize(count);
    for (std::size_t c = 0; c < count; ++c) {
        channels[c].resize(got);
        for (std::size_t f = 0; f < got; ++f)
            channels[c][f] = interleaved_[f * count + c];
    }
    return got;
}

std::string ReadPreciseAudio(const std::string& path, PreciseAudio& audio)
{
    PreciseFrames file;
    if (std::string error = file.Open(path); !error.empty())
        return error;
    audio.sampleRate = file.Rate();
    // Drops what the caller's audio held, because the loop only appends.
    audio.channels.assign(std::size_t(file.Channels()), {});
    std::vector<std::vector<double>> block;
    for (;;) {
        const std::size_t got = file.Read(block, kWholeFileBlockFrames);
        for (std::size_t c = 0; c < block.size(); ++c)
            audio.channels[c].insert(audio.channels[c].end(), block[c].begin(), block[c].end());
        // A length that is an exact multiple of the block takes one more, empty read to end here.
        // After a read error, audio keeps the frames read so far.
        if (got < kWholeFileBlockFrames)
            return file.Error();
    }
}
