/*
 * Plays a sine into the loopback device and reads it back with no sound server, then checks the
 * device list when loopback mode is asked for. In the first test two streams share one run loop:
 * Render feeds the output, Receive stores what the input gets, and the stored samples are compared
 * with the sine and measured. The catalogues are filled before the streams start, since the
 * popups' selected items refer to them.
 */
#include "audio/LoopbackDevice.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "support/LogCapture.h"
#include "audio/AudioDeviceCatalogue.h"
#include "audio/AudioStream.h"
#include "audio/InputGain.h"
#include "audio/ManualRunLoop.h"
#include "audio/SystemAudioServices.h"

namespace {

// A socket path under a directory that should not exist, so Auto mode finds no server to connect
// to.
constexpr const char* kNoServer = "unix:/nonexistent/sonarith-test/native";
constexpr auto kPatience = std::chrono::seconds(20);

TEST(Loopback, IsTheOnlyDeviceWithoutAServerAndCarriesAToneEndToEnd)
{
    LogCapture log;
    SystemAudioServices services(AudioMode::Auto, kNoServer);
    AudioDeviceCatalogue outputCatalogue, inputCatalogue;
    GetSoundDevices(services, kGeneratorStream, outputCatalogue);
    // The list waited for the server's answer, which is logged.
    EXPECT_TRUE(log.ContainsPart("Sonarith Loopback is the only audio device"));
    GetSoundDevices(services, kSpectrumStream, inputCatalogue);
    ASSERT_EQ(outputCatalogue.deviceCount, 1);
    EXPECT_EQ(outputCatalogue.name[0], "Sonarith Loopback");
    EXPECT_EQ(outputCatalogue.uid[0], "sonarith-loopback");
    EXPECT_EQ(outputCatalogue.outputChannels[0], 2);
    EXPECT_EQ(inputCatalogue.inputChannels[0], 2);

    ManualRunLoop runLoop;
    TestPopup outputPopup, inputPopup;
    ToneSource tone{.frequency = 1000.0, .amplitude = 32767.0};
    Capture capture;
    TestGainControls controls;
    InputGain gain(services, inputCatalogue, inputPopup, controls);
    AudioStream output(kGeneratorStream, services, runLoop, outputCatalogue, outputPopup,
                       ToneSource::Render, &tone);
    AudioStream input(kSpectrumStream, services, runLoop, inputCatalogue, inputPopup,
                      Capture::Receive, &capture, &gain);
    output.startSound();
    input.startSound();
    EXPECT_FALSE(controls.sliderEnabled); // no settable input volume

    // Eight buffers have to leave a full second of tone after the leading silence, which is
    // checked below.
    ASSERT_TRUE(runLoop.RunUntil([&] { return capture.buffers >= 8; }, kPatience));
    input.stopSound();
    output.stopSound();

    // What was played comes back sample for sample, after the silent buffers.
    const std::vector<std::int16_t> heard = capture.Samples();
    const auto start = std::find_if(heard.begin(), heard.end(), [](std::int16_t s) { return s != 0; });
    // Fails unless at least one silent sample came before the tone.
    ASSERT_LT(std::distance(start, heard.end()), std::ptrdiff_t(heard.size()));
    ASSERT_GE(std::distance(start, heard.end()), 44100);
    for (int frame = 0; frame < 44100; ++frame) {
        // The sine's frame 0 is 0 and looks like silence, so the first non-zero sample is frame 1,
        // which is 4652 here.
        const double t = double(frame + 1) / sonarith::kSampleRate;
        // Same expression as in Render, so the comparison can be exact.
        const auto expected = std::int16_t(tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * t));
        ASSERT_EQ(start[frame], expected) << "frame " << frame;
    }
    const ToneMeasure measure = MeasureTone(heard, tone.amplitude);
    ASSERT_TRUE(measure.found);
    EXPECT_NEAR(measure.frequency, 1000.0, 1.0);
    EXPECT_NEAR(measure.rms, tone.amplitude / std::sqrt(2.0), 0.01 * tone.amplitude);
    // The meter saw the full-scale tone.
    EXPECT_GT(controls.highestLevel, 0.99f);
}

TEST(Loopback, OnlyDeviceInLoopbackMode)
{
    SystemAudioServices services(AudioMode::Loopback);
    AudioDeviceCatalogue catalogue;
    GetSoundDevices(services, kGeneratorStream, catalogue);
    ASSERT_EQ(catalogue.deviceCount, 1);
    EXPECT_EQ(catalogue.deviceID[0], LoopbackDevice::kDeviceID);
    float volume = 0;
    // The loopback has no input volume, so both calls must return an error status.
    EXPECT_NE(services.SetInputVolume(LoopbackDevice::kDeviceID, 1, 0.5f), 0);
    EXPECT_NE(services.GetInputVolume(LoopbackDevice::kDeviceID, 1, volume), 0);
}

} // namespace
