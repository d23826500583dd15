#pragma once

#include "measure/Measured.h"
#include "measure/SynchronizedSweep.h"

#include <complex>
#include <span>
#include <vector>

namespace sonarith::measure {

// A device's response to a synchronized sweep: its linear response, its latency and its
// harmonics' responses, each read at any frequency within the sweep.
class SweepResponse {
public:
    static constexpr int kHighestHarmonic = 5;

    SweepResponse(double sampleRate, double latencySamples, std::size_t spectrumSize,
                  std::vector<std::complex<double>> linear, std::vector<std::vector<double>> harmonicMagnitudes,
                  std::vector<double> impulse);

    // The delay from the stimulus as written to the recording, in samples.
    double latencySamples() const { return latencySamples_; }
    // The linear impulse response, its first sample at the stimulus's own time (so the
    // latency shows as its onset), to the end of the window it is analysed in.
    const std::vector<double>& impulse() const { return impulse_; }
    // The linear response re unity gain at hz, with the latency removed.
    std::complex<double> Linear(double hz) const;
    // The k-th harmonic's response at k × hz re the linear response at hz (2 ≤ k ≤ 5), as a
    // magnitude; k × hz must be within the sweep.
    double HarmonicRelative(int k, double hz) const;

private:
    double latencySamples_;
    double binHz_;
    std::vector<std::complex<double>> linear_;
    std::vector<std::vector<double>> harmonicMagnitudes_; // [k - 2][bin]
    std::vector<double> impulse_;
};

// Deconvolves one channel's recording of the sweep's stimulus (Novak et al., JAES 2015):
// multiplied in the frequency domain by the sweep's analytic inverse filter, the recording
// becomes a train of impulse responses, the linear one at the latency and the k-th
// harmonic's L ln k before it. Each is windowed between its neighbours, and its spectrum is
// divided by that of the stimulus itself through the same inverse filter and window, so that
// what the analytic inverse and the window leave of the band's edges cancels. The recording
// must be at the sweep's sample rate and at least as long as the stimulus.
Measured<SweepResponse> AnalyseSweepResponse(const SynchronizedSweep& sweep, std::span<const double> recording);

} // namespace sonarith::measure
