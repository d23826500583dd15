#pragma once

#include <QString>

#include <memory>

#include "ui/Preferences.h"
#include "ui/QtRunLoop.h"

class AudioServices;
class UserDialogs;
class WindowControl;
struct Generator;
struct RecordRing;
struct Recorder;

struct ApplicationOptions {
    // The preferences file; Preferences::DefaultPath() unless --preferences names another.
    QString preferencesPath;
};

// The desktop application's parts, alive from start-up to the end of the process: the
// preferences, the audio services, the generator and its recorder, and the generator window
// with its menus.
// Creating it is the start-up; the Qt application object must exist first. Quitting runs the
// windows' termination handlers (QCoreApplication::aboutToQuit); destroying it afterwards
// stops the output before the generator it renders goes away.
class Application {
public:
    Application(const ApplicationOptions& options, UserDialogs& dialogs, std::unique_ptr<AudioServices> audio);
    ~Application();

    Preferences& preferences() { return preferences_; }
    Generator& generator() { return *generator_; }
    Recorder& recorder() { return *recorder_; }
    WindowControl& windowControl() { return *windowControl_; }
    AudioServices& audio() { return *audio_; }

private:
    Preferences preferences_;
    QtRunLoop runLoop_;
    std::unique_ptr<AudioServices> audio_;
    std::unique_ptr<Generator> generator_;
    std::unique_ptr<RecordRing> recordRing_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<WindowControl> windowControl_;
};
