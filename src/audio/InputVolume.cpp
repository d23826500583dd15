/*
 * Asks the services about a device's input volume and writes it channel by channel; the answer is
 * logged but does not hold back the writes.
 */
#include "audio/InputVolume.h"

#include "base/Log.h"

namespace {

constexpr std::uint32_t kFirstChannel = 1;
constexpr std::uint32_t kSecondChannel = 2;

} // namespace

bool CanSetInputVolume(AudioServices& services, AudioDeviceID device)
{
    // Only the first channel is asked, so the answer says nothing about the second.
    return services.HasInputVolume(device, kFirstChannel);
}

void SetDeviceInputVolume(AudioServices& services, AudioDeviceID device, float volume)
{
    sonarith::Log(CanSetInputVolume(services, device) ? "AudioObjectHasProperty YES" : "AudioObjectHasProperty NO");
    for (const std::uint32_t element : {kFirstChannel, kSecondChannel}) {
        const AudioStatus status = services.SetInputVolume(device, element, volume);
        sonarith::Log("%d AudioObjectSetPropertyData %d", int(device), int(status));
    }
}
