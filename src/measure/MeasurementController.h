#pragma once

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

#include "audio/DeviceList.h"
#include "audio/PlayAndRecord.h"
#include "measure/MeasurementResult.h"
#include "measure/MeasurementStore.h"
#include "ui/ShellWindow.h"
#include "ui/WindowServices.h"
#include "ui_MeasurementWindow.h"

// The measurement window: a loop (an output and an input device, the input's channel), a
// test and its settings; Run plays the test's stimulus and records the loop, analyses the
// recording with the measurement engine, keeps the run's files at once and then shows the
// result. Past runs are listed; any can be drawn over the current response and one marked
// as the reference. Created on the first menu choice and never destroyed: closing the window
// hides it and a run goes on.
class PlayingOutputs;

class MeasurementController final : public QWidget, public ShellWindow {
    Q_OBJECT

public:
    // playing: where the application's other players sound, which the window warns of when
    // it is the test's output.
    MeasurementController(const WindowServices& services, const PlayingOutputs& playing);
    ~MeasurementController() override;

    Ui::MeasurementWindow ui;

    void doRun();
    void doCancel();
    void doShowOver();
    void doSetReference();
    void doClearOverlays();
    void doExportResults();
    void doSavePicture();
    void doSaveImpulseResponse();

    bool running() const { return player_.Running(); }
    // The kept runs as the list shows them, newest first.
    const std::vector<SavedRun>& savedRuns() const { return runs_; }
    // The last finished run's result, if one succeeded.
    const std::optional<MeasurementResult>& result() const { return result_; }
    TestSettings settings() const;

    // ShellWindow.
    QWidget& window() override { return *this; }
    void applicationWillTerminate() override;

private:
    void ListDevices();
    void ShowCalibration();
    void ShowTestPage();
    void ShowStimulusLine();
    // " The generator plays on this output device too: …", or empty.
    QString SharedOutputWarning() const;
    void ShowProgress(double doneSeconds, double totalSeconds);
    void Finish(PlayAndRecordOutcome outcome);
    // Saves each result's files; their stems, or none when one could not be kept (the user told why).
    QStringList KeepRuns(const std::vector<MeasurementResult>& results);
    void KeepRecording(const QString& why, const std::vector<std::vector<double>>& channels);
    void ShowResult(const MeasurementResult& result);
    void ShowCursorReading();
    void ListRuns();
    std::vector<const SavedRun*> SelectedRuns() const;
    void SetRunning(bool running);
    const DeviceInfo* ChosenDevice(const QComboBox& popup, const std::vector<DeviceInfo>& devices) const;

    const WindowServices services_;
    const PlayingOutputs& playing_;
    PlayAndRecord player_;
    DeviceWatchID deviceWatch_ = 0;
    std::vector<DeviceInfo> outputs_;
    std::vector<DeviceInfo> inputs_;
    TestSettings running_; // the settings of the run in progress
    MeasuredLoop runningLoop_; // its devices' names
    std::optional<MeasurementResult> result_;
    std::vector<SavedRun> runs_;
};
