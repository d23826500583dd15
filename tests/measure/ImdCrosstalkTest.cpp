#include "KnownSystems.h"

#include "measure/CrosstalkAnalysis.h"
#include "measure/ImdAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace sonarith::measure;

constexpr double kRate = 48000;

// The standard's pair (scaled by a clock's error) with sidebands or a difference tone of
// known amplitudes, and a little noise.
struct ImdCase {
    ImdStandard standard;
    double clock;                // the device's frequencies re the nominal
    std::vector<double> products; // amplitudes: SMPTE 7k - 60, 7k + 60, 7k - 120, …; CCIF the 1 kHz tone
    double expectedDb;
};

class ImdAnalysisTest : public ::testing::TestWithParam<ImdCase> {};

TEST_P(ImdAnalysisTest, MatchesTheAddedProducts)
{
    const ImdCase& known = GetParam();
    const ImdTones tones = ImdStandardTones(known.standard);
    const double high = 0.2, low = high * tones.lowToHighAmplitude;
    std::vector<double> signal = WhiteNoise(std::size_t(2 * kRate), 1e-7, 3);
    AddSine(signal, tones.lowHz * known.clock, low, kRate);
    AddSine(signal, tones.highHz * known.clock, high, kRate, 0.4);
    for (std::size_t i = 0; i < known.products.size(); ++i) {
        const double order = double(i / 2 + 1), side = i % 2 == 0 ? -1 : 1;
        const double hz = known.standard == ImdStandard::Smpte ? 7000 + side * order * 60 : 1000;
        AddSine(signal, hz * known.clock, known.products[i], kRate, 0.7 * double(i));
    }
    auto measured = AnalyseImd(signal, kRate, known.standard);
    ASSERT_TRUE(std::holds_alternative<ImdResult>(measured)) << std::get<std::string>(measured);
    EXPECT_NEAR(std::get<ImdResult>(measured).imdDb, known.expectedDb, 0.1);
    EXPECT_NEAR(std::get<ImdResult>(measured).imdPercent, 100 * std::pow(10.0, known.expectedDb / 20),
                100 * std::pow(10.0, known.expectedDb / 20) * 0.012);
}

// SMPTE re the 7 kHz tone's amplitude 0.2; CCIF re the sum of the two amplitudes, 0.4.
INSTANTIATE_TEST_SUITE_P(
    KnownProducts, ImdAnalysisTest,
    ::testing::Values(ImdCase{ImdStandard::Smpte, 1, {2e-4, 2e-4}, 20 * std::log10(std::sqrt(8e-8) / 0.2)},
                      ImdCase{ImdStandard::Smpte, 1.0003,
                              {2e-3, 1e-3, 5e-4, 5e-4, 1e-4, 1e-4, 1e-4, 2e-4},
                              20 * std::log10(std::sqrt(4e-6 + 1e-6 + 2.5e-7 + 2.5e-7 + 1e-8 * 3 + 4e-8) / 0.2)},
                      ImdCase{ImdStandard::Ccif, 1, {4e-4}, -60},
                      ImdCase{ImdStandard::Ccif, 0.9998, {4e-5}, -80}));

TEST(ImdAnalysisInputTest, RefusesAnotherSignal)
{
    std::vector<double> tone(std::size_t(2 * kRate), 0.0);
    AddSine(tone, 7000, 0.2, kRate);
    auto measured = AnalyseImd(tone, kRate, ImdStandard::Smpte);
    ASSERT_TRUE(std::holds_alternative<std::string>(measured));
    EXPECT_NE(std::get<std::string>(measured).find("two tones"), std::string::npos);
}

// The louder side is the driven one; the other holds the same tone at a known level re it,
// among other signals and noise.
TEST(CrosstalkAnalysisTest, MatchesTheKnownLeak)
{
    const struct {
        std::size_t driven;
        double hz;
        double leakDb;
    } cases[] = {{0, 1000, -90}, {1, 997.3, -60.5}, {0, 15011.1, -110}};
    for (const auto& c : cases) {
        const double amplitude = 0.5, leak = amplitude * std::pow(10.0, c.leakDb / 20);
        std::vector<std::vector<double>> channels(2);
        channels[c.driven] = WhiteNoise(std::size_t(2 * kRate), 1e-7, 5);
        AddSine(channels[c.driven], c.hz, amplitude, kRate);
        channels[1 - c.driven] = WhiteNoise(std::size_t(2 * kRate), 1e-7, 6);
        AddSine(channels[1 - c.driven], c.hz, leak, kRate, 1.0);
        AddSine(channels[1 - c.driven], 440, 1e-3, kRate);
        auto measured = AnalyseCrosstalk(channels, kRate);
        ASSERT_TRUE(std::holds_alternative<CrosstalkResult>(measured)) << std::get<std::string>(measured);
        const CrosstalkResult& result = std::get<CrosstalkResult>(measured);
        EXPECT_EQ(result.driven, c.driven);
        EXPECT_NEAR(result.frequencyHz, c.hz, 1e-3);
        EXPECT_NEAR(result.crosstalkDb, c.leakDb, 0.1) << c.hz;
    }
}

// A perfect loop leaks nothing: the undriven channel all zeros is a crosstalk of minus
// infinity. A driven channel with nothing to measure, or an undriven one that clips, is refused.
TEST(CrosstalkAnalysisTest, AnUndrivenDigitalZeroIsNoCrosstalkAtAll)
{
    std::vector<std::vector<double>> channels(2, std::vector<double>(std::size_t(2 * kRate), 0.0));
    AddSine(channels[1], 1000, 0.5, kRate);
    auto measured = AnalyseCrosstalk(channels, kRate);
    ASSERT_TRUE(std::holds_alternative<CrosstalkResult>(measured)) << std::get<std::string>(measured);
    const CrosstalkResult& result = std::get<CrosstalkResult>(measured);
    EXPECT_EQ(result.driven, 1u);
    EXPECT_EQ(result.channel, 0u);
    EXPECT_NEAR(result.frequencyHz, 1000, 1e-3);
    EXPECT_EQ(result.crosstalkDb, -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(result.digitalSilence);

    std::vector<std::vector<double>> clipping = channels;
    clipping[0][500] = clipping[0][501] = -1.0;
    const struct {
        std::vector<std::vector<double>> channels;
        std::string says;
    } refused[] = {
        {std::vector<std::vector<double>>(2, std::vector<double>(std::size_t(2 * kRate), 0.0)), "is silent"},
        {clipping, "has an undriven channel that clips"},
    };
    for (const auto& c : refused) {
        auto problem = AnalyseCrosstalk(c.channels, kRate);
        ASSERT_TRUE(std::holds_alternative<std::string>(problem)) << c.says;
        EXPECT_EQ(std::get<std::string>(problem).rfind(c.says, 0), 0u) << std::get<std::string>(problem);
    }
}

} // namespace
