/*
 * Tests InputGain against a fake audio service and plain-value controls. The fake keeps the
 * volumes by device and channel, and the log shows which calls were made and in what order. Slider
 * positions from 0 to 1000 stand for volumes from 0 to 1. The last test needs no device: it covers
 * how slider values are read from and written to the preferences.
 */
#include "ui/InputGain.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"
#include "support/TestGainControls.h"
#include "ui/Preferences.h"

namespace {

// The window's selected input device, 31.
class GainFixture : public testing::Test {
protected:
    GainFixture()
    {
        services.devices = {FakeDevice{.id = 30, .name = "Out", .uid = "out", .outputBuffers = {2}},
                            FakeDevice{.id = 31, .name = "In", .uid = "in", .inputBuffers = {2}, .hasInputVolume = true}};
    }
    FakeAudioServices services;
    // Starts disabled, so that finding it enabled later proves the call did it.
    TestGainControls controls{1000, false};
    // Declared last, so the services and controls passed to it are built before it and destroyed
    // after it.
    InputGain gain{services, [] { return AudioDeviceID(31); }, controls};
};

TEST_F(GainFixture, SliderValueBecomesTheVolumeOfBothChannels)
{
    // The services last through all the cases, so 0 comes after 1000: a write that failed to
    // happen would still show the 1.0 from before.
    struct Case {
        double slider;
        float volume;
    } cases[] = {{1000, 1.0f}, {0, 0.0f}, {700, 0.7f}};
    for (const Case& c : cases) {
        // A new capture for each case, so Lines() holds that case's calls alone: one property
        // check, then one write per channel.
        LogCapture log;
        controls.sliderValue = c.slider;
        gain.setSoundInputVolume("sender", c.slider);
        EXPECT_EQ(services.volumes[std::pair(31u, 1u)], c.volume);
        EXPECT_EQ(services.volumes[std::pair(31u, 2u)], c.volume);
        char sliderLine[64], senderLine[64];
        std::snprintf(sliderLine, sizeof sliderLine, "soundInputVolume2 slider = %g", c.slider);
        std::snprintf(senderLine, sizeof senderLine, "sender sender = %g", c.slider);
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"AudioObjectHasProperty YES",
                                                          "31 AudioObjectSetPropertyData 0",
                                                          "31 AudioObjectSetPropertyData 0",
                                                          sliderLine, senderLine}));
    }
}

TEST_F(GainFixture, SliderIsEnabledOnlyWhereTheVolumeCanBeSet)
{
    LogCapture log;
    gain.SetInputGainSliderVisibility();
    EXPECT_TRUE(controls.sliderEnabled);
    // Changed on the same device between two calls, which shows that the property is asked for
    // each time and not remembered.
    services.devices[1].hasInputVolume = false;
    gain.SetInputGainSliderVisibility();
    EXPECT_FALSE(controls.sliderEnabled);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"AudioObjectHasProperty YES making slider visible",
                                                      "AudioObjectHasProperty NO making slider invisible"}));
    // Both channels are still written to.
    gain.SetInputGain(0.5f);
    EXPECT_EQ(services.volumes[std::pair(31u, 2u)], 0.5f);
}

// Truncation goes towards zero: 699.9 gives 699, and -3.7 gives -3 where rounding down would give
// -4. NaN and 1e300 have no int value, and converting them directly is undefined in C++, so the
// expected results are 0 and the largest int.
TEST(InputGainPreferences, StoredSliderValueIsTruncatedAndSavedAsADouble)
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("p.conf")));
    const QString spectrum = QStringLiteral("SPECTRUM_soundInputVolume");
    const QString waterfall = QStringLiteral("soundInputVolume");
    const QString scope = QStringLiteral("SCOPE_soundInputVolume");
    EXPECT_EQ(InputGain::LoadGainSliderValue(preferences, spectrum), 0); // never written
    preferences.setDouble(spectrum, 699.9);
    preferences.setDouble(waterfall, -3.7);
    preferences.setDouble(scope, std::nan(""));
    EXPECT_EQ(InputGain::LoadGainSliderValue(preferences, spectrum), 699);
    EXPECT_EQ(InputGain::LoadGainSliderValue(preferences, waterfall), -3);
    EXPECT_EQ(InputGain::LoadGainSliderValue(preferences, scope), 0);
    preferences.setDouble(scope, 1e300);
    EXPECT_EQ(InputGain::LoadGainSliderValue(preferences, scope), std::numeric_limits<int>::max());

    InputGain::SaveGainSliderValue(preferences, waterfall, 700);
    EXPECT_EQ(preferences.doubleForKey(waterfall), 700.0);
}

} // namespace
