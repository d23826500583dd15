// A preferences file of any contents, loaded as the application loads it: every key read with
// every typed getter, and the window frames applied to a window on the offscreen screen.

#include "ui/Preferences.h"
#include "ui/WindowFrame.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr const char* kFrameKeys[] = {"GENERATOR_WINDOW_FRAME", "SWEEP_WINDOW_FRAME", "SPECTRUM_WINDOW_FRAME",
                                      "WATERFALL_WINDOW_FRAME", "SCOPE_WINDOW_FRAME"};

QTemporaryDir* folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = folder->filePath(QStringLiteral("sonarith.conf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Preferences preferences(path);
    const QStringList keys = QSettings(path, QSettings::IniFormat).allKeys();
    for (const QString& key : keys) {
        preferences.floatForKey(key);
        preferences.doubleForKey(key);
        preferences.integerForKey(key);
        preferences.boolForKey(key);
        preferences.stringForKey(key);
    }
    for (const char* key : kFrameKeys) {
        QWidget window;
        SetWindowFrameAutosaveName(window, preferences, QLatin1String(key));
    }
    return 0;
}
