#pragma once

#include <string>
#include <vector>

// One function per sonarith-cli command. Each gets the arguments after the command's
// name and returns the process's exit status: 0 done, 1 failed, 2 bad usage.
using CommandArguments = std::vector<std::string>;

int RunRenderCommand(const CommandArguments& arguments);
int RunPlayCommand(const CommandArguments& arguments);
int RunDevicesCommand(const CommandArguments& arguments);
int RunSpectrumCommand(const CommandArguments& arguments);
int RunWaterfallCommand(const CommandArguments& arguments);
int RunScopeCommand(const CommandArguments& arguments);
int RunMeasureCommand(const CommandArguments& arguments);
