#include "generator/WindowControl.h"

#include "ui/ControlTag.h"
#include "ui/FieldValue.h"
#include "ui/FileChoice.h"
#include "ui/HelpDocument.h"
#include "ui/LevelSlider.h"
#include "ui/NumberField.h"
#include "base/Log.h"
#include "ui/Preferences.h"
#include "ui/UserDialogs.h"
#include "ui/WindowFrame.h"
#include "ui/WindowStream.h"
#include "ui/SaveFile.h"
#include "audio/StreamProfile.h"
#include "generator/OutputStreamLines.h"
#include "generator/ChannelPreferences.h"
#include "generator/Generator.h"
#include "generator/GeneratorRowLayout.h"
#include "generator/RenderCycle.h"
#include "generator/SettingsFile.h"
#include "generator/WindowView.h"
#include "recorder/Recorder.h"
#include "base/AudioFormat.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kHalfSecondMilliseconds = 500;
constexpr int kStatusLineIndent = 6;

QString ChannelKey(const char* name, int channel)
{
    return QStringLiteral("%1%2").arg(QLatin1String(name)).arg(channel);
}

QString RowText(double value)
{
    return QString::asprintf("%-8.2f", value);
}

QString PercentText(double level)
{
    return QString::number(LevelPercent(level));
}

// Recordings start in the Music folder, settings files in the home folder, each then in the
// folder last used for it.
FileKind RecordingFiles()
{
    return {QStringLiteral("recordingFolder"), QStandardPaths::MusicLocation,
            WindowControl::tr("WAV audio (*.wav *.WAV)"), QStringLiteral("wav")};
}

FileKind SettingsFiles()
{
    return {QStringLiteral("settingsFolder"), QStandardPaths::HomeLocation,
            WindowControl::tr("Generator settings (*.%1);;All files (*)").arg(QLatin1String(kSettingsFileSuffix)),
            QLatin1String(kSettingsFileSuffix)};
}

// The popup item for a stored waveform: the nearest one, so a value beyond Off shows Off.
int WaveformItem(std::int64_t genType)
{
    return int(std::clamp<std::int64_t>(genType, kWaveformSine, kWaveformOff));
}

} // namespace

WindowControl::WindowControl(const GeneratorWindowServices& services)
    : preferences_(services.services.preferences),
      dialogs_(services.services.dialogs),
      generator_(services.generator),
      recorder_(services.recorder),
      help_(services.help),
      writeFirstRunDefaults_(services.writeFirstRunDefaults)
{
    setWindowTitle(tr("Sonarith Generator"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* rowsLayout = new QHBoxLayout;
    rowsLayout->setSpacing(0);
    rowNumbers = new RowNumbers(central);
    view = new WindowView(central);
    rowsLayout->addWidget(rowNumbers);
    rowsLayout->addWidget(view);
    layout->addLayout(rowsLayout);

    labelEnabled = new QLabel(tr("On"), view);
    labelType = new QLabel(tr("Waveform"), view);
    labelFreq = new QLabel(tr("Frequency (Hz)"), view);
    labelPhase = new QLabel(tr("Phase (°)"), view);
    labelLeft = new QLabel(tr("Left level (%)"), view);
    labelRight = new QLabel(tr("Right level (%)"), view);
    labelLeftDbfs = new QLabel(tr("Left dBFS"), view);
    labelRightDbfs = new QLabel(tr("Right dBFS"), view);

    auto* bottom = new QHBoxLayout;
    auto* outputLabel = new QLabel(tr("&Output:"), central);
    outputPopup = new QComboBox(central);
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

    output_ = std::make_unique<WindowStream>(kGeneratorStream, WindowStreamLines{kGeneratorStartLines},
                                             services.services, *outputPopup,
                                             QStringLiteral("MAIN_outputPopup"), RenderOutputBuffer, &generator_,
                                             [this](const QString& text) { showStreamNotice(text); });

    connect(syncPhasesButton, &QPushButton::clicked, this, &WindowControl::syncPhases);
    connect(outputPopup, &QComboBox::activated, this, &WindowControl::doInputDevice);
    connect(muteAction, &QAction::toggled, this, &WindowControl::setOutputMuted);
}

WindowControl::~WindowControl() = default;

void WindowControl::awakeFromNib()
{
    LoadChannels();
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

void WindowControl::LoadChannels()
{
    StoredChannelList stored;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        StoredChannel& entry = stored[channel];
        entry.freq = preferences_.floatForKey(ChannelKey("Freq", channel));
        entry.phase = preferences_.floatForKey(ChannelKey("Phase", channel));
        entry.volL = preferences_.floatForKey(ChannelKey("VolL", channel));
        entry.volR = preferences_.floatForKey(ChannelKey("VolR", channel));
        entry.genType = preferences_.integerForKey(ChannelKey("GenType", channel));
        entry.enabled = preferences_.integerForKey(ChannelKey("Enabled", channel));
    }
    const bool firstRun = LoadStoredChannels(generator_, stored);
    // Notices, not modal boxes: the window shows, and quitting works, while they are up.
    if (const UnreadablePreferences& unreadable = preferences_.unreadable(); unreadable.found)
        dialogs_.showNotice(this, tr("Settings Could Not Be Read"),
                            (unreadable.keptAs.isEmpty()
                                 ? tr("Sonarith could not read its preferences file “%1”, nor move it aside (%2); "
                                      "it starts with its first-run settings and will write them over that file.")
                                       .arg(preferences_.path(), unreadable.moveError)
                                 : tr("Sonarith could not read its preferences file “%1”; it starts with its "
                                      "first-run settings. The file is kept as “%2”.")
                                       .arg(preferences_.path(), unreadable.keptAs)));
    if (firstRun && !writeFirstRunDefaults_(preferences_))
        dialogs_.showNotice(this, tr("Settings Will Not Be Kept"),
                            tr("Sonarith cannot write its preferences to “%1”; what you set in this session "
                               "will be lost when it quits.")
                                .arg(preferences_.path()));
}

void WindowControl::BuildControls()
{
    const GeneratorBank& bank = generator_.bank;
    for (int channel = 0; channel < kChannelCount; ++channel)
        sonarith::Log("%d %d %d %g %g %g %g", channel, bank.enabled[channel].load(), bank.genType[channel].load(),
            bank.freq[channel].load(), bank.phase[channel].load(), bank.volL[channel].load(),
            bank.volR[channel].load());
    for (int channel = 0; channel < kChannelCount; ++channel)
        BuildRow(channel);

    labelEnabled->move(rowlayout::kEnabledX, rowlayout::kHeadingY);
    labelType->move(rowlayout::kTypeX, rowlayout::kHeadingY);
    labelFreq->move(rowlayout::kFreqX, rowlayout::kHeadingY);
    labelPhase->move(rowlayout::kPhaseX, rowlayout::kHeadingY);
    labelLeft->move(rowlayout::kLeftX, rowlayout::kHeadingY);
    labelRight->move(rowlayout::kRightX, rowlayout::kHeadingY);
    // Over their columns, right-aligned as the numbers are.
    for (auto [heading, frame] : {std::pair{labelLeftDbfs, rowlayout::VolLDbfsFrame(rowlayout::kHeadingY)},
                                  std::pair{labelRightDbfs, rowlayout::VolRDbfsFrame(rowlayout::kHeadingY)}}) {
        heading->setGeometry(frame.x(), frame.y(), frame.width(), heading->sizeHint().height());
        heading->setAlignment(Qt::AlignRight);
    }
    sonarith::Log("BuildControls");
}

void WindowControl::BuildRow(int channel)
{
    using namespace rowlayout;
    GeneratorBank& bank = generator_.bank;
    ChannelRows& rows = generator_.rows;
    const int y = RowY(channel);

    // From here on every change of a control reaches its row; the row also gets the value the
    // control starts with.
    auto* enabled = new QCheckBox(view);
    enabled->setGeometry(EnabledFrame(y));
    SetTag(*enabled, kEnabledTag + channel);
    connect(enabled, &QCheckBox::stateChanged, this, [this, &rows, channel](int state) {
        rows.enabledState[channel].store(state == Qt::Checked ? 1 : 0, std::memory_order_relaxed);
        UpdateStatusLine();
    });
    enabled->setChecked(bank.enabled[channel].load() > 0);
    rows.enabledState[channel].store(enabled->isChecked() ? 1 : 0, std::memory_order_relaxed);
    enabledButtons[channel] = enabled;

    auto* type = new QComboBox(view);
    type->setGeometry(TypeFrame(y));
    SetTag(*type, kTypeTag + channel);
    for (const char* title : kWaveformTitles)
        type->addItem(tr(title));
    connect(type, &QComboBox::currentIndexChanged, this, [this, &rows, channel](int index) {
        rows.typeIndex[channel].store(index, std::memory_order_relaxed);
        UpdateStatusLine();
    });
    type->setCurrentIndex(WaveformItem(bank.genType[channel].load()));
    rows.typeIndex[channel].store(type->currentIndex(), std::memory_order_relaxed);
    typePopups[channel] = type;

    auto* freq = new QLineEdit(view);
    freq->setGeometry(FreqFrame(y));
    SetTag(*freq, kFreqTag + channel);
    MakeNumberField(*freq);
    connect(freq, &QLineEdit::textChanged, this, [&rows, channel](const QString& text) {
        rows.freqValue[channel].store(FieldDoubleValue(text), std::memory_order_relaxed);
    });
    freq->setText(RowText(bank.freq[channel].load()));
    freqFields[channel] = freq;

    auto* phase = new QLineEdit(view);
    phase->setGeometry(PhaseFrame(y));
    SetTag(*phase, kPhaseTag + channel);
    MakeNumberField(*phase);
    connect(phase, &QLineEdit::textChanged, this, [&rows, channel](const QString& text) {
        rows.phaseValue[channel].store(FieldDoubleValue(text), std::memory_order_relaxed);
    });
    phase->setText(RowText(bank.phase[channel].load()));
    phaseFields[channel] = phase;

    const auto makeLevel = [this](QRect sliderFrame, QRect textFrame, QRect dbfsFrame, int tag, double level,
                                  QSlider*& slider, QLabel*& text, QLabel*& dbfs) {
        slider = new QSlider(view);
        MakeLevelSlider(*slider);
        slider->setGeometry(sliderFrame);
        SetTag(*slider, tag);
        SetSliderLevel(*slider, level);
        connect(slider, &QSlider::valueChanged, this, [this, slider] { volSliderEvent(*slider); });
        text = new QLabel(view);
        text->setGeometry(textFrame);
        dbfs = new QLabel(view);
        dbfs->setGeometry(dbfsFrame);
        dbfs->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    };
    makeLevel(VolLSliderFrame(y), VolLTextFrame(y), VolLDbfsFrame(y), kVolLTag + channel, bank.volL[channel].load(),
              volLSliders[channel], volLTexts[channel], volLDbfsTexts[channel]);
    makeLevel(VolRSliderFrame(y), VolRTextFrame(y), VolRDbfsFrame(y), kVolRTag + channel, bank.volR[channel].load(),
              volRSliders[channel], volRTexts[channel], volRDbfsTexts[channel]);
    ShowLevels(channel, bank.volL[channel].load(), bank.volR[channel].load());
}

void WindowControl::ShowLevels(int channel, double left, double right)
{
    volLTexts[channel]->setText(PercentText(left));
    volLDbfsTexts[channel]->setText(LevelDbfsText(left));
    volRTexts[channel]->setText(PercentText(right));
    volRDbfsTexts[channel]->setText(LevelDbfsText(right));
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

void WindowControl::volSliderEvent(QSlider& sender)
{
    const int tag = Tag(sender);
    sonarith::Log("volSliderEvent %d", tag);
    const double level = SliderLevel(sender);
    const int channel = tag % 100;
    if (channel >= kChannelCount)
        return;
    GeneratorBank& bank = generator_.bank;
    if (tag - channel == rowlayout::kVolLTag)
        bank.volL[channel].store(level);
    else if (tag - channel == rowlayout::kVolRTag)
        bank.volR[channel].store(level);
    else
        return;
    ShowLevels(channel, bank.volL[channel].load(), bank.volR[channel].load());
}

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
    const SettingsImage image = EncodeSettingsImage(ChannelsToSave(generator_));
    const QString path = AskFileToSave(dialogs_, preferences_, this, tr("Settings file to save"), SettingsFiles());
    if (path.isEmpty())
        return;
    SaveFileOrTellUser(dialogs_, this, path,
                       QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())),
                       tr("Settings Not Saved"));
}

void WindowControl::menuOpenSettings()
{
    const QString path = AskFileToOpen(dialogs_, preferences_, this, tr("Settings file to open"), SettingsFiles());
    if (!path.isEmpty()) {
        sonarith::Log("%s", qUtf8Printable(path));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            // The channels stay as they are rather than becoming the zeros of an empty image.
            sonarith::Log("cannot read the settings file %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
            dialogs_.showError(this, tr("Settings Not Opened"),
                               tr("“%1” could not be read: %2.").arg(path, file.errorString()));
        } else {
            const QByteArray contents = file.readAll();
            sonarith::Log("%d", int(contents.size()));
            const ChannelSettingsList channels = DecodeSettingsImage(
                std::as_bytes(std::span(contents.constData(), std::size_t(contents.size()))));
            for (int channel = 0; channel < kChannelCount; ++channel)
                ShowOpenedChannel(channel, channels[channel]);
            ApplyChannelSettings(generator_, channels);
        }
    }
    // Also after a cancelled or failed open: every channel and the sweep restart from phase 0.
    syncPhases();
}

void WindowControl::ShowOpenedChannel(int channel, const ChannelSettings& settings)
{
    const auto& [freq, phase, volL, volR, genType, enabled] = settings;
    freqFields[channel]->setText(ShortestExactText(freq));
    phaseFields[channel]->setText(ShortestExactText(phase));
    {
        // The bank takes the opened levels as they are; the sliders only show them.
        const QSignalBlocker blockLeft(volLSliders[channel]);
        const QSignalBlocker blockRight(volRSliders[channel]);
        SetSliderLevel(*volLSliders[channel], volL);
        SetSliderLevel(*volRSliders[channel], volR);
    }
    typePopups[channel]->setCurrentIndex(WaveformItem(genType));
    enabledButtons[channel]->setChecked(enabled > 0);
    ShowLevels(channel, volL, volR);
}

bool WindowControl::validateMenuItem(const QAction& item) const
{
    switch (Tag(item)) {
    case kStartRecordingTag:
        return !IsRecording(recorder_);
    case kStopRecordingTag:
        return IsRecording(recorder_);
    default:
        return true;
    }
}

void WindowControl::doRecordingFileMenu()
{
    if (IsRecording(recorder_))
        return;
    const QString path =
        AskFileToSave(dialogs_, preferences_, this, tr("Choose file to save recording to"), RecordingFiles());
    if (path.isEmpty())
        return;
    const RecorderStatus status = OpenRecording(recorder_, QFile::encodeName(path).toStdString());
    if (!status.ok())
        ReportRecorderError(status.error);
    emit recordingStateChanged();
    UpdateStatusLine();
}

void WindowControl::doStopRecordingFileMenu()
{
    if (!IsRecording(recorder_))
        return;
    const RecorderStatus status = FinishRecording(recorder_);
    if (!status.ok())
        ReportRecorderError(status.error);
    emit recordingStateChanged();
    UpdateStatusLine();
}

void WindowControl::HalfSecTimer()
{
    if (IsRecording(recorder_)) {
        const RecorderStatus status = FlushRecording(recorder_);
        if (!status.ok()) {
            ReportRecorderError(status.error);
            emit recordingStateChanged();
        }
    }
    UpdateStatusLine();
}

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
    const bool oneShotUnderWay = generator_.pending.oneShot.load(relaxed) ||
                                 generator_.sweepState.oneShotActive.load(relaxed) != 0;
    GeneratorStatus status;
    status.channelsPlaying = ChannelsPlaying();
    status.sweep = sweepWatch_.Look(generator_.oneShotRequests, oneShotUnderWay,
                                    generator_.sweepSettings.sweepEnabled.load(relaxed) != 0);
    status.device = outputPopup->currentText();
    status.muted = generator_.outputMuted.load(relaxed);
    if (IsRecording(recorder_)) {
        status.recordingFile = QFileInfo(QFile::decodeName(recorder_.recordPath.c_str())).fileName();
        constexpr auto kFramesPerSecond = static_cast<std::uint64_t>(sonarith::kSampleRate);
        status.recordedSeconds = recorder_.recordedBytes / kRecordBytesPerFrame / kFramesPerSecond;
    }
    statusLine->setText(StatusLineText(status));
}

void WindowControl::ReportRecorderError(const std::string& error)
{
    sonarith::Log("%s", error.c_str());
    dialogs_.showError(this, tr("Recording Failed"), QString::fromStdString(error));
}

void WindowControl::applicationWillTerminate()
{
    // An open recording is finished first, so the file's header holds its final lengths.
    if (IsRecording(recorder_)) {
        const RecorderStatus status = FinishRecording(recorder_);
        if (!status.ok())
            sonarith::Log("%s", status.error.c_str());
    }
    const ChannelSettingsList channels = ChannelsToSave(generator_);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const ChannelSettings& settings = channels[channel];
        preferences_.setFloat(ChannelKey("Freq", channel), StoredFloat(settings.freq));
        preferences_.setFloat(ChannelKey("Phase", channel), StoredFloat(settings.phase));
        preferences_.setFloat(ChannelKey("VolL", channel), StoredFloat(settings.volL));
        preferences_.setFloat(ChannelKey("VolR", channel), StoredFloat(settings.volR));
        preferences_.setInteger(ChannelKey("GenType", channel), settings.genType);
        preferences_.setInteger(ChannelKey("Enabled", channel), settings.enabled);
    }
    output_->SaveSelectedDevice();
    preferences_.synchronize();
    sonarith::Log("applicationWillTerminate");
}

void WindowControl::closeEvent(QCloseEvent* event)
{
    // Closing the main window quits, as the Quit menu item does; a close sent while quitting
    // is only accepted.
    event->accept();
    if (event->spontaneous())
        QCoreApplication::quit();
}
