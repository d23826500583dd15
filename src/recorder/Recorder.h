#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/RunLoop.h"
#include "recorder/RecordRing.h"

// The main thread's side of a recording: the open WAV file and the drain of the ring into
// it. All of these run on the thread of the run loop the recorder is given (the
// application's main thread, or a command's).
//
//   OpenRecording(recorder, path)  creates the file, writes the provisional header and lets
//                                  the tap append;
//   FlushRecording(recorder)       drains the ring into the file now and brings the header's
//                                  lengths up to date; the recorder's own timer on the run
//                                  loop calls it every half second (the ring holds 5.67
//                                  seconds), so the file is a valid WAV after every drain;
//   FinishRecording(recorder)      stops the tap, drains once more, writes the final header
//                                  and closes the file.
//
// A failed write ends the recording at once: the header is rewritten for the bytes that
// reached the file, the file is closed and the recorder is idle again, so a file never has a
// gap. The status then says so; a drain of the timer hands it to drainFailed.

inline constexpr int kNoRecordFile = -1;

// Empty error: the operation succeeded. Otherwise a message for the user that names the file
// and the reason.
struct RecorderStatus {
    std::string error;
    bool ok() const { return error.empty(); }
};

inline constexpr double kDrainIntervalSeconds = 0.5;

struct Recorder {
    // Starts the drain timer on runLoop, which must outlive the recorder; the timer runs for
    // the recorder's life and drains only while a recording is open.
    Recorder(RecordRing& ring, RunLoop& runLoop);
    // Finishes a recording that is still open, so its header holds the final lengths.
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    RecordRing& ring;
    RunLoop& runLoop;
    // Told when a drain of the timer failed and so ended the recording.
    std::function<void(const RecorderStatus& status)> drainFailed;
    RunLoop::TimerID drainTimer = 0;
    int recordFile = kNoRecordFile; // a descriptor while a recording is open
    std::string recordPath;
    std::uint64_t recordedBytes = 0; // sample bytes that reached the file
    std::uint64_t droppedFrames = 0; // frames the tap could not fit in the ring
    std::vector<std::byte> recordStaging;
};

bool IsRecording(const Recorder& recorder);

// Starts a recording on path, created or truncated. Fails, leaving the recorder idle, when
// a recording is already open or the file cannot be created or its header written.
RecorderStatus OpenRecording(Recorder& recorder, const std::string& path);

// Drains the ring into the open file; does nothing while idle.
RecorderStatus FlushRecording(Recorder& recorder);

// What the drain timer runs: FlushRecording, its failure handed to drainFailed.
void DrainOnTimer(Recorder& recorder);

// Finishes the open recording; does nothing while idle.
RecorderStatus FinishRecording(Recorder& recorder);
