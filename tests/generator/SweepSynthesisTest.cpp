/*
 * Tests AddSweep directly, without the render cycle, so samples appear with their own sign and not
 * negated. The fixture keeps one Generator whose sweep settings and state persist from call to
 * call, and Run passes them to AddSweep over a cleared buffer. Each frame advances the phase by
 * the current frequency, adds a table value to each enabled side and then moves the frequency.
 * Tests that need a certain starting frequency set sweepFreq themselves, because a fresh state
 * begins at 0 Hz and not at sweepStart.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "generator/Generator.h"
#include "generator/SweepSynthesis.h"

namespace {

// The frequency change per frame at the fixture's rate, about 2.04 Hz.
constexpr double kLinearStep = 90000.0 / 44100.0;

// A sweep from a fresh process, set up as the sweep window's first-run values would be with
// the given switches, at full amplitude on both sides.
class Sweep : public testing::Test {
protected:
    void SetUp() override
    {
        Configure(20.0, 20000.0, 90000.0);
        settings().sweepEnabled = 1;
        settings().sweepLeftEnabled = 1;
        settings().sweepRightEnabled = 1;
    }

    void Configure(double start, double end, double rate)
    {
        settings().sweepStart = start;
        settings().sweepEnd = end;
        settings().sweepRate = rate;
    }

    SweepSettings& settings() { return generator_.sweepSettings; }
    SweepState& state() { return generator_.sweepState; }
    double freq() { return state().sweepFreq; }

    // Runs the sweep over frames frames and returns them, interleaved.
    std::vector<std::int16_t> Run(int frames, double amplitude = 1.0)
    {
        // AddSweep adds to what is there, so starting from zeros leaves the sweep alone in the
        // result.
        std::vector<std::int16_t> samples(2 * static_cast<std::size_t>(frames), 0);
        // The length is passed in samples, twice the number of frames.
        AddSweep(samples.data(), static_cast<int>(samples.size()), state(), settings(),
                 generator_.sineTable, settings().sweepStart, settings().sweepEnd,
                 settings().sweepRate, amplitude, amplitude);
        return samples;
    }

    // The frequency after each of frames frames, one call per frame.
    std::vector<double> Trajectory(int frames)
    {
        std::vector<double> freqs;
        for (int i = 0; i < frames; ++i) {
            // The result is dropped. The frequency stays in the state, so many calls of one frame
            // follow the same course as one long call.
            Run(1);
            freqs.push_back(freq());
        }
        return freqs;
    }

    Generator generator_;
};

// The first frame plays at 0 Hz, so it reads entry 0 and is silent. 9799 moves reach about 19998
// Hz, and the 9800th reaches 20000, which puts the frequency back to exactly 20 Hz and not to 0.
TEST_F(Sweep, LinearPassStartsAtZeroHertzAndRestartsFromStartAfter9800Frames)
{
    const auto first = Run(9799);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 0);
    EXPECT_LE(freq(), 20000.0);
    EXPECT_NEAR(freq(), 9799 * kLinearStep, 1e-6);
    Run(1);
    EXPECT_EQ(freq(), 20.0);
    EXPECT_EQ(state().sweepDirection, 0);
    EXPECT_NEAR(Trajectory(1)[0], 20.0 + kLinearStep, 1e-12);
}

TEST_F(Sweep, ReverseTurnsAtBothEndsWithoutJumping)
{
    settings().sweepReverse = 1;
    // Up past 20000 after 9800 frames, down past 20 after 9790 more, then up again.
    const auto freqs = Trajectory(25000);
    int turns = 0;
    double previous = 0.0;
    double previousDelta = kLinearStep;
    for (double f : freqs) {
        const double delta = f - previous;
        // Each move is one step up or down, also at the turns. A frequency pulled back to the
        // limit would make a shorter step and fail here.
        ASSERT_NEAR(std::fabs(delta), kLinearStep, 1e-6);
        if ((delta > 0) != (previousDelta > 0))
            ++turns;
        previous = f;
        previousDelta = delta;
    }
    EXPECT_EQ(turns, 2); // down at 20000 and up again below 20
    EXPECT_GT(*std::max_element(freqs.begin(), freqs.end()), 20000.0);
    EXPECT_LT(*std::min_element(freqs.begin(), freqs.end()), 20.0);
}

TEST_F(Sweep, OneShotWithoutReversePlaysOnePassThenSwitchesOff)
{
    state().sweepFreq = 20.0;
    state().oneShotActive = 1;
    // From 20 Hz the end is passed on the 9791st move; the rest of the call stays silent.
    const auto samples = Run(12000);
    EXPECT_EQ(settings().sweepEnabled, 0);
    EXPECT_EQ(state().oneShotActive, 0);
    bool tailSilent = true;
    // Frames count from 0, so frame 9790 is the last one heard and the silence begins at frame
    // 9791.
    for (std::size_t i = 2 * 9791; i < samples.size(); ++i)
        tailSilent = tailSilent && samples[i] == 0;
    EXPECT_TRUE(tailSilent);
    EXPECT_NE(samples[2 * 9790], 0);
    // The frequency keeps moving after voicing stopped.
    EXPECT_NEAR(freq(), 20.0 + (12000 - 9791) * kLinearStep, 1e-6);

    // Within the call that ends the pass the frequency runs on, to about 4528 Hz here. Later calls
    // find the sweep disabled and leave it where it stopped.
    const double stoppedAt = freq();
    const auto after = Run(100);
    EXPECT_EQ(after, std::vector<std::int16_t>(200, 0));
    EXPECT_EQ(freq(), stoppedAt);
}

TEST_F(Sweep, OneShotWithReverseEndsWhenTheStartIsPassedOnTheWayBack)
{
    settings().sweepReverse = 1;
    state().sweepFreq = 20.0;
    state().oneShotActive = 1;
    Run(9791);
    // Passing the end only turns a reversing one-shot around. It finishes when the way back has
    // passed the start, with the direction set to upward again and the frequency left just below
    // 20 Hz.
    EXPECT_EQ(settings().sweepEnabled, 1);
    EXPECT_EQ(state().sweepDirection, 1);
    Run(9791);
    EXPECT_EQ(settings().sweepEnabled, 0);
    EXPECT_EQ(state().sweepDirection, 0);
    EXPECT_LT(freq(), 20.0);
}

TEST_F(Sweep, DisabledSweepTouchesNothing)
{
    settings().sweepEnabled = 0;
    state().sweepPhaseAcc = 123.0;
    EXPECT_EQ(Run(10), std::vector<std::int16_t>(20, 0));
    EXPECT_EQ(state().sweepPhaseAcc, 123.0);
    EXPECT_EQ(freq(), 0.0);
}

TEST_F(Sweep, LeftSwitchOffSilencesTheLeftSideOnly)
{
    settings().sweepLeftEnabled = 0;
    state().sweepFreq = 1000.0;
    // Equal ends and rate 0 hold the tone at 1000 Hz, so the right side reads entries 226 and 453.
    Configure(1000.0, 1000.0, 0.0);
    const auto samples = Run(2);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{0, 4637, 0, 9200}));
}

// The state starts at 0 Hz, yet the first frame already leaves it at 440, and the nonzero rate
// does not move it from there.
TEST_F(Sweep, EqualStartAndEndPlayASteadyToneAtTheStart)
{
    Configure(440.0, 440.0, 90000.0);
    for (double f : Trajectory(50))
        ASSERT_EQ(f, 440.0);
}

TEST_F(Sweep, LogarithmicGrowsAboutFiftyNinePercentPerSecond)
{
    settings().sweepLog = 1;
    Configure(20.0, 20000.0, 1000.0);
    state().sweepFreq = 20.0;
    // Two halves, because one call carries no more than 23000 frames and a full second has 44100.
    Run(22050);
    Run(22050);
    EXPECT_NEAR(freq() / 20.0, std::exp(0.46417), 0.01);

    // The end is passed after about 14.9 seconds, back at the start.
    constexpr int kTenthOfASecond = 4410;
    int frames = 44100;
    // Runs until the frequency drops, the sign of a restart, with 20 seconds as a guard against an
    // endless loop. The growth is 0.46417 per second in the exponent, so the factor of 1000 takes
    // ln(1000) / 0.46417 = 14.88 seconds.
    for (double previous = 0.0; freq() > previous && frames < 20 * 44100;
         frames += kTenthOfASecond) {
        previous = freq();
        Run(kTenthOfASecond);
    }
    EXPECT_NEAR(frames / 44100.0, 14.9, 0.1);
}

// A step in proportion to the frequency would be 0 at 0 Hz and the sweep would never leave it, so
// a small fixed step applies there. The expected value is exact, so the order of the
// multiplication and division matters.
TEST_F(Sweep, LogarithmicFromZeroHertzMovesByTheLowStep)
{
    settings().sweepLog = 1;
    Configure(20.0, 20000.0, 1000.0);
    Run(2);
    EXPECT_EQ(freq(), 2 * ((0.00046417 * 1000.0) / 44100.0));
}

TEST_F(Sweep, AnyFrequencyKeepsThePhaseInsideTheTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double start, end, rate;
    };
    for (const Case& c : {Case{20.0, 50000.0, 900000.0}, Case{-30000.0, -90000.0, 1e6},
                          Case{1e300, 2e300, 1e300}, Case{nan, 20000.0, 90000.0},
                          Case{20.0, inf, inf}, Case{20.0, 20000.0, nan}}) {
        Configure(c.start, c.end, c.rate);
        state().sweepFreq = c.start;
        for (int call = 0; call < 5; ++call) {
            Run(5000);
            const double phase = state().sweepPhaseAcc;
            // The phase selects an entry of the 10000-entry table, so a value outside this range
            // would read past it. Written this way the check also fails for NaN.
            ASSERT_TRUE(phase >= 0.0 && phase < 10000.0) << c.start << " " << c.end;
        }
    }
}

TEST_F(Sweep, CarriesAtMost23000FramesOfABuffer)
{
    state().sweepFreq = 11025.0;
    Configure(11025.0, 11025.0, 0.0);
    const auto samples = Run(23010);
    EXPECT_EQ(samples[2 * 22999 - 2], -32766); // frames read 2500, 5000, 7500, 0, …
    EXPECT_EQ(samples[2 * 22999 + 1], 0);
    EXPECT_NE(samples[2 * 22996], 0);
    // Frame 23000 would read entry 2500, as frame 22996 does, so a zero here comes from the limit
    // and not from the wave. The same holds for frame 23004.
    EXPECT_EQ(samples[2 * 23000], 0);
    EXPECT_EQ(samples[2 * 23004], 0);
}

} // namespace
