#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Writes interleaved 16-bit samples as a file of libsndfile's `format` (SF_FORMAT_WAV |
// SF_FORMAT_PCM_24 and the like): integer formats hold them shifted to their width, floating
// point ones as sample ÷ 32768. Fails the test when libsndfile cannot write it.
void WriteSoundFile(const std::filesystem::path& path, int format, int rate, int channels,
                    const std::vector<std::int16_t>& samples);

// The same for samples as doubles, full scale ±1.0.
void WriteSoundFile(const std::filesystem::path& path, int format, int rate, int channels,
                    const std::vector<double>& samples);

// `frames` stereo frames of a fixed pseudo-random signal that reaches both ends of 16 bits.
std::vector<std::int16_t> KnownStereo(std::size_t frames);
