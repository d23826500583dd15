#pragma once

class Preferences;
class QWidget;
class UserDialogs;

// What the user is told about the preferences file at start-up, as notices on the main window
// (not modal boxes: the window shows, and quitting works, while they are up): a file that could
// not be read, and on a first run, once every window's first-run values are written, a file
// that cannot be written.
void CompleteStartupPreferences(UserDialogs& dialogs, Preferences& preferences, QWidget& mainWindow, bool firstRun);
