#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "ui/ShellWindow.h"
#include "ui/WindowServices.h"

class PlayingOutputs;
struct Generator;
struct Recorder;

// What the shell makes its windows with; all of it outlives them.
struct ShellParts {
    WindowServices services;
    Generator& generator;
    Recorder& recorder;
    PlayingOutputs& playing;
};

// One of the application's windows: how the Window menu, --show and the log name it, and
// how the shell makes it on its first opening.
struct WindowRow {
    const char* name;            // --show and the log line at its creation
    const char* menuTitle;       // its Window menu item
    const char* shortcut;        // that item's shortcut
    const char* controllerClass; // as the log line names the controller
    // Makes the window; none for the main window, which the shell makes at start-up.
    std::unique_ptr<ShellWindow> (*create)(const ShellParts& parts);
};

// Every window in the Window menu's order; the termination handlers run in this order too.
// The first row is the main window.
std::span<const WindowRow> WindowTable();

// The row of the window with this name, or none.
const WindowRow* FindWindowRow(std::string_view name);

// "generator, sweep, …": the names --show takes.
std::string WindowNames();
