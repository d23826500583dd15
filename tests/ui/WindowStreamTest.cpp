/*
 * Drives a window's stream object against a fake audio system, checking which device it uses and
 * what it does to gain and timers. The fixture supplies four devices and a popup; a test builds a
 * stream for one profile, lists the devices into the popup, picks an item and starts sound.
 * Results are read back from the fake's last queue and stored volumes, the captured log and the
 * run loop's timer count. Listing comes before selecting, because a popup index has meaning only
 * against the filled list.
 */
#include "ui/WindowStream.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"
#include "audio/ManualRunLoop.h"
#include "audio/StreamProfile.h"
#include "ui/InputGain.h"
#include "support/TestGainControls.h"
#include "ui/Preferences.h"
#include "ui/UserDialogs.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Output-only at position 0, input-only at 1 (with a settable volume), both at 2, none at 3.
class WindowStreamFixture : public testing::Test {
protected:
    WindowStreamFixture()
    {
        audio.devices = {
            FakeDevice{.id = 40, .name = "Speakers", .uid = "speakers", .outputBuffers = {2}},
            FakeDevice{.id = 41, .name = "Microphone", .uid = "mic", .inputBuffers = {1}, .hasInputVolume = true},
            FakeDevice{.id = 42, .name = "Interface", .uid = "interface", .inputBuffers = {2, 2}, .outputBuffers = {6}},
            FakeDevice{.id = 43, .name = "Silent", .uid = "silent"},
        };
    }

    // The stream refers to the fixture's popup, so it must go before the fixture does; the tests
    // keep it in a local. Controls passed in are declared before the stream for the same reason,
    // and null means a stream without gain controls.
    std::unique_ptr<WindowStream> Stream(const StreamProfile& profile, InputGainControls* controls = nullptr)
    {
        return std::make_unique<WindowStream>(profile, WindowStreamLines{}, services, popup, QStringLiteral("popup"),
                                              IgnoreInput, nullptr, nullptr, controls);
    }

    // Reads the popup's texts in order, so that one comparison covers content, order and count.
    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < popup.count(); ++i)
            items << popup.itemText(i);
        return items;
    }

    // Declaration order matters here: the preferences take their path from the folder, and the
    // services are built from the four members before them.
    QTemporaryDir folder;
    Preferences preferences{folder.filePath(QStringLiteral("p.conf"))};
    FakeAudioServices audio;
    ManualRunLoop runLoop;
    NativeDialogs dialogs;
    WindowServices services{preferences, dialogs, audio, runLoop};
    QComboBox popup;
};

// Popup indexes count the devices of one side, not positions in the full list. With the generator
// profile, item 1 is Interface at position 2, because the input-only Microphone at position 1 is
// skipped. Index -1 stands for no current item and must fall back to the side's first device.
TEST_F(WindowStreamFixture, PopupListsTheDevicesOfItsSideAndAPositionWithoutItemTheFirst)
{
    struct Case {
        const StreamProfile* profile;
        QStringList items;
        int selected;
        const char* device;
    } cases[] = {
        {&kGeneratorStream, {QStringLiteral("Speakers"), QStringLiteral("Interface")}, 1, "Interface"},
        {&kGeneratorStream, {QStringLiteral("Speakers"), QStringLiteral("Interface")}, -1, "Speakers"},
        {&kSpectrumStream, {QStringLiteral("Microphone"), QStringLiteral("Interface")}, 1, "Interface"},
        {&kScopeStream, {QStringLiteral("Microphone"), QStringLiteral("Interface")}, -1, "Microphone"},
    };
    for (const Case& c : cases) {
        popup.clear();
        // A leftover item proves that listing replaces the popup's content instead of appending to
        // it.
        popup.addItem(QStringLiteral("stale"));
        const auto stream = Stream(*c.profile);
        stream->ListDevices();
        EXPECT_EQ(Items(), c.items);
        popup.setCurrentIndex(c.selected);
        // Must stop the test on null, since the next lines dereference the result.
        ASSERT_TRUE(stream->SelectedDevice());
        EXPECT_EQ(stream->SelectedDevice()->name, c.device);
        CaptureStdout();
        stream->startSound();
        GetCapturedStdout();
        // The queue is opened by uid, so the started device is compared by uid and not by its
        // position or name.
        EXPECT_EQ(audio.LastQueue()->device, stream->SelectedDevice()->uid);
    }

    // An empty list leaves the popup empty and designates no device.
    audio.devices.clear();
    popup.addItem(QStringLiteral("stale"));
    const auto stream = Stream(kSpectrumStream);
    stream->ListDevices();
    EXPECT_EQ(popup.count(), 0);
    EXPECT_EQ(stream->SelectedDevice(), nullptr);
}

TEST_F(WindowStreamFixture, InputStreamAppliesTheGainAfterEveryStartAndRunsOneMeterTimer)
{
    // Slider position 700 must arrive as volume 0.7, and the log and volumes below show it on
    // channels 1 and 2 of device 42.
    TestGainControls controls{700, true};
    const auto stream = Stream(kSpectrumStream, &controls);
    stream->ListDevices();
    popup.setCurrentIndex(1);
    LogCapture log;
    CaptureStdout();
    stream->startSound();
    GetCapturedStdout();
    // The gain follows the slider, on the device the popup shows, once the stream started.
    const std::vector<std::string> lines = log.Lines();
    const std::vector<std::string> gainLines{"AudioObjectHasProperty NO making slider invisible",
                                             "AudioObjectHasProperty NO", "42 AudioObjectSetPropertyData 0",
                                             "42 AudioObjectSetPropertyData 0"};
    ASSERT_GE(lines.size(), gainLines.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), gainLines);
    // The frame count line stands directly before the four gain lines, which pins the gain to
    // after the stream's set-up.
    EXPECT_EQ(lines[lines.size() - 5], "myStruct.frameCount 11025");
    EXPECT_FLOAT_EQ(audio.volumes[std::pair(42u, 1u)], 0.7f);
    EXPECT_FLOAT_EQ(audio.volumes[std::pair(42u, 2u)], 0.7f);
    EXPECT_FALSE(controls.sliderEnabled);

    const std::size_t timers = runLoop.TimerCount(); // the meter timer and the device check
    EXPECT_EQ(timers, 2u);
    CaptureStdout();
    // The popup stands at 1, so 0, 1, 0 changes the device on every pass. It ends on the
    // Microphone, whose volume is settable, which is why the slider is enabled afterwards.
    for (const int item : {0, 1, 0}) {
        popup.setCurrentIndex(item);
        stream->doInputDevice();
    }
    GetCapturedStdout();
    EXPECT_EQ(runLoop.TimerCount(), timers); // one meter timer however often the stream restarts
    EXPECT_TRUE(controls.sliderEnabled);     // the microphone's volume can be set

    // The meter shows the left peak of the running queue, and 0 when the reading fails.
    audio.LastQueue()->levels = std::vector<ChannelLevel>{{0.3f, 0.75f}, {0.2f, 0.5f}};
    // The four level values differ, so 0.75 can only come from the second value of the first
    // channel. The time limit keeps a timer that never fires from hanging the test.
    runLoop.RunUntil([&] { return controls.ticks >= 3; }, std::chrono::seconds(5));
    EXPECT_EQ(controls.lastLevel, 0.75f);
    audio.LastQueue()->levels.reset();
    // Counted after the levels are reset, so the wait below ends on a tick that already met the
    // failing reading.
    const int ticks = controls.ticks;
    runLoop.RunUntil([&] { return controls.ticks > ticks; }, std::chrono::seconds(5));
    EXPECT_EQ(controls.lastLevel, 0.0f);
}

// No item is chosen here, so the Microphone, id 41, is used; it has one input channel, hence the
// single volume checked. Gain is applied although nothing is metered.
TEST_F(WindowStreamFixture, StreamWithoutMeteringHasNoMeterTimer)
{
    TestGainControls controls{700, true};
    const auto stream = Stream(kScopeStream, &controls);
    stream->ListDevices();
    CaptureStdout();
    stream->startSound();
    GetCapturedStdout();
    EXPECT_EQ(runLoop.TimerCount(), 1u); // the device check only
    EXPECT_FLOAT_EQ(audio.volumes[std::pair(41u, 1u)], 0.7f);
}

} // namespace
