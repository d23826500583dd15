#pragma once

class AudioServices;
class Preferences;
class RunLoop;
class UserDialogs;

// What every window works with; all of it outlives the windows.
struct WindowServices {
    Preferences& preferences;
    UserDialogs& dialogs;
    AudioServices& audio;
    RunLoop& runLoop; // the main thread's
};
