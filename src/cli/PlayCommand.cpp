#include <memory>
#include <string>

#include "base/Log.h"
#include "audio/AudioDeviceCatalogue.h"
#include "audio/AudioStream.h"
#include "audio/ChooseAudioServices.h"
#include "audio/DevicePopup.h"
#include "audio/ManualRunLoop.h"
#include "audio/StreamProfile.h"
#include "cli/CommandMessages.h"
#include "cli/Commands.h"
#include "cli/DeviceChoice.h"
#include "cli/RenderOptions.h"
#include "generator/Generator.h"
#include "generator/RenderCycle.h"

namespace {

constexpr std::string_view kCommand = "play";
constexpr double kDefaultSeconds = 10.0;

struct PlayOptions {
    GeneratorOptions generator;
    std::string device; // empty: the first output device
    double seconds = kDefaultSeconds;
    bool help = false;
};

std::string PlayUsage()
{
    std::string usage = "usage: sonarith-cli play [--device UID|NAME] [--seconds S] [--audio=MODE]\n";
    usage += kGeneratorOptionsSynopsis;
    usage +=
        "\n"
        "Plays the generator on an output device as the application does: the output stream\n"
        "starts with three silent buffers (about 0.34 s), then every buffer is rendered from\n"
        "the thirteen channels and the sweep; after S seconds the stream is stopped.\n"
        "\n"
        "  --device UID|NAME          the output device, by unique identifier or name (see\n"
        "                             sonarith-cli devices); default: the first output device\n"
        "  --seconds S                how long to play (default 10)\n"
        "  --audio=MODE               where devices come from: auto (default), server or\n"
        "                             loopback; SONARITH_AUDIO gives the default\n"
        "  --help                     show this text\n";
    usage += kGeneratorOptionsHelp;
    usage +=
        "\n"
        "The stream's set-up lines go to standard output, its trace to standard error, and at\n"
        "the end one line on standard error says how often the output ran dry (underruns).\n"
        "Exit status: 0 played, 1 the device is unknown, a file unreadable or the stream did not\n"
        "start, 2 bad usage.\n";
    return usage;
}

std::string ParsePlayOptions(const CommandArguments& arguments, PlayOptions& options)
{
    std::string error;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        switch (TakeGeneratorOption(arguments, index, options.generator, error)) {
        case OptionMatch::kTaken:
            continue;
        case OptionMatch::kBadUsage:
            return error;
        case OptionMatch::kNotMine:
            break;
        }
        if (IsHelpOption(argument)) {
            options.help = true;
        } else if (IsAudioOption(argument)) {
            if (!IsKnownAudioOption(argument))
                return "unknown audio mode in '" + argument + "' (auto, server or loopback)";
        } else if (argument == "--device") {
            if (!TakeOptionValue(arguments, index, options.device, error))
                return error;
        } else if (argument == "--seconds") {
            std::string value;
            if (!TakeOptionValue(arguments, index, value, error))
                return error;
            if (!ParseSeconds(value, options.seconds))
                return "--seconds takes a number of seconds, not '" + value + "'";
        } else {
            return "unknown option '" + argument + "'";
        }
    }
    return {};
}

// The command's device popup: the catalogue's output devices, one of them selected.
class ChosenDevice final : public DevicePopup {
public:
    void removeAllItems() override { items.clear(); }
    void addItemWithTitle(const std::string& title) override { items.push_back(title); }
    int indexOfSelectedItem() const override { return selected; }

    std::vector<std::string> items;
    int selected = 0;
};

} // namespace

int RunPlayCommand(const CommandArguments& arguments)
{
    PlayOptions options;
    if (const std::string error = ParsePlayOptions(arguments, options); !error.empty())
        return ShowBadUsage(kCommand, error, PlayUsage());
    if (options.help)
        return ShowHelp(PlayUsage());

    auto generator = std::make_unique<Generator>();
    if (const int status = SetUpCommandGenerator(kCommand, options.generator, *generator))
        return status;

    std::string error;
    const std::unique_ptr<AudioServices> services = ChooseAudioServices(arguments, error);
    if (!services)
        return Fail(kCommand, error);
    AudioDeviceCatalogue catalogue;
    GetSoundDevices(*services, kGeneratorStream, catalogue);
    ChosenDevice popup;
    SetSoundDevices(catalogue, kGeneratorStream, popup);
    if (!options.device.empty()) {
        const std::optional<int> item =
            FindNamedDevice(kCommand, catalogue, AudioSide::Output, options.device);
        if (!item)
            return 1;
        popup.selected = *item;
    } else if (catalogue.outputCount == 0) {
        return Fail(kCommand, "there is no output device");
    }

    ManualRunLoop runLoop;
    AudioStream stream(kGeneratorStream, *services, runLoop, catalogue, popup, RenderOutputBuffer,
                       generator.get());
    stream.startSound();
    if (stream.startStatus() != 0) {
        stream.stopSound();
        return Fail(kCommand, "the output stream did not start (status " + std::to_string(stream.startStatus()) + ")");
    }
    runLoop.RunFor(std::chrono::duration_cast<ManualRunLoop::Clock::duration>(
        std::chrono::duration<double>(options.seconds)));
    std::uint32_t underruns = 0;
    stream.queue()->GetUnderrunCount(underruns);
    stream.stopSound();
    ShowMessage(kCommand, sonarith::FormatText("%g s played, %u underruns", options.seconds, underruns));
    return 0;
}
