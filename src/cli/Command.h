#pragma once

#include <functional>

#include <CLI/CLI.hpp>

// A sonarith-cli command lives in one file: it declares its options on its own subcommand and
// returns what runs it once the arguments are parsed. The run returns the process's exit
// status: 0 done, 1 a file or device failed, 2 bad usage (BadUsage in CommandOptions.h).
using CommandRun = std::function<int()>;

CommandRun DeclareRenderCommand(CLI::App& command);
CommandRun DeclarePlayCommand(CLI::App& command);
CommandRun DeclareDevicesCommand(CLI::App& command);
CommandRun DeclareSpectrumCommand(CLI::App& command);
CommandRun DeclareWaterfallCommand(CLI::App& command);
CommandRun DeclareScopeCommand(CLI::App& command);
CommandRun DeclareMeasureCommand(CLI::App& command);
