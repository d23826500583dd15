#pragma once

#include <QMainWindow>

#include <array>
#include <memory>

#include "generator/GeneratorConstants.h"
#include "generator/StatusLine.h"
#include "ui/ShellWindow.h"
#include "ui/WindowServices.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class HelpDocument;
class RowNumbers;
class WindowStream;
class WindowView;
struct ChannelSettings;
struct Generator;
struct Recorder;

// What the generator window works with; all of it outlives the window.
struct GeneratorWindowServices {
    WindowServices services;
    Generator& generator;
    Recorder& recorder;
    HelpDocument& help;
    // Writes every window's first-run values into the preferences and saves them; false when
    // they cannot be saved. The shell keeps the table.
    bool (*writeFirstRunDefaults)(Preferences& preferences);
};

// Tags of the two recording menu items, which the menu validation tells apart.
inline constexpr int kStartRecordingTag = 30000;
inline constexpr int kStopRecordingTag = 30001;

// The generator window, the application's main window, and the target of the File, Sound and
// Help menus. It builds the thirteen channel rows in code; the rows feed the render cycle
// through the generator's ChannelRows, which the controls' change signals keep current. Its
// status line tells what plays where, the mute and the recording under way.
class WindowControl final : public QMainWindow, public ShellWindow {
    Q_OBJECT

public:
    explicit WindowControl(const GeneratorWindowServices& services);
    ~WindowControl() override;

    // Loads the channels (writing every window's first-run defaults on a first run), builds
    // the rows, starts the output and the half-second timer, and shows the window.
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
    void volSliderEvent(QSlider& sender);
    // The output popup's action: the stream starts again on the chosen device.
    void doInputDevice();
    // What the output stream tells about its devices (waited for, gone, back), on the line
    // under the output popup; empty: no notice.
    void showStreamNotice(const QString& text);
    // ShellWindow.
    QWidget& window() override { return *this; }
    void applicationWillTerminate() override;

    // Outlets.
    WindowView* view = nullptr;
    QLabel* labelEnabled = nullptr;
    QLabel* labelFreq = nullptr;
    QLabel* labelLeft = nullptr;
    QLabel* labelRight = nullptr;
    QLabel* labelPhase = nullptr;
    QLabel* labelType = nullptr;
    QLabel* labelLeftDbfs = nullptr;
    QLabel* labelRightDbfs = nullptr;
    RowNumbers* rowNumbers = nullptr;
    QComboBox* outputPopup = nullptr;
    QLabel* outputNotice = nullptr; // empty while there is no notice
    QPushButton* syncPhasesButton = nullptr;
    // Checkable; the menus show it too, and its shortcut works from every window.
    QAction* muteAction = nullptr;
    QToolButton* muteButton = nullptr;
    QLabel* statusLine = nullptr;
    QTimer* ourTimer = nullptr;

    // The rows, indexed by channel; created by BuildControls.
    std::array<QCheckBox*, kChannelCount> enabledButtons{};
    std::array<QComboBox*, kChannelCount> typePopups{};
    std::array<QLineEdit*, kChannelCount> freqFields{};
    std::array<QLineEdit*, kChannelCount> phaseFields{};
    std::array<QSlider*, kChannelCount> volLSliders{};
    std::array<QLabel*, kChannelCount> volLTexts{};
    std::array<QSlider*, kChannelCount> volRSliders{};
    std::array<QLabel*, kChannelCount> volRTexts{};
    // Each level in dBFS, beside the percentages.
    std::array<QLabel*, kChannelCount> volLDbfsTexts{};
    std::array<QLabel*, kChannelCount> volRDbfsTexts{};

signals:
    // A recording opened or ended; the menus validate their items again.
    void recordingStateChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void LoadChannels();
    void BuildControls();
    void BuildRow(int channel);
    void startSound();
    void ShowOpenedChannel(int channel, const ChannelSettings& settings);
    void ShowLevels(int channel, double left, double right);
    int ChannelsPlaying() const;
    void ReportRecorderError(const std::string& error);

    Preferences& preferences_;
    UserDialogs& dialogs_;
    Generator& generator_;
    Recorder& recorder_;
    HelpDocument& help_;
    bool (*const writeFirstRunDefaults_)(Preferences&);
    SweepWatch sweepWatch_;
    std::unique_ptr<WindowStream> output_; // declared last: stops first
};
