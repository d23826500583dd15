#include "spectrum/SpectrumCsv.h"

#include <gtest/gtest.h>

#include <bit>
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

    std::istringstream csv(SpectrumCsv(power));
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

} // namespace
