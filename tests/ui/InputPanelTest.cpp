#include "ui/InputPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

#include "audio/AudioStream.h"
#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"
#include "support/SoundServer.h"
#include "audio/ManualRunLoop.h"
#include "audio/StreamProfile.h"
#include "audio/SystemAudioServices.h"
#include "support/TestGainControls.h"
#include "ui/Preferences.h"
#include "ui/UserDialogs.h"

namespace {

// The spectrum window's panel on the test double: an output-only device first, then two
// inputs, the second without a settable volume.
class InputPanelFixture : public testing::Test {
protected:
    // With the output first, an input's place in the popup differs from its place in this list:
    // popup index 0 is device 41.
    InputPanelFixture()
    {
        audio.devices = {
            FakeDevice{.id = 40, .name = "Out", .uid = "out", .outputBuffers = {2}},
            FakeDevice{.id = 41, .name = "Card", .uid = "card", .inputBuffers = {2}, .hasInputVolume = true},
            FakeDevice{.id = 42, .name = "Monitor", .uid = "monitor", .inputBuffers = {2}},
        };
    }

    QString StorePath() const { return folder.filePath(QStringLiteral("p.conf")); }

    void Store(const char* key, double value)
    {
        // The temporary QSettings writes its file when it is destroyed, at the end of this
        // statement, so a Wake that follows reads the new value.
        QSettings(StorePath(), QSettings::IniFormat).setValue(QLatin1String(key), value);
    }

    // The panel as a window wakes it: bound, slider loaded, devices listed, stream started.
    InputPanel& Wake()
    {
        preferences = std::make_unique<Preferences>(StorePath());
        panel = std::make_unique<InputPanel>();
        panel->attach(kSpectrumStream, {}, WindowServices{*preferences, dialogs, audio, runLoop},
                      QStringLiteral("inputPopup"), QStringLiteral("SPECTRUM_soundInputVolume"), IgnoreInput, nullptr);
        panel->LoadGainSliderValue();
        panel->stream().ListDevices();
        panel->stream().startSound();
        return *panel;
    }

    // The waterfall's and the scope's panels, woken the same way on the stored keys.
    void WakeWaterfallAndScope(InputPanel& waterfall, InputPanel& scope)
    {
        preferences = std::make_unique<Preferences>(StorePath());
        const WindowServices services{*preferences, dialogs, audio, runLoop};
        waterfall.attach(kWaterfallStream, {}, services, QStringLiteral("WATERFALL_inputPopup"),
                         QStringLiteral("soundInputVolume"), IgnoreInput, nullptr);
        scope.attach(kScopeStream, {}, services, QStringLiteral("inputPopup"),
                     QStringLiteral("SCOPE_soundInputVolume"), IgnoreInput, nullptr);
        for (InputPanel* panel : {&waterfall, &scope}) {
            panel->LoadGainSliderValue();
            panel->stream().ListDevices();
            panel->stream().startSound();
        }
    }

    // Members are destroyed in reverse order, so the panel goes before the services, run loop and
    // preferences it was attached to. Keep it last.
    QTemporaryDir folder;
    FakeAudioServices audio;
    ManualRunLoop runLoop;
    NativeDialogs dialogs;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<InputPanel> panel;
};

TEST_F(InputPanelFixture, WakesOnTheStoredInputWithTheStoredGain)
{
    struct Case {
        double storedPopup;
        const char* device;
        double storedGain;
        int slider;
        bool sliderEnabled;
    } cases[] = {
        {0, "card", 700.9, 700, true},
        {1, "monitor", 250, 1000, false}, // no volume to set: its samples pass at full volume
        {7, "card", 0, 0, true}, // a device gone since the last run: the first input
    };
    for (const Case& c : cases) {
        Store("inputPopup", c.storedPopup);
        Store("SPECTRUM_soundInputVolume", c.storedGain);
        InputPanel& shown = Wake();
        EXPECT_EQ(shown.inputPopup->count(), 2);
        ASSERT_TRUE(audio.LastQueue());
        EXPECT_EQ(audio.LastQueue()->device, c.device);
        EXPECT_EQ(shown.soundInputVolume2->value(), c.slider);
        EXPECT_EQ(shown.soundInputVolume2->isEnabled(), c.sliderEnabled);
        const AudioDeviceID id = std::string(c.device) == "card" ? 41 : 42;
        EXPECT_EQ(audio.volumes[std::pair(id, 1u)], float(int(c.storedGain) * 0.001));
    }
}

TEST_F(InputPanelFixture, ControlsActOnTheSelectedDeviceAndAreSaved)
{
    InputPanel& shown = Wake();
    QSignalSpy ticks(&shown, &InputPanel::meterTick);

    shown.soundInputVolume2->setValue(500);
    EXPECT_EQ(audio.volumes[std::pair(41u, 2u)], 0.5f);

    audio.LastQueue()->levels = std::vector<ChannelLevel>{{0.1f, 0.25f}};
    runLoop.RunFor(std::chrono::milliseconds(120));
    EXPECT_GE(ticks.count(), 1);
    EXPECT_EQ(shown.volumeLevel->value(), 250);

    const int created = audio.queuesCreated;
    const std::size_t timers = runLoop.TimerCount(); // the meter timer and the device check
    shown.inputPopup->setCurrentIndex(1);
    shown.doInputDevice();
    EXPECT_EQ(audio.queuesCreated, created + 1);
    EXPECT_EQ(audio.LastQueue()->device, "monitor");
    EXPECT_EQ(runLoop.TimerCount(), timers); // one meter timer however often the stream restarts

    shown.stream().SaveSelectedDevice();
    shown.SaveGainSliderValue();
    ASSERT_TRUE(preferences->synchronize());
    const QSettings stored(StorePath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("inputPopup")).toString(), QStringLiteral("1"));
    EXPECT_EQ(stored.value(QStringLiteral("SPECTRUM_soundInputVolume")).toString(), QStringLiteral("500"));
}

TEST_F(InputPanelFixture, WithoutAStoredGainTheSliderShowsTheDevicesVolumeAndLeavesItAlone)
{
    audio.volumes = {{{41u, 1u}, 0.6f}, {{41u, 2u}, 0.6f}};
    LogCapture log;
    InputPanel& shown = Wake();
    EXPECT_EQ(shown.soundInputVolume2->value(), 600);
    EXPECT_EQ(audio.volumes[std::pair(41u, 1u)], 0.6f);
    EXPECT_EQ(audio.volumes[std::pair(41u, 2u)], 0.6f);
    EXPECT_FALSE(log.ContainsPart("AudioObjectSetPropertyData"));

    // Once moved, the slider is the window's gain, applied at every start as a stored one is.
    shown.soundInputVolume2->setValue(300);
    EXPECT_EQ(audio.volumes[std::pair(41u, 1u)], 0.3f);
    shown.inputPopup->setCurrentIndex(1);
    shown.doInputDevice();
    EXPECT_EQ(audio.volumes[std::pair(42u, 1u)], 0.3f);
}

// The waterfall's gain of 700 and the scope's of 0 on one device: one device has one volume,
// and every window on it shows it, whoever moved it last.
TEST_F(InputPanelFixture, EveryWindowOnADeviceShowsItsVolumeAndMovesWithIt)
{
    Store("soundInputVolume", 700);
    Store("SCOPE_soundInputVolume", 0);
    InputPanel waterfall, scope;
    WakeWaterfallAndScope(waterfall, scope);
    const auto pause = std::chrono::milliseconds(600); // longer than the streams' device check
    runLoop.RunFor(pause);
    EXPECT_EQ(audio.volumes[std::pair(41u, 1u)], 0.0f);
    EXPECT_EQ(waterfall.soundInputVolume2->value(), 0);
    EXPECT_EQ(scope.soundInputVolume2->value(), 0);

    waterfall.soundInputVolume2->setValue(450);
    runLoop.RunFor(pause);
    EXPECT_EQ(scope.soundInputVolume2->value(), 450);

    // Moved by another program, as the server reports it.
    audio.volumes[std::pair(41u, 1u)] = 0.25f;
    runLoop.RunFor(pause);
    EXPECT_EQ(waterfall.soundInputVolume2->value(), 250);
    EXPECT_EQ(scope.soundInputVolume2->value(), 250);
}

// A device with no volume to set passes its samples unchanged: every window's slider shows
// full volume on it, and stores only the gain that is its own.
TEST_F(InputPanelFixture, OnADeviceWithNoVolumeEveryWindowShowsFullVolumeAndKeepsItsOwnGain)
{
    Store("inputPopup", 1);            // the monitor, which has no volume
    Store("WATERFALL_inputPopup", 1);
    Store("soundInputVolume", 640);    // the waterfall's own gain; the scope has none
    InputPanel waterfall, scope;
    WakeWaterfallAndScope(waterfall, scope);
    for (InputPanel* panel : {&waterfall, &scope}) {
        EXPECT_EQ(panel->stream().SelectedDevice()->deviceID, 42u);
        EXPECT_FALSE(panel->soundInputVolume2->isEnabled());
        EXPECT_EQ(panel->soundInputVolume2->value(), 1000);
        panel->SaveGainSliderValue();
    }
    ASSERT_TRUE(preferences->synchronize());
    const QSettings stored(StorePath(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("soundInputVolume")).toString(), QStringLiteral("640"));
    EXPECT_FALSE(stored.contains(QStringLiteral("SCOPE_soundInputVolume")));

    // On a device with a volume, the waterfall's gain is in force again.
    waterfall.inputPopup->setCurrentIndex(0);
    waterfall.doInputDevice();
    EXPECT_EQ(audio.volumes[std::pair(41u, 1u)], 0.64f);
    EXPECT_EQ(waterfall.soundInputVolume2->value(), 640);
}

// The count is atomic, so the callback may run on another thread than the one that polls it.
void CountInput(void* context, const StreamRecord&, AudioQueue& queue, AudioQueueBuffer& buffer)
{
    static_cast<std::atomic<int>*>(context)->fetch_add(1);
    queue.Enqueue(buffer);
}

// Every analyser window's panel, on a private sound server that goes away and comes back:
// the panel says so, and listens to the same monitor again.
TEST(InputPanelOnAServer, TellsOfALostInputAndListensToItAgainWhenTheServerIsBack)
{
    constexpr auto kPatience = std::chrono::seconds(20);
    PrivateServer server;
    ASSERT_TRUE(server.Start()) << "could not start a private sound server";
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("p.conf")));
    SystemAudioServices audio(AudioMode::Auto, server.Address());
    ManualRunLoop runLoop;
    NativeDialogs dialogs;
    std::atomic<int> buffers{0};
    InputPanel panel;
    panel.attach(kScopeStream, {}, WindowServices{preferences, dialogs, audio, runLoop}, QStringLiteral("inputPopup"),
                 QStringLiteral("SCOPE_soundInputVolume"), CountInput, &buffers);
    panel.stream().ListDevices();
    panel.stream().startSound();
    // Both come once the server has answered, at once here.
    ASSERT_TRUE(runLoop.RunUntil([&] { return buffers >= 1; }, kPatience));
    EXPECT_EQ(panel.inputPopup->currentText(), QStringLiteral("Monitor of Null Output"));
    EXPECT_TRUE(panel.deviceNotice->isHidden());

    server.Kill();
    ASSERT_TRUE(runLoop.RunUntil([&] { return !panel.deviceNotice->isHidden(); }, kPatience));
    EXPECT_EQ(panel.deviceNotice->text(),
              QStringLiteral("The input device “Monitor of Null Output” is gone: the sound server went away. "
                             "Sonarith listens to it again as soon as it is back."));

    ASSERT_TRUE(server.Start());
    const QString back = QStringLiteral("The input device “Monitor of Null Output” is back.");
    ASSERT_TRUE(runLoop.RunUntil([&] { return panel.deviceNotice->text() == back; }, kPatience));
    EXPECT_EQ(panel.inputPopup->currentText(), QStringLiteral("Monitor of Null Output"));
    const int before = buffers;
    EXPECT_TRUE(runLoop.RunUntil([&] { return buffers >= before + 2; }, kPatience)) << "the monitor is heard again";
    // The notice that it is back goes after a while.
    EXPECT_TRUE(runLoop.RunUntil([&] { return panel.deviceNotice->isHidden(); }, kPatience));
}

} // namespace
