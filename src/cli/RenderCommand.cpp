#include <cstdio>
#include <memory>
#include <vector>

#include "audio/AudioTypes.h"
#include "cli/Commands.h"
#include "cli/RenderOptions.h"
#include "generator/Generator.h"
#include "generator/GeneratorConstants.h"
#include "generator/RenderCycle.h"
#include "recorder/RecordRing.h"
#include "recorder/Recorder.h"

namespace {

constexpr std::uint32_t kChannelsPerFrame = 2;
constexpr std::uint32_t kBitsPerChannel = 16;

// The application drains every half second; so does the render, counted in rendered audio.
constexpr std::uint64_t kBuffersPerDrain = std::uint64_t(0.5 * kSampleRate) / kRenderBufferFrames;
static_assert(kBuffersPerDrain >= 1);
static_assert(kBuffersPerDrain * kRenderBufferFrames * kRecordBytesPerFrame < std::uint64_t{kRingBytes},
              "the buffers between two drains must fit in the ring, so none is dropped");

// The render cycle gives each finished buffer back to its queue; here the same buffer is
// simply rendered again.
class ReuseQueue final : public AudioQueue {
public:
    AudioStatus Enqueue(AudioQueueBuffer&) override { return 0; }
};

StreamRecord RenderRecord()
{
    StreamRecord record;
    record.mSampleRate = kSampleRate;
    record.mBytesPerPacket = kRecordBytesPerFrame;
    record.mFramesPerPacket = 1;
    record.mBytesPerFrame = kRecordBytesPerFrame;
    record.mChannelsPerFrame = kChannelsPerFrame;
    record.mBitsPerChannel = kBitsPerChannel;
    record.frameCount = kRenderBufferFrames;
    return record;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "sonarith-cli render: %s\n", message.c_str());
    return 1;
}

} // namespace

int RunRenderCommand(const CommandArguments& arguments)
{
    RenderOptions options;
    if (const std::string error = ParseRenderOptions(arguments, options); !error.empty()) {
        std::fprintf(stderr, "sonarith-cli render: %s\n\n%s", error.c_str(), RenderUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(RenderUsage().c_str(), stdout);
        return 0;
    }

    auto generator = std::make_unique<Generator>();
    std::string error;
    std::string warning;
    if (!SetUpGenerator(options.generator, *generator, error, warning))
        return Fail(error);
    if (!warning.empty())
        std::fprintf(stderr, "sonarith-cli render: warning: %s\n", warning.c_str());

    auto ring = std::make_unique<RecordRing>();
    Recorder recorder(*ring);
    generator->recordRing = ring.get();
    if (const RecorderStatus status = OpenRecording(recorder, options.outPath); !status.ok())
        return Fail(status.error);

    const StreamRecord record = RenderRecord();
    std::vector<std::byte> samples(std::size_t{kRenderBufferFrames} * kRecordBytesPerFrame);
    AudioQueueBuffer buffer{samples.data(), std::uint32_t(samples.size()), 0};
    ReuseQueue queue;
    for (std::uint64_t rendered = 0; rendered < options.buffers; ++rendered) {
        RenderOutputBuffer(generator.get(), record, queue, buffer);
        if ((rendered + 1) % kBuffersPerDrain == 0) {
            if (const RecorderStatus status = FlushRecording(recorder); !status.ok())
                return Fail(status.error);
        }
    }
    if (const RecorderStatus status = FinishRecording(recorder); !status.ok())
        return Fail(status.error);
    return 0;
}
