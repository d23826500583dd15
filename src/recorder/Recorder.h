#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recorder/RecordRing.h"

// The main thread's side of a recording: the open WAV file and the drain of the ring into
// it. All of these run on one thread (the application's main thread, or a command's).
//
//   OpenRecording(recorder, path)  creates the file, writes the provisional header and lets
//                                  the tap append;
//   FlushRecording(recorder)       drains the ring into the file (every half second at least:
//                                  the ring holds 5.67 seconds);
//   FinishRecording(recorder)      stops the tap, drains once more, writes the final header
//                                  and closes the file.
//
// A failed write ends the recording at once: the header is rewritten for the bytes that
// reached the file, the file is closed and the recorder is idle again, so a file never has a
// gap. The status then says so.

inline constexpr int kNoRecordFile = -1;

// Empty error: the operation succeeded. Otherwise a message for the user that names the file
// and the reason.
struct RecorderStatus {
    std::string error;
    bool ok() const { return error.empty(); }
};

struct Recorder {
    explicit Recorder(RecordRing& ring);
    // Finishes a recording that is still open, so its header holds the final lengths.
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    RecordRing& ring;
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

// Finishes the open recording; does nothing while idle.
RecorderStatus FinishRecording(Recorder& recorder);
