/*
 * Puts the commands' help and messages on the right stream and hands back the exit status that
 * goes with them; MessageLine builds a line, Print writes it.
 */
#include "cli/CommandMessages.h"

#include <cstdio>
#include <string>

namespace {

// Each message goes out in one write, so the trace of the audio threads cannot split it.
void Print(std::string_view text, std::FILE* stream)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

// A command of "play" and a message of "x" give "sonarith-cli play: x"; an empty command leaves
// out the name and the space before it.
std::string MessageLine(std::string_view command, std::string_view message)
{
    std::string line = "sonarith-cli";
    if (!command.empty())
        line.append(" ").append(command);
    return line.append(": ").append(message).append("\n");
}

} // namespace

int ShowHelp(std::string_view usage)
{
    Print(usage, stdout);
    return 0;
}

int ShowBadUsage(std::string_view command, std::string_view error, std::string_view usage)
{
    Print(MessageLine(command, error).append("\n").append(usage), stderr);
    return 2;
}

void ShowMessage(std::string_view command, std::string_view message)
{
    Print(MessageLine(command, message), stderr);
}

int Fail(std::string_view command, std::string_view message)
{
    ShowMessage(command, message);
    return 1;
}

