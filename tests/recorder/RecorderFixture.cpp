/*
 * Taps one pattern buffer, a temporary that lives until RecordTap returns, into the ring.
 */
#include "RecorderFixture.h"

#include "recorder/RecordTap.h"

void RecorderTest::Tap(int number)
{
    RecordTap(*ring, kFrames, PatternBuffer(number).data());
}
