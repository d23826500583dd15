// A file of any contents given to the analysis commands as a WAV file: opened, and its frames
// read in the buffers the commands read.

#include "cli/AnalysisWavFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t kFramesPerRead = 11025;

// The reader takes a path: every input goes through one file of this process's own.
const std::string& InputPath()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/sonarith-wav-fuzz-" + std::to_string(getpid()) + ".wav";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    static std::vector<std::int16_t> samples(2 * kFramesPerRead);
    AnalysisWavFile wav;
    if (!wav.Open(InputPath()).empty())
        return 0;
    for (std::uint64_t left = wav.Frames(); left > 0;) {
        const std::uint64_t read = wav.Read(samples.data(), kFramesPerRead);
        if (read == 0)
            break;
        left -= std::min(left, read);
    }
    return 0;
}
