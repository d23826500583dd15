/*
 * Runs the save and open actions for settings files, from the file dialog to the generator. Saving
 * encodes the channels, asks for a path and writes the bytes; opening asks for a path, reads and
 * checks the file, then updates the grid and the generator. An empty path ends either action at
 * once, and the folder is remembered only after the file was written or read successfully.
 */
#include "generator/SettingsFileActions.h"

#include "base/Log.h"
#include "generator/Generator.h"
#include "generator/SettingsFile.h"
#include "generator/WindowView.h"
#include "ui/FileChoice.h"
#include "ui/SaveFile.h"
#include "ui/UserDialogs.h"

#include <QFile>
#include <QWidget>

#include <span>

namespace {

FileKind SettingsFiles()
{
    return {QStringLiteral("settingsFolder"), QStandardPaths::HomeLocation,
            QObject::tr("Generator settings (*.%1);;All files (*)").arg(QLatin1String(kSettingsFileSuffix)),
            QLatin1String(kSettingsFileSuffix)};
}

} // namespace

void SaveSettingsFile(UserDialogs& dialogs, Preferences& preferences, QWidget& window, const Generator& generator)
{
    // Encoded before the dialog opens, so the file holds the settings of that moment, whatever
    // changes while the user picks a name.
    const SettingsImage image = EncodeSettingsImage(ChannelsToSave(generator));
    const FileKind kind = SettingsFiles();
    const QString path = AskFileToSave(dialogs, preferences, &window, QObject::tr("Settings file to save"), kind);
    if (path.isEmpty())
        return;
    if (SaveFileOrTellUser(dialogs, &window, path,
                           QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())),
                           QObject::tr("Settings Not Saved")))
        RememberFolder(preferences, kind, path);
}

void OpenSettingsFile(UserDialogs& dialogs, Preferences& preferences, QWidget& window, Generator& generator,
                      WindowView& rows)
{
    const FileKind kind = SettingsFiles();
    const QString path = AskFileToOpen(dialogs, preferences, &window, QObject::tr("Settings file to open"), kind);
    if (path.isEmpty())
        return;
    sonarith::Log("%s", qUtf8Printable(path));
    // encodeName gives the path in the 8-bit encoding that the system's open call expects.
    const SettingsFileContents read = ReadSettingsFile(QFile::encodeName(path).toStdString());
    if (!read.ok()) {
        // The channels stay as they are: a file that is no settings file changes nothing.
        const QString reason = QString::fromLocal8Bit(read.error);
        sonarith::LogWarning("cannot read the settings file %s: %s", qUtf8Printable(path), qUtf8Printable(reason));
        dialogs.showError(&window, QObject::tr("Settings Not Opened"), QObject::tr("“%1” could not be read: %2.").arg(path, reason));
        return;
    }
    // The constant is the size read, since ReadSettingsFile accepts no other.
    sonarith::Log("%d", int(kSettingsFileBytes));
    RememberFolder(preferences, kind, path);
    const ChannelSettingsList& channels = read.channels;
    for (int channel = 0; channel < kChannelCount; ++channel)
        rows.ShowOpenedChannel(channel, channels[channel]);
    // Comes after the grid update, so the values left in the rows are the file's own, whatever
    // showing them may have stored.
    ApplyChannelSettings(generator, channels);
}
