#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace fps {

/// The wake times of waiting routines, of any length, in a hashed timing wheel: a wait goes into
/// the bucket of its wake time's tick (1/256 s), so a frame looks only at the buckets of the
/// ticks that passed and never at the waits that are not due. Waits longer than one turn of the
/// wheel (8 s) share buckets with shorter ones and are passed over until their turn comes.
/// Buckets keep their capacity, so steady waits never allocate. Single-threaded.
class TimerWheel {
public:
    struct Entry {
        double wake;          ///< seconds on the wheel's clock
        std::uint64_t order;  ///< the order entries were added in, for equal wake times
        std::uint32_t slot;
        std::uint32_t generation;
    };

    TimerWheel() : buckets_(kBuckets) {}

    void Add(double wake, std::uint32_t slot, std::uint32_t generation) {
        buckets_[TickOf(wake) & (kBuckets - 1)].push_back({wake, nextOrder_++, slot, generation});
    }

    /// Calls `wake(entry)` for every entry due at `now` (wake time <= now), in order of wake
    /// time and, for equal times, in the order they were added; each entry is taken out first.
    /// `now` never goes back. Entries added by `wake` are due later, never in this call.
    template <class WakeFn>
    void TakeDue(double now, WakeFn&& wake) {
        const std::uint64_t nowTick = TickOf(now);
        if (nowTick < cursor_) return;
        if (nowTick - cursor_ >= kBuckets) {
            // a jump past a whole turn: every bucket may hold due entries, sort them together
            for (std::vector<Entry>& bucket : buckets_)
                TakeDueFrom(bucket, now);
            WakeSorted(wake);
        } else {
            for (std::uint64_t tick = cursor_; tick <= nowTick; ++tick) {
                TakeDueFrom(buckets_[tick & (kBuckets - 1)], now);
                WakeSorted(wake);
            }
        }
        // the bucket of `now` may still hold entries due later in its tick
        cursor_ = nowTick;
    }

private:
    static constexpr std::uint64_t kBuckets = 2048;  // a power of two
    static constexpr double kTicksPerSecond = 256;

    static std::uint64_t TickOf(double time) {
        const double tick = time * kTicksPerSecond;
        if (!(tick > 0)) return 0;
        if (!(tick < 0x1p62)) return std::uint64_t(1) << 62;  // endless waits: any bucket does
        return static_cast<std::uint64_t>(tick);
    }

    void TakeDueFrom(std::vector<Entry>& bucket, double now);
    void SortDue();

    template <class WakeFn>
    void WakeSorted(WakeFn& wake) {
        if (due_.empty()) return;
        SortDue();
        for (const Entry& entry : due_)
            wake(entry);
        due_.clear();
    }

    std::vector<std::vector<Entry>> buckets_;
    std::vector<Entry> due_;
    std::uint64_t cursor_ = 0;  // the first tick whose bucket may still hold entries
    std::uint64_t nextOrder_ = 0;
};

}  // namespace fps
