#pragma once

#include <QString>

#include <cstdint>

// What the sweep is doing, as the status line tells it.
enum class SweepActivity { Off, Playing, OneShotPlaying, OneShotEnded };

// What the generator window's status line says: what plays and where, whether the output is
// muted, and the recording under way.
struct GeneratorStatus {
    int channelsPlaying = 0; // ticked on with a waveform other than Off
    SweepActivity sweep = SweepActivity::Off;
    QString device;        // the output device's name; empty when there is none
    bool muted = false;
    QString recordingFile; // the open recording's file name; empty when none is open
    std::uint64_t recordedSeconds = 0; // whole seconds in the file so far
};

// Whether the output carries sound: something plays and the output is not muted.
bool Sounds(const GeneratorStatus& status);

// "Output muted · 2 channels and the sweep playing on Speakers · Recording “take.wav”: 1:05".
QString StatusLineText(const GeneratorStatus& status);

// Follows the sweep from one look to the next, so that a one-shot that ended says so even
// when its whole pass ran between two looks; "ended" stays until the sweep plays again or
// another one-shot is asked for.
class SweepWatch {
public:
    // oneShotRequests: Generator::oneShotRequests; oneShotUnderWay: a one-shot request not yet
    // taken by the render thread, or the one-shot running; sweepEnabled: the sweep's setting.
    SweepActivity Look(std::uint64_t oneShotRequests, bool oneShotUnderWay, bool sweepEnabled);

private:
    enum class OneShot { None, Asked, Running, Ended };
    std::uint64_t requestsSeen_ = 0;
    OneShot oneShot_ = OneShot::None;
};
