/*
 * Computes window coefficients one at a time from a type and a position. The table builder and the
 * coherent gain both go through the same Coefficient function, so the gain agrees with the table
 * without building one. Titles are matched to types by their place in kWindowTitles.
 */
#include "dsp/WindowFunctions.h"

#include "base/Log.h"

#include <cmath>
#include <numbers>

namespace {

// Each multiple of pi is the nearest double to it, and every cosine's argument is formed from
// its own multiple (n * kPi) / N, never derived from a lower harmonic: the tables are compared
// bit for bit.
constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kFourPi = 4 * std::numbers::pi;
constexpr double kSixPi = 6 * std::numbers::pi;
constexpr double kEightPi = 8 * std::numbers::pi;
// Stops the build if the product rounds to another double, which would change bits in the tables
// that use the third harmonic.
static_assert(kSixPi == 18.84955592153876, "6 pi must be the nearest double");

// Multiplies before dividing; another order could round differently in the last bit. The length
// must not be zero.
double Harmonic(double multipleOfPi, std::int64_t n, std::int64_t length)
{
    return std::cos(double(n) * multipleOfPi / double(length));
}

// Divides by the length, not length - 1, so the window is periodic: Hann at length 4 gives 0, 0.5,
// 1, 0.5. The brackets fix the order of the additions, and with it the rounding.
double Coefficient(WindowType type, std::int64_t n, std::int64_t length)
{
    switch (type) {
    case kWindowHann:
        return (1.0 - Harmonic(kTwoPi, n, length)) * 0.5;
    case kWindowHamming:
        return 0.54 - 0.46 * Harmonic(kTwoPi, n, length);
    case kWindowTukey: {
        // The quotient is formed in single precision, then widened for the cosine.
        const float quotient = float(n) / float(length);
        return std::cos(double(quotient));
    }
    case kWindowCosine:
    case kWindowLanczos:
        return std::sin(double(n) * kPi / double(length));
    case kWindowBlackman:
        return (0.42 - 0.5 * Harmonic(kTwoPi, n, length)) + 0.08 * Harmonic(kFourPi, n, length);
    case kWindowNuttall:
        return ((0.355768 - 0.487396 * Harmonic(kTwoPi, n, length))
                + 0.144232 * Harmonic(kFourPi, n, length))
            - 0.012604 * Harmonic(kSixPi, n, length);
    case kWindowBlackmanNuttall:
        return ((0.3635819 - 0.4891775 * Harmonic(kTwoPi, n, length))
                + 0.1365995 * Harmonic(kFourPi, n, length))
            - 0.0106411 * Harmonic(kSixPi, n, length);
    // Not scaled to a peak of 1: at n = length / 2 the terms add up to 1 + 1.933 + 1.286 + 0.388 +
    // 0.0322 = 4.6392.
    case kWindowFlatTop:
        return (((1.0 - 1.933 * Harmonic(kTwoPi, n, length)) + 1.286 * Harmonic(kFourPi, n, length))
                - 0.388 * Harmonic(kSixPi, n, length))
            + 0.0322 * Harmonic(kEightPi, n, length);
    // Rectangular, and any value outside the known types, weights every sample by 1.
    default:
        return 1.0;
    }
}

// Folds only A to Z, so the result does not depend on the locale; other bytes must match exactly.
bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::optional<WindowType> WindowTypeFromTitle(std::string_view title)
{
    for (std::size_t type = 0; type < kWindowTitles.size(); ++type) {
        if (SameLetters(kWindowTitles[type], title))
            return WindowType(type);
    }
    return std::nullopt;
}

void BuildNewWindowCoeffs(WindowType type, std::int64_t n, double* coeffs)
{
    sonarith::Log("BuildNewWindowCoeffs %d N=%d", type, int(n));
    for (std::int64_t i = 0; i < n; ++i)
        coeffs[i] = Coefficient(type, i, n);
}

// For Hann at length 4 the sum is 2 and the gain 0.5. The early return also avoids a division by
// zero.
double WindowCoherentGain(WindowType type, std::int64_t n)
{
    if (n <= 0)
        return 0;
    double sum = 0;
    for (std::int64_t i = 0; i < n; ++i)
        sum += Coefficient(type, i, n);
    return sum / double(n);
}
