#include "audiofile/SoundFile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace {

// The size a writer that cannot go back (a pipe) leaves in a WAV file's data chunk.
constexpr std::uint64_t kStreamedDataSize = 0xFFFFFFFF;
// The rates a file may have: from telephony's lowest to the fastest converters'. A header may
// say anything; a rate of a few hertz would have the analysers' conversion to 44100 Hz make
// thousands of frames of each one, and one of gigahertz nothing a sound card plays.
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 768000;

// libsndfile's log line for a data chunk (WAV, W64, RF64: "data", AIFF: "SSND") that claims
// more bytes than the file holds, "data : 17640 (should be 9956)", as it opens such a file
// cut to what is there; empty when there is none, or when the claim is a streamed writer's.
std::string DataClaimedBeyondFile(SNDFILE* file)
{
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        char id[5] = {};
        std::uint64_t claimed = 0;
        std::uint64_t actual = 0;
        if (std::sscanf(line.c_str(), " %4s : %" SCNu64 " (should be %" SCNu64 ")", id, &claimed, &actual) == 3 &&
            (std::string_view(id) == "data" || std::string_view(id) == "SSND") && claimed > actual &&
            claimed != kStreamedDataSize)
            return line.substr(line.find_first_not_of(' '));
    }
    return {};
}

} // namespace

SoundFile& SoundFile::operator=(SoundFile&& other) noexcept
{
    file_.reset();
    memory_ = std::move(other.memory_);
    file_ = std::move(other.file_);
    name_ = std::move(other.name_);
    info_ = other.info_;
    return *this;
}

std::string SoundFile::Open(const std::string& path)
{
    file_.reset();
    memory_.reset();
    name_ = path;
    info_ = SF_INFO{};
    return Opened(sf_open(path.c_str(), SFM_READ, &info_));
}

std::string SoundFile::OpenMemory(std::span<const std::byte> bytes, const std::string& name)
{
    file_.reset();
    name_ = name;
    info_ = SF_INFO{};
    memory_ = std::make_unique<MemoryCursor>(MemoryCursor{bytes, 0});

    static SF_VIRTUAL_IO io = {
        .get_filelen = [](void* user) -> sf_count_t {
            return sf_count_t(static_cast<MemoryCursor*>(user)->bytes.size());
        },
        .seek = [](sf_count_t offset, int whence, void* user) -> sf_count_t {
            auto& cursor = *static_cast<MemoryCursor*>(user);
            const auto size = std::int64_t(cursor.bytes.size());
            std::int64_t base = 0;
            if (whence == SEEK_CUR)
                base = cursor.position;
            else if (whence == SEEK_END)
                base = size;
            // Far beyond any file's size: refused before the sum can overflow.
            constexpr std::int64_t kFarthest = std::int64_t{1} << 62;
            if (offset > kFarthest || offset < -kFarthest || base + offset < 0)
                return -1;
            const std::int64_t target = base + offset;
            cursor.position = target;
            return cursor.position;
        },
        .read = [](void* out, sf_count_t count, void* user) -> sf_count_t {
            auto& cursor = *static_cast<MemoryCursor*>(user);
            const auto size = std::int64_t(cursor.bytes.size());
            const std::int64_t available = std::max<std::int64_t>(0, size - cursor.position);
            const std::int64_t taken = std::clamp<std::int64_t>(count, 0, available);
            std::copy_n(cursor.bytes.data() + cursor.position, taken, static_cast<std::byte*>(out));
            cursor.position += taken;
            return taken;
        },
        .write = [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },
        .tell = [](void* user) -> sf_count_t { return static_cast<MemoryCursor*>(user)->position; },
    };
    return Opened(sf_open_virtual(&io, SFM_READ, &info_, memory_.get()));
}

std::string SoundFile::Opened(SNDFILE* file)
{
    if (!file) {
        std::string message = name_ + ": " + sf_strerror(nullptr);
        memory_.reset();
        return message;
    }
    file_.reset(file);
    if (info_.samplerate <= 0 || info_.channels <= 0) {
        file_.reset();
        memory_.reset();
        return name_ + ": no audio: " + std::to_string(info_.channels) + " channels at " +
            std::to_string(info_.samplerate) + " Hz";
    }
    if (info_.samplerate < kLowestRate || info_.samplerate > kHighestRate) {
        file_.reset();
        memory_.reset();
        return name_ + ": " + std::to_string(info_.samplerate) + " Hz is no rate of audio read here (" +
            std::to_string(kLowestRate) + " to " + std::to_string(kHighestRate) + " Hz)";
    }
    if (const std::string claim = DataClaimedBeyondFile(file); !claim.empty()) {
        file_.reset();
        memory_.reset();
        return name_ + ": the header claims more audio than the file holds (" + claim + ")";
    }
    return {};
}

bool SoundFile::HoldsFloat() const
{
    switch (info_.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return true;
    default:
        return false;
    }
}

std::size_t SoundFile::ReadShorts(std::int16_t* samples, std::size_t frames)
{
    const sf_count_t read = sf_readf_short(file_.get(), samples, sf_count_t(frames));
    return read > 0 ? std::size_t(read) : 0;
}

std::size_t SoundFile::ReadDoubles(double* samples, std::size_t frames)
{
    const sf_count_t read = sf_readf_double(file_.get(), samples, sf_count_t(frames));
    return read > 0 ? std::size_t(read) : 0;
}

std::string SoundFile::ReadError() const
{
    if (!file_ || sf_error(file_.get()) == SF_ERR_NO_ERROR)
        return {};
    return name_ + ": " + sf_strerror(file_.get());
}
