#include "spectrum/SpectrumCsv.h"

#include "spectrum/SpectrumLevels.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ShortestText(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Every number of the CSV reads back to the double it was written from: powers across the
// whole range of doubles, among them those that need all 17 digits, and every frequency.
TEST(SpectrumCsv, EveryNumberReadsBackToItsDouble)
{
    std::vector<double> power = {0.0,
                                 -0.0,
                                 std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::max(),
                                 0.1 + 0.2,
                                 1.0 / 3.0,
                                 123456789012345678.0,
                                 std::nextafter(1.0, 2.0)};
    std::mt19937_64 random(5);
    while (power.size() < 4096) {
        double value;
        do
            value = std::bit_cast<double>(random());
        while (!std::isfinite(value));
        power.push_back(std::abs(value));
    }

    // In two pieces, as the command line writes a large transform.
    std::string text(kSpectrumCsvHeader);
    AppendSpectrumCsvLines(power, 0, 1000, text);
    AppendSpectrumCsvLines(power, 1000, power.size(), text);
    std::istringstream csv(text);
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    EXPECT_EQ(line, "bin,frequency_hz,power");
    for (std::size_t k = 0; k < power.size(); ++k) {
        ASSERT_TRUE(std::getline(csv, line)) << "bin " << k;
        char* end = nullptr;
        EXPECT_EQ(std::strtol(line.c_str(), &end, 10), long(k));
        ASSERT_EQ(*end, ',');
        const double frequency = std::strtod(end + 1, &end);
        ASSERT_EQ(*end, ',');
        const double read = std::strtod(end + 1, &end);
        ASSERT_EQ(*end, '\0') << line;
        EXPECT_EQ(frequency, int(k) * 44100.0 / int(power.size())) << line;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(power[k])) << line;
    }
    EXPECT_FALSE(std::getline(csv, line));
}

// The window's export: the bins up to N ÷ 2 only, each with its level re a full-scale sine.
TEST(SpectrumCsv, TheLevelsCsvEndsAtHalfTheBinsAndGivesEachItsDbfs)
{
    const double fullScale = FullScaleBinPower(8, 0.5, 32768);
    const std::vector<double> power = {0, fullScale, fullScale / 100, 2.5, 1e-3, 7, 8, 9};
    EXPECT_NEAR(BinPowerDbfs(fullScale / 100, fullScale), -20, 1e-12);
    EXPECT_EQ(SpectrumLevelsCsv(power, fullScale),
              "bin,frequency_hz,power,level_dbfs\n"
              "0,0,0,-inf\n"
              "1,5512.5,4294967296,0\n"
              "2,11025," + ShortestText(fullScale / 100) + "," + ShortestText(BinPowerDbfs(fullScale / 100, fullScale)) + "\n"
              "3,16537.5,2.5," + ShortestText(BinPowerDbfs(2.5, fullScale)) + "\n"
              "4,22050,0.001," + ShortestText(BinPowerDbfs(1e-3, fullScale)) + "\n");
    EXPECT_EQ(SpectrumLevelsCsv({}, fullScale), "bin,frequency_hz,power,level_dbfs\n");
}

} // namespace
