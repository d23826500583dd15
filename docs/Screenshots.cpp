// Renders the generator window and the sweep window, as a first run shows them, and the
// spectrum window listening to three of the generator's tones and some pink noise, into PNG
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
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

class NoDialogs final : public UserDialogs {
public:
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    void showError(QWidget*, const QString&, const QString&) override {}
};

struct Voice {
    int channel;
    int waveform; // the waveform popup's item
    const char* frequency;
    int level;    // slider steps of 1000
};

// What the spectrum window's picture shows: tones at 1000, 5000 and 12000 Hz and pink noise.
constexpr Voice kVoices[] = {{0, 0, "1000", 100}, {1, 0, "5000", 30}, {2, 0, "12000", 10}, {3, 5, "0", 10}};

void PlayVoices(WindowControl& generator)
{
    for (const Voice& voice : kVoices) {
        generator.typePopups[voice.channel]->setCurrentIndex(voice.waveform);
        generator.freqFields[voice.channel]->setText(QLatin1String(voice.frequency));
        generator.volLSliders[voice.channel]->setValue(voice.level);
        generator.volRSliders[voice.channel]->setValue(voice.level);
        generator.enabledButtons[voice.channel]->setChecked(true);
    }
}

// Lets the loopback carry the tones long enough for the analyser to show them.
void RunFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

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
    if (!Save(shell.windowControl(), folder, QStringLiteral("generator-window.png")) ||
        !Save(shell.window("sweep")->window(), folder, QStringLiteral("sweep-window.png")))
        return 1;

    PlayVoices(shell.windowControl());
    shell.showWindow("spectrum");
    RunFor(3000);
    return Save(shell.window("spectrum")->window(), folder, QStringLiteral("spectrum-window.png")) ? 0 : 1;
}
