#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// A fixed-size single-producer, single-consumer FIFO of pointers, without a lock: what the
// producer stored before Push is visible to the consumer after Pop.
template <typename T, std::size_t Capacity>
class SpscRing {
public:
    bool Push(T* item)
    {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) % kSlots;
        if (next == head_.load(std::memory_order_acquire))
            return false;
        slots_[tail] = item;
        tail_.store(next, std::memory_order_release);
        return true;
    }

    T* Pop()
    {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire))
            return nullptr;
        T* item = slots_[head];
        head_.store((head + 1) % kSlots, std::memory_order_release);
        return item;
    }

private:
    static constexpr std::size_t kSlots = Capacity + 1;
    std::array<T*, kSlots> slots_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};
