/*
 * Walks a RIFF/WAVE file chunk by chunk until the samples start, then hands them out as 16-bit
 * values in machine byte order. Open checks the header, needs an accepted fmt chunk ahead of the
 * data chunk, and returns with the file positioned at the first sample. Read carries on from that
 * position, so it works only after a successful Open, and frames_ and framesRead_ keep it from
 * running into whatever follows the samples. Problems in Open come back as text that begins with
 * the path.
 */
#include "cli/AnalysisWavFile.h"
#include "base/AudioFormat.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr std::uint16_t kFormatPCM = 0x0001;
constexpr std::uint16_t kFormatFloat = 0x0003;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr auto kNeededRate = std::uint32_t(sonarith::kSampleRate);
constexpr std::uint16_t kNeededChannels = 2;
constexpr std::uint16_t kNeededBits = 16;
constexpr std::uint32_t kBytesPerFrame = kNeededChannels * kNeededBits / 8;
constexpr std::size_t kPlainFmtBytes = 16;
constexpr std::size_t kExtensibleFmtBytes = 40;
constexpr std::size_t kSubFormatOffset = 24;
constexpr const char* kNeeded = "needs a 44100 Hz, two-channel, 16-bit PCM WAV file";

std::uint16_t Little16(const unsigned char* bytes)
{
    return std::uint16_t(bytes[0] | bytes[1] << 8);
}

// Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 would not fit a
// signed 32-bit int.
std::uint32_t Little32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16
        | std::uint32_t(bytes[3]) << 24;
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
};

std::string Describe(const Format& format)
{
    std::string encoding;
    if (format.tag == kFormatPCM)
        encoding = "PCM";
    else if (format.tag == kFormatFloat)
        encoding = "floating-point";
    else {
        char tag[32];
        std::snprintf(tag, sizeof tag, "format 0x%04X", unsigned(format.tag));
        encoding = tag;
    }
    char text[160];
    std::snprintf(text, sizeof text, "%u Hz, %u-channel, %u-bit %s", unsigned(format.rate),
                  unsigned(format.channels), unsigned(format.bits), encoding.c_str());
    return text;
}

// Measures by seeking to the end, then goes back to the start, because Open reads the header from
// there next.
std::optional<std::uint64_t> FileSize(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return std::nullopt;
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return std::nullopt;
    return std::uint64_t(size);
}

} // namespace

std::string AnalysisWavFile::Open(const std::string& path)
{
    warning_.clear();
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_)
        return path + ": cannot open: " + std::strerror(errno);
    std::FILE* file = file_.get();
    const std::optional<std::uint64_t> size = FileSize(file);
    if (!size)
        return path + ": cannot read its size";

    unsigned char riff[12];
    if (std::fread(riff, 1, sizeof riff, file) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return path + ": found no RIFF/WAVE header; " + kNeeded;

    std::optional<Format> format;
    std::uint64_t position = sizeof riff;
    for (;;) {
        unsigned char header[8];
        if (std::fread(header, 1, sizeof header, file) != sizeof header)
            return path + ": found no data chunk; " + kNeeded;
        position += sizeof header;
        const std::uint32_t chunkBytes = Little32(header + 4);
        const std::string_view id(reinterpret_cast<const char*>(header), 4);

        if (id == "data") {
            if (!format)
                return path + ": found the data chunk before any fmt chunk; " + kNeeded;
            // The subtraction cannot wrap: the chunk's header was just read in full, so position
            // is at most the file size.
            const std::uint64_t available = *size - position;
            if (chunkBytes > available)
                warning_ = path + ": its data chunk claims " + std::to_string(chunkBytes) + " bytes, the file holds "
                    + std::to_string(available) + " after its header; only these are analysed";
            // Counts whole frames only: a claim of 4000 bytes with 1002 left gives 1002 / 4 = 250
            // frames, and the last 2 bytes are ignored.
            frames_ = std::min<std::uint64_t>(chunkBytes, available) / kBytesPerFrame;
            return {};
        }
        if (id == "fmt ") {
            if (chunkBytes < kPlainFmtBytes)
                return path + ": found a fmt chunk of only " + std::to_string(chunkBytes)
                    + " bytes; " + kNeeded;
            unsigned char fmt[kExtensibleFmtBytes] = {};
            // Reads at most 40 bytes: a 16-byte chunk leaves the rest of fmt zero, a longer one
            // has its remainder skipped below.
            const std::size_t wanted = std::min<std::size_t>(chunkBytes, sizeof fmt);
            if (std::fread(fmt, 1, wanted, file) != wanted)
                return path + ": found a cut-off fmt chunk; " + kNeeded;
            Format found{Little16(fmt), Little16(fmt + 2), Little32(fmt + 4), Little16(fmt + 14)};
            // WAVE_FORMAT_EXTENSIBLE names the real encoding in its sub-format.
            if (found.tag == kFormatExtensible && chunkBytes >= kExtensibleFmtBytes)
                found.tag = Little16(fmt + kSubFormatOffset);
            // An extensible chunk shorter than 40 bytes keeps its 0xFFFE tag and so is refused
            // here, described as format 0xFFFE.
            if (found.tag != kFormatPCM || found.channels != kNeededChannels
                || found.rate != kNeededRate || found.bits != kNeededBits)
                return path + ": found " + Describe(found) + "; " + kNeeded;
            format = found;
            position += wanted;
            const std::uint64_t rest = chunkBytes - wanted;
            if (rest > 0 && std::fseek(file, long(rest), SEEK_CUR) != 0)
                return path + ": cannot read past its fmt chunk";
            position += rest;
        } else {
            if (std::fseek(file, long(chunkBytes), SEEK_CUR) != 0)
                return path + ": cannot read past its '" + std::string(id) + "' chunk";
            position += chunkBytes;
        }
        // Chunks are padded to an even length.
        if (chunkBytes % 2 != 0) {
            // The size field leaves the pad byte out: a 7-byte chunk takes 8 bytes, and without
            // this step the next header would be read one byte early.
            if (std::fseek(file, 1, SEEK_CUR) != 0)
                return path + ": cannot read past a padding byte";
            ++position;
        }
    }
}

std::uint64_t AnalysisWavFile::Read(std::int16_t* samples, std::uint64_t frames)
{
    // Caps the request at the frames not yet read, so at the end it becomes 0 and chunks after the
    // samples are not taken for sound.
    frames = std::min(frames, frames_ - framesRead_);
    const std::size_t got = std::fread(samples, kBytesPerFrame, frames, file_.get());
    // The file stores the low byte first, so a big-endian machine swaps each sample: 0x3412 as
    // read becomes 0x1234.
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = 0; i < got * kNeededChannels; ++i) {
            const auto value = std::uint16_t(samples[i]);
            samples[i] = std::int16_t(std::uint16_t(value << 8 | value >> 8));
        }
    }
    framesRead_ += got;
    return got;
}
