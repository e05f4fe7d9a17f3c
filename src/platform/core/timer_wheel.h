#pragma once

#include <cstdint>
#include <vector>

namespace fps {

/// The wake times of waiting routines, of any length, in a hashed timing wheel: a wait goes into
/// the bucket of its wake time's tick (1/256 s), so a frame looks only at the buckets of the
/// ticks that passed and never at the waits that are not due. Waits that end beyond one turn of
/// the wheel (2 s) wait in a heap and move into the wheel once they are within a turn. Buckets
/// start with room for 16 waits, keep their capacity and grow all together to the widest any
/// has needed, so steady waits stop allocating at the first tick that overflows. Memory: 512
/// buckets of that width, 24 bytes an entry (192 KB at first). Single-threaded.
class TimerWheel {
public:
    struct Entry {
        double wake;          ///< seconds on the wheel's clock
        std::uint64_t order;  ///< the order entries were added in, for equal wake times
        std::uint32_t slot;
        std::uint32_t generation;
    };

    TimerWheel() : buckets_(kBuckets) {
        // every bucket starts with room for a few waits, so a level's first turns of the wheel
        // do not allocate as each bucket meets its first wait
        for (std::vector<Entry>& bucket : buckets_)
            bucket.reserve(widest_);
        due_.reserve(widest_);
        // the long waits of a level's routines (a gun's reload, a spawner's interval)
        constexpr std::size_t kFarAtFirst = 256;
        far_.reserve(kFarAtFirst);
    }

    void Add(double wake, std::uint32_t slot, std::uint32_t generation) {
        const Entry entry{wake, nextOrder_++, slot, generation};
        const std::uint64_t tick = TickOf(wake);
        if (tick - cursor_ >= kBuckets) return AddFar(entry);
        std::vector<Entry>& bucket = buckets_[tick & (kBuckets - 1)];
        if (bucket.size() == bucket.capacity()) Widen(bucket);
        bucket.push_back(entry);
    }

    /// Calls `wake(entry)` for every entry due at `now` (wake time <= now), each taken out first:
    /// tick by tick, and within a tick in the order the entries were added, so equal wake times
    /// keep that order. `now` never goes back. Entries added by `wake` are due later, never in
    /// this call.
    template <class WakeFn>
    void TakeDue(double now, WakeFn&& wake) {
        const std::uint64_t nowTick = TickOf(now);
        if (nowTick < cursor_) return;
        // the due entries of a tick fit as its bucket does
        if (due_.capacity() < widest_) due_.reserve(widest_);
        if (nowTick - cursor_ >= kBuckets) {
            // a jump past a whole turn: every bucket may hold due entries, of several ticks
            BringNear(nowTick);
            for (std::vector<Entry>& bucket : buckets_)
                TakeDueFrom(bucket, now);
            SortDue();
            WakeAll(wake);
        } else {
            // within a turn no far entry is due, and the buckets hold only this turn's ticks
            for (std::uint64_t tick = cursor_; tick < nowTick; ++tick) {
                // a tick wholly past: all of its bucket is due; nothing joins it while its
                // routines run (that would be a tick a turn ahead, which waits far), and it gets
                // its storage back after, so no bucket grows for another's sake
                std::vector<Entry>& bucket = buckets_[tick & (kBuckets - 1)];
                due_.swap(bucket);
                WakeAll(wake);
                due_.swap(bucket);
            }
            TakeDueFrom(buckets_[nowTick & (kBuckets - 1)], now);
            WakeAll(wake);
        }
        // the bucket of `now` may still hold entries due later in its tick
        cursor_ = nowTick;
        BringNear(nowTick);
    }

private:
    static constexpr std::uint64_t kBuckets = 512;  // a power of two
    static constexpr double kTicksPerSecond = 256;

    static std::uint64_t TickOf(double time) {
        const double tick = time * kTicksPerSecond;
        if (!(tick > 0)) return 0;
        if (!(tick < 0x1p62)) return std::uint64_t(1) << 62;  // endless waits
        return static_cast<std::uint64_t>(tick);
    }

    /// Grows a full bucket to the widest any bucket has needed, so that the busiest tick so far
    /// sets the size of all and growth stops within a turn of it.
    void Widen(std::vector<Entry>& bucket);
    void AddFar(const Entry& entry);
    /// Moves the far waits that end within a turn of `nowTick` into the wheel.
    void BringNear(std::uint64_t nowTick);
    /// Moves the due entries of `bucket` to `due_`, keeping the order of the rest.
    void TakeDueFrom(std::vector<Entry>& bucket, double now);
    /// Puts the due entries of several ticks in order of wake time, then of addition.
    void SortDue();

    template <class WakeFn>
    void WakeAll(WakeFn& wake) {
        // the buckets may grow while routines run; `due_` does not
        for (const Entry& entry : due_)
            wake(entry);
        due_.clear();
    }

    std::vector<std::vector<Entry>> buckets_;
    std::vector<Entry> far_;  // a heap, the earliest wake on top
    std::vector<Entry> due_;
    std::uint64_t cursor_ = 0;  // the first tick whose bucket may still hold entries
    std::uint64_t nextOrder_ = 0;
    std::size_t widest_ = 16;
};

}  // namespace fps
