#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RenderHarness.h"
#include "generator/Generator.h"
#include "generator/SettingsFile.h"

namespace {

using Samples = std::vector<std::int16_t>;

constexpr int kRounds = 150;
constexpr int kBuffersPerRound = 3;
constexpr int kMaxBuffers = kRounds * 16;

// Thirteen Sine channels, different in every round, so a buffer that mixed two rounds' rows
// or started from another phase than 0 cannot match the reference.
ChannelSettingsList RoundSettings(int round)
{
    ChannelSettingsList channels;
    for (int i = 0; i < kChannelCount; ++i)
        channels[i] = {200.0 + 37.0 * round + 101.0 * i, 3.0 * i, 1.0, 1.0, kWaveformSine, 1};
    return channels;
}

// What a buffer that starts from phase 0 with a round's settings holds: Sine depends on
// nothing but its rows, levels and accumulator.
Samples Reference(int round)
{
    Generator fresh;
    ApplyChannelSettings(fresh, RoundSettings(round));
    RenderHarness harness;
    const auto samples = harness.Render(fresh);
    return {samples.begin(), samples.end()};
}

// The render thread renders buffers while fewer than budget are done, keeping each one.
struct RenderThread {
    Generator& generator;
    std::vector<Samples> rendered = std::vector<Samples>(kMaxBuffers);
    std::atomic<int> budget{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};

    void Run()
    {
        RenderHarness harness;
        while (!stop.load(std::memory_order_acquire)) {
            const int next = done.load(std::memory_order_relaxed);
            if (next >= budget.load(std::memory_order_acquire) || next >= kMaxBuffers) {
                std::this_thread::yield();
                continue;
            }
            const auto samples = harness.Render(generator);
            rendered[next].assign(samples.begin(), samples.end());
            done.store(next + 1, std::memory_order_release);
        }
    }

    void WaitUntilAllDone()
    {
        while (done.load(std::memory_order_acquire) < budget.load(std::memory_order_relaxed))
            std::this_thread::yield();
    }
};

TEST(PhaseResetHandoff, SettingsOpenedWhileRenderingReachTheNextBufferWhole)
{
    Generator generator;
    RenderThread render{generator};
    std::thread thread([&] { render.Run(); });
    std::mt19937 random(1);
    std::uniform_int_distribution<int> delayMicroseconds(0, 300);

    int matched = 0;
    for (int round = 0; round < kRounds; ++round) {
        const Samples reference = Reference(round);
        const int first = render.done.load(std::memory_order_acquire);
        render.budget.store(first + kBuffersPerRound, std::memory_order_release);
        // Open the settings somewhere in the middle of the buffers being rendered.
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::microseconds(delayMicroseconds(random));
        while (std::chrono::steady_clock::now() < until) {
        }
        ApplyChannelSettings(generator, RoundSettings(round));
        render.WaitUntilAllDone();
        while (generator.pending.phaseReset.load(std::memory_order_acquire)) {
            render.budget.fetch_add(1, std::memory_order_release);
            render.WaitUntilAllDone();
        }
        const int last = render.done.load(std::memory_order_acquire);
        ASSERT_LT(last, kMaxBuffers);
        const bool found = std::any_of(render.rendered.begin() + first,
                                       render.rendered.begin() + last,
                                       [&](const Samples& buffer) { return buffer == reference; });
        EXPECT_TRUE(found) << "round " << round;
        matched += found ? 1 : 0;
    }
    render.stop.store(true, std::memory_order_release);
    thread.join();
    EXPECT_EQ(matched, kRounds);
}

} // namespace
