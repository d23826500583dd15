/*
 * Plays a synchronized sweep through systems whose exact response can be computed, and holds the
 * analysed response to that response. Linear systems (filters, a gain, delays) test magnitude,
 * latency and phase; a memoryless polynomial tests the second and third harmonics. Both tests take
 * the same path: build the sweep from the case's settings, alter its stimulus, pass the outcome to
 * AnalyseSweepResponse and compare at logarithmically spaced frequencies. The analysis returns
 * either a response or a string, so the alternative is asserted before it is read.
 */
#include "KnownSystems.h"

#include "measure/SweepResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>

namespace {

using sonarith::measure::AnalyseSweepResponse;
using sonarith::measure::SweepResponse;
using sonarith::measure::SweepSettings;
using sonarith::measure::SynchronizedSweep;

// For magnitudes, not powers: 0.5 gives -6.02 dB. Zero gives minus infinity.
double Db(double magnitude)
{
    return 20 * std::log10(magnitude);
}

// The frequencies the magnitude is held to: 1/24 octave from twice the start to the end / 1.25.
std::vector<double> CheckedFrequencies(const SweepSettings& settings)
{
    std::vector<double> frequencies;
    // For a sweep from 20 Hz to 20 kHz the grid runs from 40 Hz to at most 16 kHz, 208 points. The
    // ends of the sweep stay out of the comparison.
    for (double f = 2 * settings.startHz; f <= settings.endHz / 1.25; f *= std::pow(2.0, 1.0 / 24))
        frequencies.push_back(f);
    return frequencies;
}

// The two functions must describe one system at the sweep's own sample rate; nothing here checks
// that they agree.
struct LinearCase {
    std::string name;
    SweepSettings sweep;
    // The known system: the stimulus through it, and its exact response.
    std::function<std::vector<double>(const std::vector<double>&)> apply;
    // Leaves a pure delay out: the delay cases give 1 or -1 here, and the delay itself goes into
    // delaySamples.
    std::function<std::complex<double>(double)> response;
    std::optional<double> delaySamples; // a pure delay's, whose latency is known
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LinearCase.
void PrintTo(const LinearCase& known, std::ostream* out)
{
    *out << known.name;
}

std::vector<LinearCase> LinearCases()
{
    const SweepSettings at48{20, 20000, 5, -9, 48000};
    const SweepSettings at44{20, 20000, 10, -3, 44100};
    const SweepSettings narrow{100, 10000, 6, -9, 48000};
    // The two lambdas copy the filter and the rate, since they outlive this call. The rate given
    // here must match the sweep's that add() puts in.
    auto biquad = [](Biquad filter, double rate) {
        return LinearCase{"", {}, [=](const std::vector<double>& x) { return filter.Apply(x); },
                          [=](double hz) { return filter.Response(hz, rate); }, std::nullopt};
    };
    std::vector<LinearCase> cases;
    // Fills in the name and the sweep, which the systems passed in leave blank.
    auto add = [&](std::string name, SweepSettings sweep, LinearCase system) {
        system.name = std::move(name);
        system.sweep = sweep;
        cases.push_back(std::move(system));
    };
    add("peaking", at48, biquad(Biquad::Peaking(1000, 1, 3, 48000), 48000));
    add("peaking_cut", at44, biquad(Biquad::Peaking(6000, 4, -12, 44100), 44100));
    add("lowpass", at48, biquad(Biquad::Lowpass(5000, 0.707, 48000), 48000));
    add("highpass", at44, biquad(Biquad::Highpass(100, 0.707, 44100), 44100));
    add("highpass_low_q", {20, 20000, 5, -3, 48000}, biquad(Biquad::Highpass(80, 0.5, 48000), 48000));
    add("highpass_narrow", narrow, biquad(Biquad::Highpass(300, 2, 48000), 48000));
    // -4.5 dB is a factor of 0.596. Its delay of 0.0 still asks for a latency of exactly zero.
    const double gain = std::pow(10.0, -4.5 / 20);
    add("gain", at48,
        {"", {}, [=](const std::vector<double>& x) {
             std::vector<double> y = x;
             for (double& v : y)
                 v *= gain;
             return y;
         },
         [=](double) { return std::complex<double>(gain); }, 0.0});
    add("inverted_delay", at48,
        {"", {}, [](const std::vector<double>& x) {
             std::vector<double> y = Delayed(x, 20);
             for (double& v : y)
                 v = -v;
             return y;
         },
         [](double) { return std::complex<double>(-1); }, 20.0});
    // The whole delays 1 and 480 must be met exactly, the other three within the tolerance. Those
    // over 100 samples use the longer sweep at 44.1 kHz.
    for (const double delay : {1.0, 480.0, 37.25, 0.5, 2011.71}) {
        add("delay_" + std::to_string(delay), delay > 100 ? at44 : at48,
            {"", {}, [=](const std::vector<double>& x) { return Delayed(x, delay); },
             [](double) { return std::complex<double>(1); }, delay});
    }
    return cases;
}

class SweepResponseTest : public ::testing::TestWithParam<LinearCase> {};

// Magnitude within 0.02 dB wherever the response is within 35 dB of its peak; latency exact
// for whole-sample delays and within 0.02 samples otherwise; a pure delay leaves its own
// phase (none, or an inversion's).
TEST_P(SweepResponseTest, MatchesTheKnownSystem)
{
    const LinearCase& known = GetParam();
    const SynchronizedSweep sweep(known.sweep);
    auto measured = AnalyseSweepResponse(sweep, known.apply(sweep.stimulus()));
    ASSERT_TRUE(std::holds_alternative<SweepResponse>(measured)) << std::get<std::string>(measured);
    const SweepResponse& response = std::get<SweepResponse>(measured);

    const std::vector<double> frequencies = CheckedFrequencies(known.sweep);
    double peakDb = -1e9;
    for (const double f : frequencies)
        peakDb = std::max(peakDb, Db(std::abs(known.response(f))));
    for (const double f : frequencies) {
        const double expected = Db(std::abs(known.response(f)));
        // The limit follows the peak on the same grid, so the gain case, at -4.5 dB throughout, is
        // checked at every point.
        if (expected < peakDb - 35)
            continue;
        const double error = Db(std::abs(response.Linear(f))) - expected;
        EXPECT_NEAR(error, 0, 0.02) << "at " << f << " Hz";
    }

    if (!known.delaySamples)
        return;
    if (*known.delaySamples == std::round(*known.delaySamples))
        EXPECT_EQ(response.latencySamples(), *known.delaySamples);
    else
        EXPECT_NEAR(response.latencySamples(), *known.delaySamples, 0.02);
    // Dividing before taking the angle avoids the wrap at 180 degrees: an inversion measured as -1
    // over the expected -1 gives 0. The limit is tighter than the latency's: at 16 kHz and a rate
    // of 48 kHz, 0.02 samples left in the response would turn the phase by 2.4 degrees.
    for (const double f : frequencies)
        EXPECT_NEAR(std::arg(response.Linear(f) / known.response(f)) * 180 / std::numbers::pi, 0, 0.5)
            << "at " << f << " Hz";
}

INSTANTIATE_TEST_SUITE_P(KnownSystems, SweepResponseTest, ::testing::ValuesIn(LinearCases()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and std::to_string writes a point: delay_37.250000 becomes
                             // delay_37_250000.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace

namespace {

// A static polynomial y = x + a2 x² + a3 x³ driven by a sine of amplitude A has, re its
// fundamental A (1 + 3 a3 A² / 4), a second harmonic a2 A² / 2 and a third a3 A³ / 4.
struct PolynomialCase {
    double a2, a3;
    SweepSettings sweep;
};

void PrintTo(const PolynomialCase& known, std::ostream* out)
{
    *out << "a2 " << known.a2 << " a3 " << known.a3 << " at " << known.sweep.levelDbfs << " dBFS";
}

class HarmonicResponseTest : public ::testing::TestWithParam<PolynomialCase> {};

// HD2 within 0.1 dB and HD3 within 0.3 dB of the polynomial's from 100 Hz to 2 kHz.
TEST_P(HarmonicResponseTest, MatchesThePolynomial)
{
    const PolynomialCase& known = GetParam();
    const SynchronizedSweep sweep(known.sweep);
    std::vector<double> recording = sweep.stimulus();
    for (double& x : recording)
        x = x + known.a2 * x * x + known.a3 * x * x * x;
    auto measured = AnalyseSweepResponse(sweep, recording);
    ASSERT_TRUE(std::holds_alternative<SweepResponse>(measured)) << std::get<std::string>(measured);
    const SweepResponse& response = std::get<SweepResponse>(measured);

    const double a = sweep.amplitude();
    // The cubic term also feeds the fundamental: with A = 0.5 and a3 = 0.02 it grows by the factor
    // 1.00375. The harmonics below are relative to this, not to A.
    const double fundamental = 1 + 3 * known.a3 * a * a / 4;
    // A coefficient may be negative, and only its size counts in a level. One power of A has
    // cancelled against the fundamental's: a2 = 0.01 at A = 0.5 gives 0.0025, about -52 dB.
    const double hd2 = Db(std::fabs(known.a2) * a / 2 / fundamental);
    const double hd3 = Db(std::fabs(known.a3) * a * a / 4 / fundamental);
    for (double f = 100; f <= 2000; f *= std::pow(2.0, 1.0 / 24)) {
        EXPECT_NEAR(Db(std::abs(response.Linear(f))), Db(fundamental), 0.02) << "at " << f << " Hz";
        EXPECT_NEAR(Db(response.HarmonicRelative(2, f)), hd2, 0.1) << "at " << f << " Hz";
        EXPECT_NEAR(Db(response.HarmonicRelative(3, f)), hd3, 0.3) << "at " << f << " Hz";
    }
}

// The negative a3 of the last case makes the fundamental smaller than the stimulus, the positive
// ones make it larger.
INSTANTIATE_TEST_SUITE_P(Polynomials, HarmonicResponseTest,
                         ::testing::Values(PolynomialCase{0.01, 0.003, {20, 20000, 10, -6, 48000}},
                                           PolynomialCase{-0.05, 0.02, {20, 20000, 5, -3, 44100}},
                                           PolynomialCase{0.001, -0.01, {10, 22000, 8, -9, 48000}}));

} // namespace
