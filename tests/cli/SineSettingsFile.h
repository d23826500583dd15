#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

// A generator settings file with channel 0 alone on: a sine of the given frequency at full
// level on both sides, for the commands that play the generator.
inline void WriteOneSineSettings(const std::filesystem::path& path, double frequency)
{
    std::vector<char> image(4000, 0);
    const double one = 1.0;
    const std::int32_t on = 1;
    std::memcpy(&image[0], &frequency, 8);   // frequencies
    std::memcpy(&image[1600], &one, 8);      // left levels
    std::memcpy(&image[2400], &one, 8);      // right levels
    std::memcpy(&image[3600], &on, 4);       // on/off; waveform 0 is Sine
    std::ofstream(path, std::ios::binary).write(image.data(), std::streamsize(image.size()));
}
