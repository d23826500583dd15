#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "generator/GeneratorConstants.h"
#include "generator/WaveformType.h"

// The thirteen channels' settings and the running state that carries each waveform's phase
// from one buffer to the next. Every field is atomic: the main thread writes the levels (the
// sliders, loading) and reads the settings back (saving) while the render thread refreshes
// freq, phase and genType from the rows; relaxed loads and stores are enough, a reader sees
// the old or the new value. The running fields are written only by the render thread.
struct GeneratorBank {
    template <typename T>
    using PerChannel = std::array<std::atomic<T>, kChannelCount>;

    // Hz, as the render cycle last took it from the rows (clamped to 0.1 … 22000).
    PerChannel<double> freq{};
    // Degrees, as the render cycle last took it from the rows (clamped to -360 … 360).
    PerChannel<double> phase{};
    // Levels, 1 = full scale; written by the sliders and by loading, only read by rendering.
    PerChannel<double> volL{};
    PerChannel<double> volR{};
    // The waveform as the render cycle last took it from the rows.
    PerChannel<WaveformType> genType{};
    // The on/off state as loaded (preferences, settings file); the rows' state is what plays.
    PerChannel<std::int32_t> enabled{};

    // Running phase of the periodic waveforms; reset only by the phase reset.
    PerChannel<double> phaseAcc{};
    // Triangle direction: nonzero while rising. Never reset.
    PerChannel<std::int32_t> triangleRising{};
};

static_assert(std::atomic<double>::is_always_lock_free);
static_assert(std::atomic<std::int32_t>::is_always_lock_free);
