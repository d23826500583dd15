#include "recorder/Recorder.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "base/Log.h"
#include "recorder/FileWrite.h"
#include "recorder/WavHeader.h"

namespace {

// strerror may reuse its buffer, so the text is copied into a string at once.
std::string Reason(int error)
{
    return std::strerror(error);
}

// Describes recordedBytes as it stands at the call: zero when the file is opened, the final length
// when it is closed. recordFile and recordedBytes must be set before.
int WriteHeader(const Recorder& recorder)
{
    return WriteWavHeader(recorder.recordFile, kRecordChannels, kRecordRateSelector,
                          kRecordBitsPerSample, recorder.recordedBytes);
}

// Copies the pending bytes up to one snapshot of writeIndex into the staging block and hands
// their space back to the tap. Returns how many were copied.
std::size_t DrainRing(Recorder& recorder)
{
    RecordRing& ring = recorder.ring;
    // One snapshot bounds the whole drain; bytes the tap appends during the copy wait for the next
    // one.
    const std::int32_t write = ring.writeIndex.load(std::memory_order_acquire);
    const std::int32_t read = ring.readIndex.load(std::memory_order_relaxed);
    if (write == read)
        return 0;
    const std::byte* storage = ring.storage.data();
    std::byte* staging = recorder.recordStaging.data();
    std::size_t count;
    if (write > read) {
        count = std::size_t(write - read);
        std::memcpy(staging, storage + read, count);
    } else {
        // The pending bytes wrap: with read 999,996 and write 8, 4 bytes come from the end and 8
        // from the start, 12 in all.
        const std::size_t untilEnd = std::size_t(kRingBytes - read);
        std::memcpy(staging, storage + read, untilEnd);
        std::memcpy(staging + untilEnd, storage, std::size_t(write));
        count = untilEnd + std::size_t(write);
    }
    // Must come after the copies, since this store allows the tap to overwrite the bytes just
    // read.
    ring.readIndex.store(write, std::memory_order_release);
    return count;
}

void TakeDroppedFrames(Recorder& recorder)
{
    // Reading and clearing in one atomic step keeps a drop that the tap counts at the same moment
    // for the next call.
    const std::uint64_t dropped = recorder.ring.droppedFrames.exchange(0, std::memory_order_relaxed);
    if (dropped == 0)
        return;
    recorder.droppedFrames += dropped;
    sonarith::Log("recording dropped %" PRIu64 " frames: the ring was full before the drain came", dropped);
}

// Writes the final header and closes the file; the recorder is idle afterwards whatever
// happens. The tap must already be stopped.
RecorderStatus CloseRecording(Recorder& recorder)
{
    RecorderStatus status;
    if (const int error = WriteHeader(recorder))
        status.error = "cannot write the header of " + recorder.recordPath + ": " + Reason(error);
    // close stands first in the condition so that it runs even after a header error, while the
    // message keeps the first failure.
    if (::close(recorder.recordFile) != 0 && status.ok())
        status.error = "cannot finish " + recorder.recordPath + ": " + Reason(errno);
    recorder.recordFile = kNoRecordFile;
    return status;
}

} // namespace

Recorder::Recorder(RecordRing& recordRing, RunLoop& mainRunLoop)
    : ring(recordRing), runLoop(mainRunLoop), recordStaging(kRingBytes)
{
    drainTimer = runLoop.StartTimer(kDrainIntervalSeconds, [this] { DrainOnTimer(*this); });
}

Recorder::~Recorder()
{
    runLoop.StopTimer(drainTimer);
    const RecorderStatus status = FinishRecording(*this);
    if (!status.ok())
        sonarith::Log("%s", status.error.c_str());
}

bool IsRecording(const Recorder& recorder)
{
    return recorder.recordFile != kNoRecordFile;
}

RecorderStatus OpenRecording(Recorder& recorder, const std::string& path)
{
    if (IsRecording(recorder))
        return {"cannot record to " + path + ": " + recorder.recordPath + " is still being recorded"};

    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0)
        return {"cannot create " + path + ": " + Reason(errno)};

    // These fields come before WriteHeader, which takes the descriptor and the data length from
    // them.
    recorder.recordFile = file;
    recorder.recordPath = path;
    recorder.recordedBytes = 0;
    recorder.droppedFrames = 0;
    if (const int error = WriteHeader(recorder)) {
        ::close(file);
        recorder.recordFile = kNoRecordFile;
        return {"cannot write the header of " + path + ": " + Reason(error)};
    }

    // Bytes the tap left after the previous recording's last drain belong to no recording.
    RecordRing& ring = recorder.ring;
    ring.readIndex.store(ring.writeIndex.load(std::memory_order_acquire), std::memory_order_release);
    ring.droppedFrames.store(0, std::memory_order_relaxed);
    // Raised last: a tap that sees the flag through its acquire load also sees the emptied ring.
    ring.recording.store(true, std::memory_order_release);
    return {};
}

RecorderStatus FlushRecording(Recorder& recorder)
{
    if (!IsRecording(recorder))
        return {};
    RecordRing& ring = recorder.ring;
    sonarith::Log("%d %d", int(ring.writeIndex.load(std::memory_order_relaxed)),
        int(ring.readIndex.load(std::memory_order_relaxed)));

    const std::size_t count = DrainRing(recorder);
    TakeDroppedFrames(recorder);
    if (count == 0)
        return {};

    const std::uint64_t offset = kWavHeaderBytes + recorder.recordedBytes;
    int error = WriteAt(recorder.recordFile, recorder.recordStaging.data(), count, offset, recorder.recordedBytes);
    // The header follows the data at every drain, so a process that dies mid-recording leaves
    // a valid file that lacks at most what the last drain was writing.
    if (error == 0)
        error = PutWavHeader(recorder.recordFile, kRecordChannels, kRecordRateSelector, kRecordBitsPerSample,
                             recorder.recordedBytes);
    if (error == 0)
        return {};

    ring.recording.store(false, std::memory_order_release);
    // A write cut short may end inside a frame: the recording keeps its whole frames only.
    recorder.recordedBytes -= recorder.recordedBytes % kRecordBytesPerFrame;
    RecorderStatus status{"writing " + recorder.recordPath + " failed: " + Reason(error) +
                          "; the recording was stopped after " + std::to_string(recorder.recordedBytes) +
                          " bytes"};
    if (::ftruncate(recorder.recordFile, off_t(kWavHeaderBytes + recorder.recordedBytes)) != 0)
        status.error += "; cannot cut off the part of a frame after them: " + Reason(errno);
    const RecorderStatus closed = CloseRecording(recorder);
    if (!closed.ok())
        status.error += "; " + closed.error;
    return status;
}

void DrainOnTimer(Recorder& recorder)
{
    const RecorderStatus status = FlushRecording(recorder);
    if (!status.ok() && recorder.drainFailed)
        recorder.drainFailed(status);
}

RecorderStatus FinishRecording(Recorder& recorder)
{
    if (!IsRecording(recorder))
        return {};
    // Stopping the tap first lets the last drain take everything it appended.
    recorder.ring.recording.store(false, std::memory_order_release);
    RecorderStatus status = FlushRecording(recorder);
    if (!status.ok())
        return status; // the failed drain has already closed the file
    return CloseRecording(recorder);
}
