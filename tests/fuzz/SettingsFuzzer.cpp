// A settings file of any contents, opened as the generator window opens one, then one buffer
// rendered from it when it is taken: the parser and the render cycle on every value a file
// can hold.

#include "audio/ReuseQueue.h"
#include "audio/StreamProfile.h"
#include "generator/Generator.h"
#include "generator/RenderCycle.h"
#include "generator/SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto generator = std::make_unique<Generator>();
    static const StreamRecord record = MakeStreamRecord(kOutputFramesPerBuffer);
    static std::vector<std::int16_t> samples(std::size_t(kOutputFramesPerBuffer) * record.mChannelsPerFrame);

    const SettingsFileContents file = ParseSettingsFile(std::as_bytes(std::span(data, size)));
    if (!file.ok())
        return 0;
    ApplyChannelSettings(*generator, file.channels);
    AudioQueueBuffer buffer;
    buffer.audioData = reinterpret_cast<std::byte*>(samples.data());
    buffer.audioDataBytesCapacity = std::uint32_t(samples.size() * sizeof(std::int16_t));
    ReuseQueue queue;
    RenderOutputBuffer(generator.get(), record, queue, buffer);
    return 0;
}
