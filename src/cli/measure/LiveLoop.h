#pragma once

#include "cli/measure/MeasureFiles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

// A measurement of a live loop: the stimulus played on an output device while the input
// device is recorded, as the measure commands do with --output-device and --input-device.

struct LiveLoopOptions {
    std::string outputDevice;
    std::string inputDevice;
    std::vector<std::string> audioArguments;
    std::string saveRecording;

};

// True when the options choose the live loop (both devices), false when they choose the file
// (given as fileOption); empty, after the usage error is shown, when they choose neither or
// both.
std::optional<bool> ChoosesLiveLoop(std::string_view command, const LiveLoopOptions& options, const std::string& file,
                                    std::string_view fileOption);

// --output-device, --input-device, --audio=MODE and --save-recording.
void DeclareLiveLoopOptions(CLI::App& app, LiveLoopOptions& options);

// The stimulus's own options with devices, each checked to what a loop plays: --frequency
// (20 Hz to 20 kHz), --level-dbfs (its peak, -120 to 0 dBFS) and --seconds (0.1 to 600 s), each
// with its default shown and the help given.
void DeclareStimulusFrequency(CLI::App& app, double& hz, const std::string& help);
void DeclareStimulusLevel(CLI::App& app, double& dbfs, const std::string& help);
void DeclareStimulusSeconds(CLI::App& app, double& seconds, const std::string& help);

// What the help says of the 16-bit streams.
inline constexpr const char* kLiveLoopLimits =
    "With devices, the stimulus goes out and the recording comes back as 16-bit frames at 44100 Hz, as every "
    "stream of Sonarith is: the stimulus is rounded to 16 bits without dither, so no loop measures cleaner "
    "than a perfect 16-bit one (a -1 dBFS tone's THD+N is then about -97.5 dB, its residual about -98.5 dBFS), "
    "and nothing above 22050 Hz is measured.";

// What one live run gives: the input's frames from the capture's start (stereo 16-bit,
// interleaved) and the same as the measurements take them, or the exit status after its
// reason was shown (1: a device or the loop failed; 130: stopped by Ctrl+C or SIGTERM).
struct LiveRun {
    std::vector<std::int16_t> frames;
    AudioRecording recording;
    // The frame of both at which the stimulus went to the output (PlayAndRecordOutcome's).
    std::uint64_t stimulusStartFrame = 0;
    int status = 0;
};

// Plays the stimulus (two channels of equal length, full scale 1, rounded to 16 bits) and
// records the input until tailSeconds past its end, with the progress on standard error.
LiveRun RecordLoop(std::string_view command, const LiveLoopOptions& options,
                   const std::vector<std::vector<double>>& stimulus, double tailSeconds);

// Writes the runs' frames (one after another) to --save-recording as a 16-bit WAV, whole or
// not at all: 0, or 1 after the reason was shown. Nothing without the option.
int SaveRecording(std::string_view command, const LiveLoopOptions& options, const std::vector<const LiveRun*>& runs);

// Refuses a recording that cannot be measured: one whose driven channels came back silent
// (signalOn, one flag per channel) or that clips anywhere. 0, or 1 after the reason was shown.
int CheckLoopLevel(std::string_view command, const AudioRecording& recording, const std::vector<bool>& signalOn);

// What a live run records past the stimulus's end: the loop's latency (a sound server's is a
// fraction of it), with room to spare.
inline constexpr double kLoopTailSeconds = 1.0;

// One sine of a stimulus: its frequency and its peak re full scale.
struct StimulusTone {
    double hz;
    double amplitude;
};

// How long the stimulus of a steady measurement plays beyond what is measured, before and
// after it (its fades are within), so that the part measured is steady whatever the loop's
// latency.
inline constexpr double kGuardSeconds = 0.25;

// The sum of the tones for `seconds` with kGuardSeconds before and after it, faded in and out
// within them, on the channels driven (silence on the others).
std::vector<std::vector<double>> ToneStimulus(const std::vector<StimulusTone>& tones, double seconds,
                                              const std::vector<bool>& driven);

// One run as a single-run command takes it: RecordLoop, SaveRecording, then CheckLoopLevel.
// The recording to measure, or nothing with the exit status after the reason was shown;
// stimulusStartFrame, when given, is set to the run's.
std::optional<AudioRecording> RecordCheckedLoop(std::string_view command, const LiveLoopOptions& options,
                                                const std::vector<std::vector<double>>& stimulus,
                                                const std::vector<bool>& signalOn, int& status,
                                                std::uint64_t* stimulusStartFrame = nullptr);

// The part of a recording where ToneStimulus's `seconds` came back: from the stimulus's onset
// (the first sample above a tenth of the recording's peak) plus the guard, for `seconds`; the
// last `seconds` of a recording of silence (no channel driven). Empty after the reason is
// shown when the recording holds too little.
std::optional<AudioRecording> SteadyPart(std::string_view command, const AudioRecording& recording, double seconds,
                                         const std::vector<bool>& driven);
