// Renders the generator window and the sweep window, as a first run shows them, into PNG
// files for the manual and the README:
//   sonarith-screenshots OUTPUT_FOLDER
// Runs on Qt's offscreen platform with a throw-away preferences file and the built-in
// loopback device, so neither the user's settings nor a sound server play any part.

#include "app/Application.h"
#include "base/Log.h"
#include "ui/UserDialogs.h"
#include "audio/SystemAudioServices.h"
#include "generator/SweepController.h"
#include "generator/WindowControl.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class NoDialogs final : public UserDialogs {
public:
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    void showError(QWidget*, const QString&, const QString&) override {}
    void showNotice(QWidget*, const QString&, const QString&) override {}
};

bool Save(QWidget& window, const QDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    if (window.grab().save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    sonarith::SetLogSink([](std::string_view) {}); // the start-up trace is of no interest here
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir store;
    NoDialogs dialogs;
    Application shell({store.filePath(QStringLiteral("sonarith.conf"))}, dialogs,
                      std::make_unique<SystemAudioServices>(AudioMode::Loopback));
    shell.showWindow("sweep");
    QApplication::processEvents();
    const bool saved = Save(shell.windowControl(), folder, QStringLiteral("generator-window.png")) &&
                       Save(shell.window("sweep")->window(), folder, QStringLiteral("sweep-window.png"));
    return saved ? 0 : 1;
}
