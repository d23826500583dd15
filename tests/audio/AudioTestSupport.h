#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "audio/AudioTypes.h"
#include "base/AudioFormat.h"

// An output callback playing a sine of the given frequency and amplitude on both channels.
struct ToneSource {
    double frequency = 1000.0;
    double amplitude = 16384.0;
    std::uint64_t frame = 0; // the callback's thread only
    std::atomic<int> buffers{0};

    static void Render(void* context, const StreamRecord& record, AudioQueue& queue,
                       AudioQueueBuffer& buffer)
    {
        auto& tone = *static_cast<ToneSource*>(context);
        auto* samples = reinterpret_cast<std::int16_t*>(buffer.audioData);
        // The frame count lives in the source and not in the loop, so the sine runs on without a
        // jump from one buffer to the next.
        for (std::uint32_t i = 0; i < record.frameCount; ++i, ++tone.frame) {
            const double t = double(tone.frame) / sonarith::kSampleRate;
            // The cast drops the fraction towards zero; the amplitude must not exceed 32767, or
            // the value no longer fits 16 bits.
            const auto value = std::int16_t(tone.amplitude * std::sin(2.0 * M_PI * tone.frequency * t));
            samples[2 * i] = value;
            samples[2 * i + 1] = value;
        }
        // The size must be set before Enqueue, since an output queue refuses an empty buffer.
        buffer.audioDataByteSize = record.frameCount * record.mBytesPerFrame;
        tone.buffers.fetch_add(1, std::memory_order_relaxed);
        queue.Enqueue(buffer);
    }
};

// An input callback keeping the left channel of every buffer it is handed.
struct Capture {
    std::mutex mutex;
    std::vector<std::int16_t> left;
    std::atomic<int> buffers{0};

    static void Receive(void* context, const StreamRecord& record, AudioQueue& queue,
                        AudioQueueBuffer& buffer)
    {
        auto& capture = *static_cast<Capture*>(context);
        const auto* samples = reinterpret_cast<const std::int16_t*>(buffer.audioData);
        {
            // Held for the copy alone and released before Enqueue, so the queue is not called
            // under this lock.
            std::lock_guard lock(capture.mutex);
            for (std::uint32_t i = 0; i < record.frameCount; ++i)
                capture.left.push_back(samples[2 * i]);
        }
        capture.buffers.fetch_add(1, std::memory_order_relaxed);
        queue.Enqueue(buffer);
    }

    std::vector<std::int16_t> Samples()
    {
        std::lock_guard lock(mutex);
        return left;
    }
};

struct ToneMeasure {
    bool found = false;
    double frequency = 0;
    double rms = 0;
};

// Finds where the tone starts in captured samples and measures one second of it: its
// frequency from the rising zero crossings and its root mean square level.
inline ToneMeasure MeasureTone(const std::vector<std::int16_t>& samples, double amplitude)
{
    const std::size_t window = std::size_t(sonarith::kSampleRate);
    const auto start = std::find_if(samples.begin(), samples.end(),
                                    [&](std::int16_t s) { return std::abs(s) > amplitude / 2; });
    ToneMeasure measure;
    // Skip the first few milliseconds, where the tone fades in through the device.
    const std::size_t from = std::size_t(start - samples.begin()) + 441;
    // With no tone, start is the end and nothing is measured. The offset of 441 also keeps
    // samples[i - 1] below inside the vector.
    if (start == samples.end() || from + window > samples.size())
        return measure;
    int rising = 0;
    std::size_t first = 0, last = 0;
    double sumOfSquares = 0;
    for (std::size_t i = from; i < from + window; ++i) {
        sumOfSquares += double(samples[i]) * samples[i];
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (rising == 0)
                first = i;
            last = i;
            ++rising;
        }
    }
    measure.found = rising > 1;
    // A run of n crossings spans n - 1 periods: 11 of them over 441 samples at 44100 Hz give 10 *
    // 44100 / 441 = 1000 Hz. With fewer than two the distance is 0, hence the test on found.
    measure.frequency = measure.found ? (rising - 1) * sonarith::kSampleRate / double(last - first) : 0;
    measure.rms = std::sqrt(sumOfSquares / double(window));
    return measure;
}
