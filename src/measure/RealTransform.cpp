/*
 * Owns two FFTW plans, one each way, over a pair of buffers allocated with them. A caller fills
 * one buffer, runs the matching transform and reads the other. The plans are tied to these
 * buffers, so data has to be written into them in place.
 */
#include "measure/RealTransform.h"

#include "dsp/FFTWPlannerLock.h"

#include <fftw3.h>

namespace sonarith::measure {

RealTransform::RealTransform(std::size_t n) : n_(n)
{
    const std::lock_guard guard(FFTWPlannerLock());
    samples_ = fftw_alloc_real(n);
    auto* bins = fftw_alloc_complex(n / 2 + 1);
    bins_ = bins;
    // Estimated plans: a measurement runs each size once or a few times, where measuring
    // plans would cost more than it saves.
    forward_ = fftw_plan_dft_r2c_1d(int(n), samples_, bins, FFTW_ESTIMATE);
    inverse_ = fftw_plan_dft_c2r_1d(int(n), bins, samples_, FFTW_ESTIMATE);
}

RealTransform::~RealTransform()
{
    // Destroying plans needs the planner lock as well, since another object may be planning at
    // that moment.
    const std::lock_guard guard(FFTWPlannerLock());
    fftw_destroy_plan(static_cast<fftw_plan>(forward_));
    fftw_destroy_plan(static_cast<fftw_plan>(inverse_));
    fftw_free(samples_);
    fftw_free(bins_);
}

void RealTransform::Forward()
{
    fftw_execute(static_cast<fftw_plan>(forward_));
}

void RealTransform::Inverse()
{
    fftw_execute(static_cast<fftw_plan>(inverse_));
}

// Tries sizes upwards, dividing out 2, 3 and 5 until nothing more divides: 7 leaves 7 and is
// passed over, 8 leaves 1 and is returned. Zero gives 1.
std::size_t RealTransform::FastSizeAtLeast(std::size_t n)
{
    for (std::size_t candidate = n > 1 ? n : 1;; ++candidate) {
        std::size_t rest = candidate;
        for (const std::size_t factor : {2, 3, 5})
            while (rest % factor == 0)
                rest /= factor;
        if (rest == 1)
            return candidate;
    }
}

} // namespace sonarith::measure
