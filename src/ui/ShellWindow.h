#pragma once

class QWidget;

// What the shell asks of every window it holds. The shell creates a window on its first
// menu choice, shows it again on later ones, and at termination asks each window that was
// created in this run, in the order of its table, to save its keys. A window never connects
// to the termination itself. The shell also gives every window the application's menus: in
// its menu bar when window() is a QMainWindow, else at the top of window()'s layout.
class ShellWindow {
public:
    virtual ~ShellWindow() = default;

    virtual QWidget& window() = 0;
    // Writes the window's keys to the preferences and saves them.
    virtual void applicationWillTerminate() = 0;
};
