/*
 * Saves bytes or an encoded picture, and sends each failure, of encoding or of writing, through
 * one helper that logs it and shows it to the user.
 */
#include "ui/SaveFile.h"

#include <QCoreApplication>
#include <QFile>

#include <span>

#include "base/Log.h"
#include "base/WholeFile.h"
#include "ui/PngBytes.h"
#include "ui/UserDialogs.h"

namespace {

bool TellUser(UserDialogs& dialogs, QWidget* parent, const QString& path, const std::string& reason,
              const QString& title)
{
    sonarith::LogWarning("cannot write %s: %s", qUtf8Printable(path), reason.c_str());
    // One arg call fills both places, so a "%2" inside the path is not replaced by the reason.
    dialogs.showError(parent, title,
                      QCoreApplication::translate("SaveFile", "%1 could not be written: %2.")
                          .arg(path, QString::fromLocal8Bit(reason)));
    return false;
}

} // namespace

bool SaveFileOrTellUser(UserDialogs& dialogs, QWidget* parent, const QString& path, const QByteArray& contents,
                        const QString& title)
{
    const std::string reason = sonarith::WriteWholeFile(
        QFile::encodeName(path).toStdString(),
        std::as_bytes(std::span(contents.constData(), std::size_t(contents.size()))));
    // An empty reason means the write succeeded; otherwise TellUser's false becomes the result.
    return reason.empty() || TellUser(dialogs, parent, path, reason, title);
}

bool SavePictureOrTellUser(UserDialogs& dialogs, QWidget* parent, const QString& path, const QImage& picture,
                           const QString& title)
{
    const QByteArray png = PngBytes(picture);
    // Stopping here keeps an empty encoding from replacing a file already at the path.
    if (png.isEmpty())
        return TellUser(dialogs, parent, path, "the picture could not be encoded as PNG", title);
    return SaveFileOrTellUser(dialogs, parent, path, png, title);
}
