/*
 * Exercises ListDevices, DevicesOnSide and FindDevice against a FakeAudioServices whose device
 * table and status codes each test sets by hand. Device builds one table entry, ThreeKindsOfDevice
 * a table with the combinations of sides, and Names reduces a result to something comparable in
 * order. The log lines are checked as closely as the returned list, so a LogCapture has to be
 * alive before ListDevices is called.
 */
#include "audio/DeviceList.h"

#include <gtest/gtest.h>

#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"
#include "audio/AudioStatusCodes.h"

namespace {

// Each number in inputs and outputs is the channel count of one stream, so {2, 2} means two stereo
// streams on that side.
FakeDevice Device(AudioDeviceID id, std::string name, std::vector<std::uint32_t> inputs,
                  std::vector<std::uint32_t> outputs)
{
    FakeDevice device;
    device.id = id;
    // Has to come before the name is moved from two lines down, or the identifier would be built
    // from an emptied string.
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

std::vector<std::string> Names(const std::vector<DeviceInfo>& devices)
{
    std::vector<std::string> names;
    for (const DeviceInfo& device : devices)
        names.push_back(device.name);
    return names;
}

TEST(DeviceList, ListsEveryDeviceWithTheChannelsOfItsFirstStreamOnEachSide)
{
    FakeAudioServices services = ThreeKindsOfDevice();
    const std::vector<DeviceInfo> devices = ListDevices(services);
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(Names(devices), (std::vector<std::string>{"Speakers", "Microphone", "Interface", "Silent"}));
    EXPECT_EQ(devices[2].deviceID, 42u);
    EXPECT_EQ(devices[2].uid, "Interface-uid");
    // Interface has the streams {2, 2} in and {6} out, which gives 6 here and 2 rather than 4
    // below.
    EXPECT_EQ(devices[2].outputChannels, 6);
    EXPECT_EQ(devices[2].inputChannels, 2); // the first input stream only
    EXPECT_EQ(devices[3].inputChannels, 0);
    EXPECT_EQ(devices[3].outputChannels, 0);

    // A device with channels on both sides belongs to both lists, one with none to neither, and
    // the listing order is kept.
    EXPECT_EQ(Names(DevicesOnSide(devices, AudioSide::Output)), (std::vector<std::string>{"Speakers", "Interface"}));
    EXPECT_EQ(Names(DevicesOnSide(devices, AudioSide::Input)), (std::vector<std::string>{"Microphone", "Interface"}));
}

TEST(DeviceList, FindsADeviceByItsIdentifierBeforeItsName)
{
    std::vector<DeviceInfo> devices(3);
    devices[0] = {.name = "usb", .uid = "card"};
    devices[1] = {.name = "card", .uid = "usb"};
    devices[2] = {.name = "Monitor", .uid = std::nullopt};
    // "usb" is the name of device 0 and the identifier of device 1. The answer 1 shows that the
    // identifiers of the whole list are tried before a name counts; a device-by-device search
    // would stop at 0.
    EXPECT_EQ(FindDevice(devices, "usb"), 1u);
    EXPECT_EQ(FindDevice(devices, "card"), 0u);
    // An absent identifier does not keep a device from being found by name.
    EXPECT_EQ(FindDevice(devices, "Monitor"), 2u);
    EXPECT_FALSE(FindDevice(devices, "nothing"));
    EXPECT_FALSE(FindDevice({}, "usb"));
}

TEST(DeviceList, LogsEachDeviceAsItReadsIt)
{
    FakeAudioServices services;
    services.devices = {Device(42, "Interface", {2}, {6})};
    // The number in parentheses is the position in the list, not the device's identifier: position
    // 0 holds device 42.
    const std::vector<std::string> plain{
        "GetInputDevices",
        "numberOfDevices 1",
        "sizeof(AudioDeviceID) 4",
        "AudioDeviceID(0) 42 Interface",
        "DeviceUI(0) Interface-uid",
        "OUTPUT AudioDeviceID(0) mNumberBuffers 1",
        "OUTPUT AudioDeviceID(0) status 0 mNumberChannels 6",
        "INPUT AudioDeviceID(0) mNumberBuffers 1",
        "INPUT AudioDeviceID(0) status 0 mNumberChannels 2",
    };
    {
        // This capture ends with its block, before the next one begins, so each holds the lines of
        // a single listing.
        LogCapture log;
        ListDevices(services);
        EXPECT_EQ(log.Lines(), plain);
    }
    LogCapture log;
    ListDevices(services, DeviceListTrace::kWithIdentifierStatus);
    std::vector<std::string> withStatus = plain;
    // Position 4 is the "DeviceUI(0)" line, so the extra status line is expected between the
    // device's name and its identifier.
    withStatus.insert(withStatus.begin() + 4, "kAudioDevicePropertyDeviceUID status 0 0 ");
    EXPECT_EQ(log.Lines(), withStatus);
}

TEST(DeviceList, UnreadableNameAndIdentifier)
{
    FakeAudioServices services;
    services.devices = {Device(7, "x", {2}, {})};
    // A reset field stands for a property that can't be read. The name then falls back to a
    // placeholder, while the identifier stays empty so that callers can tell it is absent.
    services.devices[0].name.reset();
    services.devices[0].uid.reset();
    LogCapture log;
    const std::vector<DeviceInfo> devices = ListDevices(services);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, kUnknownDeviceName);
    EXPECT_FALSE(devices[0].uid.has_value());
    EXPECT_TRUE(log.Contains("AudioDeviceID(0) 7 Unknown device"));
    EXPECT_TRUE(log.Contains("DeviceUI(0) (null)"));
}

TEST(DeviceList, NameIsCutAtItsLimit)
{
    FakeAudioServices services;
    services.devices = {Device(7, std::string(1500, 'n'), {2}, {})};
    // 1500 characters go in and the first 1000 come out.
    EXPECT_EQ(ListDevices(services).at(0).name, std::string(1000, 'n'));
}

TEST(DeviceList, EmptyOrUnreadableListIsEmpty)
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
        // The row without an error gets an empty table; the failing rows get four devices, so that
        // an empty result there can come from the error alone.
        FakeAudioServices services = c.sizeStatus || c.listStatus ? ThreeKindsOfDevice() : FakeAudioServices{};
        services.listSizeStatus = c.sizeStatus;
        services.listStatus = c.listStatus;
        LogCapture log;
        EXPECT_TRUE(ListDevices(services).empty()) << c.line;
        // The failure must be the last thing logged: no device may be read after it.
        EXPECT_EQ(log.Lines().back(), c.line);
    }
}

TEST(DeviceList, KeepsTheFirstTwentyDevices)
{
    FakeAudioServices services;
    for (AudioDeviceID id = 1; id <= 23; ++id)
        services.devices.push_back(Device(id, "device " + std::to_string(id), {2}, {2}));
    LogCapture log;
    const std::vector<DeviceInfo> devices = ListDevices(services);
    // Identifiers start at 1, so index 19 holds device 20, the last one kept.
    ASSERT_EQ(devices.size(), 20u);
    EXPECT_EQ(devices[19].name, "device 20");
    EXPECT_TRUE(log.Contains("numberOfDevices 23"));
    EXPECT_TRUE(log.Contains("Listing the first 20 of 23 devices; the others are left out"));
    // The devices beyond the limit are not logged one by one either.
    EXPECT_FALSE(log.ContainsPart("device 21"));
}

} // namespace
