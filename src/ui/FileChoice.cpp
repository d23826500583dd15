#include "ui/FileChoice.h"

#include <QObject>

#include "ui/Preferences.h"
#include "ui/UserDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// Whether a file can be made in folder, found by making one: the permission bits do not tell
// (root may write anywhere by them, and /proc takes no new file whatever they say).
bool IsWritableFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".sonarith-XXXXXX")));
    return probe.open();
}

} // namespace

// An empty path means the user cancelled, and the folder remembered earlier then stays.
void RememberFolder(Preferences& preferences, const FileKind& kind, const QString& path)
{
    if (!path.isEmpty())
        preferences.setString(kind.folderKey, QFileInfo(path).absolutePath());
}

// Built anew at each call, so the filter text follows the translator installed at that time.
FileKind TableExportFiles()
{
    return {QStringLiteral("exportFolder"), QStandardPaths::DocumentsLocation,
            QObject::tr("CSV files (*.csv *.CSV)"), QStringLiteral("csv")};
}

FileKind PictureFiles()
{
    return {QStringLiteral("pictureFolder"), QStandardPaths::PicturesLocation,
            QObject::tr("PNG images (*.png *.PNG)"), QStringLiteral("png")};
}

QString StartFolder(const Preferences& preferences, const FileKind& kind)
{
    for (const QString& folder :
         {preferences.stringForKey(kind.folderKey), QStandardPaths::writableLocation(kind.firstFolder)}) {
        if (IsWritableFolder(folder))
            return folder;
    }
    return QDir::homePath();
}

// Whatever follows the last point counts as a suffix: "take" and "take." both become "take.csv",
// but "take1.2" stays as it is.
QString WithSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path.endsWith(QLatin1Char('.')) ? path + suffix : path + QLatin1Char('.') + suffix;
}

QString AskFileToSave(UserDialogs& dialogs, const Preferences& preferences, QWidget* parent, const QString& message,
                      const FileKind& kind, const QString& proposedName)
{
    // The desktop's dialog adds the suffix itself; this is for one that does not.
    return WithSuffix(
        dialogs.saveFileName(parent, {message, StartFolder(preferences, kind), kind.filter, kind.suffix, proposedName}),
        kind.suffix);
}

QString AskFileToOpen(UserDialogs& dialogs, const Preferences& preferences, QWidget* parent, const QString& message,
                      const FileKind& kind)
{
    return dialogs.openFileName(parent, {message, StartFolder(preferences, kind), kind.filter, {}, {}});
}
