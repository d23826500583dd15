#pragma once

#include <QByteArray>
#include <QString>

class QImage;
class QWidget;
class UserDialogs;

// Writes contents to path whole, as sonarith::WriteWholeFile does: a file already there is
// replaced only once everything is written and flushed, a device or FIFO is written through.
// When it cannot be written, the system's reason goes to the log and to the user, in a
// message titled title that names the file. True when the file was written.
bool SaveFileOrTellUser(UserDialogs& dialogs, QWidget* parent, const QString& path, const QByteArray& contents,
                        const QString& title);

// The picture as a PNG file, written as SaveFileOrTellUser writes; a picture that cannot be
// encoded is told as the reason, and nothing is written.
bool SavePictureOrTellUser(UserDialogs& dialogs, QWidget* parent, const QString& path, const QImage& picture,
                           const QString& title);
