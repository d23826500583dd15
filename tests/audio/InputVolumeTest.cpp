/*
 * Checks that SetDeviceInputVolume writes one volume to channels 1 and 2 of a device and logs
 * whether the property exists and the status of each write. The fake services keep the written
 * values by device and channel, which the tests read back.
 */
#include "audio/InputVolume.h"

#include <gtest/gtest.h>

#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"
#include "audio/AudioStatusCodes.h"
#include "audio/ChannelLevels.h"

namespace {

FakeAudioServices OneInput()
{
    FakeAudioServices services;
    services.devices = {FakeDevice{.id = 31, .name = "In", .uid = "in", .inputBuffers = {2}, .hasInputVolume = true}};
    return services;
}

TEST(InputVolume, IsWrittenToBothChannelsWithEachStatusLogged)
{
    // Both ends of the range and a value between them are written unchanged.
    for (const float volume : {1.0f, 0.0f, 0.7f}) {
        FakeAudioServices services = OneInput();
        LogCapture log;
        SetDeviceInputVolume(services, 31, volume);
        EXPECT_EQ(services.volumes[std::pair(31u, 1u)], volume);
        EXPECT_EQ(services.volumes[std::pair(31u, 2u)], volume);
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"AudioObjectHasProperty YES",
                                                          "31 AudioObjectSetPropertyData 0",
                                                          "31 AudioObjectSetPropertyData 0"}));
    }
}

TEST(InputVolume, IsWrittenWhereItCannotBeSetAndARefusedChannelDoesNotStopTheOther)
{
    FakeAudioServices services = OneInput();
    EXPECT_TRUE(CanSetInputVolume(services, 31));
    services.devices[0].hasInputVolume = false;
    EXPECT_FALSE(CanSetInputVolume(services, 31));
    // Refuses channel 1 only, the first of the two writes, so channel 2 shows whether the second
    // write still happens.
    services.devices[0].volumeStatus[1] = kAudioUnknownProperty;
    LogCapture log;
    SetDeviceInputVolume(services, 31, 0.25f);
    // Uses contains because indexing the map would create the missing entry.
    EXPECT_FALSE(services.volumes.contains(std::pair(31u, 1u)));
    EXPECT_EQ(services.volumes[std::pair(31u, 2u)], 0.25f);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"AudioObjectHasProperty NO",
                                                      "31 AudioObjectSetPropertyData " + std::to_string(kAudioUnknownProperty),
                                                      "31 AudioObjectSetPropertyData 0"}));
}

} // namespace
