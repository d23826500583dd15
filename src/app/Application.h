#pragma once

#include <QString>

#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "ui/Preferences.h"
#include "ui/QtRunLoop.h"
#include "ui/PlayingOutputs.h"
#include "ui/WindowServices.h"

class ApplicationMenus;
class AudioServices;
class DesktopOpener;
class DocumentOpener;
class HelpDocument;
class ShellWindow;
class UserDialogs;
class WindowControl;
struct Generator;
struct RecordRing;
struct Recorder;

struct ApplicationOptions {
    // The preferences file; Preferences::DefaultPath() unless --preferences names another.
    QString preferencesPath;
    // What hands the help document to a viewer; the desktop's (xdg-open) when none.
    DocumentOpener* helpOpener = nullptr;
};

// The desktop application's parts, alive from start-up to the end of the process: the
// preferences, the audio services, the generator and its recorder, and the windows of the
// table with the menus and the help.
// Creating it is the start-up: the main window wakes and shows. Quitting
// (QCoreApplication::aboutToQuit) asks every window that was opened to save its keys, in the
// table's order; destroying it afterwards stops the streams before what they feed goes away.
// The Qt application object must exist first.
class Application {
public:
    Application(const ApplicationOptions& options, UserDialogs& dialogs, std::unique_ptr<AudioServices> audio);
    ~Application();

    // The window of the table with this name: made and shown on its first opening, brought to
    // the front on later ones. False for a name the table does not have.
    bool showWindow(std::string_view name);
    // The window with this name if it was opened in this run, or none.
    ShellWindow* window(std::string_view name) const;
    // The windows besides the main one that were open at the last quit, by name, as --show
    // takes them (stored as "openWindows"); names the table no longer has are left out.
    std::vector<std::string> windowsOpenAtLastQuit() const;

    ApplicationMenus& menus() { return *menus_; }
    HelpDocument& help() { return *help_; }
    Preferences& preferences() { return preferences_; }
    Generator& generator() { return *generator_; }
    Recorder& recorder() { return *recorder_; }
    WindowControl& windowControl() { return *windowControl_; }
    AudioServices& audio() { return *audio_; }

private:
    void applicationWillTerminate();
    // Stores which windows are open, as quitting begins (Qt closes them all before the end).
    void RememberOpenWindows();

    Preferences preferences_;
    QtRunLoop runLoop_;
    std::unique_ptr<AudioServices> audio_;
    const WindowServices services_;
    PlayingOutputs playing_;
    std::unique_ptr<Generator> generator_;
    std::unique_ptr<RecordRing> recordRing_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<DesktopOpener> desktopOpener_; // when the options name no opener
    std::unique_ptr<HelpDocument> help_;
    // One slot per row of the window table, empty until the window is opened; declared
    // after what the windows work with, so the windows go first.
    std::vector<std::unique_ptr<ShellWindow>> windows_;
    WindowControl* windowControl_ = nullptr; // the main window, in the first slot
    std::unique_ptr<ApplicationMenus> menus_;
};
