/*
 * Turns a sound file into interleaved stereo 16-bit frames at one fixed rate. Open settles the
 * channels, the block buffers and whether the rate must change; Read then takes one of two paths.
 * ReadDirect scales the file's own frames, while ReadConverted pulls blocks through ReadPicked and
 * the converter and keeps the surplus in converted_ for the next call. taken_ is shared by them
 * all, and at zero it makes Read return nothing.
 */
#include "audiofile/AnalysisFrames.h"

#include "base/AudioFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The samples of one block of the file's frames, all channels: a block is this many samples'
// worth of frames, at least one frame.
constexpr std::size_t kBlockSamples = 65536;

// Floating-point full scale in 16-bit sample units.
constexpr double kSixteenBitScale = 32768;

std::int16_t SixteenBits(double sample)
{
    // Tested first because clamp passes NaN through, and converting NaN to an integer is
    // undefined.
    if (std::isnan(sample))
        return 0;
    // Clipping comes before the cast, which is undefined out of range: 1.0 scales to 32768 and
    // becomes 32767, while -1.0 fits exactly.
    const double scaled = std::clamp(sample * kSixteenBitScale, double(std::numeric_limits<std::int16_t>::min()),
                                     double(std::numeric_limits<std::int16_t>::max()));
    return std::int16_t(std::nearbyint(scaled));
}

std::int16_t SixteenBits(std::int16_t sample)
{
    return sample;
}

} // namespace

std::string AnalysisFrames::Open(const std::string& path, ChannelChoice choice)
{
    SoundFile file;
    if (std::string error = file.Open(path); !error.empty())
        return error;
    return Open(std::move(file), choice);
}

std::string AnalysisFrames::Open(SoundFile file, ChannelChoice choice)
{
    file_ = std::move(file);
    taken_ = 0;  // until the choice is known to fit the file: Read reads nothing
    notice_.clear();
    converted_.clear();
    convertedRead_ = 0;
    ended_ = false;

    const int channels = file_.Channels();
    const std::string count = std::to_string(channels) + (channels == 1 ? " channel" : " channels");
    if (choice.IsMix()) {
        if (channels > 2)
            return file_.Name() + ": " + count + ": choose one with --channel (left, right or 0 … " +
                std::to_string(channels - 1) + ")";
        first_ = 0;
        taken_ = channels;
        bothSides_ = true;
    } else {
        // A mono file is both channels: left and right are its one channel.
        const int channel = channels == 1 && choice == ChannelChoice::Right() ? 0 : choice.channel;
        // The message gives the number as asked for, not the one remapped for mono.
        if (channel >= channels)
            return file_.Name() + ": " + count + ": no channel " + std::to_string(choice.channel);
        first_ = channel;
        taken_ = 1;
        bothSides_ = false;
    }

    // Stereo gives 32768 frames a block and six channels 10922; the floor of one keeps a huge
    // channel count from making empty blocks.
    blockFrames_ = std::max<std::size_t>(1, kBlockSamples / std::size_t(channels));
    converting_ = file_.Rate() != sonarith::kSampleRate;
    // Just one of the two buffers is sized below, and ReadDirect tells the sample type by whether
    // shorts_ is empty.
    shorts_.clear();
    doubles_.clear();
    if (file_.HoldsFloat() || converting_)
        doubles_.resize(blockFrames_ * std::size_t(channels));
    else
        shorts_.resize(blockFrames_ * std::size_t(channels));

    if (converting_) {
        picked_.resize(blockFrames_ * std::size_t(taken_));
        // libsndfile's rates are whole numbers of hertz.
        const std::string rate = std::to_string(std::int64_t(file_.Rate())) + " Hz";
        if (std::string error = converter_.Start(file_.Rate(), sonarith::kSampleRate, unsigned(taken_));
            !error.empty()) {
            // taken_ was already set above, so it goes back to zero to keep Read off a converter
            // that did not start.
            taken_ = 0;
            return file_.Name() + ": cannot convert " + rate + ": " + error;
        }
        notice_ = file_.Name() + ": " + rate + ", converted to 44100 Hz for the analysis";
    }
    return {};
}

std::size_t AnalysisFrames::Read(std::int16_t* samples, std::size_t frames)
{
    if (taken_ == 0)
        return 0;
    return converting_ ? ReadConverted(samples, frames) : ReadDirect(samples, frames);
}

std::size_t AnalysisFrames::ReadDirect(std::int16_t* samples, std::size_t frames)
{
    const auto channels = std::size_t(file_.Channels());
    // The mix of a stereo file of integer samples, the commonest: its frames are the ones handed on.
    if (!shorts_.empty() && channels == 2 && taken_ == 2)
        return file_.ReadShorts(samples, frames);
    std::size_t done = 0;
    while (done < frames) {
        const std::size_t want = std::min(blockFrames_, frames - done);
        std::size_t got = 0;
        if (shorts_.empty()) {
            got = file_.ReadDoubles(doubles_.data(), want);
            // Starting at first_ makes the chosen channel frame[0], while the stride still steps
            // over all the file's channels.
            PutStereo(doubles_.data() + first_, channels, got, samples + 2 * done);
        } else {
            got = file_.ReadShorts(shorts_.data(), want);
            PutStereo(shorts_.data() + first_, channels, got, samples + 2 * done);
        }
        done += got;
        // A short block means the end or a read error, so no further read is tried.
        if (got < want)
            break;
    }
    return done;
}

std::size_t AnalysisFrames::ReadConverted(std::int16_t* samples, std::size_t frames)
{
    const auto taken = std::size_t(taken_);
    std::size_t done = 0;
    while (done < frames) {
        // Counted in frames: 600 stored samples of 2 channels with 100 frames handed on leave 200.
        const std::size_t waiting = converted_.size() / taken - convertedRead_;
        if (waiting > 0) {
            const std::size_t handed = std::min(waiting, frames - done);
            PutStereo(converted_.data() + convertedRead_ * taken, taken, handed, samples + 2 * done);
            convertedRead_ += handed;
            done += handed;
            continue;
        }
        if (ended_)
            break;
        // Reached only when all stored frames are handed on, so the buffer can be reused from its
        // start.
        converted_.clear();
        convertedRead_ = 0;
        const std::size_t got = ReadPicked(blockFrames_);
        if (got > 0)
            converter_.Convert(picked_.data(), got, converted_);
        // A short block, even an empty one, is the last: Finish adds the filter's tail once, and
        // the loop goes round again to hand it on before ended_ stops it.
        if (got < blockFrames_) {
            converter_.Finish(converted_);
            ended_ = true;
        }
    }
    return done;
}

std::size_t AnalysisFrames::ReadPicked(std::size_t frames)
{
    const auto channels = std::size_t(file_.Channels());
    const auto taken = std::size_t(taken_);
    const std::size_t got = file_.ReadDoubles(doubles_.data(), frames);
    // With the right channel of a stereo file (first_ 1, taken 1), picked_[f] is doubles_[f * 2 +
    // 1].
    for (std::size_t f = 0; f < got; ++f)
        for (std::size_t c = 0; c < taken; ++c)
            picked_[f * taken + c] = doubles_[f * channels + std::size_t(first_) + c];
    return got;
}

template <typename Sample>
void AnalysisFrames::PutStereo(const Sample* frames, std::size_t stride, std::size_t count,
                               std::int16_t* samples) const
{
    for (std::size_t f = 0; f < count; ++f) {
        const Sample* frame = frames + f * stride;
        const std::int16_t first = SixteenBits(frame[0]);
        samples[2 * f] = first;
        // frame[1] is read only when two channels are taken; otherwise it could belong to the next
        // frame or lie past the buffer.
        samples[2 * f + 1] = taken_ == 2 ? SixteenBits(frame[1]) : bothSides_ ? first : std::int16_t{0};
    }
}
