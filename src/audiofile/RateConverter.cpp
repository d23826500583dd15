#include "audiofile/RateConverter.h"

#include <cmath>
#include <soxr.h>

namespace {

// Room for the output of one call beyond what the ratio gives: the filter's delay comes out
// in pieces of about this size.
constexpr std::size_t kSpareOutputFrames = 1024;

} // namespace

void RateConverter::Deleter::operator()(soxr* converter) const
{
    soxr_delete(converter);
}

std::string RateConverter::Start(double inRate, double outRate, unsigned channels)
{
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_VHQ, 0);
    soxr_error_t error = nullptr;
    soxr_.reset(soxr_create(inRate, outRate, channels, &error, &io, &quality, nullptr));
    if (error) {
        soxr_.reset();
        return error;
    }
    channels_ = channels;
    ratio_ = outRate / inRate;
    return {};
}

void RateConverter::Finish(std::vector<double>& output)
{
    Convert(nullptr, 0, output);
}

// With no input (null), soxr drains its filter: it is called until nothing more comes out.
void RateConverter::Convert(const double* input, std::size_t frames, std::vector<double>& output)
{
    const std::size_t room = std::size_t(std::ceil(double(frames) * ratio_)) + kSpareOutputFrames;
    for (;;) {
        const std::size_t start = output.size();
        output.resize(start + room * channels_);
        std::size_t used = 0;
        std::size_t made = 0;
        soxr_process(soxr_.get(), input, frames, &used, output.data() + start, room, &made);
        output.resize(start + made * channels_);
        if (input) {
            input += used * channels_;
            frames -= used;
            if (frames == 0)
                return;
        } else if (made == 0) {
            return;
        }
    }
}
