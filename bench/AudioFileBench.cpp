// The audio-file reader's speed, beside what a user would otherwise wait for, in one run:
//   a 10-minute 96 kHz 24-bit stereo FLAC decoded and converted to 16-bit 44.1 kHz frames,
//     beside sox doing the same (sox big.flac -r 44100 -t raw -e signed -b 16 /dev/null rate -v);
//   a 10-minute 44.1 kHz 16-bit stereo WAV read as 16-bit frames (bench/analysis-file-reading
//     times the whole spectrum command on it beside the previous build's).
// The files are made with sox in a temporary folder at the start (some seconds), and removed
// at the end. Wall-clock times: sox runs as a process of its own.
#include "audiofile/AnalysisFrames.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t kFramesPerRead = 11025;  // the analysis commands' buffers
constexpr const char* kSeconds = "600";

// Runs a program found on the PATH, without a shell; true when it exits with 0.
bool Run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The two files, made once for the whole run.
struct BenchFiles {
    std::filesystem::path folder;
    std::string flac;
    std::string wav;

    BenchFiles()
    {
        std::string name = (std::filesystem::temp_directory_path() / "audiofile-bench-XXXXXX").string();
        if (!mkdtemp(name.data()))
            std::abort();
        folder = name;
        flac = (folder / "big.flac").string();
        wav = (folder / "big.wav").string();
        // A tone on the left, pink noise on the right: a FLAC that does not compress to nothing.
        if (!Run({"sox", "-n", "-r", "96000", "-b", "24", "-c", "2", flac, "synth", kSeconds, "sine", "1000",
                  "pinknoise", "gain", "-6"}) ||
            !Run({"sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", kSeconds, "sine", "1000",
                  "pinknoise", "gain", "-6"}))
            std::abort();
    }
    ~BenchFiles() { std::filesystem::remove_all(folder); }
};

const BenchFiles& Files()
{
    static const BenchFiles files;
    return files;
}

// Reads the whole file through the reader as the analysis commands do; the frames handed on.
std::size_t ReadThrough(const std::string& path)
{
    AnalysisFrames frames;
    if (!frames.Open(path, ChannelChoice::Mix()).empty())
        std::abort();
    std::vector<std::int16_t> samples(2 * kFramesPerRead);
    std::size_t total = 0;
    for (std::size_t got; (got = frames.Read(samples.data(), kFramesPerRead)) > 0;)
        total += got;
    benchmark::DoNotOptimize(samples.data());
    return total;
}

void FlacConvertedByTheReader(benchmark::State& state)
{
    const std::string& path = Files().flac;
    for (auto _ : state)
        state.counters["frames"] = double(ReadThrough(path));
}

void FlacConvertedBySox(benchmark::State& state)
{
    const std::string& path = Files().flac;
    for (auto _ : state)
        if (!Run({"sox", path, "-r", "44100", "-t", "raw", "-e", "signed", "-b", "16", "/dev/null", "rate", "-v"}))
            state.SkipWithError("sox failed");
}

void WavByTheReader(benchmark::State& state)
{
    const std::string& path = Files().wav;
    for (auto _ : state)
        state.counters["frames"] = double(ReadThrough(path));
}

BENCHMARK(FlacConvertedByTheReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(FlacConvertedBySox)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(WavByTheReader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
