// Bytes of any kind given to the analysis and measurement commands as an audio file: opened
// from memory through libsndfile, and read both ways, as the analysers' 16-bit frames (the
// first byte choosing the channel) and at full precision.

#include "audiofile/AnalysisFrames.h"
#include "audiofile/PreciseFrames.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr std::size_t kFramesPerRead = 11025;
// A header may claim a rate of a few hertz: converted to 44100, a short file would give
// millions of frames. Reading stops here, well past the end of every block and filter.
constexpr std::size_t kMostFrames = 200'000;

SoundFile OpenInMemory(std::span<const std::byte> bytes)
{
    SoundFile file;
    file.OpenMemory(bytes, "fuzz");
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    SoundFile file = OpenInMemory(bytes);
    if (!file.IsOpen())
        return 0;
    const ChannelChoice choice =
        size > 0 && data[0] % 2 ? ChannelChoice::Channel(data[0] % 8) : ChannelChoice::Mix();

    AnalysisFrames frames;
    if (frames.Open(std::move(file), choice).empty()) {
        static std::vector<std::int16_t> samples(2 * kFramesPerRead);
        for (std::size_t done = 0; done < kMostFrames;) {
            const std::size_t got = frames.Read(samples.data(), kFramesPerRead);
            done += got;
            if (got < kFramesPerRead)
                break;
        }
        (void)frames.Error();
    }

    PreciseFrames precise;
    precise.Open(OpenInMemory(bytes));
    std::vector<std::vector<double>> channels;
    for (std::size_t done = 0; done < kMostFrames;) {
        const std::size_t got = precise.Read(channels, kFramesPerRead);
        done += got;
        if (got < kFramesPerRead)
            break;
    }
    (void)precise.Error();
    return 0;
}
