/*
 * Plays a stimulus on one device while recording another, and prepares the result for measurement.
 * Stimuli are built as doubles per channel, converted to interleaved 16-bit frames for the
 * streams, and the recorded frames are converted back with the same scale. A run loop drives the
 * streams until they report an outcome or a signal asks to stop. The raw frames are kept beside
 * the converted recording so that they can be saved even when a later check refuses them. Finally
 * the steady stretch is cut out, without fades and loop delay.
 */
#include "cli/measure/LiveLoop.h"

#include "base/AudioFormat.h"
#include "base/Log.h"
#include "audio/ChooseAudioServices.h"
#include "audio/DeviceList.h"
#include "audio/ManualRunLoop.h"
#include "audio/PlayAndRecord.h"
#include "cli/CommandMessages.h"
#include "cli/CommandOptions.h"
#include "cli/DeviceChoice.h"
#include "cli/measure/MeasureFiles.h"
#include "cli/measure/WavFileWriter.h"
#include "measure/RecordingCheck.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>
#include <numbers>
#include <unistd.h>

namespace {

constexpr std::size_t kChannels = sonarith::kChannelsPerFrame;
// The exit status of a run stopped by Ctrl+C or SIGTERM, as a shell reports Ctrl+C's.
constexpr int kStoppedStatus = 130;
constexpr int kBarWidth = 40;
// The stimulus's raised-cosine fades, well within its guards.
constexpr double kFadeSeconds = 0.05;

// A 16-bit sample's full scale as libsndfile reads one, so that a saved recording measured
// again gives the same figures.
constexpr double kSampleScale = 32768.0;

// Shared between the signal handler and the waiting loop; the handler does nothing but set it.
std::atomic<bool> stopAsked{false};
// A signal handler may use an atomic only if it is lock-free, since a lock could be held by the
// very code it interrupted.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void AskToStop(int)
{
    stopAsked.store(true, std::memory_order_relaxed);
}

// Ctrl+C and SIGTERM end the run at once, its streams stopped; a second one ends the process
// as it always would.
class StopSignals {
public:
    StopSignals()
    {
        // Cleared before the handlers go in, so that a request from an earlier run does not stop
        // this one and a signal arriving just after installation is not wiped out.
        stopAsked.store(false, std::memory_order_relaxed);
        struct sigaction action {};
        action.sa_handler = AskToStop;
        sigemptyset(&action.sa_mask);
        // The kernel restores the default action as the handler is entered, separately for each
        // signal: a second Ctrl+C ends the process, while a SIGTERM after one Ctrl+C still reaches
        // the handler.
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, &interrupt_);
        sigaction(SIGTERM, &action, &terminate_);
    }
    // Puts back whatever handling was in force before, so signals act as usual once the run is
    // over.
    ~StopSignals()
    {
        sigaction(SIGINT, &interrupt_, nullptr);
        sigaction(SIGTERM, &terminate_, nullptr);
    }
    // A copy would restore the saved handlers a second time, possibly in the middle of another
    // run.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction interrupt_ {};
    struct sigaction terminate_ {};
};

// The progress on standard error: a bar with the time left on a terminal, a plain line
// at the start and at the end otherwise.
class ProgressLine {
public:
    explicit ProgressLine(std::string_view command) : command_(command), terminal_(isatty(STDERR_FILENO) == 1) {}

    void Show(double done, double total)
    {
        if (!terminal_)
            return;
        // At 3 of 12 seconds this gives 40 * 0.25 = 10 marks and 30 spaces. Clamping keeps the
        // count between 0 and 40, so neither string gets a negative length, and a total of zero
        // draws an empty bar.
        const int filled = total > 0 ? int(std::lround(kBarWidth * std::clamp(done / total, 0.0, 1.0))) : 0;
        std::fprintf(stderr, "\rsonarith-cli %s: [%s%s] %5.1f s left", command_.c_str(), std::string(filled, '#').c_str(),
                     std::string(kBarWidth - filled, ' ').c_str(), std::max(total - done, 0.0));
        // The text ends without a newline, and the carriage return at its start lets the next one
        // overwrite it.
        std::fflush(stderr);
        shown_ = true;
    }
    void End()
    {
        // Moves off the bar's line only if a bar was drawn; clearing the flag makes a second call
        // do nothing.
        if (shown_)
            std::fputc('\n', stderr);
        shown_ = false;
    }
    bool terminal() const { return terminal_; }

private:
    std::string command_;
    bool terminal_;
    bool shown_ = false;
};

// Converts the stimulus to interleaved frames. It needs one vector for each stream channel, all as
// long as the first; an empty stimulus gives no frames.
std::vector<std::int16_t> StreamFrames(const std::vector<std::vector<double>>& stimulus)
{
    const std::size_t frames = stimulus.empty() ? 0 : stimulus[0].size();
    std::vector<std::int16_t> interleaved(frames * kChannels);
    // A sample of 0.5 becomes 16384 and -1.0 becomes -32768, but 1.0 rounds to 32768, one above
    // the largest 16-bit value, and is clamped to 32767. Without the clamp the cast would wrap it
    // to full negative scale.
    for (std::size_t frame = 0; frame < frames; ++frame)
        for (std::size_t channel = 0; channel < kChannels; ++channel)
            interleaved[frame * kChannels + channel] = std::int16_t(std::clamp(
                std::lround(stimulus[channel][frame] * kSampleScale), long(std::numeric_limits<std::int16_t>::min()),
                long(std::numeric_limits<std::int16_t>::max())));
    return interleaved;
}

// The inverse of the conversion above, with the same scale: 16384 becomes 0.5 again.
AudioRecording MeasuredRecording(const std::vector<std::int16_t>& frames)
{
    AudioRecording recording{sonarith::kSampleRate, std::vector<std::vector<double>>(kChannels)};
    for (std::size_t channel = 0; channel < kChannels; ++channel) {
        recording.channels[channel].reserve(frames.size() / kChannels);
        // Starts at the channel's own offset and steps by whole frames: with two channels, channel
        // 1 takes elements 1, 3, 5 and so on.
        for (std::size_t i = channel; i < frames.size(); i += kChannels)
            recording.channels[channel].push_back(frames[i] / kSampleScale);
    }
    return recording;
}

} // namespace

// Declares the options without tying them to each other; ChoosesLiveLoop judges later whether the
// combination makes sense. The struct is bound by reference and must outlive parsing.
void DeclareLiveLoopOptions(CLI::App& app, LiveLoopOptions& options)
{
    app.add_option("--output-device", options.outputDevice,
                   "with --input-device: play the stimulus on this output device (unique identifier or name, "
                   "see sonarith-cli devices)...");
    app.add_option("--input-device", options.inputDevice, "...and record this input device meanwhile");
    AddAudioOption(app, options.audioArguments,
                   "where devices come from: auto (the sound server's and the built-in\n"
                   "\"Sonarith Loopback\"), server or loopback");
    app.add_option("--save-recording", options.saveRecording,
                   "keep what the input recorded as a 16-bit WAV file, even when it cannot be measured");
}

// The default shown in the help is read from the variable at this moment, so the caller must set
// it beforehand. The same holds for the level and the seconds below.
void DeclareStimulusFrequency(CLI::App& app, double& hz, const std::string& help)
{
    app.add_option("--frequency", hz, help)->check(CLI::Range(20.0, 20000.0))->capture_default_str();
}

void DeclareStimulusLevel(CLI::App& app, double& dbfs, const std::string& help)
{
    app.add_option("--level-dbfs", dbfs, help)->check(CLI::Range(-120.0, 0.0))->capture_default_str();
}

void DeclareStimulusSeconds(CLI::App& app, double& seconds, const std::string& help)
{
    app.add_option("--seconds", seconds, help)->check(CLI::Range(0.1, 600.0))->capture_default_str();
}

std::optional<bool> ChoosesLiveLoop(std::string_view command, const LiveLoopOptions& options, const std::string& file,
                                    std::string_view fileOption)
{
    // One device alone is not a live loop; both ends must be named.
    const bool devices = !options.outputDevice.empty() && !options.inputDevice.empty();
    const bool anyLive = !options.outputDevice.empty() || !options.inputDevice.empty() || !options.saveRecording.empty();
    // Two combinations pass: both devices without a file, giving true, and a file without any live
    // option, giving false. A file together with --save-recording is refused, as is a single
    // device, and so is giving nothing at all.
    if (devices ? file.empty() : !file.empty() && !anyLive)
        return devices;
    ShowMessage(command, "the recording is either " + std::string(fileOption) +
                             " FILE or --output-device DEV with --input-device DEV");
    return std::nullopt;
}

// Plays the stimulus and records for its length plus the tail. The result has status 0 on success,
// 130 when a signal stopped it and 1 otherwise; a failure after the streams started may still
// carry frames.
LiveRun RecordLoop(std::string_view command, const LiveLoopOptions& options,
                   const std::vector<std::vector<double>>& stimulus, double tailSeconds)
{
    LiveRun run;
    // Failure is the starting assumption, so the early returns below need not set it.
    run.status = 1;
    std::string error;
    const std::unique_ptr<AudioServices> services = ChooseAudioServices(options.audioArguments, error);
    if (!services) {
        Fail(command, error);
        return run;
    }
    const std::vector<DeviceInfo> devices = ListDevices(*services);
    const std::optional<DeviceInfo> output = FindNamedDevice(command, devices, AudioSide::Output, options.outputDevice);
    if (!output)
        return run;
    const std::optional<DeviceInfo> input = FindNamedDevice(command, devices, AudioSide::Input, options.inputDevice);
    if (!input)
        return run;

    // Held from here to the return. While devices are still being looked up, Ctrl+C ends the
    // process in the usual way.
    const StopSignals signals;
    // The run loop outlives the streams, which post their callbacks to it.
    ManualRunLoop runLoop;
    PlayAndRecord player(*services, runLoop);
    ProgressLine progress(command);
    // Stays empty until the player reports its end, so it serves both as the result and as the
    // sign that the run is over.
    std::optional<PlayAndRecordOutcome> outcome;
    const std::vector<std::int16_t> frames = StreamFrames(stimulus);
    // Samples divided by channels and rate give the stimulus's length; the tail is added so that
    // the bar and the message cover the whole recording.
    const double seconds = double(frames.size() / kChannels) / sonarith::kSampleRate + tailSeconds;
    if (std::string problem = player.Start(
            *output, *input, frames, tailSeconds, [&](double done, double total) { progress.Show(done, total); },
            [&](PlayAndRecordOutcome ended) { outcome = std::move(ended); });
        !problem.empty()) {
        Fail(command, problem);
        return run;
    }
    if (!progress.terminal())
        ShowMessage(command, sonarith::FormatText("playing on %s and recording %s for %.1f s", output->name.c_str(),
                                                  input->name.c_str(), seconds));
    // The time limit is so long that in practice the wait ends with an outcome or a request to
    // stop.
    runLoop.RunUntil([&] { return outcome.has_value() || stopAsked.load(std::memory_order_relaxed); },
                     ManualRunLoop::Clock::duration::max() / 2);
    // The last progress report may fall short of the end, so a successful run fills the bar
    // itself.
    if (outcome && outcome->failure.empty())
        progress.Show(seconds, seconds);
    progress.End();
    // Without an outcome the run was interrupted. The frames stay empty, which callers take as
    // nothing to save.
    if (!outcome) {
        player.Cancel();
        ShowMessage(command, "stopped: nothing was measured");
        run.status = kStoppedStatus;
        return run;
    }
    // Filled in before the failure is looked at, so that callers can save what was recorded up to
    // then.
    run.frames = std::move(outcome->recording);
    run.recording = MeasuredRecording(run.frames);
    run.stimulusStartFrame = outcome->stimulusStartFrame;
    if (!outcome->failure.empty()) {
        Fail(command, outcome->failure);
        return run;
    }
    if (!progress.terminal())
        ShowMessage(command, "recorded");
    run.status = 0;
    return run;
}

// Writes the runs' raw frames one after the other into a single file, in the order given. Without
// --save-recording it does nothing and reports success.
int SaveRecording(std::string_view command, const LiveLoopOptions& options, const std::vector<const LiveRun*>& runs)
{
    if (options.saveRecording.empty())
        return 0;
    std::vector<std::int16_t> frames;
    for (const LiveRun* run : runs)
        frames.insert(frames.end(), run->frames.begin(), run->frames.end());
    std::string error;
    if (!WriteStreamWavFile(options.saveRecording, frames, error))
        return Fail(command, "cannot write " + options.saveRecording + ": " + error);
    return 0;
}

// Refuses a recording whose level makes a measurement meaningless. It needs one entry in signalOn
// for each recorded channel.
int CheckLoopLevel(std::string_view command, const AudioRecording& recording, const std::vector<bool>& signalOn)
{
    for (std::size_t channel = 0; channel < recording.channels.size(); ++channel) {
        // The comparison with "clips" below depends on how this text begins, so the two must
        // change together.
        const std::string problem =
            sonarith::measure::RecordingProblem(recording.channels[channel], sonarith::measure::kSilenceDbfs);
        // A channel not driven may well be silent; it must not clip all the same.
        const bool refused = signalOn[channel] ? !problem.empty() : problem.starts_with("clips");
        if (refused)
            return Fail(command, "the loop's " + ChannelName(channel, recording.channels.size()) + " channel " + problem);
    }
    return 0;
}

// Records, saves and checks in one call. On an empty result status holds the exit status, and on
// success it is 0.
std::optional<AudioRecording> RecordCheckedLoop(std::string_view command, const LiveLoopOptions& options,
                                                const std::vector<std::vector<double>>& stimulus,
                                                const std::vector<bool>& signalOn, int& status,
                                                std::uint64_t* stimulusStartFrame)
{
    LiveRun run = RecordLoop(command, options, stimulus, kLoopTailSeconds);
    // Covers the failures still to come: a run that went well but cannot be saved or has a bad
    // level ends with 1.
    status = run.status != 0 ? run.status : 1;
    // A run stopped by a signal, or that found no device, leaves nothing to keep.
    if (run.status != 0 && run.frames.empty())
        return std::nullopt;
    // The order matters: saving runs first, so a recording from a failed run is written before the
    // function gives up on it.
    if (SaveRecording(command, options, {&run}) != 0 || run.status != 0)
        return std::nullopt;
    if (CheckLoopLevel(command, run.recording, signalOn) != 0)
        return std::nullopt;
    status = 0;
    if (stimulusStartFrame)
        *stimulusStartFrame = run.stimulusStartFrame;
    return std::move(run.recording);
}

// Sums the tones into one signal and puts it on the driven channels. The measured seconds lie
// between two guards, which take up the fades and leave room for finding the onset.
std::vector<std::vector<double>> ToneStimulus(const std::vector<StimulusTone>& tones, double seconds,
                                              const std::vector<bool>& driven)
{
    const double rate = sonarith::kSampleRate;
    const auto frames = std::size_t(std::lround((seconds + 2 * kGuardSeconds) * rate));
    const auto fade = std::size_t(std::lround(kFadeSeconds * rate));
    std::vector<double> sum(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        for (const StimulusTone& tone : tones)
            sum[i] += tone.amplitude * std::sin(2 * std::numbers::pi * tone.hz * double(i) / rate);
        // Distance to the nearer end, so one formula serves both fades: the first and last samples
        // both have distance 0.
        const std::size_t edge = std::min(i, frames - 1 - i);
        // The gain rises from 0 at the very end through 0.5 halfway to 1 where the fade is
        // complete. Starting and stopping without it would spread clicks over the spectrum.
        if (edge < fade)
            sum[i] *= 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / double(fade));
    }
    std::vector<std::vector<double>> channels;
    // An undriven channel gets zeros of the same length, since the conversion to frames reads
    // every channel to the length of the first.
    for (const bool on : driven)
        channels.push_back(on ? sum : std::vector<double>(frames));
    return channels;
}

// Cuts the requested seconds out of a recording that has at least one channel. With a driven
// channel the cut follows the detected onset, otherwise it is taken from the end.
std::optional<AudioRecording> SteadyPart(std::string_view command, const AudioRecording& recording, double seconds,
                                         const std::vector<bool>& driven)
{
    const std::size_t frames = recording.channels[0].size();
    const auto length = std::size_t(std::lround(seconds * recording.sampleRate));
    // With 100000 frames and a length of 60000 the cut starts at 40000. If the recording is
    // shorter than that, the start is set to its end, which makes the check below refuse it.
    std::size_t from = frames >= length ? frames - length : frames;
    if (std::find(driven.begin(), driven.end(), true) != driven.end()) {
        // One peak is taken over all channels, so a weak leak in an undriven channel is judged
        // against the driven tone and not against itself.
        double peak = 0;
        for (const std::vector<double>& channel : recording.channels)
            for (const double sample : channel)
                peak = std::max(peak, std::fabs(sample));
        // The earliest sample above a tenth of the peak (-20 dB) on any channel. If the recording
        // is all zeros nothing exceeds the threshold, the onset stays at the end and the cut is
        // refused.
        std::size_t onset = frames;
        for (const std::vector<double>& channel : recording.channels) {
            const auto found =
                std::find_if(channel.begin(), channel.end(), [peak](double s) { return std::fabs(s) > peak / 10; });
            onset = std::min(onset, std::size_t(found - channel.begin()));
        }
        // Skipping a guard from the onset passes the fade-in. One start serves all channels, which
        // keeps them aligned in time.
        from = onset + std::size_t(std::lround(kGuardSeconds * recording.sampleRate));
    }
    // Happens when the loop's delay pushed the end of the stimulus out of the recording, or when
    // no onset was found.
    if (from + length > frames) {
        Fail(command, "the loop brought back less than the stimulus");
        return std::nullopt;
    }
    AudioRecording part{recording.sampleRate, {}};
    for (const std::vector<double>& channel : recording.channels)
        part.channels.emplace_back(channel.begin() + std::ptrdiff_t(from), channel.begin() + std::ptrdiff_t(from + length));
    return part;
}
