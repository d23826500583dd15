#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sonarith::measure {

// What a sweep stimulus is asked to be; the same settings at the same rate always build the
// same samples.
struct SweepSettings {
    double startHz = 20.0;
    double endHz = 20000.0;
    double seconds = 10.0; // before the rate's rounding
    double levelDbfs = -9.0;
    double sampleRate = 48000.0;
};

// The synchronized exponential sweep of Novak et al. (JAES 2015):
//   x(t) = sin(2π f1 L (exp(t / L) - 1)),  L = round(f1 T / ln(f2 / f1)) / f1,
// so that f1 L is a whole number and the k-th harmonic, sin(k φ(t)), is the sweep itself
// advanced by L ln k, in phase. Its length is L ln(f2 / f1). The written stimulus has
// kLeadSeconds of silence, the sweep with short raised-cosine fades at both ends, and
// kTailSeconds of silence; its peak is 10^(level / 20).
class SynchronizedSweep {
public:
    static constexpr double kLeadSeconds = 0.5;
    static constexpr double kTailSeconds = 1.0;
    static constexpr double kLowestHz = 1.0;

    // Why the settings describe no sweep (empty when they do).
    static std::string Problem(const SweepSettings& settings);

    // Settings must have no Problem.
    explicit SynchronizedSweep(const SweepSettings& settings);

    const SweepSettings& settings() const { return settings_; }
    double rateConstant() const { return rate_; } // L, seconds
    double sweepSeconds() const { return sweepSeconds_; }
    double amplitude() const { return amplitude_; }
    // Where the sweep starts in the stimulus, in samples.
    std::size_t leadSamples() const { return lead_; }
    // The whole stimulus: lead, faded sweep, tail.
    const std::vector<double>& stimulus() const { return stimulus_; }
    // How far the k-th harmonic's response comes before the linear one, in seconds: L ln k.
    double HarmonicAdvanceSeconds(int k) const;

private:
    SweepSettings settings_;
    double rate_;
    double sweepSeconds_;
    double amplitude_;
    std::size_t lead_;
    std::vector<double> stimulus_;
};

} // namespace sonarith::measure
