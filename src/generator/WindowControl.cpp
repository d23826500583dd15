/*
 * Builds the main window, runs its output stream and keeps the status line in step with the
 * generator. The constructor makes the stream and the widgets that need no channels; awakeFromNib
 * adds the channel rows, shows the window, and starts the sound and the half-second timer. Muting
 * sets an atomic and syncing leaves a request, both for the render thread, while UpdateStatusLine
 * gathers the shared state into one text. At quit the recording is finished before the settings
 * are written.
 */
#include "generator/WindowControl.h"

#include "base/AudioFormat.h"
#include "base/Log.h"
#include "audio/StreamProfile.h"
#include "generator/OutputStreamLines.h"
#include "generator/ChannelPreferences.h"
#include "generator/Generator.h"
#include "generator/RenderCycle.h"
#include "generator/SettingsFile.h"
#include "generator/SettingsFileActions.h"
#include "generator/WindowView.h"
#include "recorder/Recorder.h"
#include "ui/HelpDocument.h"
#include "ui/PlayingOutputs.h"
#include "ui/Preferences.h"
#include "ui/WindowFrame.h"
#include "ui/WindowStream.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kHalfSecondMilliseconds = 500;
constexpr int kStatusLineIndent = 6;

} // namespace

// recording_ is built from the members listed ahead of it, so the class must declare them before
// it: declaration order decides, not this list.
WindowControl::WindowControl(const GeneratorWindowServices& services)
    : preferences_(services.services.preferences),
      dialogs_(services.services.dialogs),
      generator_(services.generator),
      recorder_(services.recorder),
      help_(services.help),
      playing_(services.playing),
      recording_(*this, preferences_, dialogs_, recorder_)
{
    setWindowTitle(tr("Sonarith Generator"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    // Holds the central widget at its layout's size, which grows when BuildControls fills the
    // still empty rowsLayout_.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    rowsLayout_ = new QHBoxLayout;
    rowsLayout_->setSpacing(0);
    layout->addLayout(rowsLayout_);

    auto* bottom = new QHBoxLayout;
    auto* outputLabel = new QLabel(tr("&Output:"), central);
    outputPopup = new QComboBox(central);
    // The width follows this count of characters and not the device names, so devices listed later
    // leave the layout alone.
    outputPopup->setMinimumContentsLength(28);
    outputPopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    outputLabel->setBuddy(outputPopup);
    syncPhasesButton = new QPushButton(tr("&Sync Phases"), central);
    syncPhasesButton->setToolTip(tr("Restarts every channel and the sweep from phase 0"));
    muteAction = new QAction(tr("&Mute Output"), this);
    muteAction->setCheckable(true);
    muteAction->setShortcut(QKeySequence(tr("Ctrl+M")));
    muteAction->setIconText(tr("Mute"));
    muteAction->setToolTip(tr("Silences the output and a recording; the channels and the sweep run on (Ctrl+M)"));
    muteButton = new QToolButton(central);
    muteButton->setDefaultAction(muteAction);
    muteButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Keeps the row from shifting when the label changes between Mute and Muted.
    muteButton->setMinimumWidth(syncPhasesButton->sizeHint().width());
    muteButton->setStyleSheet(QStringLiteral("QToolButton:checked { background: #c62828; color: white; "
                                             "font-weight: bold; border: 1px solid #8e0000; border-radius: 3px; }"));
    bottom->addWidget(outputLabel);
    bottom->addWidget(outputPopup);
    bottom->addStretch();
    bottom->addWidget(muteButton);
    bottom->addWidget(syncPhasesButton);
    layout->addLayout(bottom);
    // Its line is kept while empty, so the window does not change its size with the notice.
    outputNotice = new QLabel(central);
    outputNotice->setWordWrap(true);
    outputNotice->setMinimumHeight(outputNotice->fontMetrics().height());
    layout->addWidget(outputNotice);
    setCentralWidget(central);
    statusLine = new QLabel(this);
    statusLine->setContentsMargins(kStatusLineIndent, 0, 0, 0);
    statusBar()->addWidget(statusLine, 1);
    statusBar()->setSizeGripEnabled(false);

    // Comes after outputPopup, which it is given, and outputNotice, which its callback writes to.
    // RenderOutputBuffer gets the generator by address, so the generator must live as long as the
    // stream.
    output_ = std::make_unique<WindowStream>(kGeneratorStream, WindowStreamLines{kGeneratorStartLines},
                                             services.services, *outputPopup,
                                             QStringLiteral("MAIN_outputPopup"), RenderOutputBuffer, &generator_,
                                             [this](const QString& text) { showStreamNotice(text); });

    connect(syncPhasesButton, &QPushButton::clicked, this, &WindowControl::syncPhases);
    // activated fires for the user's choice only, so filling the popup from code does not switch
    // the device.
    connect(outputPopup, &QComboBox::activated, this, &WindowControl::doInputDevice);
    connect(muteAction, &QAction::toggled, this, &WindowControl::setOutputMuted);
    connect(&recording_, &RecordingActions::stateChanged, this, [this] {
        emit recordingStateChanged();
        UpdateStatusLine();
    });
}

// Defined here because deleting output_ needs the complete WindowStream type.
WindowControl::~WindowControl() = default;

void WindowControl::awakeFromNib()
{
    BuildControls();
    // The frame is applied once the rows give the window its size. The window shows before
    // the devices are listed: they come when the sound server answers.
    SetWindowFrameAutosaveName(*this, preferences_, QStringLiteral("GENERATOR_WINDOW_FRAME"));
    show();
    raise();
    activateWindow();
    output_->ListDevices();
    startSound();
    UpdateStatusLine();

    ourTimer = new QTimer(this);
    ourTimer->setInterval(kHalfSecondMilliseconds);
    connect(ourTimer, &QTimer::timeout, this, &WindowControl::HalfSecTimer);
    ourTimer->start();
}

bool WindowControl::LoadChannels()
{
    return LoadStoredChannels(generator_, ReadChannelKeys(preferences_));
}

void WindowControl::BuildControls()
{
    const GeneratorBank& bank = generator_.bank;
    for (int channel = 0; channel < kChannelCount; ++channel)
        sonarith::Log("%d %d %d %g %g %g %g", channel, bank.enabled[channel].load(), bank.genType[channel].load(),
            bank.freq[channel].load(), bank.phase[channel].load(), bank.volL[channel].load(),
            bank.volR[channel].load());
    QWidget* central = centralWidget();
    // The numbers stand left of the rows but are made second, since RowNumbers takes the view.
    view = new WindowView(generator_, central);
    rowNumbers = new RowNumbers(*view, central);
    rowsLayout_->addWidget(rowNumbers);
    rowsLayout_->addWidget(view);
    connect(view, &WindowView::playingChanged, this, &WindowControl::UpdateStatusLine);
    sonarith::Log("BuildControls");
}

void WindowControl::startSound()
{
    output_->startSound();
}

void WindowControl::doInputDevice()
{
    output_->doInputDevice();
    UpdateStatusLine();
}

void WindowControl::showStreamNotice(const QString& text)
{
    outputNotice->setText(text);
}

// Only asks: the render thread restarts the phases at its next buffer. A direct store could be
// overwritten when the buffer under way writes its state back.
void WindowControl::syncPhases()
{
    sonarith::Log("syncPhases");
    RequestPhaseReset(generator_);
}

void WindowControl::setOutputMuted(bool muted)
{
    sonarith::Log(muted ? "output muted" : "output unmuted");
    generator_.outputMuted.store(muted, std::memory_order_relaxed);
    muteAction->setIconText(muted ? tr("Muted") : tr("Mute"));
    UpdateStatusLine();
}

void WindowControl::showHelp()
{
    help_.show(this);
}

void WindowControl::menuSaveSettings()
{
    SaveSettingsFile(dialogs_, preferences_, *this, generator_);
}

void WindowControl::menuOpenSettings()
{
    OpenSettingsFile(dialogs_, preferences_, *this, generator_, *view);
    // Also after a cancelled or failed open: every channel and the sweep restart from phase 0.
    syncPhases();
}

bool WindowControl::validateMenuItem(const QAction& item) const
{
    return recording_.validateMenuItem(item);
}

void WindowControl::doRecordingFileMenu()
{
    recording_.startRecording();
}

void WindowControl::doStopRecordingFileMenu()
{
    recording_.stopRecording();
}

// Polling catches what sends no signal here: the render thread ending a one-shot and the recorded
// time growing.
void WindowControl::HalfSecTimer()
{
    UpdateStatusLine();
}

// Counts the channels ticked on with a waveform from Sine (0) to Pulse (6): ticked channels of
// types 0, 6 and 7 give 2, as 7 is Off. The type is loaded once, so both comparisons see the same
// value.
int WindowControl::ChannelsPlaying() const
{
    const ChannelRows& rows = generator_.rows;
    int playing = 0;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const WaveformType type = rows.typeIndex[channel].load(std::memory_order_relaxed);
        if (rows.enabledState[channel].load(std::memory_order_relaxed) > 0 && type >= kWaveformSine &&
            type <= kWaveformPulse)
            ++playing;
    }
    return playing;
}

void WindowControl::UpdateStatusLine()
{
    constexpr auto relaxed = std::memory_order_relaxed;
    // The pending request covers the time from the click to the next buffer, the active flag the
    // pass itself.
    const bool oneShotUnderWay = generator_.pending.oneShot.load(relaxed) ||
                                 generator_.sweepState.oneShotActive.load(relaxed) != 0;
    GeneratorStatus status;
    status.channelsPlaying = ChannelsPlaying();
    // Look keeps its own state and also gets the request count, since a pass can fit between two
    // looks: 20 to 20000 Hz at 90000 Hz per second takes about 0.22 s, under the timer's half
    // second.
    status.sweep = sweepWatch_.Look(generator_.oneShotRequests, oneShotUnderWay,
                                    generator_.sweepSettings.sweepEnabled.load(relaxed) != 0);
    status.device = outputPopup->currentText();
    status.muted = generator_.outputMuted.load(relaxed);
    if (IsRecording(recorder_)) {
        status.recordingFile = QFileInfo(QFile::decodeName(recorder_.recordPath.c_str())).fileName();
        constexpr auto kFramesPerSecond = static_cast<std::uint64_t>(sonarith::kSampleRate);
        // Whole-number division drops the part of a second: one and a half seconds' worth of bytes
        // gives 1.
        status.recordedSeconds = recorder_.recordedBytes / kRecordBytesPerFrame / kFramesPerSecond;
    }
    statusLine->setText(StatusLineText(status));
    const DeviceInfo* device = output_->SelectedDevice();
    // The uid passed on is empty when the output is muted, nothing plays, no device is selected or
    // the device has none.
    playing_.setPlaying(tr("the generator"), Sounds(status) && device ? device->uid.value_or(std::string()) : std::string());
}

void WindowControl::applicationWillTerminate()
{
    // An open recording is finished first, so the file's header holds its final lengths.
    recording_.finishAtQuit();
    WriteChannelKeys(preferences_, ChannelsToSave(generator_));
    output_->SaveSelectedDevice();
    // Comes after the channels and the device are set, so that both are included.
    preferences_.synchronize();
    sonarith::Log("applicationWillTerminate");
}

void WindowControl::closeEvent(QCloseEvent* event)
{
    // Closing the main window quits, as the Quit menu item does; a close sent while quitting
    // is only accepted.
    event->accept();
    // A close from the window system, such as the title bar's button, is spontaneous; one the
    // program sends is not. The test keeps quit from being called again while quitting closes the
    // windows.
    if (event->spontaneous())
        QCoreApplication::quit();
}
