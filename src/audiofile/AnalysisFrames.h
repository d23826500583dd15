#pragma once

#include "audiofile/ChannelChoice.h"
#include "audiofile/RateConverter.h"
#include "audiofile/SoundFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file read as the spectrum, waterfall and scope engines take their input: stereo 16-bit
// frames at 44100 Hz, left first, in blocks, whatever the file's format, rate and channels.
//
// - Integer samples are taken to 16 bits as libsndfile's short reading does (the top 16 bits:
//   a 24-bit file made from 16-bit samples gives those samples back exactly).
// - Floating-point samples are multiplied by 32768, clipped to -32768 … 32767 and rounded to
//   the nearest integer, ties to even (NaN reads as 0): a float file of 16-bit data gives those
//   samples back exactly.
// - Another rate is converted to 44100 Hz with libsoxr, on the file's samples as doubles; the
//   converted samples are taken to 16 bits as floating-point ones are.
// - The channel choice decides the frames: the mix is the first two channels as they are (a
//   mono file's one channel on both), which the engines add; one channel alone comes as
//   (channel, 0), so that the engines' left-plus-right is that channel at its own level and
//   the scope shows it on the first trace.
class AnalysisFrames {
public:
    // Opens the file at `path`, or takes one already open, for the channel choice. Returns an
    // empty string on success, otherwise the message (with the file's name): libsndfile's text
    // when it cannot read the file; for a file of more than two channels and the mix, the
    // channel count and --channel; a channel the file does not have.
    std::string Open(const std::string& path, ChannelChoice choice);
    std::string Open(SoundFile file, ChannelChoice choice);

    // After a successful Open: the line the command prints on standard error when the file's
    // rate is converted, or nothing.
    const std::string& Notice() const { return notice_; }

    // Reads up to `frames` stereo frames into `samples` (two per frame, left first). Returns
    // the frames read: fewer only at the end of the file or after a read error (Error());
    // none after an Open that failed.
    std::size_t Read(std::int16_t* samples, std::size_t frames);

    // After a short Read: libsndfile's message when the file could not be read to its end.
    std::string Error() const { return file_.ReadError(); }

private:
    std::size_t ReadDirect(std::int16_t* samples, std::size_t frames);
    std::size_t ReadConverted(std::int16_t* samples, std::size_t frames);
    // Reads up to `frames` frames of the file as doubles, keeping the channels taken:
    // `taken_` per frame into `picked_`.
    std::size_t ReadPicked(std::size_t frames);
    // Puts `count` frames as stereo 16-bit frames: the taken channels of frame f start at
    // frames[f * stride].
    template <typename Sample>
    void PutStereo(const Sample* frames, std::size_t stride, std::size_t count, std::int16_t* samples) const;

    SoundFile file_;
    std::string notice_;
    int first_ = 0;      // the file's first channel taken
    int taken_ = 0;      // channels taken: 2 (the first two), or 1
    bool bothSides_ = false;  // one channel taken: on both sides (a mono file's mix) or left only
    std::size_t blockFrames_ = 0;  // the file's frames read at a time
    bool converting_ = false;
    bool ended_ = false;  // the converter has given all it holds

    std::vector<std::int16_t> shorts_;  // a block of the file's frames, all channels
    std::vector<double> doubles_;       // a block as doubles (floating-point data, or converted)
    std::vector<double> picked_;        // the taken channels of a block
    RateConverter converter_;
    std::vector<double> converted_;     // converted frames not yet handed on
    std::size_t convertedRead_ = 0;     // the frames of converted_ handed on
};
