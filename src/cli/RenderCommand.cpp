/*
 * Renders the generator into a WAV file without a sound device, as fast as the machine allows.
 * DeclareRenderCommand turns either --buffers or --seconds into one count of buffers and returns
 * the function that runs Render. Render gives the generator and the recorder the same ring, fills
 * one sample buffer over and over, and drains the ring into the file at fixed intervals. The
 * recorder writes to the path that WholeFile supplies, and Commit comes only after the recording
 * has been finished, since finishing still works on that file.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioTypes.h"
#include "audio/ManualRunLoop.h"
#include "base/AudioFormat.h"
#include "audio/ReuseQueue.h"
#include "audio/StreamProfile.h"
#include "cli/Command.h"
#include "cli/CommandMessages.h"
#include "cli/CommandOptions.h"
#include "cli/GeneratorOptions.h"
#include "base/WholeFile.h"
#include "generator/Generator.h"
#include "generator/GeneratorConstants.h"
#include "generator/RenderCycle.h"
#include "recorder/RecordRing.h"
#include "recorder/Recorder.h"
#include "recorder/WavHeader.h"

namespace {

constexpr std::string_view kCommand = "render";

// The render works in the output stream's buffers of 5000 frames.
constexpr std::uint32_t kRenderBufferFrames = kOutputFramesPerBuffer;
constexpr std::uint64_t kDefaultRenderBuffers = 10;

// The longest render whose length the WAV header's 32-bit fields can state.
constexpr std::uint64_t kMaxRenderBuffers =
    kMaxWavDataLength / (std::uint64_t{kRenderBufferFrames} * kRecordBytesPerFrame);

struct RenderOptions {
    std::string outPath;
    std::uint64_t buffers = kDefaultRenderBuffers;
    GeneratorOptions generator;
};

constexpr const char* kSynopsis = "usage: sonarith-cli render --out FILE.wav [--buffers N | --seconds S]\n";

constexpr const char* kDescription =
    "\n"
    "Renders the generator into a WAV file (44100 Hz, 16-bit, stereo) exactly as the\n"
    "application plays and records it: the thirteen channels and the sweep, mixed,\n"
    "negated, in buffers of 5000 frames.\n";

constexpr const char* kFooter = "Exit status: 0 rendered, 1 a file could not be read or written, 2 bad usage.\n";

// A render of this many buffers, or a usage error for one longer than a WAV file holds.
std::uint64_t RenderBuffers(const std::string& option, const std::string& value, double buffers)
{
    // Compared as a double before the conversion, because converting a value too large for 64
    // bits, or an infinite one, is undefined.
    if (buffers > double(kMaxRenderBuffers))
        RefuseOption(option + " " + value + " is more than a WAV file can hold (at most " +
                     std::to_string(kMaxRenderBuffers) + " buffers)");
    return std::uint64_t(buffers);
}

// The application's recorder drains on its timer every half second; the render, faster than
// real time, drains every half second of rendered audio itself and never runs the timer's loop.
constexpr std::uint64_t kBuffersPerDrain = std::uint64_t(0.5 * sonarith::kSampleRate) / kRenderBufferFrames;
// Half a second is 22050 frames, which holds 4 whole buffers of 5000. Zero would make the
// remainder in Render's loop divide by zero.
static_assert(kBuffersPerDrain >= 1);
// With 4 buffers of 5000 frames at 4 bytes each, 80000 bytes gather between drains. A larger
// buffer or a longer interval must still pass this check.
static_assert(kBuffersPerDrain * kRenderBufferFrames * kRecordBytesPerFrame < std::uint64_t{kRingBytes},
              "the buffers between two drains must fit in the ring, so none is dropped");

// The recorder's message names the file it writes; the user knows the one it becomes.
std::string NamingTheTarget(std::string message, const std::string& written, const std::string& target)
{
    // The search goes on after the inserted name. Starting again at the same place would never end
    // if the target's name contained the written one or equalled it.
    for (std::size_t at = message.find(written); at != std::string::npos; at = message.find(written, at + target.size()))
        message.replace(at, written.size(), target);
    return message;
}

int Render(const RenderOptions& options)
{
    auto generator = std::make_unique<Generator>();
    if (const int status = SetUpCommandGenerator(kCommand, options.generator, *generator))
        return status;

    // The recorder writes the file that takes the recording's place once it is finished.
    sonarith::WholeFile out;
    if (std::string reason; !out.Open(options.outPath, reason))
        return Fail(kCommand, "cannot create " + options.outPath + ": " + reason);
    // Turns a recorder's failure into the command's exit status, with the message naming the path
    // the user gave.
    const auto failed = [&](const RecorderStatus& status) {
        return Fail(kCommand, NamingTheTarget(status.error, out.writePath(), options.outPath));
    };

    auto ring = std::make_unique<RecordRing>();
    // The recorder requires a run loop, but this one is never run; the draining is done by the
    // calls in the loop below.
    ManualRunLoop unrunLoop;
    Recorder recorder(*ring, unrunLoop);
    // Must be set before the first buffer is rendered, so that the recording starts with it.
    generator->recordRing = ring.get();
    if (const RecorderStatus status = OpenRecording(recorder, out.writePath()); !status.ok())
        return failed(status);

    const StreamRecord record = MakeStreamRecord(kRenderBufferFrames);
    std::vector<std::byte> samples(std::size_t{kRenderBufferFrames} * kRecordBytesPerFrame);
    // Points into samples, which must therefore keep its size and outlive the loop; every pass
    // renders into this same memory.
    AudioQueueBuffer buffer{samples.data(), std::uint32_t(samples.size()), 0};
    ReuseQueue queue;
    for (std::uint64_t rendered = 0; rendered < options.buffers; ++rendered) {
        RenderOutputBuffer(generator.get(), record, queue, buffer);
        // The default 10 buffers are drained after the 4th and the 8th, and the last two are left
        // to FinishRecording. With a count of 0 the loop is skipped, and the file is still opened,
        // finished and committed.
        if ((rendered + 1) % kBuffersPerDrain == 0) {
            if (const RecorderStatus status = FlushRecording(recorder); !status.ok())
                return failed(status);
        }
    }
    if (const RecorderStatus status = FinishRecording(recorder); !status.ok())
        return failed(status);
    if (std::string reason; !out.Commit(reason))
        return Fail(kCommand, "cannot finish " + options.outPath + ": " + reason);
    return 0;
}

} // namespace

CommandRun DeclareRenderCommand(CLI::App& command)
{
    auto options = std::make_shared<RenderOptions>();
    command.description(kSynopsis + std::string(kGeneratorOptionsSynopsis) + kDescription);
    command.footer(kFooter);
    AddValue(command, "--out", "FILE.wav", options->outPath, FileName(),
             "the recording to write, created or replaced (required)")
        ->required();
    CLI::Option* buffers = AddOption(
        command, "--buffers", "N",
        [options](const std::string& value) {
            const std::optional<double> count = ParseNumber(value);
            // The lines after a refusal rely on RefuseOption not returning, since they dereference
            // count. NaN is refused here because it differs from its own floor; infinity equals
            // its floor and is caught by the limit in RenderBuffers.
            if (!count || *count < 0 || *count != std::floor(*count))
                RefuseOption(OptionNeeds("--buffers", "a whole number of buffers", value));
            options->buffers = RenderBuffers("--buffers", value, *count);
        },
        "render N buffers of 5000 frames (default 10)");
    CLI::Option* seconds = AddOption(
        command, "--seconds", "S",
        [options](const std::string& value) {
            const std::optional<double> seconds = ParseNumber(value);
            if (!seconds || !std::isfinite(*seconds) || *seconds < 0)
                RefuseOption(OptionNeeds("--seconds", "a number of seconds", value));
            // One second is 44100 / 5000 = 8.82 buffers, rounded up to 9, so the file holds 45000
            // frames, slightly more than was asked for.
            options->buffers = RenderBuffers(
                "--seconds", value, std::ceil(*seconds * sonarith::kSampleRate / kRenderBufferFrames));
        },
        "render the fewest buffers that cover S seconds");
    // Both options set the same field, so if both were accepted one would silently overwrite the
    // other.
    buffers->excludes(seconds);
    seconds->excludes(buffers);
    AddGeneratorOptions(command, options->generator);
    return [options] { return Render(*options); };
}
