#include "platform/core/timer_wheel.h"

#include <algorithm>

namespace fps {

namespace {
bool WakesFirst(const TimerWheel::Entry& a, const TimerWheel::Entry& b) {
    return a.wake < b.wake || (a.wake == b.wake && a.order < b.order);
}
bool WakesLater(const TimerWheel::Entry& a, const TimerWheel::Entry& b) {
    return WakesFirst(b, a);
}
}  // namespace

void TimerWheel::Widen(std::vector<Entry>& bucket) {
    // every bucket at once: each would otherwise meet the busiest tick's width in a turn of its
    // own, and a steady game go on allocating a bucket at a time for hundreds of frames.
    // `due_` may be walked now (a routine waking adds its next wait); it grows at the next
    // TakeDue
    widest_ = std::max(widest_, bucket.capacity() * 2);
    for (std::vector<Entry>& each : buckets_)
        each.reserve(widest_);
}

void TimerWheel::AddFar(const Entry& entry) {
    far_.push_back(entry);
    std::push_heap(far_.begin(), far_.end(), WakesLater);
}

void TimerWheel::BringNear(std::uint64_t nowTick) {
    // in heap order, so entries of one tick join its bucket in order of wake time, then
    // addition, ahead of any added straight to it (those come later: the turn has just reached
    // their tick)
    while (!far_.empty()) {
        const std::uint64_t tick = TickOf(far_.front().wake);
        if (tick >= nowTick + kBuckets) return;
        buckets_[tick & (kBuckets - 1)].push_back(far_.front());
        std::pop_heap(far_.begin(), far_.end(), WakesLater);
        far_.pop_back();
    }
}

void TimerWheel::TakeDueFrom(std::vector<Entry>& bucket, double now) {
    std::size_t kept = 0;
    for (const Entry& entry : bucket) {
        if (entry.wake <= now) {
            due_.push_back(entry);
        } else {
            bucket[kept++] = entry;
        }
    }
    bucket.resize(kept);
}

void TimerWheel::SortDue() {
    std::sort(due_.begin(), due_.end(), WakesFirst);
}

}  // namespace fps
