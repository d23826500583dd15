#pragma once

#include <QString>

class QWidget;

// The file dialogs and message boxes the windows ask the user through. The application uses
// the desktop's native dialogs; tests install their own answers so nothing waits on a modal
// dialog.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // The chosen path, or an empty string when the user cancelled. filter is a name filter
    // such as "WAV audio (*.wav *.WAV)", empty for any file; suffix is added to a name typed
    // without one, none when empty; proposedName is the name the dialog starts with, if any.
    virtual QString saveFileName(QWidget* parent, const QString& message, const QString& filter,
                                 const QString& suffix, const QString& proposedName = QString()) = 0;
    virtual QString openFileName(QWidget* parent, const QString& message) = 0;

    // Tells the user that something they asked for did not happen.
    virtual void showError(QWidget* parent, const QString& title, const QString& text) = 0;
};

class NativeDialogs final : public UserDialogs {
public:
    QString saveFileName(QWidget* parent, const QString& message, const QString& filter,
                         const QString& suffix, const QString& proposedName = QString()) override;
    QString openFileName(QWidget* parent, const QString& message) override;
    void showError(QWidget* parent, const QString& title, const QString& text) override;
};
