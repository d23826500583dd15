#pragma once

#include "audio/AudioServices.h"

// A device's input volume: the scalar 0 … 1 of its first two input channels.

// Whether the device's input volume can be set; logs nothing.
bool CanSetInputVolume(AudioServices& services, AudioDeviceID device);

// Writes the volume to both channels, each whatever the other's write returned, logging
// whether the volume can be set and each write's status.
void SetDeviceInputVolume(AudioServices& services, AudioDeviceID device, float volume);
