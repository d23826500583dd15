#include "cli/CommandMessages.h"
#include "cli/measure/JsonWriter.h"
#include "cli/measure/MeasureCommands.h"
#include "cli/measure/MeasureFiles.h"
#include "measure/CrosstalkAnalysis.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

constexpr const char* kCommand = "measure crosstalk";

struct CrosstalkOptionValues {
    std::string in;
    std::string out;
};

int MeasureCrosstalk(const CrosstalkOptionValues& options)
{
    const std::optional<AudioRecording> recording = ReadRecording(kCommand, options.in);
    if (!recording)
        return 1;
    auto measured = sonarith::measure::AnalyseCrosstalk(recording->channels, recording->sampleRate);
    if (auto* problem = std::get_if<std::string>(&measured))
        return Fail(kCommand, "the recording " + *problem);
    const auto& crosstalk = std::get<sonarith::measure::CrosstalkResult>(measured);
    const std::size_t count = recording->channels.size();
    const JsonObject channel = JsonObject()
                                   .Add("channel", ChannelName(crosstalk.channel, count))
                                   .Add("driven", ChannelName(crosstalk.driven, count))
                                   .Add("frequency_hz", crosstalk.frequencyHz)
                                   .Add("crosstalk_db", crosstalk.crosstalkDb);
    return WriteResult(kCommand, options.out, JsonObject().Add("channels", std::span(&channel, 1)).Text() + "\n");
}

} // namespace

MeasureCommand DeclareCrosstalkCommand(CLI::App& measure)
{
    auto options = std::make_shared<CrosstalkOptionValues>();
    CLI::App* app = measure.add_subcommand(
        "crosstalk", "Measures crosstalk in a two-channel recording of a tone on one side: the louder channel is the "
                     "driven one; crosstalk_db is the driven tone's level in the other channel re the driven channel, "
                     "in the tone's narrow band only (noise and other signals do not count).");
    app->add_option("--in", options->in, "the recording (WAV or any file libsndfile reads)")->required();
    app->add_option("--out", options->out, "the JSON file to write (standard output without it)");
    return {app, [options] { return MeasureCrosstalk(*options); }};
}
