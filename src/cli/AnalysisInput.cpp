#include "cli/AnalysisInput.h"

#include "cli/AnalysisWavFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kBytesPerFrame = kChannels * sizeof(std::int16_t);

// The record an input stream hands its callback.
StreamRecord InputStreamRecord()
{
    StreamRecord record;
    record.mSampleRate = kSampleRate;
    record.mFormatID = 0x6C70636D;  // 'lpcm'
    record.mFormatFlags = 12;       // signed integer, packed, machine byte order
    record.mBytesPerPacket = kBytesPerFrame;
    record.mFramesPerPacket = 1;
    record.mBytesPerFrame = kBytesPerFrame;
    record.mChannelsPerFrame = kChannels;
    record.mBitsPerChannel = 16;
    record.frameCount = kAnalysisFramesPerBuffer;
    return record;
}

// Takes back each buffer the callback gives back; the file is read into the same buffer again.
class FileQueue : public AudioQueue {
public:
    AudioStatus Enqueue(AudioQueueBuffer&) override { return 0; }
};

void ReportLeftOver(std::uint64_t frames)
{
    if (frames > 0)
        std::fprintf(stderr,
                     "sonarith-cli: %llu frames left over after the last whole buffer of %u frames "
                     "were not analysed\n",
                     static_cast<unsigned long long>(frames), unsigned(kAnalysisFramesPerBuffer));
}

int FeedWavFile(const std::string& path, AudioQueueCallback callback, void* context)
{
    AnalysisWavFile file;
    if (const std::string problem = file.Open(path); !problem.empty()) {
        std::fprintf(stderr, "sonarith-cli: %s\n", problem.c_str());
        return 1;
    }
    const StreamRecord record = InputStreamRecord();
    std::vector<std::int16_t> samples(std::size_t(kAnalysisFramesPerBuffer) * kChannels);
    AudioQueueBuffer buffer;
    buffer.audioData = reinterpret_cast<std::byte*>(samples.data());
    buffer.audioDataBytesCapacity = kAnalysisFramesPerBuffer * kBytesPerFrame;
    FileQueue queue;

    std::uint64_t left = file.Frames();
    while (left >= kAnalysisFramesPerBuffer) {
        if (file.Read(samples.data(), kAnalysisFramesPerBuffer) != kAnalysisFramesPerBuffer) {
            std::fprintf(stderr, "sonarith-cli: %s: cannot read its audio data\n", path.c_str());
            return 1;
        }
        buffer.audioDataByteSize = buffer.audioDataBytesCapacity;
        callback(context, record, queue, buffer);
        left -= kAnalysisFramesPerBuffer;
    }
    ReportLeftOver(left);
    return 0;
}

bool ParsePositiveSeconds(const std::string& text, double& seconds)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0)
        return false;
    seconds = value;
    return true;
}

} // namespace

const char* const kAnalysisSourceUsage =
    "  --in FILE.wav         analyse a 44100 Hz, two-channel, 16-bit PCM WAV file\n"
    "  --device UID|NAME     or capture an input device (unique identifier or name)...\n"
    "  --seconds S           ...for S seconds\n";

AnalysisOption TakeAnalysisSourceOption(const CommandArguments& arguments, std::size_t& index,
                                        AnalysisSource& source)
{
    const std::string& option = arguments[index];
    if (option != "--in" && option != "--device" && option != "--seconds")
        return AnalysisOption::NotMine;
    if (index + 1 >= arguments.size())
        return AnalysisOption::BadValue;
    const std::string& value = arguments[++index];
    if (option == "--seconds") {
        source.secondsGiven = true;
        return ParsePositiveSeconds(value, source.seconds) ? AnalysisOption::Taken
                                                           : AnalysisOption::BadValue;
    }
    if (value.empty())
        return AnalysisOption::BadValue;
    (option == "--in" ? source.wavPath : source.device) = value;
    return AnalysisOption::Taken;
}

bool AnalysisSourceIsComplete(const AnalysisSource& source)
{
    const bool file = !source.wavPath.empty() && source.device.empty() && !source.secondsGiven;
    const bool device = source.wavPath.empty() && !source.device.empty() && source.secondsGiven;
    return file || device;
}

int FeedAnalysisInput(const AnalysisSource& source, AudioQueueCallback callback, void* context)
{
    if (!source.wavPath.empty())
        return FeedWavFile(source.wavPath, callback, context);
    std::fprintf(stderr, "sonarith-cli: live input is not available in this build yet\n");
    return 1;
}
