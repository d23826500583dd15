/*
 * Holds the one planner mutex, constructed thread-safely on the first call.
 */
#include "dsp/FFTWPlannerLock.h"

std::mutex& FFTWPlannerLock()
{
    static std::mutex lock;
    return lock;
}
