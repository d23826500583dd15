/*
 * Starts and stops a recording on the user's request, by way of a file dialog and the recorder
 * passed in. No recording state is kept here: each action asks the recorder whether one is open.
 * Failures come back as a returned status or through the recorder's drainFailed callback, and
 * outside quitting both are logged and shown in a dialog.
 */
#include "generator/RecordingActions.h"

#include "base/Log.h"
#include "recorder/Recorder.h"
#include "ui/ControlTag.h"
#include "ui/FileChoice.h"
#include "ui/UserDialogs.h"

#include <QAction>
#include <QFile>
#include <QWidget>

namespace {

// Recordings start in the Music folder, then in the folder last used for one.
FileKind RecordingFiles()
{
    return {QStringLiteral("recordingFolder"), QStandardPaths::MusicLocation,
            RecordingActions::tr("WAV audio (*.wav *.WAV)"), QStringLiteral("wav")};
}

} // namespace

RecordingActions::RecordingActions(QWidget& window, Preferences& preferences, UserDialogs& dialogs,
                                   Recorder& recorder)
    : window_(window), preferences_(preferences), dialogs_(dialogs), recorder_(recorder)
{
    // The window is told first: a message box waits for the user, and meanwhile the window
    // behind it must not go on saying it records.
    recorder_.drainFailed = [this](const RecorderStatus& status) {
        emit stateChanged();
        ReportError(status.error);
    };
}

RecordingActions::~RecordingActions()
{
    // The callback captures this object, which the recorder outlives; left in place, a later drain
    // failure would call into a destroyed object.
    recorder_.drainFailed = nullptr;
}

bool RecordingActions::validateMenuItem(const QAction& item) const
{
    switch (Tag(item)) {
    case kStartRecordingTag:
        return !IsRecording(recorder_);
    case kStopRecordingTag:
        return IsRecording(recorder_);
    default:
        return true;
    }
}

void RecordingActions::startRecording()
{
    if (IsRecording(recorder_))
        return;
    const FileKind kind = RecordingFiles();
    const QString path = AskFileToSave(dialogs_, preferences_, &window_, tr("Choose file to save recording to"), kind);
    if (path.isEmpty())
        return;
    const RecorderStatus status = OpenRecording(recorder_, QFile::encodeName(path).toStdString());
    // Remembered only once the file has opened, so a failed start leaves the remembered folder as
    // it was.
    if (status.ok())
        RememberFolder(preferences_, kind, path);
    emit stateChanged();
    if (!status.ok())
        ReportError(status.error);
}

void RecordingActions::stopRecording()
{
    if (!IsRecording(recorder_))
        return;
    const RecorderStatus status = FinishRecording(recorder_);
    emit stateChanged();
    if (!status.ok())
        ReportError(status.error);
}

void RecordingActions::finishAtQuit()
{
    if (!IsRecording(recorder_))
        return;
    const RecorderStatus status = FinishRecording(recorder_);
    // Logged only, with no signal and no dialog, so quitting never waits for an answer.
    if (!status.ok())
        sonarith::LogWarning("%s", status.error.c_str());
}

void RecordingActions::ReportError(const std::string& error)
{
    // The text goes through "%s" because a percent sign in it would otherwise be read as a format.
    sonarith::LogWarning("%s", error.c_str());
    dialogs_.showError(&window_, tr("Recording Failed"), QString::fromStdString(error));
}
