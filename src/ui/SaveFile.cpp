/*
 * Puts bytes on disk through QSaveFile, telling the user of a failure, and encodes images into
 * such bytes.
 */
#include "ui/SaveFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QSaveFile>

#include "base/Log.h"
#include "ui/UserDialogs.h"

bool SaveFileOrTellUser(UserDialogs& dialogs, QWidget* parent, const QString& path, const QByteArray& contents,
                        const QString& title)
{
    QSaveFile file(path);
    // The bytes go to a temporary file that commit() renames to path. After a short write commit()
    // is not reached, and the destructor discards the temporary file.
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit())
        return true;
    sonarith::Log("cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
    dialogs.showError(parent, title,
                      QCoreApplication::translate("SaveFile", "%1 could not be written: %2.").arg(path, file.errorString()));
    return false;
}

QByteArray PngBytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
