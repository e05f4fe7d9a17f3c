#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <cassert>
#include <exception>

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

void RoutineScheduler::EntryQueue::Push(const Entry& entry) {
    if (count == ring.size()) {
        std::vector<Entry> grown(std::max<std::size_t>(16, ring.size() * 2));
        for (std::size_t i = 0; i < count; ++i)
            grown[i] = ring[(head + i) % ring.size()];
        ring.swap(grown);
        head = 0;
    }
    ring[(head + count) % ring.size()] = entry;
    ++count;
}

void RoutineScheduler::EntryQueue::Pop() {
    head = (head + 1) % ring.size();
    --count;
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
    slot.running = false;
    slot.stopRequested = false;
    handle.promise().scheduler = this;
    handle.promise().slot = index;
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
    if (slots_[id.slot].running) {
        // it is on the call stack: end it once it gives control back
        slots_[id.slot].stopRequested = true;
        return;
    }
    Finish(id.slot);
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
    if (!owner) return;
    for (std::uint32_t i = 1; i < slots_.size(); ++i) {
        if (slots_[i].handle && slots_[i].owner == owner) Stop({i, slots_[i].generation});
    }
}

void RoutineScheduler::Resume(std::uint32_t index) {
    Routine::Handle handle = slots_[index].handle;
    slots_[index].running = true;
    handle.resume();
    // the slot table may have grown while the routine ran
    Slot& slot = slots_[index];
    slot.running = false;
    if (handle.done() || slot.stopRequested) Finish(index);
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
    slot.handle = {};
    slot.owner = nullptr;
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

RoutineScheduler::EntryQueue* RoutineScheduler::QueueFor(std::uint32_t slot, double duration,
                                                         bool realTime) {
    std::uint32_t cached = slots_[slot].lastQueue;
    if (cached < queues_.size() && queues_[cached].duration == duration &&
        queues_[cached].realTime == realTime) {
        return &queues_[cached];
    }
    for (std::uint32_t i = 0; i < queues_.size(); ++i) {
        if (queues_[i].duration == duration && queues_[i].realTime == realTime) {
            slots_[slot].lastQueue = i;
            return &queues_[i];
        }
    }
    if (queues_.size() >= kMaxQueues) return nullptr;
    queues_.emplace_back();
    queues_.back().duration = duration;
    queues_.back().realTime = realTime;
    slots_[slot].lastQueue = static_cast<std::uint32_t>(queues_.size() - 1);
    return &queues_.back();
}

void RoutineScheduler::WaitUntilGameTime(std::uint32_t slot, double seconds) {
    if (seconds <= 0) return WaitNextFrame(slot);
    Entry entry{gameTime_ + seconds, frame_, slot, slots_[slot].generation};
    if (EntryQueue* queue = QueueFor(slot, seconds, false)) return queue->Push(entry);
    heap_.push_back(entry);
    std::push_heap(heap_.begin(), heap_.end(), LaterWake<Entry, Entry>);
}

void RoutineScheduler::WaitUntilRealTime(std::uint32_t slot, double seconds) {
    if (seconds <= 0) return WaitNextFrame(slot);
    realHeap_.push_back({realTime_ + seconds, frame_, slot, slots_[slot].generation});
    std::push_heap(realHeap_.begin(), realHeap_.end(), LaterWake<Entry, Entry>);
}

void RoutineScheduler::WaitNextFrame(std::uint32_t slot) {
    nextFrame_.push_back({0, frame_, slot, slots_[slot].generation});
}

bool RoutineScheduler::WaitForRoutine(std::uint32_t slot, RoutineId target) {
    if (!IsRunning(target)) return false;
    waiters_.push_back({target, {slot, slots_[slot].generation}});
    return true;
}

void RoutineScheduler::BeginFrame(double gameTime, double realTime, std::uint64_t frame) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    frame_ = frame;
}

void RoutineScheduler::ResumeDue() {
    // A wait that began in this frame (frame == frame_) is never over before the next frame.
    thisFrame_.swap(nextFrame_);
    for (const Entry& entry : thisFrame_) {
        if (entry.frame == frame_) {
            nextFrame_.push_back(entry);
        } else if (IsCurrent(entry)) {
            Resume(entry.slot);
        }
    }
    thisFrame_.clear();

    for (std::size_t q = 0; q < queues_.size(); ++q) {
        while (queues_[q].count > 0) {
            const Entry entry = queues_[q].Front();
            double now = queues_[q].realTime ? realTime_ : gameTime_;
            if (entry.wake > now || entry.frame == frame_) break;
            queues_[q].Pop();
            if (IsCurrent(entry)) Resume(entry.slot);
        }
    }

    for (std::vector<Entry>* heap : {&heap_, &realHeap_}) {
        double now = heap == &heap_ ? gameTime_ : realTime_;
        while (!heap->empty() && heap->front().wake <= now && heap->front().frame != frame_) {
            std::pop_heap(heap->begin(), heap->end(), LaterWake<Entry, Entry>);
            Entry entry = heap->back();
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

void WaitSeconds::await_suspend(Routine::Handle waiter) const {
    auto& promise = waiter.promise();
    promise.scheduler->WaitUntilGameTime(promise.slot, seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle waiter) const {
    auto& promise = waiter.promise();
    promise.scheduler->WaitUntilRealTime(promise.slot, seconds);
}

void WaitFrame::await_suspend(Routine::Handle waiter) const {
    auto& promise = waiter.promise();
    promise.scheduler->WaitNextFrame(promise.slot);
}

bool WaitRoutine::await_suspend(Routine::Handle waiter) const {
    auto& promise = waiter.promise();
    return promise.scheduler->WaitForRoutine(promise.slot, routine);
}

bool Routine::ChildAwaiter::await_suspend(Routine::Handle waiter) {
    auto& promise = waiter.promise();
    RoutineScheduler* scheduler = promise.scheduler;
    std::uint32_t slot = promise.slot;
    // the child runs under the parent's owner, so stopping the owner stops both
    started = scheduler->Start(std::move(child), scheduler->OwnerOf(slot));
    return scheduler->WaitForRoutine(slot, started);
}

}  // namespace fps
