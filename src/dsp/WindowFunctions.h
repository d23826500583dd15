#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The FFT windows both analysers weight their blocks with. A WindowType is the item index of
// the window popups; every value outside 1 ... 9 means "Rectangular".
using WindowType = std::int32_t;

enum : WindowType {
    kWindowRectangular = 0,
    kWindowHann = 1,
    kWindowHamming = 2,
    kWindowTukey = 3,
    kWindowCosine = 4,
    kWindowLanczos = 5,
    kWindowBlackman = 6,
    kWindowNuttall = 7,
    kWindowBlackmanNuttall = 8,
    kWindowFlatTop = 9,
};

// The popup titles, in popup order: kWindowTitles[type] names type.
inline constexpr std::array<std::string_view, 10> kWindowTitles = {
    "Rectangular", "Hann",     "Hamming", "Tukey",           "Cosine",
    "Lanczos",     "Blackman", "Nuttall", "Blackman-Nuttall", "Flat top",
};

// The type whose title is `title`, ignoring letter case; nothing when no title matches.
std::optional<WindowType> WindowTypeFromTitle(std::string_view title);

// Writes the n coefficients of the periodic, unnormalised window `type` into coeffs[0 ... n-1]
// (nothing when n <= 0). Logs "BuildNewWindowCoeffs <type> N=<n>" on every call.
void BuildNewWindowCoeffs(WindowType type, std::int64_t n, double* coeffs);

// The window's coherent gain: the mean of its n coefficients, the factor by which it scales
// a sine centred on a bin (0 when n <= 0). It builds no table and logs nothing.
double WindowCoherentGain(WindowType type, std::int64_t n);
