#include <memory>
#include <string_view>
#include <vector>

#include "audio/AudioTypes.h"
#include "audio/ManualRunLoop.h"
#include "base/AudioFormat.h"
#include "audio/ReuseQueue.h"
#include "audio/StreamProfile.h"
#include "cli/CommandMessages.h"
#include "cli/Commands.h"
#include "cli/RenderOptions.h"
#include "generator/Generator.h"
#include "generator/GeneratorConstants.h"
#include "generator/RenderCycle.h"
#include "recorder/RecordRing.h"
#include "recorder/Recorder.h"

namespace {

constexpr std::string_view kCommand = "render";

// The application's recorder drains on its timer every half second; the render, faster than
// real time, drains every half second of rendered audio itself and never runs the timer's loop.
constexpr std::uint64_t kBuffersPerDrain = std::uint64_t(0.5 * sonarith::kSampleRate) / kRenderBufferFrames;
static_assert(kBuffersPerDrain >= 1);
static_assert(kBuffersPerDrain * kRenderBufferFrames * kRecordBytesPerFrame < std::uint64_t{kRingBytes},
              "the buffers between two drains must fit in the ring, so none is dropped");

} // namespace

int RunRenderCommand(const CommandArguments& arguments)
{
    RenderOptions options;
    if (const std::string error = ParseRenderOptions(arguments, options); !error.empty())
        return ShowBadUsage(kCommand, error, RenderUsage());
    if (options.help)
        return ShowHelp(RenderUsage());

    auto generator = std::make_unique<Generator>();
    if (const int status = SetUpCommandGenerator(kCommand, options.generator, *generator))
        return status;

    auto ring = std::make_unique<RecordRing>();
    ManualRunLoop unrunLoop;
    Recorder recorder(*ring, unrunLoop);
    generator->recordRing = ring.get();
    if (const RecorderStatus status = OpenRecording(recorder, options.outPath); !status.ok())
        return Fail(kCommand, status.error);

    const StreamRecord record = MakeStreamRecord(kRenderBufferFrames);
    std::vector<std::byte> samples(std::size_t{kRenderBufferFrames} * kRecordBytesPerFrame);
    AudioQueueBuffer buffer{samples.data(), std::uint32_t(samples.size()), 0};
    ReuseQueue queue;
    for (std::uint64_t rendered = 0; rendered < options.buffers; ++rendered) {
        RenderOutputBuffer(generator.get(), record, queue, buffer);
        if ((rendered + 1) % kBuffersPerDrain == 0) {
            if (const RecorderStatus status = FlushRecording(recorder); !status.ok())
                return Fail(kCommand, status.error);
        }
    }
    if (const RecorderStatus status = FinishRecording(recorder); !status.ok())
        return Fail(kCommand, status.error);
    return 0;
}
