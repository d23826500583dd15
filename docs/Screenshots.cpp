// Renders the generator window and the sweep window, as a first run shows them, and the
// analysers listening to the generator through the loopback (the scope to two tones, the
// spectrum to three tones and pink noise, the waterfall to the sweep), into PNG files for the
// manual and the README:
//   sonarith-screenshots OUTPUT_FOLDER
// Runs on Qt's offscreen platform with a throw-away preferences file and the built-in
// loopback device, so neither the user's settings nor a sound server play any part. The
// sweep plays into the loopback in real time, so the waterfall takes a few seconds to fill.

#include "app/Application.h"
#include "base/Log.h"
#include "base/WholeFile.h"
#include "ui/PngBytes.h"
#include "ui/UserDialogs.h"
#include "audio/SystemAudioServices.h"
#include "generator/Generator.h"
#include "generator/SweepController.h"
#include "generator/WindowControl.h"
#include "generator/WindowView.h"
#include "scope/ScopeController.h"
#include "waterfall/WaterfallController.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <span>
#include <string>

namespace {

class NoDialogs final : public UserDialogs {
public:
    QString saveFileName(QWidget*, const FileQuestion&) override { return {}; }
    QString openFileName(QWidget*, const FileQuestion&) override { return {}; }
    void showError(QWidget*, const QString&, const QString&) override {}
    void showNotice(QWidget*, const QString&, const QString&) override {}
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
        generator.view->typePopups[voice.channel]->setCurrentIndex(voice.waveform);
        generator.view->freqFields[voice.channel]->setText(QLatin1String(voice.frequency));
        generator.view->volLSliders[voice.channel]->setValue(voice.level);
        generator.view->volRSliders[voice.channel]->setValue(voice.level);
        generator.view->enabledButtons[voice.channel]->setChecked(true);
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
    const QByteArray png = PngBytes(window.grab().toImage());
    const std::string reason = png.isEmpty() ? "the picture could not be encoded as PNG"
                                             : sonarith::WriteWholeFile(QFile::encodeName(path).toStdString(),
                                                                        std::as_bytes(std::span(png.constData(), std::size_t(png.size()))));
    if (reason.empty())
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qUtf8Printable(path), reason.c_str());
    return false;
}

// The generator plays 1000 Hz on the left and 2000 Hz on the right (each at half scale, as two
// voices share full scale) into the loopback, and the scope listens for long enough that the
// frame it shows holds nothing but the tones.
void ShowTonesOnTheScope(Application& shell)
{
    WindowControl& generator = shell.windowControl();
    generator.view->volRSliders[0]->setValue(0);
    generator.view->volLSliders[1]->setValue(0);
    generator.view->freqFields[1]->setText(QStringLiteral("2000"));
    generator.view->enabledButtons[0]->click();
    generator.view->enabledButtons[1]->click();
    shell.showWindow("scope");
    auto& scope = dynamic_cast<ScopeController&>(*shell.window("scope"));
    scope.ui.sweepSlider->setDoubleValue(2.6); // 251 samples, 5.7 ms
    constexpr int kListenMilliseconds = 1600;
    QElapsedTimer listened;
    listened.start();
    while (listened.elapsed() < kListenMilliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Every channel and the sweep off, between one analyser's picture and the next.
void Silence(Application& shell)
{
    for (QCheckBox* enabled : shell.windowControl().view->enabledButtons)
        enabled->setChecked(false);
    shell.generator().sweepSettings.sweepEnabled = 0;
}

// A sweep up and down between 200 Hz and 12 kHz, about three seconds each way, at half scale.
void PlaySweep(SweepSettings& sweep)
{
    sweep.sweepStart = 200;
    sweep.sweepEnd = 12000;
    sweep.sweepRate = 4000;
    sweep.sweepAmplitudeLeft = 0.5;
    sweep.sweepAmplitudeRight = 0.5;
    sweep.sweepLeftEnabled = 1;
    sweep.sweepRightEnabled = 1;
    sweep.sweepReverse = 1;
    sweep.sweepEnabled = 1;
}

// The waterfall in colour at twice the first-run speed, 0 to 15 kHz, levels 60 to 125 dB (a
// tone at half scale sits near 115), for as long as its picture takes to fill.
void ListenToTheSweep(WaterfallController& waterfall)
{
    waterfall.ui.colorButton->setChecked(true);
    waterfall.ui.endFreqText->setText(QStringLiteral("15000"));
    waterfall.ui.speedupText->setText(QStringLiteral("20"));
    waterfall.ui.minDbSlider->setValue(60);
    waterfall.ui.maxDbSlider->setValue(125);
    waterfall.resize(1000, 640);
    constexpr int kFillMilliseconds = 9000;
    QElapsedTimer listening;
    listening.start();
    while (listening.elapsed() < kFillMilliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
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

    ShowTonesOnTheScope(shell);
    if (!Save(shell.window("scope")->window(), folder, QStringLiteral("scope-window.png")))
        return 1;

    Silence(shell);
    PlayVoices(shell.windowControl());
    shell.showWindow("spectrum");
    RunFor(3000);
    if (!Save(shell.window("spectrum")->window(), folder, QStringLiteral("spectrum-window.png")))
        return 1;

    Silence(shell);
    PlaySweep(shell.generator().sweepSettings);
    shell.showWindow("waterfall");
    auto& waterfall = dynamic_cast<WaterfallController&>(*shell.window("waterfall"));
    ListenToTheSweep(waterfall);
    return Save(waterfall, folder, QStringLiteral("waterfall-window.png")) ? 0 : 1;
}
