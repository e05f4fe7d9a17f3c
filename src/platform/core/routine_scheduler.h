#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/routine.h"

namespace fps {

class Component;

/// Runs timed routines. Waits are kept in queues, one per distinct wait length: since game time
/// only grows, each queue stays sorted by wake time, so a frame looks only at the front of each
/// queue and never visits the routines that are not due. Waits of rarer lengths share a heap.
/// The routines of one owner form a list, so stopping them costs only what the owner has.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Starts a routine owned by `owner` (may be null): runs it at once up to its first wait.
    RoutineId Start(Routine routine, Component* owner);
    /// Ends a routine; its locals are destroyed. A routine that stops itself ends when it next
    /// gives control back. Does nothing for a finished routine.
    void Stop(RoutineId id);
    bool IsRunning(RoutineId id) const;
    /// Stops every routine owned by `owner` (its component is disabled or destroyed).
    void StopAllOwnedBy(const Component* owner);

    /// Sets the clock the waits count against; called once a frame before anything runs.
    void BeginFrame(double gameTime, double realTime, std::uint64_t frame);
    /// The routine stage of a frame: resumes every routine whose wait is over.
    void ResumeDue();

    std::size_t RunningCount() const { return running_; }
    Component* OwnerOf(std::uint32_t slot) const { return slots_[slot].owner; }

    // Called by the awaitables; the common waits are inline, they run on every resume.
    using Promise = Routine::promise_type;
    void WaitUntilGameTime(Promise& waiter, double seconds);
    void WaitUntilRealTime(Promise& waiter, double seconds);
    void WaitNextFrame(const Promise& waiter) {
        nextFrame_.push_back({frame_, waiter.slot, waiter.generation});
    }
    /// False when `target` has already ended, so the waiter goes on at once.
    bool WaitForRoutine(const Promise& waiter, RoutineId target);

private:
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t prevOwned = 0;  // the owner's list of routines; 0 ends it
        std::uint32_t nextOwned = 0;
    };
    struct TimedEntry {
        double wake;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct FrameEntry {
        std::uint64_t frame;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    /// A ring buffer whose size is a power of two and only grows, so steady waits never
    /// allocate.
    struct EntryQueue {
        double duration = 0;
        bool realTime = false;
        std::vector<TimedEntry> ring;
        std::size_t head = 0;
        std::size_t count = 0;
        void Push(const TimedEntry& entry) {
            if (count == ring.size()) Grow();
            ring[(head + count) & (ring.size() - 1)] = entry;
            ++count;
        }
        const TimedEntry& Front() const { return ring[head]; }
        void Pop() {
            head = (head + 1) & (ring.size() - 1);
            --count;
        }
        void Grow();
    };
    struct Waiter {
        RoutineId target;
        RoutineId waiter;
    };

    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void Free(std::uint32_t slot);
    void WakeWaitersOf(RoutineId target);
    EntryQueue* FindOrAddQueue(Promise& waiter, double duration, bool realTime);
    void PushToHeap(std::vector<TimedEntry>& heap, const TimedEntry& entry);
    template <class Entry>
    bool IsCurrent(const Entry& entry) const {
        return slots_[entry.slot].generation == entry.generation;
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<EntryQueue> queues_;
    std::vector<TimedEntry> heap_;  // game-time waits whose length has no queue of its own
    std::vector<TimedEntry> realHeap_;
    std::vector<FrameEntry> nextFrame_;
    std::vector<FrameEntry> thisFrame_;
    std::vector<Waiter> waiters_;
    std::vector<RoutineId> readyNow_;
    std::vector<RoutineId> readyBatch_;
    double gameTime_ = 0;
    double realTime_ = 0;
    std::uint64_t frame_ = 0;
    std::size_t running_ = 0;
};

inline void RoutineScheduler::WaitUntilGameTime(Promise& waiter, double seconds) {
    double wake = gameTime_ + seconds;
    // a wait too short to move the clock lasts until the next frame, never the current one
    if (!(wake > gameTime_)) return WaitNextFrame(waiter);
    TimedEntry entry{wake, waiter.slot, waiter.generation};
    if (waiter.lastQueue < queues_.size()) {
        EntryQueue& cached = queues_[waiter.lastQueue];
        if (cached.duration == seconds && !cached.realTime) return cached.Push(entry);
    }
    if (EntryQueue* queue = FindOrAddQueue(waiter, seconds, false)) return queue->Push(entry);
    PushToHeap(heap_, entry);
}

inline void WaitSeconds::await_suspend(Routine::Handle waiter) const {
    auto& promise = waiter.promise();
    promise.scheduler->WaitUntilGameTime(promise, seconds);
}

inline void WaitRealSeconds::await_suspend(Routine::Handle waiter) const {
    auto& promise = waiter.promise();
    promise.scheduler->WaitUntilRealTime(promise, seconds);
}

inline void WaitFrame::await_suspend(Routine::Handle waiter) const {
    auto& promise = waiter.promise();
    promise.scheduler->WaitNextFrame(promise);
}

inline bool WaitRoutine::await_suspend(Routine::Handle waiter) const {
    auto& promise = waiter.promise();
    return promise.scheduler->WaitForRoutine(promise, routine);
}

}  // namespace fps
