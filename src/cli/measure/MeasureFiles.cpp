/*
 * Wraps reading and writing for the measure commands so that a failure is shown under the
 * command's name and the caller gets only an empty value or a status to pass on.
 */
#include "cli/measure/MeasureFiles.h"

#include "cli/CommandMessages.h"
#include "cli/measure/TextFileWriter.h"

std::optional<AudioRecording> ReadRecording(std::string_view command, const std::string& path)
{
    AudioRecording recording;
    // An empty string means the read succeeded; otherwise it is the text shown after "cannot
    // read".
    if (const std::string error = ReadPreciseAudio(path, recording); !error.empty()) {
        Fail(command, "cannot read " + error);
        return std::nullopt;
    }
    return recording;
}

std::string ChannelName(std::size_t channel, std::size_t count)
{
    if (count == 1)
        return "mono";
    if (count == 2)
        return channel == 0 ? "left" : "right";
    // Numbered from 1 for the reader: index 2 of 4 channels is "channel 3".
    return "channel " + std::to_string(channel + 1);
}

std::optional<std::size_t> ChosenChannel(std::string_view command, const std::string& name, const AudioRecording& recording)
{
    // Any name but "right" means the first channel, so a mono recording answers to "left" and is
    // refused for "right" (1 is not below 1).
    const std::size_t channel = name == "right" ? 1 : 0;
    if (channel < recording.channels.size())
        return channel;
    Fail(command, "the recording has no " + name + " channel");
    return std::nullopt;
}

int WriteResult(std::string_view command, const std::string& path, const std::string& text)
{
    std::string error;
    if (WriteTextFile(path, text, error))
        return 0;
    return Fail(command, "cannot write " + path + ": " + error);
}
