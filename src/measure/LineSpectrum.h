#pragma once

#include <cstddef>

#include <functional>
#include <span>
#include <vector>

namespace sonarith::measure {

// The fewest samples a line-spectrum analysis takes: below this the spectrum's bins are too
// coarse for the band's low end.
inline constexpr std::size_t kFewestSamples = 8192;

// The power spectrum of a whole record through a 7-term Blackman-Harris window (Albrecht,
// "Tailoring of minimum sidelobe cosine-sum windows", 2001): its sidelobes lie near -180 dB,
// far below any residual a 24-bit converter leaves, so a tone at any frequency keeps its
// energy within kLobeBins of its bin and nothing leaks into the residual.
// Powers are mean squares of the signal (a full-scale sine's is 1/2), normalised by the
// window's energy so that lines and noise both read true.
class LineSpectrum {
public:
    static constexpr int kLobeBins = 8; // the main lobe's half width is 7 bins

    LineSpectrum(std::span<const double> samples, double sampleRate);

    double binHz() const { return binHz_; }

    // The strongest line between the two frequencies, its frequency interpolated as the
    // centroid of its main lobe's power.
    double PeakFrequency(double lowHz, double highHz) const;
    // The mean square of the line at hz: its main lobe's power.
    double LinePower(double hz) const;
    // The mean square of everything between the two frequencies, each bin weighted by
    // weight(hz) when one is given (a power weighting).
    double BandPower(double lowHz, double highHz, const std::function<double(double)>& weight = {}) const;
    // BandPower without the main lobes of the lines at these frequencies.
    double BandPowerWithout(double lowHz, double highHz, std::span<const double> linesHz) const;

private:
    std::size_t NearestBin(double hz) const;

    double binHz_;
    std::vector<double> power_;
};

} // namespace sonarith::measure
