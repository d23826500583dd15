#pragma once

#include <QObject>

#include <string>

class Preferences;
class QAction;
class QWidget;
class UserDialogs;
struct Recorder;

// Tags of the two recording menu items, which the menu validation tells apart.
inline constexpr int kStartRecordingTag = 30000;
inline constexpr int kStopRecordingTag = 30001;

// The File menu's recording items: starting a recording on a file the user chooses, stopping
// it, and telling the user when the recorder could not write. The recorder drains itself; a
// failure of its drain arrives here too.
class RecordingActions final : public QObject {
    Q_OBJECT

public:
    // window: the parent of the dialogs. All of it outlives these actions.
    RecordingActions(QWidget& window, Preferences& preferences, UserDialogs& dialogs, Recorder& recorder);
    ~RecordingActions() override;

    void startRecording();
    void stopRecording();
    // Finishes an open recording at quit, so the file's header holds its final lengths.
    void finishAtQuit();
    // Whether a recording item is enabled: start only while idle, stop only while recording;
    // any other item is.
    bool validateMenuItem(const QAction& item) const;

signals:
    // A recording opened or ended; sent before any message about it is shown.
    void stateChanged();

private:
    void ReportError(const std::string& error);

    QWidget& window_;
    Preferences& preferences_;
    UserDialogs& dialogs_;
    Recorder& recorder_;
};
