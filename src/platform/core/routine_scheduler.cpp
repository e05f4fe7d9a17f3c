#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/component.h"
#include "platform/log/log.h"

namespace fps {

namespace {
// Beyond this many distinct wait lengths the rest share a heap; a game has a few dozen at most.
constexpr std::size_t kMaxQueues = 64;

bool LaterWake(const auto& a, const auto& b) {
    return a.wake > b.wake;
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("a timed routine ended with an exception: ") + error.what());
    } catch (...) {
        Log::Error("a timed routine ended with an unknown exception");
    }
}

void RoutineScheduler::EntryQueue::Grow() {
    std::vector<TimedEntry> grown(std::max<std::size_t>(16, ring.size() * 2));
    for (std::size_t i = 0; i < count; ++i)
        grown[i] = ring[(head + i) & (ring.size() - 1)];
    ring.swap(grown);
    head = 0;
}

RoutineScheduler::RoutineScheduler() {
    slots_.emplace_back();
}

RoutineScheduler::~RoutineScheduler() {
    for (Slot& slot : slots_) {
        if (slot.handle) slot.handle.destroy();
    }
}

RoutineId RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.handle = handle;
    slot.owner = owner;
    slot.prevOwned = 0;
    slot.nextOwned = 0;
    if (owner) {
        slot.nextOwned = owner->firstRoutine_;
        if (owner->firstRoutine_) slots_[owner->firstRoutine_].prevOwned = index;
        owner->firstRoutine_ = index;
    }
    Promise& promise = handle.promise();
    promise.scheduler = this;
    promise.slot = index;
    promise.generation = slot.generation;
    ++running_;
    RoutineId id{index, slot.generation};
    Resume(index);
    return id;
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return id.slot != 0 && id.slot < slots_.size() && slots_[id.slot].generation == id.generation &&
           slots_[id.slot].handle;
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!IsRunning(id)) return;
    Promise& promise = slots_[id.slot].handle.promise();
    if (promise.running) {
        // it is on the call stack: end it once it gives control back
        promise.stopRequested = true;
        return;
    }
    Finish(id.slot);
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
    if (!owner) return;
    std::uint32_t index = owner->firstRoutine_;
    while (index != 0) {
        std::uint32_t next = slots_[index].nextOwned;
        // a routine running on the stack stays in the list until it ends
        Stop({index, slots_[index].generation});
        index = next;
    }
}

inline void RoutineScheduler::Resume(std::uint32_t index) {
    Routine::Handle handle = slots_[index].handle;
    Promise& promise = handle.promise();
    promise.running = true;
    handle.resume();
    promise.running = false;
    if (handle.done() || promise.stopRequested) Finish(index);
}

void RoutineScheduler::Finish(std::uint32_t index) {
    RoutineId id{index, slots_[index].generation};
    Routine::Handle handle = slots_[index].handle;
    Free(index);
    handle.destroy();
    WakeWaitersOf(id);
}

void RoutineScheduler::Free(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (Component* owner = slot.owner) {
        if (slot.prevOwned) {
            slots_[slot.prevOwned].nextOwned = slot.nextOwned;
        } else {
            owner->firstRoutine_ = slot.nextOwned;
        }
        if (slot.nextOwned) slots_[slot.nextOwned].prevOwned = slot.prevOwned;
    }
    slot.handle = {};
    slot.owner = nullptr;
    slot.prevOwned = slot.nextOwned = 0;
    ++slot.generation;
    freeSlots_.push_back(index);
    --running_;
}

void RoutineScheduler::WakeWaitersOf(RoutineId target) {
    for (std::size_t i = 0; i < waiters_.size();) {
        if (waiters_[i].target == target) {
            readyNow_.push_back(waiters_[i].waiter);
            waiters_[i] = waiters_.back();
            waiters_.pop_back();
        } else {
            ++i;
        }
    }
}

RoutineScheduler::EntryQueue* RoutineScheduler::FindOrAddQueue(Promise& waiter, double duration,
                                                               bool realTime) {
    for (std::uint32_t i = 0; i < queues_.size(); ++i) {
        if (queues_[i].duration == duration && queues_[i].realTime == realTime) {
            waiter.lastQueue = i;
            return &queues_[i];
        }
    }
    if (queues_.size() >= kMaxQueues) return nullptr;
    queues_.emplace_back();
    queues_.back().duration = duration;
    queues_.back().realTime = realTime;
    waiter.lastQueue = static_cast<std::uint32_t>(queues_.size() - 1);
    return &queues_.back();
}

void RoutineScheduler::PushToHeap(std::vector<TimedEntry>& heap, const TimedEntry& entry) {
    heap.push_back(entry);
    std::push_heap(heap.begin(), heap.end(), LaterWake<TimedEntry, TimedEntry>);
}

void RoutineScheduler::WaitUntilRealTime(Promise& waiter, double seconds) {
    double wake = realTime_ + seconds;
    if (!(wake > realTime_)) return WaitNextFrame(waiter);
    TimedEntry entry{wake, waiter.slot, waiter.generation};
    if (EntryQueue* queue = FindOrAddQueue(waiter, seconds, true)) return queue->Push(entry);
    PushToHeap(realHeap_, entry);
}

bool RoutineScheduler::WaitForRoutine(const Promise& waiter, RoutineId target) {
    if (!IsRunning(target)) return false;
    waiters_.push_back({target, {waiter.slot, waiter.generation}});
    return true;
}

void RoutineScheduler::BeginFrame(double gameTime, double realTime, std::uint64_t frame) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    frame_ = frame;
}

void RoutineScheduler::ResumeDue() {
    // a frame wait that began in this frame lasts until the next one
    thisFrame_.swap(nextFrame_);
    for (const FrameEntry& entry : thisFrame_) {
        if (entry.frame == frame_) {
            nextFrame_.push_back(entry);
        } else if (IsCurrent(entry)) {
            Resume(entry.slot);
        }
    }
    thisFrame_.clear();

    // timed waits always wake after the clock they began at, so none begun in this frame is due
    for (std::size_t q = 0; q < queues_.size(); ++q) {
        const double now = queues_[q].realTime ? realTime_ : gameTime_;
        while (queues_[q].count > 0) {
            const TimedEntry entry = queues_[q].Front();
            if (entry.wake > now) break;
            queues_[q].Pop();
            if (IsCurrent(entry)) Resume(entry.slot);
        }
    }

    for (std::vector<TimedEntry>* heap : {&heap_, &realHeap_}) {
        const double now = heap == &heap_ ? gameTime_ : realTime_;
        while (!heap->empty() && heap->front().wake <= now) {
            std::pop_heap(heap->begin(), heap->end(), LaterWake<TimedEntry, TimedEntry>);
            TimedEntry entry = heap->back();
            heap->pop_back();
            if (IsCurrent(entry)) Resume(entry.slot);
        }
    }

    while (!readyNow_.empty()) {
        readyBatch_.swap(readyNow_);
        for (RoutineId id : readyBatch_) {
            if (IsRunning(id)) Resume(id.slot);
        }
        readyBatch_.clear();
    }
}

bool Routine::ChildAwaiter::await_suspend(Routine::Handle waiter) {
    auto& promise = waiter.promise();
    RoutineScheduler* scheduler = promise.scheduler;
    std::uint32_t slot = promise.slot;
    // the child runs under the parent's owner, so stopping the owner stops both
    started = scheduler->Start(std::move(child), scheduler->OwnerOf(slot));
    return scheduler->WaitForRoutine(promise, started);
}

}  // namespace fps
