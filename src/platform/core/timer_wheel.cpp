#include "platform/core/timer_wheel.h"

#include <algorithm>

namespace fps {

namespace {
bool WakesFirst(const TimerWheel::Entry& a, const TimerWheel::Entry& b) {
    return a.wake < b.wake || (a.wake == b.wake && a.order < b.order);
}
}  // namespace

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
    // a tick's bucket holds a handful: insertion sort beats the general one there
    if (due_.size() > 32) return std::sort(due_.begin(), due_.end(), WakesFirst);
    for (std::size_t i = 1; i < due_.size(); ++i) {
        const Entry entry = due_[i];
        std::size_t j = i;
        for (; j > 0 && WakesFirst(entry, due_[j - 1]); --j)
            due_[j] = due_[j - 1];
        due_[j] = entry;
    }
}

}  // namespace fps
