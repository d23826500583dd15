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
    const SettingsImage image = EncodeSettingsImage(ChannelsToSave(generator));
    const QString path = AskFileToSave(dialogs, preferences, &window, QObject::tr("Settings file to save"), SettingsFiles());
    if (path.isEmpty())
        return;
    SaveFileOrTellUser(dialogs, &window, path,
                       QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())),
                       QObject::tr("Settings Not Saved"));
}

void OpenSettingsFile(UserDialogs& dialogs, Preferences& preferences, QWidget& window, Generator& generator,
                      WindowView& rows)
{
    const QString path = AskFileToOpen(dialogs, preferences, &window, QObject::tr("Settings file to open"), SettingsFiles());
    if (path.isEmpty())
        return;
    sonarith::Log("%s", qUtf8Printable(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The channels stay as they are rather than becoming the zeros of an empty image.
        sonarith::Log("cannot read the settings file %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
        dialogs.showError(&window, QObject::tr("Settings Not Opened"), QObject::tr("“%1” could not be read: %2.").arg(path, file.errorString()));
        return;
    }
    const QByteArray contents = file.readAll();
    sonarith::Log("%d", int(contents.size()));
    const ChannelSettingsList channels =
        DecodeSettingsImage(std::as_bytes(std::span(contents.constData(), std::size_t(contents.size()))));
    for (int channel = 0; channel < kChannelCount; ++channel)
        rows.ShowOpenedChannel(channel, channels[channel]);
    ApplyChannelSettings(generator, channels);
}
