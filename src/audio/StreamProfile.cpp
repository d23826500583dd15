/*
 * Fixed settings for one output stream and three input streams, with two functions that turn a
 * frame count into a PCM format record and a buffer size. Both use the same bytes-per-frame
 * constant, so they agree when given the same profile's frameCount.
 */
#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"

// No input gain is applied to output, hence the null key.
const StreamProfile kGeneratorStream{
    .side = AudioSide::Output,
    .frameCount = kOutputFramesPerBuffer,
    .callbackOnRunLoop = false,
    .levelMetering = false,
    .logsStartSound = true,
    .printsEnqueue = false,
    .startPrint = "AudioQueueStart err %d\n",
    .appliesInputGain = false,
    .logsUIDStatus = false,
    .gainPreferenceKey = nullptr,
};

const StreamProfile kSpectrumStream{
    .side = AudioSide::Input,
    .frameCount = kInputFramesPerBuffer,
    .callbackOnRunLoop = true,
    .levelMetering = true,
    .logsStartSound = false,
    .printsEnqueue = true,
    .startPrint = "AudioQueueStart err %d\n",
    .appliesInputGain = true,
    .logsUIDStatus = true,
    .gainPreferenceKey = "SPECTRUM_soundInputVolume",
};

// Its key differs from the spectrum's and the scope's, so each input names its own gain.
const StreamProfile kWaterfallStream{
    .side = AudioSide::Input,
    .frameCount = kInputFramesPerBuffer,
    .callbackOnRunLoop = false,
    .levelMetering = true,
    .logsStartSound = false,
    .printsEnqueue = true,
    .startPrint = "zWaterfallQueueIn err %d\n",
    .appliesInputGain = true,
    .logsUIDStatus = false,
    .gainPreferenceKey = "soundInputVolume",
};

// startPrint is null only here: test it before using it as a format string.
const StreamProfile kScopeStream{
    .side = AudioSide::Input,
    .frameCount = kInputFramesPerBuffer,
    .callbackOnRunLoop = true,
    .levelMetering = false,
    .logsStartSound = false,
    .printsEnqueue = false,
    .startPrint = nullptr,
    .appliesInputGain = true,
    .logsUIDStatus = false,
    .gainPreferenceKey = "SCOPE_soundInputVolume",
};

StreamRecord MakeStreamRecord(std::uint32_t frameCount)
{
    StreamRecord record;
    record.mSampleRate = sonarith::kSampleRate;
    record.mFormatID = sonarith::kLinearPCMFormat;
    record.mFormatFlags = kFormatFlagSignedInteger | kFormatFlagPacked;
    record.mBytesPerPacket = sonarith::kBytesPerFrame;
    // Uncompressed PCM has one frame per packet, so packet and frame sizes are equal.
    record.mFramesPerPacket = 1;
    record.mBytesPerFrame = sonarith::kBytesPerFrame;
    record.mChannelsPerFrame = sonarith::kChannelsPerFrame;
    record.mBitsPerChannel = sonarith::kBitsPerSample;
    record.mReserved = 0;
    // PulseTransport multiplies this by mBytesPerFrame to get the server's target length for
    // output, which is therefore one buffer.
    record.frameCount = frameCount;
    return record;
}

std::uint32_t StreamBufferBytes(const StreamProfile& profile)
{
    return profile.frameCount * sonarith::kBytesPerFrame;
}
