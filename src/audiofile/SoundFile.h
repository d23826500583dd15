#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <sndfile.h>

// One audio file open through libsndfile, from a path or from bytes in memory. Every message
// it returns starts with the file's name and ends with libsndfile's own text.
class SoundFile {
public:
    SoundFile() = default;
    // The file is closed before the bytes it reads through go.
    SoundFile(SoundFile&& other) noexcept = default;
    SoundFile& operator=(SoundFile&& other) noexcept;

    // Opens the file at `path` for reading. Returns an empty string on success, otherwise the
    // message: "PATH: libsndfile's text". A file whose header claims more audio data than it
    // holds (cut short, or lying) is refused with libsndfile's note of the two sizes; a WAV
    // written to a pipe, whose data size was left at 0xFFFFFFFF, is read to its end. A rate
    // below 1000 Hz or above 768000 Hz is refused.
    std::string Open(const std::string& path);

    // Opens `bytes` as a file named `name` in messages. The bytes must outlive the reading.
    std::string OpenMemory(std::span<const std::byte> bytes, const std::string& name);

    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Name() const { return name_; }
    double Rate() const { return double(info_.samplerate); }
    int Channels() const { return info_.channels; }
    // The frames the header announces, as libsndfile has corrected them from the file's size.
    // True when the samples are floating point (float or double data, or a codec that decodes
    // to floating point): they are read on a scale of ±1.0, not as integers.
    bool HoldsFloat() const;

    // Read up to `frames` interleaved frames; return the frames read, fewer only at the end of
    // the data or on a read error (then ReadError() says what). Doubles are on a scale where
    // full scale is ±1.0; shorts as libsndfile takes integer samples to 16 bits.
    std::size_t ReadShorts(std::int16_t* samples, std::size_t frames);
    std::size_t ReadDoubles(double* samples, std::size_t frames);

    // After a read that returned fewer frames than asked: libsndfile's message, with the name;
    // empty when the data simply ended.
    std::string ReadError() const;

private:
    // Where libsndfile's virtual I/O reads the bytes of OpenMemory.
    struct MemoryCursor {
        std::span<const std::byte> bytes;
        std::int64_t position = 0;
    };
    struct Closer {
        void operator()(SNDFILE* file) const { sf_close(file); }
    };

    std::string Opened(SNDFILE* file);

    std::string name_;
    SF_INFO info_{};
    std::unique_ptr<MemoryCursor> memory_;  // stays at one address while libsndfile holds it
    std::unique_ptr<SNDFILE, Closer> file_;
};
