#include "ui/HelpDocument.h"

#include "base/Log.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString FindHelpDocument()
{
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../" SONARITH_INSTALL_DATADIR "/sonarith/") +
                                            QLatin1String(kHelpDocumentName));
    for (const QString& candidate : {installed, QStringLiteral(SONARITH_BUILD_HELP_PATH)}) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).canonicalFilePath();
    }
    return {};
}

void ShowHelpDocument()
{
    const QString path = FindHelpDocument();
    if (path.isEmpty())
        return;
    sonarith::Log("help: %s", qUtf8Printable(path));
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
