/*
 * Runs one stream's queue from creation to disposal. Starting goes in a fixed order: create the
 * queue, bind it to the device, allocate and enqueue its buffers, turn on level measuring if the
 * profile asks, then start. A failed step is reported but does not end the sequence. Without a
 * queue, the later steps yield kAudioParameterError instead of touching it.
 */
#include "audio/AudioStream.h"

#include <cstring>

#include "base/Log.h"
#include "audio/AudioStatusCodes.h"
#include "audio/DeviceList.h"

AudioStream::AudioStream(const StreamProfile& profile, AudioServices& services, RunLoop& runLoop,
                         AudioQueueCallback callback, void* context, const StreamStartLines& lines)
    : profile_(profile), services_(services), runLoop_(runLoop), callback_(callback), context_(context),
      lines_(lines)
{
}

void AudioStream::startSound(const DeviceInfo* device)
{
    const bool output = profile_.side == AudioSide::Output;
    if (lines_.logsDevice)
        sonarith::Log("Start Sound");
    // Rebuilt on each start, and before the queue is created, because creation takes the format
    // from it.
    record_ = MakeStreamRecord(profile_.frameCount);

    // Starting again without a stop replaces the running queue: two queues must never feed
    // one callback.
    queue_.reset();
    // A null run loop makes a BufferQueue call the callback directly on its worker thread.
    RunLoop* callbackRunLoop = profile_.callbackOnRunLoop ? &runLoop_ : nullptr;
    AudioStatus status;
    if (output) {
        status = services_.NewOutputQueue(record_, callback_, context_, callbackRunLoop, queue_);
        sonarith::Print("AudioQueueNewOutput err %d\n", int(status));
    } else {
        status = services_.NewInputQueue(record_, callback_, context_, callbackRunLoop, queue_);
        sonarith::Print("AudioQueueNewInput err %d\n", int(status));
    }
    startStatus_ = status;

    // No device gives an empty uid, which BufferQueue::SetCurrentDevice refuses without changing
    // its route.
    const DeviceUID uid = device ? device->uid : DeviceUID{};
    status = queue_ ? queue_->SetCurrentDevice(uid) : kAudioParameterError;
    bindStatus_ = status;
    if (status != 0)
        sonarith::Log("AudioQueueSetProperty err %d ", int(status));
    if (lines_.logsDevice)
        sonarith::Log("Device: %s id %d UID: %s\n", device ? device->name.c_str() : "",
            int(device ? device->deviceID : kAudioDeviceUnknown), uid ? uid->c_str() : "(null)");

    const std::uint32_t bufferBytes = StreamBufferBytes(profile_);
    for (std::uint32_t i = 0; i < kBuffersPerStream; ++i) {
        AudioQueueBuffer* buffer = nullptr;
        status = queue_ ? queue_->AllocateBuffer(bufferBytes, buffer) : kAudioParameterError;
        sonarith::Print("AudioQueueAllocateBuffer err %d\n", int(status));
        sonarith::Log("myStruct.frameCount %d", int(record_.frameCount));
        if (buffer) {
            // The size must be set before enqueueing: BufferQueue refuses an output buffer with no
            // bytes. Output therefore begins with silence, one full buffer for each one allocated.
            buffer->audioDataByteSize = bufferBytes;
            // frameCount × mChannelsPerFrame samples: the whole buffer.
            std::memset(buffer->audioData, 0, bufferBytes);
        }
        status = queue_ && buffer ? queue_->Enqueue(*buffer) : kAudioParameterError;
        if (lines_.printsEnqueue)
            sonarith::Print("AudioQueueEnqueueBuffer err %d\n", int(status));
    }

    if (profile_.measuresLevel) {
        status = queue_ ? queue_->EnableLevelMeasuring(1) : kAudioParameterError;
        sonarith::Print("AudioQueueSetProperty err %d\n", int(status));
    }

    status = queue_ ? queue_->Start() : kAudioParameterError;
    // The earlier failure wins: a creation error is kept, and the start's status counts only when
    // creation gave 0.
    if (startStatus_ == 0)
        startStatus_ = status;
    if (lines_.startPrint)
        sonarith::Print(lines_.startPrint, int(status));
}

void AudioStream::stopSound()
{
    sonarith::Log("Stop Sound");
    sonarith::Log("stopping AQ");
    // Stopping with no queue gives kAudioParameterError, so it is logged and nothing is kept.
    const AudioStatus status = queue_ ? queue_->Stop(true) : kAudioParameterError;
    if (status == 0) {
        queue_.reset();
    } else {
        sonarith::Log("AudioQueueStop err %d\n", int(status));
        // The move leaves queue_ null, so queue() reports none and the next start builds a new
        // queue.
        if (queue_)
            undisposed_.push_back(std::move(queue_));
    }
}
