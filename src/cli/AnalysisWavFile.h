#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// Reads the frames of a 44100 Hz, two-channel, 16-bit PCM WAV file, the only format the
// analysers take, in machine byte order.
class AnalysisWavFile {
public:
    // Opens `path` and checks its format. Returns an empty string on success, otherwise a
    // message that says what was found and what is needed.
    std::string Open(const std::string& path);

    // Frames of audio data the file holds (a data chunk that claims more than the file holds
    // is cut to what is there).
    std::uint64_t Frames() const { return frames_; }

    // After a successful Open: what the reader of the results should know about the file (a
    // data chunk that claims more bytes than the file holds), or nothing.
    const std::string& Warning() const { return warning_; }

    // Reads up to `frames` frames into `samples` (two per frame, left first); returns the
    // number of whole frames read.
    std::uint64_t Read(std::int16_t* samples, std::uint64_t frames);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::uint64_t frames_ = 0;
    std::string warning_;
    std::uint64_t framesRead_ = 0;
};
