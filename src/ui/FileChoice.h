#pragma once

#include <QStandardPaths>
#include <QString>

class Preferences;
class QWidget;
class UserDialogs;

// A kind of file the user picks in dialogs (recordings, settings files). Its dialogs start in
// the folder of the last file of the kind written or read, kept under folderKey in the
// preferences, else in firstFolder, else in the home folder: the first of them that is a
// folder a file can be written in, never the folder the program happened to be started from.
struct FileKind {
    QString folderKey;
    QStandardPaths::StandardLocation firstFolder;
    QString filter; // the dialogs' name filters
    QString suffix; // added to a name typed without one
};

// What the analyser windows export: tables of numbers as CSV, first into the Documents folder,
// and their plots as PNG pictures, first into the Pictures folder.
FileKind TableExportFiles();
FileKind PictureFiles();

QString StartFolder(const Preferences& preferences, const FileKind& kind);

// path with "." and the suffix added when its file name has no suffix of its own.
QString WithSuffix(const QString& path, const QString& suffix);

// Asks for a file of the kind to write, or to read: the chosen path (for writing with the
// kind's suffix added to a name typed without one), or an empty string when the user
// cancelled. A save dialog may propose a name.
QString AskFileToSave(UserDialogs& dialogs, const Preferences& preferences, QWidget* parent, const QString& message,
                      const FileKind& kind, const QString& proposedName = QString());
QString AskFileToOpen(UserDialogs& dialogs, const Preferences& preferences, QWidget* parent, const QString& message,
                      const FileKind& kind);

// Makes path's folder the kind's folder for the next dialog, once the file chosen there was
// written or read: a folder where that failed is not offered again.
void RememberFolder(Preferences& preferences, const FileKind& kind, const QString& path);
