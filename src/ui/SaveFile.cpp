#include "ui/SaveFile.h"

#include <QCoreApplication>
#include <QFile>

#include <span>

#include "base/Log.h"
#include "base/WholeFile.h"
#include "ui/UserDialogs.h"

bool SaveFileOrTellUser(UserDialogs& dialogs, QWidget* parent, const QString& path, const QByteArray& contents,
                        const QString& title)
{
    const std::string reason = sonarith::WriteWholeFile(
        QFile::encodeName(path).toStdString(),
        std::as_bytes(std::span(contents.constData(), std::size_t(contents.size()))));
    if (reason.empty())
        return true;
    sonarith::LogWarning("cannot write %s: %s", qUtf8Printable(path), reason.c_str());
    dialogs.showError(parent, title,
                      QCoreApplication::translate("SaveFile", "%1 could not be written: %2.")
                          .arg(path, QString::fromLocal8Bit(reason)));
    return false;
}
