/*
 * Holds the fixed settings of the four streams and turns a frame count into the full format record
 * and a profile into its buffer size.
 */
#include "audio/StreamProfile.h"
#include "base/AudioFormat.h"

const StreamProfile kGeneratorStream{
    .side = AudioSide::Output,
    .frameCount = kOutputFramesPerBuffer,
    .callbackOnRunLoop = false,
    .measuresLevel = false,
};

const StreamProfile kSpectrumStream{
    .side = AudioSide::Input,
    .frameCount = kInputFramesPerBuffer,
    .callbackOnRunLoop = true,
    .measuresLevel = true,
};

const StreamProfile kWaterfallStream{
    .side = AudioSide::Input,
    .frameCount = kInputFramesPerBuffer,
    .callbackOnRunLoop = false,
    .measuresLevel = true,
};

const StreamProfile kScopeStream{
    .side = AudioSide::Input,
    .frameCount = kInputFramesPerBuffer,
    .callbackOnRunLoop = true,
    .measuresLevel = false,
};

StreamRecord MakeStreamRecord(std::uint32_t frameCount)
{
    StreamRecord record;
    record.mSampleRate = sonarith::kSampleRate;
    record.mFormatID = sonarith::kLinearPCMFormat;
    record.mFormatFlags = kFormatFlagSignedInteger | kFormatFlagPacked;
    record.mBytesPerPacket = sonarith::kBytesPerFrame;
    // Linear PCM is uncompressed, so a packet is a single frame; that is why bytes per packet and
    // bytes per frame are the same value.
    record.mFramesPerPacket = 1;
    record.mBytesPerFrame = sonarith::kBytesPerFrame;
    record.mChannelsPerFrame = sonarith::kChannelsPerFrame;
    record.mBitsPerChannel = sonarith::kBitsPerSample;
    record.mReserved = 0;
    record.frameCount = frameCount;
    return record;
}

std::uint32_t StreamBufferBytes(const StreamProfile& profile)
{
    // With 4 bytes per frame (two 16-bit channels), an output buffer of 5000 frames takes 20000
    // bytes and an input buffer of 11025 frames takes 44100.
    return profile.frameCount * sonarith::kBytesPerFrame;
}
