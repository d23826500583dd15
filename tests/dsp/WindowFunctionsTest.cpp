/*
 * Checks the window tables that BuildNewWindowCoeffs writes into a caller's array: how much it
 * writes, what it logs, which types fall back to a rectangle, and the values themselves, in places
 * to the last bit. Table adds a marker element after the n coefficients, so a write past the end
 * shows. The last test covers the lookup of a type by its title.
 */
#include "dsp/WindowFunctions.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Far below any coefficient expected here, and exact in binary, so it can be compared with ==.
constexpr double kUntouched = -7.5;

std::vector<double> Table(WindowType type, std::int64_t n)
{
    // A negative n counts as zero, so the marker always has its place.
    std::vector<double> coeffs(std::size_t(std::max<std::int64_t>(n, 0)) + 1, kUntouched);
    BuildNewWindowCoeffs(type, n, coeffs.data());
    return coeffs;
}

TEST(WindowFunctions, NoLengthWritesNothingButStillLogs)
{
    LogCapture log;
    for (WindowType type = -1; type <= 10; ++type) {
        for (std::int64_t n : {0, -1, -4096}) {
            double guard = kUntouched;
            BuildNewWindowCoeffs(type, n, &guard);
            EXPECT_EQ(guard, kUntouched) << "type " << type << " N " << n;
        }
    }
    ASSERT_EQ(log.Lines().size(), 12u * 3u);
    EXPECT_EQ(log.Lines()[0], "BuildNewWindowCoeffs -1 N=0");
    EXPECT_EQ(log.Lines()[2], "BuildNewWindowCoeffs -1 N=-4096");
}

TEST(WindowFunctions, WritesExactlyNCoefficients)
{
    const std::vector<double> coeffs = Table(kWindowBlackman, 64);
    EXPECT_EQ(coeffs[64], kUntouched);
}

TEST(WindowFunctions, TypesOutsideOneToNineAreRectangular)
{
    for (WindowType type : {0, 10, -1, 1000}) {
        const std::vector<double> coeffs = Table(type, 32);
        for (int n = 0; n < 32; ++n)
            ASSERT_EQ(coeffs[std::size_t(n)], 1.0) << "type " << type << " n " << n;
    }
}

TEST(WindowFunctions, CosineAndLanczosAreIdentical)
{
    const std::vector<double> cosine = Table(kWindowCosine, 1000);
    // This compares whole tables, and the markers at their ends are equal too.
    EXPECT_EQ(cosine, Table(kWindowLanczos, 1000));
    EXPECT_EQ(cosine[0], 0.0);
    EXPECT_EQ(cosine[500], 1.0);
}

// The peak is expected exactly at n = 32 of 64, so the angle is divided by N. With N - 1 the
// centre would fall at 31.5, between two coefficients.
TEST(WindowFunctions, EdgeAndCentreValues)
{
    constexpr std::int64_t kN = 64;
    const std::vector<double> hann = Table(kWindowHann, kN);
    EXPECT_EQ(hann[0], 0.0);
    EXPECT_EQ(hann[kN / 2], 1.0);

    const std::vector<double> hamming = Table(kWindowHamming, kN);
    EXPECT_DOUBLE_EQ(hamming[0], 0.08);
    EXPECT_DOUBLE_EQ(hamming[kN / 2], 1.0);

    const std::vector<double> flatTop = Table(kWindowFlatTop, kN);
    EXPECT_NEAR(flatTop[0], -0.0028, 1e-15);
    EXPECT_NEAR(flatTop[kN / 2], 4.6392, 1e-14);
    // Unnormalised: it dips to about -0.327 away from the centre.
    const std::vector<double> wideFlatTop = Table(kWindowFlatTop, 1024);
    // Leaves out the marker, which would otherwise be the minimum at -7.5.
    EXPECT_NEAR(*std::min_element(wideFlatTop.begin(), wideFlatTop.end() - 1), -0.327, 1e-3);

    // Sums that cancel at the edge may leave a rounding error, so these are not compared with
    // exactly zero.
    EXPECT_NEAR(Table(kWindowBlackman, kN)[0], 0.0, 1e-16);
    EXPECT_NEAR(Table(kWindowNuttall, kN)[0], 0.0, 1e-16);
    EXPECT_NEAR(Table(kWindowBlackmanNuttall, kN)[0], 0.0003628, 1e-16);
}

TEST(WindowFunctions, TukeyTakesASinglePrecisionQuotient)
{
    constexpr std::int64_t kN = 1000;
    const std::vector<double> tukey = Table(kWindowTukey, kN);
    EXPECT_EQ(tukey[0], 1.0);
    // The division is done in float and only its result is widened. N = 1000 matters: dividing by
    // a power of two would be exact in both precisions and could not tell them apart.
    const double singleQuotient = double(float(kN - 1) / float(kN));
    EXPECT_EQ(tukey[kN - 1], std::cos(singleQuotient));
    // The double quotient gives another last bit here, so the single one is what was taken.
    EXPECT_NE(tukey[kN - 1], std::cos(double(kN - 1) / double(kN)));
    // The table falls from 1 towards cos(1) without reaching it, as the last quotient is 0.999.
    EXPECT_GT(tukey[kN - 1], std::cos(1.0));
}

// Reference bits at N = 1000 for n = 137 and n = 731, worked out independently of this code
// with the same libm: each harmonic's argument is n * (k pi) / N, sums run left to right.
TEST(WindowFunctions, CoefficientsAreExactToTheLastBit)
{
    struct Case {
        WindowType type;
        double at137;
        double at731;
    };
    // Hexadecimal literals give every bit of a double, so no decimal rounding comes in. Hann at
    // 137, for instance, is 0.5 - 0.5 cos(0.274 pi), about 0.174.
    const Case cases[] = {
        {kWindowHann, 0x1.6485b32d9c8c2p-3, 0x1.1e7d26c7a768bp-1},
        {kWindowHamming, 0x1.ebd729f6c3394p-3, 0x1.30879e8eb8bc8p-1},
        {kWindowTukey, 0x1.fb33e0aaa9487p-1, 0x1.7d300abe229e3p-1},
        {kWindowCosine, 0x1.ab3f0d6ffe94cp-2, 0x1.7efdc305726c9p-1},
        {kWindowLanczos, 0x1.ab3f0d6ffe94cp-2, 0x1.7efdc305726c9p-1},
        {kWindowBlackman, 0x1.50237bea34441p-4, 0x1.9b76304b44a1fp-2},
        {kWindowNuttall, 0x1.bbbd0a8de2d1dp-6, 0x1.13b8187e28aedp-2},
        {kWindowBlackmanNuttall, 0x1.102147282812ap-5, 0x1.243c822911c04p-2},
        {kWindowFlatTop, -0x1.3d8192c579fa6p-3, -0x1.0382105149510p-3},
    };
    for (const Case& c : cases) {
        const std::vector<double> coeffs = Table(c.type, 1000);
        // The type is also the index of its title, so the titles have to stay in the order of the
        // types.
        EXPECT_EQ(coeffs[137], c.at137) << kWindowTitles[std::size_t(c.type)];
        EXPECT_EQ(coeffs[731], c.at731) << kWindowTitles[std::size_t(c.type)];
    }
}

TEST(WindowFunctions, TitlesNameTheirTypes)
{
    // Letter case is ignored, but the title has to match as a whole: Hanning does not pass for
    // Hann. An unknown title gives no value instead of falling back to the rectangle.
    EXPECT_EQ(WindowTypeFromTitle("Hann"), kWindowHann);
    EXPECT_EQ(WindowTypeFromTitle("flat top"), kWindowFlatTop);
    EXPECT_EQ(WindowTypeFromTitle("BLACKMAN-NUTTALL"), kWindowBlackmanNuttall);
    EXPECT_EQ(WindowTypeFromTitle("Rectangular"), kWindowRectangular);
    EXPECT_EQ(WindowTypeFromTitle("Hanning"), std::nullopt);
    EXPECT_EQ(WindowTypeFromTitle(""), std::nullopt);
}

} // namespace
