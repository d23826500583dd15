/*
 * Picks icons by folder or plain file and names file types from the MIME database by file name,
 * leaving folders' type names to the base class.
 */
#include "ui/FileNameIcons.h"

#include <QFileInfo>
#include <QMimeDatabase>

QIcon FileNameIcons::icon(const QFileInfo& info) const
{
    return icon(info.isDir() ? Folder : File);
}

QString FileNameIcons::type(const QFileInfo& info) const
{
    if (info.isDir())
        return QFileIconProvider::type(info);
    const QMimeType mimeType = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mimeType.comment().isEmpty() ? mimeType.name() : mimeType.comment();
}
