#pragma once

class Preferences;
class QWidget;
class UserDialogs;
class WindowView;
struct Generator;

// The File menu's settings-file items, asking for the file with the window as the dialogs'
// parent. Settings files start in the home folder, then in the folder last used for one.

// Saves the channels the render cycle last took, telling the user when the file cannot be
// written.
void SaveSettingsFile(UserDialogs& dialogs, Preferences& preferences, QWidget& window, const Generator& generator);

// Opens a settings file into the grid and the generator; a file that cannot be read is told
// to the user and leaves the channels as they are.
void OpenSettingsFile(UserDialogs& dialogs, Preferences& preferences, QWidget& window, Generator& generator,
                      WindowView& rows);
