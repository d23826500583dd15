/*
 * Gives every channel its first-run sound, writing bank and rows together so that the two agree on
 * waveform, frequency, phase and on/off.
 */
#include "generator/FirstRunChannels.h"

#include "generator/Generator.h"

namespace {
constexpr double kFirstFrequency = 1000.0;
constexpr double kFrequencyStep = 100.0;
constexpr double kFirstRunLevel = 1.0;
} // namespace

void ApplyFirstRunChannels(Generator& generator)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    GeneratorBank& bank = generator.bank;
    ChannelRows& rows = generator.rows;
    for (int i = 0; i < kChannelCount; ++i) {
        // Channel 0 gets 1000 Hz and channel 3 gets 1300 Hz.
        const double freq = kFirstFrequency + kFrequencyStep * i;
        bank.volL[i].store(kFirstRunLevel, relaxed);
        bank.volR[i].store(kFirstRunLevel, relaxed);
        bank.genType[i].store(kWaveformSine, relaxed);
        bank.freq[i].store(freq, relaxed);
        rows.typeIndex[i].store(kWaveformSine, relaxed);
        rows.freqValue[i].store(freq, relaxed);
        // Copied from the bank, so any stored phase and on/off must be loaded there before this
        // runs.
        rows.phaseValue[i].store(bank.phase[i].load(relaxed), relaxed);
        rows.enabledState[i].store(bank.enabled[i].load(relaxed), relaxed);
    }
}
