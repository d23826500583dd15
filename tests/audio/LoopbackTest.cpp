/*
 * Runs real audio streams through the built-in loopback device, without a sound server. An output
 * stream renders a sine, the loopback hands it to an input stream, and Capture keeps the left
 * channel for comparison with the computed samples. ManualRunLoop drives the waiting, and both
 * streams are stopped before the samples are examined.
 */
#include "audio/LoopbackDevice.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "support/LogCapture.h"
#include "audio/AudioStream.h"
#include "audio/DeviceList.h"
#include "audio/InputVolume.h"
#include "audio/ChannelLevels.h"
#include "audio/ManualRunLoop.h"
#include "audio/SystemAudioServices.h"

namespace {

// Nothing listens at this path, so in Auto mode the services are left with the loopback alone.
constexpr const char* kNoServer = "unix:/nonexistent/sonarith-test/native";
constexpr auto kPatience = std::chrono::seconds(20);

TEST(Loopback, IsTheOnlyDeviceWithoutAServerAndCarriesAToneEndToEnd)
{
    LogCapture log;
    SystemAudioServices services(AudioMode::Auto, kNoServer);
    const std::vector<DeviceInfo> devices = ListDevices(services);
    // The list waited for the server's answer, which is logged.
    EXPECT_TRUE(log.ContainsPart("Sonarith Loopback is the only audio device"));
    ASSERT_EQ(devices.size(), 1u);
    const DeviceInfo& loopback = devices[0];
    EXPECT_EQ(loopback.name, "Sonarith Loopback");
    EXPECT_EQ(loopback.uid, "sonarith-loopback");
    EXPECT_EQ(loopback.outputChannels, 2);
    EXPECT_EQ(loopback.inputChannels, 2);

    ManualRunLoop runLoop;
    ToneSource tone{.frequency = 1000.0, .amplitude = 32767.0};
    Capture capture;
    AudioStream output(kGeneratorStream, services, runLoop, ToneSource::Render, &tone);
    AudioStream input(kSpectrumStream, services, runLoop, Capture::Receive, &capture);
    output.startSound(&loopback);
    input.startSound(&loopback);
    EXPECT_FALSE(CanSetInputVolume(services, loopback.deviceID));

    float highestLevel = 0;
    ASSERT_TRUE(runLoop.RunUntil(
        [&] {
            // The peak is sampled at every poll, while the streams still run, and the highest one
            // is kept.
            highestLevel = std::max(highestLevel, LeftPeakLevel(input.queue()));
            return capture.buffers >= 8;
        },
        kPatience));
    input.stopSound();
    output.stopSound();

    // What was played comes back sample for sample, after the silent buffers.
    const std::vector<std::int16_t> heard = capture.Samples();
    const auto start = std::find_if(heard.begin(), heard.end(), [](std::int16_t s) { return s != 0; });
    // Less than the whole recording means that at least one silent sample came before the tone. An
    // all-silent recording passes here and fails at the next check.
    ASSERT_LT(std::distance(start, heard.end()), std::ptrdiff_t(heard.size()));
    ASSERT_GE(std::distance(start, heard.end()), 44100);
    for (int frame = 0; frame < 44100; ++frame) {
        // The sine's frame 0 is zero and can't be told from the silence, so the first non-zero
        // sample heard is frame 1 of the tone.
        const double t = double(frame + 1) / sonarith::kSampleRate;
        const auto expected = std::int16_t(tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * t));
        ASSERT_EQ(start[frame], expected) << "frame " << frame;
    }
    const ToneMeasure measure = MeasureTone(heard, tone.amplitude);
    ASSERT_TRUE(measure.found);
    EXPECT_NEAR(measure.frequency, 1000.0, 1.0);
    // A sine's root mean square is its amplitude over the square root of two: about 23170 for
    // 32767, here within 328.
    EXPECT_NEAR(measure.rms, tone.amplitude / std::sqrt(2.0), 0.01 * tone.amplitude);
    // The level read saw the full-scale tone.
    EXPECT_GT(highestLevel, 0.99f);
}

TEST(Loopback, OnlyDeviceInLoopbackMode)
{
    SystemAudioServices services(AudioMode::Loopback);
    const std::vector<DeviceInfo> devices = ListDevices(services);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].deviceID, LoopbackDevice::kDeviceID);
    float volume = 0;
    // The loopback has no input volume, so both writing and reading one must return an error
    // status.
    EXPECT_NE(services.SetInputVolume(LoopbackDevice::kDeviceID, 1, 0.5f), 0);
    EXPECT_NE(services.GetInputVolume(LoopbackDevice::kDeviceID, 1, volume), 0);
}

} // namespace
