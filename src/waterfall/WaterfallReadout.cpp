/*
 * Converts positions in the waterfall to frequency and time and formats them as text, keeping the
 * intermediate scales in the results.
 */
#include "waterfall/WaterfallReadout.h"

#include "base/AudioFormat.h"
#include "base/Log.h"
#include "base/NumericConversions.h"

FrequencyReadout ReadFrequency(float y, double startHz, double endHz, double height)
{
    FrequencyReadout readout{};
    readout.span = static_cast<float>(endHz - startHz);
    readout.hzPerUnit = readout.span / static_cast<float>(height);
    // For 1000 to 6000 Hz over a height of 500, one unit is 10 Hz, so y = 120 reads 2200 Hz.
    readout.hz = static_cast<float>(y * readout.hzPerUnit + startHz);
    return readout;
}

TimeReadout ReadTime(float deltaX, std::int32_t speedup, double fftLen)
{
    TimeReadout readout{};
    // Columns per second: speedup columns for each fftLen samples. At 50 columns per second, a
    // deltaX of 100 is 2000 ms.
    readout.colRate = static_cast<float>(speedup * (sonarith::kSampleRate / fftLen));
    readout.ms = 1000.0f * deltaX / readout.colRate;
    return readout;
}

std::string ReadoutText(float hz, float ms)
{
    return sonarith::FormatText("%d Hz  %g mSec", sonarith::TruncateToInt<int>(hz), double(ms));
}

std::string MinDbText(float minDB)
{
    return sonarith::FormatText("Min dB: %d", sonarith::TruncateToInt<int>(minDB));
}

std::string MaxDbText(float maxDB)
{
    return sonarith::FormatText("Max dB: %d", sonarith::TruncateToInt<int>(maxDB));
}
