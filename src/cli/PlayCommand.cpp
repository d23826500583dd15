/*
 * Plays the generator on an output device for a set time and reports how it went.
 * DeclarePlayCommand ties the command-line options to a shared PlayOptions and returns the
 * function that later runs Play on it. Play sets up the generator, chooses the audio services and
 * a device, starts a stream that renders through RenderOutputBuffer, and then drives the run loop
 * on the calling thread until the time is up or the device reports a fault. Each set-up step that
 * fails ends the command before the next one starts.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "audio/AudioStatusCodes.h"
#include "audio/AudioStream.h"
#include "audio/ChooseAudioServices.h"
#include "audio/DeviceList.h"
#include "audio/ManualRunLoop.h"
#include "audio/StreamProfile.h"
#include "cli/Command.h"
#include "cli/CommandMessages.h"
#include "cli/CommandOptions.h"
#include "cli/DeviceChoice.h"
#include "cli/GeneratorOptions.h"
#include "generator/Generator.h"
#include "generator/OutputStreamLines.h"
#include "generator/RenderCycle.h"

namespace {

constexpr std::string_view kCommand = "play";
constexpr double kDefaultSeconds = 10.0;
// The longest play: its end, counted in the run loop clock's nanoseconds from the machine's
// start, must stay well inside their 64-bit range (about 292 years).
constexpr double kMaxSeconds = 1e9;

struct PlayOptions {
    GeneratorOptions generator;
    std::string device; // empty: the first output device
    double seconds = kDefaultSeconds;
    std::vector<std::string> audioArguments;
};

constexpr const char* kSynopsis = "usage: sonarith-cli play [--device UID|NAME] [--seconds S] [--audio=MODE]\n";

// The 0.34 s comes from three buffers of 5000 frames at 44100 frames a second: 15000 / 44100 =
// 0.340.
constexpr const char* kDescription =
    "\n"
    "Plays the generator on an output device as the application does: the output stream\n"
    "starts with three silent buffers (about 0.34 s), then every buffer is rendered from\n"
    "the thirteen channels and the sweep; after S seconds the stream is stopped.\n";

constexpr const char* kFooter =
    "The stream's set-up lines go to standard output, its trace to standard error, and at\n"
    "the end one line on standard error says how often the output ran dry (underruns).\n"
    "Exit status: 0 played, 1 the device is unknown, a file unreadable, or the stream did\n"
    "not start or stopped before the end (the line then says how much the device had played,\n"
    "as the sound server last confirmed), 2 bad usage.\n";

// Reads the value of --seconds; the text beside the reader states the range it accepts, so the two
// must change together with kMaxSeconds.
ValueReader<double> Seconds()
{
    return {"a number of seconds from 0 to 1e9 (about 31 years)", [](std::string_view text) -> std::optional<double> {
                const std::optional<double> seconds = ParseBoundedNumber(text, kMaxSeconds);
                // ParseBoundedNumber limits only the size of the number, so -5 passes it and is
                // refused here, while 1e10 and inf are already refused there.
                if (!seconds || *seconds < 0)
                    return std::nullopt;
                return seconds;
            }};
}

int Play(const PlayOptions& options)
{
    auto generator = std::make_unique<Generator>();
    if (const int status = SetUpCommandGenerator(kCommand, options.generator, *generator))
        return status;

    // Filled in by ChooseAudioServices when it returns no services.
    std::string error;
    const std::unique_ptr<AudioServices> services = ChooseAudioServices(options.audioArguments, error);
    if (!services)
        return Fail(kCommand, error);
    const std::vector<DeviceInfo> devices = ListDevices(*services);
    std::optional<DeviceInfo> device;
    if (!options.device.empty()) {
        // A name that matches no device ends the command; it does not fall back to the first
        // output device.
        device = FindNamedDevice(kCommand, devices, AudioSide::Output, options.device);
        if (!device)
            return 1;
    } else if (const std::vector<DeviceInfo> outputs = DevicesOnSide(devices, AudioSide::Output); !outputs.empty()) {
        device = outputs.front();
    } else {
        return Fail(kCommand, "there is no output device");
    }

    ManualRunLoop runLoop;
    // The stream is handed the services, the run loop and a bare pointer to the generator. It is
    // declared after all three, so on every return it is destroyed before them.
    AudioStream stream(kGeneratorStream, *services, runLoop, RenderOutputBuffer, generator.get(), kGeneratorStartLines);
    stream.startSound(&*device);
    // The queue is dereferenced below only once the start is known to have succeeded.
    if (stream.startStatus() != 0) {
        stream.stopSound();
        return Fail(kCommand, "the output stream did not start (status " + std::to_string(stream.startStatus()) + ")");
    }
    // A stream whose device stopped taking the sound ends the command at once.
    const StreamQueue& queue = *stream.queue();
    runLoop.RunUntil([&queue] { return queue.DeviceFault() != 0; },
                     std::chrono::duration_cast<ManualRunLoop::Clock::duration>(
                         std::chrono::duration<double>(options.seconds)));
    // What the report needs from the queue is copied before the stream is stopped, and the queue
    // is not used after that. The fault is read again here because the run may have ended either
    // by a fault or by time.
    const AudioStatus fault = queue.DeviceFault();
    std::uint32_t underruns = 0;
    queue.GetUnderrunCount(underruns);
    const std::uint64_t playedFrames = queue.DevicePlayedFrames();
    stream.stopSound();
    if (fault != 0) {
        // In hundredths rounded down, as shown: never more than the device played.
        const double seconds = std::floor(double(playedFrames) / stream.record().mSampleRate * 100) / 100;
        // 100000 frames at 44100 a second are 2.2675 s. Rounding down first shows 2.26, where %.2f
        // alone would show 2.27.
        return Fail(kCommand, sonarith::FormatText("the output stream stopped after %.2f s played, %u underruns: %s",
                                                   seconds, underruns, StreamFaultText(fault)));
    }
    ShowMessage(kCommand, sonarith::FormatText("%g s played, %u underruns", options.seconds, underruns));
    return 0;
}

} // namespace

CommandRun DeclarePlayCommand(CLI::App& command)
{
    // The returned function shares ownership of the options, so the values that parsing stores are
    // still there when the command runs.
    auto options = std::make_shared<PlayOptions>();
    command.description(kSynopsis + std::string(kGeneratorOptionsSynopsis) + kDescription);
    command.footer(kFooter);
    AddValue(command, "--device", "UID|NAME", options->device, DeviceName(),
             "the output device, by unique identifier or name (see\n"
             "sonarith-cli devices); default: the first output device");
    AddValue(command, "--seconds", "S", options->seconds, Seconds(), "how long to play (default 10)");
    AddAudioOption(command, options->audioArguments,
                   "where devices come from: auto (default), server or\n"
                   "loopback; SONARITH_AUDIO gives the default");
    AddGeneratorOptions(command, options->generator);
    return [options] { return Play(*options); };
}
