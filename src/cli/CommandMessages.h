#pragma once

#include <string_view>

// What the commands print besides their results. A message stands after
// "sonarith-cli COMMAND: ", or after "sonarith-cli: " when the command is left empty. The
// functions that end a command return its exit status.

// The usage text on standard output, for --help: 0.
int ShowHelp(std::string_view usage);

// What is wrong, then the usage text, on standard error: 2.
int ShowBadUsage(std::string_view command, std::string_view error, std::string_view usage);

// A message on standard error.
void ShowMessage(std::string_view command, std::string_view message);

// A failure's message on standard error: 1.
int Fail(std::string_view command, std::string_view message);
