#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct soxr;

// A streamed sample-rate conversion of interleaved double frames with libsoxr at its very
// high quality (SOXR_VHQ: 175 dB stop band, 28-bit precision, linear phase).
class RateConverter {
public:
    // Starts a conversion from `inRate` to `outRate` of frames of `channels` channels. Returns
    // an empty string, or libsoxr's message.
    std::string Start(double inRate, double outRate, unsigned channels);

    // Converts `frames` frames of `input`, appending the frames that come out to `output`.
    // After the last input, Finish() appends what the filter still holds.
    void Convert(const double* input, std::size_t frames, std::vector<double>& output);
    void Finish(std::vector<double>& output);

private:
    struct Deleter {
        void operator()(soxr* converter) const;
    };

    std::unique_ptr<soxr, Deleter> soxr_;
    unsigned channels_ = 0;
    double ratio_ = 1;
};
