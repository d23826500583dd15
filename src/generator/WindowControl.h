#pragma once

#include <QMainWindow>

#include <memory>

#include "generator/RecordingActions.h"
#include "generator/StatusLine.h"
#include "ui/ShellWindow.h"
#include "ui/WindowServices.h"

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class HelpDocument;
class PlayingOutputs;
class RowNumbers;
class WindowStream;
class WindowView;
struct Generator;
struct Recorder;

// What the generator window works with; all of it outlives the window.
struct GeneratorWindowServices {
    WindowServices services;
    Generator& generator;
    Recorder& recorder;
    HelpDocument& help;
    PlayingOutputs& playing; // the generator tells where it is audible
};

// The generator window, the application's main window, and the target of the File, Sound and
// Help menus. It holds the channel grid (WindowView), whose rows feed the render cycle, the
// output stream with its popup, the mute and the phase sync; its status line tells what plays
// where, the mute and the recording under way. The recording items are RecordingActions'.
class WindowControl final : public QMainWindow, public ShellWindow {
    Q_OBJECT

public:
    explicit WindowControl(const GeneratorWindowServices& services);
    ~WindowControl() override;

    // Loads the channels from the preferences into the generator; whether this was a first
    // run, which the shell then completes with the other windows' first-run values.
    bool LoadChannels();
    // Builds the rows from the loaded channels, shows the window, starts the output and the
    // half-second timer.
    void awakeFromNib();

    // Menu actions.
    void menuOpenSettings();
    void menuSaveSettings();
    void doRecordingFileMenu();
    void doStopRecordingFileMenu();
    void showHelp();
    void syncPhases();
    // The output mute (muteAction): every buffer silent, the channels, levels and sweep untouched.
    void setOutputMuted(bool muted);

    // Whether a menu item of this window's menus is enabled: the start-recording item only
    // while no recording is open, the stop-recording item only while one is, all others always.
    bool validateMenuItem(const QAction& item) const;

    // Brings the status line up to date (the recorded time among it).
    void HalfSecTimer();
    void UpdateStatusLine();
    // The output popup's action: the stream starts again on the chosen device.
    void doInputDevice();
    // What the output stream tells about its devices (waited for, gone, back), on the line
    // under the output popup; empty: no notice.
    void showStreamNotice(const QString& text);
    // ShellWindow.
    QWidget& window() override { return *this; }
    void applicationWillTerminate() override;

    // Outlets.
    WindowView* view = nullptr; // the channel grid, made by BuildControls
    RowNumbers* rowNumbers = nullptr;
    QComboBox* outputPopup = nullptr;
    QLabel* outputNotice = nullptr; // empty while there is no notice
    QPushButton* syncPhasesButton = nullptr;
    // Checkable; the menus show it too, and its shortcut works from every window.
    QAction* muteAction = nullptr;
    QToolButton* muteButton = nullptr;
    QLabel* statusLine = nullptr;
    QTimer* ourTimer = nullptr;

signals:
    // A recording opened or ended; the menus validate their items again.
    void recordingStateChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void startSound();
    int ChannelsPlaying() const;

    Preferences& preferences_;
    UserDialogs& dialogs_;
    Generator& generator_;
    Recorder& recorder_;
    HelpDocument& help_;
    PlayingOutputs& playing_;
    RecordingActions recording_;
    SweepWatch sweepWatch_;
    QHBoxLayout* rowsLayout_ = nullptr; // the row numbers and the grid
    std::unique_ptr<WindowStream> output_; // declared last: stops first
};
