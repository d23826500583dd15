/*
 * Checks how InputGain turns a slider position into device volumes, when it enables the slider and
 * how it loads and saves the position. The fixture lists two fake devices in a catalogue and a
 * popup, so that a call on gain goes through the selected popup item to device 31. The tests read
 * the outcome from the services' volume map, the controls and the captured log.
 */
#include "audio/InputGain.h"

#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"
#include "audio/AudioDeviceCatalogue.h"
#include "audio/AudioStatusCodes.h"
#include "audio/PreferenceStore.h"
#include "audio/StreamProfile.h"

namespace {

class MapPreferences final : public PreferenceStore {
public:
    double doubleForKey(const std::string& key) const override
    {
        // Looks up with find, as operator[] would insert the key and is not const; an absent key
        // reads as 0.
        const auto found = values.find(key);
        return found == values.end() ? 0.0 : found->second;
    }
    void setDouble(const std::string& key, double value) override { values[key] = value; }
    std::map<std::string, double> values;
};

// An output-only device at position 0 and the input device at position 1.
class GainFixture : public testing::Test {
protected:
    GainFixture()
    {
        services.devices = {FakeDevice{.id = 30, .name = "Out", .uid = "out", .outputBuffers = {2}},
                            FakeDevice{.id = 31, .name = "In", .uid = "in", .inputBuffers = {2}, .hasInputVolume = true}};
        // The popup is filled from the catalogue, so the catalogue comes first. With inputs alone
        // in the popup, item 0, selected by default, stands for catalogue position 1.
        GetSoundDevices(services, kSpectrumStream, catalogue);
        SetSoundDevices(catalogue, kSpectrumStream, popup);
    }
    FakeAudioServices services;
    AudioDeviceCatalogue catalogue;
    TestPopup popup;
    TestGainControls controls;
    // Declared last, because members are built in order and this one is constructed from the four
    // above.
    InputGain gain{services, catalogue, popup, controls};
};

TEST_F(GainFixture, SliderValueBecomesTheVolumeOfBothChannels)
{
    struct Case {
        double slider;
        float volume;
    } cases[] = {{1000, 1.0f}, {0, 0.0f}, {700, 0.7f}};
    for (const Case& c : cases) {
        LogCapture log;
        controls.sliderValue = c.slider;
        gain.setSoundInputVolume("sender", c.slider);
        // Keyed by device and channel; the slider value over 1000 is the volume, so 700 gives 0.7.
        EXPECT_EQ(services.volumes[std::pair(31u, 1u)], c.volume);
        EXPECT_EQ(services.volumes[std::pair(31u, 2u)], c.volume);
        char sliderLine[64], senderLine[64];
        std::snprintf(sliderLine, sizeof sliderLine, "soundInputVolume2 slider = %g", c.slider);
        std::snprintf(senderLine, sizeof senderLine, "sender sender = %g", c.slider);
        // The whole log is compared: one property check, then a write for each of the two
        // channels, then the two value lines.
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
    services.devices[1].hasInputVolume = false;
    gain.SetInputGainSliderVisibility();
    EXPECT_FALSE(controls.sliderEnabled);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"AudioObjectHasProperty YES making slider visible",
                                                      "AudioObjectHasProperty NO making slider invisible"}));
    // Both channels are still written to.
    gain.SetInputGain(0.5f);
    EXPECT_EQ(services.volumes[std::pair(31u, 2u)], 0.5f);
}

TEST_F(GainFixture, RefusedChannelDoesNotStopTheOther)
{
    services.devices[1].volumeStatus[1] = kAudioUnknownProperty;
    LogCapture log;
    gain.SetInputGain(0.25f);
    // Uses contains, since operator[] would create the very entry that must be missing.
    EXPECT_FALSE(services.volumes.contains(std::pair(31u, 1u)));
    EXPECT_EQ(services.volumes[std::pair(31u, 2u)], 0.25f);
    EXPECT_TRUE(log.Contains("31 AudioObjectSetPropertyData " + std::to_string(kAudioUnknownProperty)));
}

TEST(InputGainPreferences, StoredSliderValueIsTruncatedAndSavedAsADouble)
{
    MapPreferences preferences;
    preferences.values = {{"SPECTRUM_soundInputVolume", 699.9}, {"soundInputVolume", -3.7},
                          {"SCOPE_soundInputVolume", std::nan("")}};
    // Truncation is towards zero, 699.9 to 699 and -3.7 to -3; NaN gives 0, and 1e300 is held at
    // the largest int. The waterfall's key has no prefix.
    EXPECT_EQ(InputGain::LoadGainSliderValue(preferences, kSpectrumStream), 699);
    EXPECT_EQ(InputGain::LoadGainSliderValue(preferences, kWaterfallStream), -3);
    EXPECT_EQ(InputGain::LoadGainSliderValue(preferences, kScopeStream), 0);
    preferences.values["SCOPE_soundInputVolume"] = 1e300;
    EXPECT_EQ(InputGain::LoadGainSliderValue(preferences, kScopeStream), std::numeric_limits<int>::max());

    InputGain::SaveGainSliderValue(preferences, kWaterfallStream, 700);
    EXPECT_EQ(preferences.values["soundInputVolume"], 700.0);
    preferences.values.clear();
    EXPECT_EQ(InputGain::LoadGainSliderValue(preferences, kSpectrumStream), 0); // never written
}

} // namespace
