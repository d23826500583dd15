/*
 * Checks how the device catalogue is read from a fake audio system and turned into popup entries.
 * Each test describes devices in a FakeAudioServices, has GetSoundDevices read them under a stream
 * profile, then looks at the catalogue, at the popup that SetSoundDevices fills from it, or at the
 * log. Two numberings meet here: a catalogue position counts every device kept, while a popup
 * index counts only the devices listed for one side. SelectedCataloguePosition leads from the
 * second back to the first, so it needs a catalogue that has been read before.
 */
#include "audio/AudioDeviceCatalogue.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"
#include "audio/AudioStatusCodes.h"
#include "audio/StreamProfile.h"

namespace {

// Each element of inputs and outputs is the channel count of one buffer, so {2, 2} is two stereo
// buffers and {} is a side the device lacks.
FakeDevice Device(AudioDeviceID id, std::string name, std::vector<std::uint32_t> inputs,
                  std::vector<std::uint32_t> outputs)
{
    FakeDevice device;
    device.id = id;
    // The uid has to be built before the next line moves from name, which leaves its contents
    // unspecified.
    device.uid = name + "-uid";
    device.name = std::move(name);
    device.inputBuffers = std::move(inputs);
    device.outputBuffers = std::move(outputs);
    return device;
}

// Output-only at position 0, input-only at 1, both at 2, none at 3.
FakeAudioServices ThreeKindsOfDevice()
{
    FakeAudioServices services;
    services.devices = {Device(40, "Speakers", {}, {2}), Device(41, "Microphone", {1}, {}),
                        Device(42, "Interface", {2, 2}, {6}), Device(43, "Silent", {}, {})};
    return services;
}

TEST(AudioDeviceCatalogue, GeneratorListsOutputsAndAnalysersListInputs)
{
    FakeAudioServices services = ThreeKindsOfDevice();

    AudioDeviceCatalogue generator;
    GetSoundDevices(services, kGeneratorStream, generator);
    // Silent is counted among the devices although it has no channels and enters neither list, so
    // deviceCount may exceed both list counts.
    EXPECT_EQ(generator.deviceCount, 4);
    EXPECT_EQ(generator.outputCount, 2);
    EXPECT_EQ(generator.outputIndex[0], 0);
    // The second output is at position 2 because the input-only Microphone at position 1 is
    // skipped.
    EXPECT_EQ(generator.outputIndex[1], 2);
    // outputChannels is indexed by catalogue position, unlike outputIndex, which is indexed by
    // place in the list: Interface is at 2 here but at 1 there.
    EXPECT_EQ(generator.outputChannels[2], 6);
    EXPECT_EQ(generator.inputCount, 2);
    EXPECT_EQ(generator.inputChannels[2], 2); // the first input stream only
    TestPopup outputPopup;
    // An entry left from before shows that filling replaces the items and does not append to them.
    outputPopup.items = {"stale"};
    SetSoundDevices(generator, kGeneratorStream, outputPopup);
    EXPECT_EQ(outputPopup.items, (std::vector<std::string>{"Speakers", "Interface"}));

    for (const StreamProfile* profile : {&kSpectrumStream, &kWaterfallStream, &kScopeStream}) {
        AudioDeviceCatalogue analyser;
        GetSoundDevices(services, *profile, analyser);
        EXPECT_EQ(analyser.deviceCount, 4);
        EXPECT_EQ(analyser.inputCount, 2);
        EXPECT_EQ(analyser.inputIndex[0], 1);
        EXPECT_EQ(analyser.inputIndex[1], 2);
        // The analyser profiles leave the output side at zero, even for Speakers at position 0,
        // which has two output channels.
        EXPECT_EQ(analyser.outputCount, 0);
        EXPECT_EQ(analyser.outputChannels[0], 0);
        TestPopup inputPopup;
        SetSoundDevices(analyser, *profile, inputPopup);
        EXPECT_EQ(inputPopup.items, (std::vector<std::string>{"Microphone", "Interface"}));
        // Popup index 0 is Microphone, which is at catalogue position 1.
        EXPECT_EQ(SelectedCataloguePosition(analyser, AudioSide::Input, 0), 1);
    }
}

TEST(AudioDeviceCatalogue, LogsEachDeviceAsItReadsIt)
{
    FakeAudioServices services;
    services.devices = {Device(42, "Interface", {2}, {6})};
    LogCapture log;
    AudioDeviceCatalogue catalogue;
    GetSoundDevices(services, kSpectrumStream, catalogue);
    // The whole log is compared, so both wording and order count. The number in parentheses is the
    // catalogue position and 42 is the device's id. The output side is logged before the input
    // side, even under a profile that lists inputs.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "GetInputDevices",
                               "numberOfDevices 1",
                               "sizeof(AudioDeviceID) 4",
                               "AudioDeviceID(0) 42 Interface",
                               "kAudioDevicePropertyDeviceUID status 0 0 ",
                               "DeviceUI(0) Interface-uid",
                               "OUTPUT AudioDeviceID(0) mNumberBuffers 1",
                               "OUTPUT AudioDeviceID(0) status 0 mNumberChannels 6",
                               "INPUT AudioDeviceID(0) mNumberBuffers 1",
                               "INPUT AudioDeviceID(0) status 0 mNumberChannels 2",
                           }));
}

TEST(AudioDeviceCatalogue, UnreadableNameAndIdentifier)
{
    FakeAudioServices services;
    services.devices = {Device(7, "x", {2}, {})};
    services.devices[0].name.reset();
    services.devices[0].uid.reset();
    LogCapture log;
    AudioDeviceCatalogue catalogue;
    GetSoundDevices(services, kScopeStream, catalogue);
    // A missing name is replaced by a fixed text, whereas a missing uid stays absent and only the
    // log spells it as (null).
    EXPECT_EQ(catalogue.name[0], kUnknownDeviceName);
    EXPECT_FALSE(catalogue.uid[0].has_value());
    EXPECT_TRUE(log.Contains("AudioDeviceID(0) 7 Unknown device"));
    EXPECT_TRUE(log.Contains("DeviceUI(0) (null)"));
}

TEST(AudioDeviceCatalogue, NameIsCutAtItsLimit)
{
    FakeAudioServices services;
    services.devices = {Device(7, std::string(1500, 'n'), {2}, {})};
    AudioDeviceCatalogue catalogue;
    GetSoundDevices(services, kScopeStream, catalogue);
    // Of 1500 characters the first 1000 are kept, with nothing added to mark the cut.
    EXPECT_EQ(catalogue.name[0], std::string(1000, 'n'));
}

TEST(AudioDeviceCatalogue, EmptyOrUnreadableListLeavesEveryPopupEmpty)
{
    struct Case {
        AudioStatus sizeStatus, listStatus;
        const char* line;
    } cases[] = {
        {0, 0, "sizeof(AudioDeviceID) 4"},
        {kAudioServerNotRunning, 0, "Can't get property info: kAudioHardwarePropertyDevices"},
        {0, kAudioServerNotRunning, "Can't get property: kAudioHardwarePropertyDevices"},
    };
    for (const Case& c : cases) {
        // With both statuses 0 the system really has no devices. In the failing cases three
        // devices exist, so the zero counts below can only come from the failed call.
        FakeAudioServices services = c.sizeStatus || c.listStatus ? ThreeKindsOfDevice() : FakeAudioServices{};
        services.listSizeStatus = c.sizeStatus;
        services.listStatus = c.listStatus;
        LogCapture log;
        AudioDeviceCatalogue catalogue;
        GetSoundDevices(services, kGeneratorStream, catalogue);
        EXPECT_EQ(catalogue.deviceCount, 0) << c.line;
        EXPECT_EQ(catalogue.inputCount, 0);
        EXPECT_EQ(catalogue.outputCount, 0);
        // The expected line is the last one logged, so no device is read after it.
        EXPECT_EQ(log.Lines().back(), c.line);
        TestPopup popup;
        popup.items = {"stale"};
        SetSoundDevices(catalogue, kGeneratorStream, popup);
        EXPECT_TRUE(popup.items.empty());
        // With an empty list there is no first device to fall back on, so the answer is no
        // position, whatever the popup index.
        EXPECT_FALSE(SelectedCataloguePosition(catalogue, AudioSide::Output, 0).has_value());
        EXPECT_FALSE(SelectedCataloguePosition(catalogue, AudioSide::Input, -1).has_value());
    }
}

TEST(AudioDeviceCatalogue, KeepsTheFirstTwentyDevices)
{
    FakeAudioServices services;
    for (AudioDeviceID id = 1; id <= 23; ++id)
        services.devices.push_back(Device(id, "device " + std::to_string(id), {2}, {2}));
    LogCapture log;
    AudioDeviceCatalogue catalogue;
    GetSoundDevices(services, kGeneratorStream, catalogue);
    // Of the 23 devices positions 0 to 19 are filled, the last by device 20. The log still gives
    // the full number, and the devices beyond the limit are not logged one by one.
    EXPECT_EQ(catalogue.deviceCount, 20);
    EXPECT_EQ(catalogue.inputCount, 20);
    EXPECT_EQ(catalogue.outputCount, 20);
    EXPECT_EQ(catalogue.name[19], "device 20");
    EXPECT_TRUE(log.Contains("numberOfDevices 23"));
    EXPECT_TRUE(log.Contains("Listing the first 20 of 23 devices; the others are left out"));
    EXPECT_FALSE(log.ContainsPart("device 21"));
}

TEST(AudioDeviceCatalogue, PopupPositionWithoutItemDesignatesTheFirstListedDevice)
{
    FakeAudioServices services = ThreeKindsOfDevice();
    AudioDeviceCatalogue catalogue;
    GetSoundDevices(services, kGeneratorStream, catalogue);
    struct Case {
        AudioSide side;
        int popupIndex;
        int position;
    } cases[] = {
        {AudioSide::Output, 1, 2}, {AudioSide::Output, -1, 0}, {AudioSide::Output, 2, 0},
        {AudioSide::Input, 1, 2},  {AudioSide::Input, 99, 1},  {AudioSide::Input, -1, 1},
    };
    // Popup index 1 is Interface on both sides, at position 2. Indices outside the two entries,
    // such as -1, 2 or 99, give the first device of that side: position 0 for outputs, but 1 for
    // inputs, as Speakers at 0 has no input.
    for (const Case& c : cases)
        EXPECT_EQ(SelectedCataloguePosition(catalogue, c.side, c.popupIndex), c.position)
            << c.popupIndex;
}

} // namespace
