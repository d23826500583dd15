/*
 * Runs a single-precision real FFT through buffers and a plan that are kept between calls. A
 * change of size releases them first, then the missing pieces are made again under the planner
 * lock.
 */
#include "dsp/RealFFT.h"

#include <cstring>
#include <mutex>

#include "base/Log.h"
#include "dsp/FFTWPlannerLock.h"

RealFFT::~RealFFT()
{
    Release();
}

void RealFFT::Release()
{
    const std::lock_guard guard(FFTWPlannerLock());
    if (plan_)
        fftwf_destroy_plan(plan_);
    fftwf_free(input_);
    fftwf_free(output_);
    plan_ = nullptr;
    input_ = nullptr;
    output_ = nullptr;
    planLog2_ = -1;
}

void RealFFT::Transform(float* values, std::int32_t log2N)
{
    // Released before any lock is taken here: Release() locks the same mutex, which is not
    // recursive.
    if (planLog2_ != log2N && planLog2_ != -1)
        Release();
    const int n = 1 << log2N;
    const int half = n / 2;
    if (!input_) {
        {
            const std::lock_guard guard(FFTWPlannerLock());
            input_ = fftwf_alloc_real(static_cast<std::size_t>(n));
            output_ = fftwf_alloc_complex(static_cast<std::size_t>(half + 1));
        }
        planLog2_ = log2N;
        sonarith::Log("BufferMemory malloc: %g", double(n));
    }
    if (!plan_) {
        {
            // Estimated, not measured: planning takes no trial transforms on the input thread.
            const std::lock_guard guard(FFTWPlannerLock());
            plan_ = fftwf_plan_dft_r2c_1d(n, input_, output_, FFTW_ESTIMATE);
        }
        sonarith::Log("vDSP_create_fftsetup  %d", log2N);
    }

    // The plan is tied to the addresses of input_ and output_, so the caller's values are copied
    // in and the spectrum is written back over them.
    std::memcpy(input_, values, sizeof(float) * static_cast<std::size_t>(n));
    fftwf_execute(plan_);

    // The first and last bins are purely real and share the first pair. For N = 8, bins 0 and 4
    // fill values[0] and values[1], and bins 1 to 3 fill the other six.
    values[0] = 2.0f * output_[0][0];
    values[1] = 2.0f * output_[half][0];
    for (int m = 1; m < half; ++m) {
        values[2 * m] = 2.0f * output_[m][0];
        values[2 * m + 1] = 2.0f * output_[m][1];
    }
}
