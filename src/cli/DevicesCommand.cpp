/*
 * Prints the audio devices as an aligned text table. Declaring the command registers its option
 * and returns a closure; running that closure chooses the audio services from the parsed option,
 * asks them for their devices, turns each device into a row of strings and prints the rows under a
 * header. The option's text passes from the parse to the run through one shared vector.
 */
#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "audio/DeviceList.h"
#include "audio/ChooseAudioServices.h"
#include "cli/Command.h"
#include "cli/CommandMessages.h"
#include "cli/CommandOptions.h"

namespace {

constexpr std::string_view kCommand = "devices";

constexpr const char* kDescription =
    "usage: sonarith-cli devices [--audio=MODE]\n"
    "\n"
    "Lists the audio devices as the generator window's catalogue holds them, one line each:\n"
    "its position, identifier, name, unique identifier (what --device takes, as does the\n"
    "name), and its input and output channels (0: none on that side).\n";

constexpr const char* kFooter =
    "The catalogue's own trace goes to standard error.\n"
    "Exit status: 0 listed, 2 bad usage.\n";

// Takes two passes, since a column's width is known only after every row has been measured. rows
// must not be empty, and no row may have more cells than the first, which sizes widths.
void PrintTable(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            std::string cell = row[column];
            // Padding to the widest cell plus two never cuts a cell; a column whose widest text is
            // "position" takes 10 characters. The last column stays unpadded, so lines get no
            // trailing spaces from it.
            if (column + 1 < row.size())
                cell.resize(widths[column] + 2, ' ');
            line += cell;
        }
        std::printf("%s\n", line.c_str());
    }
}

int ListDevices(const std::vector<std::string>& audioArguments)
{
    std::string error;
    const std::unique_ptr<AudioServices> services = ChooseAudioServices(audioArguments, error);
    if (!services) {
        ShowMessage(kCommand, error);
        return 2;
    }
    // This calls the overload that takes the services, not this function again.
    const std::vector<DeviceInfo> devices = ListDevices(*services);

    std::vector<std::vector<std::string>> rows{
        {"position", "identifier", "name", "unique identifier", "inputs", "outputs"}};
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const DeviceInfo& device = devices[i];
        rows.push_back({std::to_string(i), std::to_string(device.deviceID), device.name, device.uid.value_or("(none)"),
                        std::to_string(device.inputChannels), std::to_string(device.outputChannels)});
    }
    PrintTable(rows);
    return 0;
}

} // namespace

CommandRun DeclareDevicesCommand(CLI::App& command)
{
    // Shared, because the vector must outlive this function. The option's callback holds only a
    // reference to it, so the returned closure, which owns it, has to be kept until the parse is
    // over.
    auto audioArguments = std::make_shared<std::vector<std::string>>();
    command.description(kDescription);
    command.footer(kFooter);
    AddAudioOption(command, *audioArguments,
                   "where devices come from: auto (the sound server's, then the built-in\n"
                   "\"Sonarith Loopback\"; the default), server, or loopback. The\n"
                   "environment variable SONARITH_AUDIO gives the default.");
    return [audioArguments] { return ListDevices(*audioArguments); };
}
