#pragma once

#include <QString>

class QWidget;

// What a file dialog asks: its message, the folder it starts in, its name filters ("WAV audio
// (*.wav *.WAV)", several separated by ";;"; empty for any file), and for a save dialog the
// suffix it adds to a name typed without one (none when empty) and the name it proposes
// (none when empty).
struct FileQuestion {
    QString message;
    QString folder;
    QString filter;
    QString suffix;
    QString proposedName;
};

// The file dialogs and message boxes the windows ask the user through. The application uses
// the desktop's native dialogs; tests install their own answers so nothing waits on a modal
// dialog.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // The chosen path, or an empty string when the user cancelled.
    virtual QString saveFileName(QWidget* parent, const FileQuestion& question) = 0;
    virtual QString openFileName(QWidget* parent, const FileQuestion& question) = 0;

    // Tells the user that something they asked for did not happen.
    virtual void showError(QWidget* parent, const QString& title, const QString& text) = 0;

    // Tells the user something without waiting for an answer: the message stays up while the
    // application goes on (and quits, if asked to).
    virtual void showNotice(QWidget* parent, const QString& title, const QString& text) = 0;
};

class NativeDialogs final : public UserDialogs {
public:
    QString saveFileName(QWidget* parent, const FileQuestion& question) override;
    QString openFileName(QWidget* parent, const FileQuestion& question) override;
    void showError(QWidget* parent, const QString& title, const QString& text) override;
    void showNotice(QWidget* parent, const QString& title, const QString& text) override;
};
