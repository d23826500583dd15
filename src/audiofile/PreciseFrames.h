#pragma once

#include "audiofile/SoundFile.h"

#include <cstddef>
#include <string>
#include <vector>

// A file read as the measurement commands take it: every channel at the file's own rate and
// precision, as doubles on a scale where full scale is ±1.0, in blocks.
class PreciseFrames {
public:
    // Opens the file at `path`, or takes one already open. Returns an empty string on success,
    // otherwise libsndfile's message with the file's name.
    std::string Open(const std::string& path);
    void Open(SoundFile file);

    double Rate() const { return file_.Rate(); }
    int Channels() const { return file_.Channels(); }

    // Reads up to `frames` frames: channel c's samples into channels[c], which this sizes to
    // the channel count and each to the frames read. Returns the frames read: fewer only at
    // the end of the file or after a read error (Error()).
    std::size_t Read(std::vector<std::vector<double>>& channels, std::size_t frames);

    // After a short Read: libsndfile's message when the file could not be read to its end.
    std::string Error() const { return file_.ReadError(); }

private:
    SoundFile file_;
    std::vector<double> interleaved_;
};

// A whole file at its own rate and precision.
struct PreciseAudio {
    double sampleRate = 0;
    std::vector<std::vector<double>> channels;  // one per channel, full scale ±1.0
};

// Reads the whole file at `path` into `audio`. Returns an empty string, or the message with
// the file's name (it could not be opened, or not read to its end).
std::string ReadPreciseAudio(const std::string& path, PreciseAudio& audio);
