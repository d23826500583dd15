/*
 * Scans the published frame in two passes, one that arms and one that fires, for a start that
 * leaves a whole trace inside the frame. A hit stores the frame and its base as the channel's held
 * pair; a miss returns the pair stored by an earlier hit.
 */
#include "scope/FindTriggerBase.h"

#include <algorithm>

#include "base/Log.h"

namespace {

constexpr std::int32_t kArmToFireGap = 10;

void LogBase(int channel, std::int32_t base, std::int32_t length)
{
    sonarith::Log("ch %d triggerBase %d   displayBuflength %d", channel, base, length);
}

} // namespace

TriggerBase FindTriggerBase(ScopeCapture& capture, int channel, std::int32_t start,
                            std::int32_t displayBuflength, double level, std::uint8_t polarity)
{
    const auto& frame = capture.displayBuf[channel];
    const std::int32_t len = displayBuflength;
    const bool fallingEdge = polarity != 0;
    // Until the channel has fired once, this is a buffer of zeros with base 0.
    const auto held = [&] { return TriggerBase{capture.heldBuf[channel].data(), capture.heldBase[channel]}; };

    // Arming: the first sample on the armed side of the level.
    std::int32_t armed = std::max(start, kScopeFrameLength - len);
    // If no sample arms, armed keeps its starting value, which lies past lastStart, so the check
    // below returns the held frame.
    for (std::int32_t a = std::max(start, 0); a <= kScopeFrameLength - 2 - len; ++a) {
        if (fallingEdge ? frame[a] > level : frame[a] < level) {
            armed = a + 1;
            break;
        }
    }

    // For 1,000 samples this is 21,049; the base is at most one more, 21,050, and the trace ends
    // exactly at 22,050.
    const std::int32_t lastStart = kScopeFrameLength - 1 - len;
    if (armed + kArmToFireGap > lastStart) {
        LogBase(channel, armed + kArmToFireGap, len);
        return held();
    }

    // Firing: the first crossing back through the level, at least the gap after arming.
    for (std::int32_t t = armed + kArmToFireGap; t <= lastStart; ++t) {
        if (fallingEdge ? frame[t] < level : frame[t] > level) {
            const std::int32_t base = t + 1;
            LogBase(channel, base, len);
            // The copy is needed because the returned pointer refers to displayBuf, which a later
            // publish overwrites.
            std::copy_n(frame.begin(), kScopeFrameLength, capture.heldBuf[channel].begin());
            capture.heldBase[channel] = base;
            return {frame.data(), base};
        }
    }
    LogBase(channel, kScopeFrameLength - len, len);
    return held();
}
