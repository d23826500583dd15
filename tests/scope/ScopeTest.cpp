/*
 * Tests the scope in two stages. First the input callback gathers two buffers into a frame, scales
 * it and publishes it to displayBuf. Then FindTriggerBase looks through a published frame for the
 * point where a trace should start. A search that fires copies the frame and its base to the
 * channel's held pair, and one that does not returns that pair, so earlier searches on the same
 * capture affect later results.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scope/FindTriggerBase.h"
#include "scope/ScopeCapture.h"
#include "support/CountingView.h"
#include "support/LogCapture.h"
#include "support/StreamBuffers.h"

namespace {

// The window's controls as the capture reads them.
class FakeControls : public ScopeControls {
public:
    // Apart from gain and invert, which the tests set per channel, the answers are fixed.
    double getSweep() const override { return 600; }
    double getRange(int channel) const override { return gain[channel ? 1 : 0]; }
    double getOffset(int) const override { return 0; }
    double getTrigger(int) const override { return 0; }
    std::uint8_t getTriggerPolarity(int) const override { return 0; }
    std::uint8_t getInvert(int channel) const override { return invert[channel ? 1 : 0]; }

    double gain[2] = {1, 1};
    std::uint8_t invert[2] = {0, 0};
};

struct ScopeFixture {
    ScopeFixture()
    {
        // The callback works through these pointers, so they are set before the first Feed.
        scope->controls = &controls;
        scope->plotView = &view;
    }

    // Calls the input callback directly with one stereo buffer of constant samples, so no audio
    // device is involved.
    void Feed(std::int16_t left, std::int16_t right)
    {
        FeedConstantFrames(ScopeInputCallback, scope.get(), queue, left, right, kFrames);
    }

    static constexpr std::uint32_t kFrames = 11025;
    std::unique_ptr<Scope> scope = std::make_unique<Scope>();
    FakeControls controls;
    CountingQueue queue;
    CountingView view;
};

TEST(ScopeCapture, GainScalesTruncatesAndStopsShortOfMinus32768)
{
    // 400 x 100 is limited to 32767, and 3 x 3.162 = 9.49 is cut towards zero to 9, as -9.49 is to
    // -9. The lower limit is -32767 because publishing may negate a sample and 32768 does not fit
    // in 16 bits.
    struct Case {
        std::int16_t x;
        double gain;
        std::int16_t expected;
    } const cases[] = {
        {400, 100, 32767},  {-400, 100, -32767}, {-32768, 1, -32767}, {1234, 1, 1234},
        {3, std::pow(10.0, 0.5), 9}, {-3, std::pow(10.0, 0.5), -9}, {5, std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleScopeSample(c.x, c.gain), c.expected) << c.x << " x " << c.gain;
}

TEST(ScopeCapture, RangeAndSweepSlidersGiveTheGettersValues)
{
    // The gain is ten to the power of minus the slider value, held between 1 and 100, so -3 gives
    // no more than -2.
    EXPECT_DOUBLE_EQ(ScopeRangeGain(-1), 10);
    EXPECT_DOUBLE_EQ(ScopeRangeGain(-2), 100);
    EXPECT_DOUBLE_EQ(ScopeRangeGain(-3), 100);
    EXPECT_DOUBLE_EQ(ScopeRangeGain(0.5), 1);
    EXPECT_DOUBLE_EQ(ScopeRangeGain(50000), 1);
    EXPECT_DOUBLE_EQ(ScopeSweepSamples(2), 1000);
    EXPECT_DOUBLE_EQ(ScopeSweepSamples(1), 10000);
    EXPECT_EQ(ScopeCheckboxFlag(0x101), 1);
}

TEST(ScopeCapture, TwoBuffersMakeAFramePublishedNegatedUnlessInverted)
{
    ScopeFixture fixture;
    fixture.controls.gain[1] = 100;
    fixture.controls.invert[1] = 1;
    fixture.Feed(1000, 400);
    // One buffer is half a frame, so nothing is published or redrawn yet and the display still
    // shows its zeros.
    EXPECT_EQ(fixture.scope->capture.fillCount, 11025);
    EXPECT_EQ(fixture.view.redraws, 0);
    EXPECT_EQ(fixture.scope->capture.displayBuf[0][0], 0);

    fixture.Feed(1000, 400);
    EXPECT_EQ(fixture.scope->capture.fillCount, 0);
    EXPECT_EQ(fixture.view.redraws, 1);
    EXPECT_EQ(fixture.queue.enqueued, 2);
    const ScopeCapture& capture = fixture.scope->capture;
    // The first and last positions of each half, where an error in joining the buffers would show.
    for (int i : {0, 11024, 11025, 22049}) {
        EXPECT_EQ(capture.displayBuf[0][i], -1000) << i;  // invert box off
        EXPECT_EQ(capture.displayBuf[1][i], 32767) << i;  // on; 400 x 100 limited
    }
    // Two buffers fill positions 0 to 22049, and the one after them must stay untouched.
    EXPECT_EQ(capture.displayBuf[0][22050], 0);
}

// A published frame on channel 0: five negative samples, positive from 5 to 99, negative on.
ScopeCapture& FrameWithOneRise(ScopeCapture& capture)
{
    auto& frame = capture.displayBuf[0];
    for (int i = 0; i < kScopeFrameLength; ++i)
        frame[i] = (i >= 5 && i < 100) ? 500 : -500;
    return capture;
}

TEST(ScopeTrigger, FiresOnTheFallAfterArmingAboveTheLevel)
{
    auto capture = std::make_unique<ScopeCapture>();
    FrameWithOneRise(*capture);
    LogCapture log;
    // Polarity 1 arms above the level, here at the rise at 5, and fires at the fall at 100. The
    // base is one past the firing sample, hence 101.
    const TriggerBase found = FindTriggerBase(*capture, 0, 0, 1000, 0.0, 1);
    EXPECT_EQ(found.samples, capture->displayBuf[0].data());
    EXPECT_EQ(found.triggerBase, 101);
    EXPECT_EQ(capture->heldBase[0], 101);
    // A search that fires keeps a copy of the frame, which the checks for a missing trigger below
    // rely on.
    EXPECT_EQ(capture->heldBuf[0][50], 500);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"ch 0 triggerBase 101   displayBuflength 1000"});
}

TEST(ScopeTrigger, RisingPolarityArmsBelowAndFiresGoingUp)
{
    auto capture = std::make_unique<ScopeCapture>();
    auto& frame = capture->displayBuf[0];
    for (int i = 0; i < kScopeFrameLength; ++i)
        frame[i] = (i >= 50 && i < 200) ? -500 : 500;
    // Armed below the level at 50, then searching from 61 for the rise at 200.
    const TriggerBase found = FindTriggerBase(*capture, 0, 0, 500, 0.0, 0);
    EXPECT_EQ(found.triggerBase, 201);
    // Channel 1's search starts where channel 0's trace was drawn from: beyond the one dip of
    // the same frame there is nothing to arm on, and its (empty) held frame is drawn.
    capture->displayBuf[1] = frame;
    const TriggerBase second = FindTriggerBase(*capture, 1, found.triggerBase, 500, 0.0, 0);
    EXPECT_EQ(second.samples, capture->heldBuf[1].data());
    EXPECT_EQ(second.triggerBase, 0);
    // From position 0 the same channel and frame do fire, so the later start alone made the search
    // above fail.
    EXPECT_EQ(FindTriggerBase(*capture, 1, 0, 500, 0.0, 0).triggerBase, 201);
}

TEST(ScopeTrigger, ALevelAboveEverySampleDrawsTheHeldFrame)
{
    auto capture = std::make_unique<ScopeCapture>();
    FrameWithOneRise(*capture);
    ASSERT_EQ(FindTriggerBase(*capture, 0, 0, 1000, 0.0, 1).triggerBase, 101);

    // A new frame in which the trigger cannot fire: the last frame that fired stays on show.
    capture->displayBuf[0].fill(7);
    // Created after the first search, so it holds the line of the second one alone.
    LogCapture log;
    const TriggerBase found = FindTriggerBase(*capture, 0, 0, 1000, 30000.0, 1);
    EXPECT_EQ(found.samples, capture->heldBuf[0].data());
    EXPECT_EQ(found.triggerBase, 101);
    EXPECT_EQ(capture->heldBuf[0][50], 500);
    // The search ends at 22050 - 1000 = 21050, so that a whole trace fits behind the base. Arming
    // never happened, and the position logged is that end plus the 10 samples skipped after
    // arming.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"ch 0 triggerBase 21060   displayBuflength 1000"});
}

TEST(ScopeTrigger, ArmedButNeverFiringLogsTheEndAndKeepsTheHeldFrame)
{
    auto capture = std::make_unique<ScopeCapture>();
    capture->displayBuf[1].fill(100);  // above level 0 throughout: armed at 1, never falls
    LogCapture log;
    const TriggerBase found = FindTriggerBase(*capture, 1, 0, 10, 0.0, 1);
    EXPECT_EQ(found.samples, capture->heldBuf[1].data());
    EXPECT_EQ(found.triggerBase, 0);  // nothing held yet: a flat trace from 0
    // Here the search for the fall itself runs to its end, 22050 - 10 = 22040, with no skip added.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"ch 1 triggerBase 22040   displayBuflength 10"});
}

} // namespace
