#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/routine.h"

namespace fps {

/// Runs timed routines. Waits are kept in queues, one per distinct wait length: since game time
/// only grows, each queue stays sorted by wake time, so a frame looks only at the front of each
/// queue and never visits the routines that are not due. Waits of rarer lengths share a heap.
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

    /// Sets the clock the waits count against; called once a frame before anything runs.
    void BeginFrame(double gameTime, double realTime, std::uint64_t frame);
    /// The routine stage of a frame: resumes every routine whose wait is over.
    void ResumeDue();
    /// Stops every routine owned by `owner` (its component is disabled or destroyed).
    void StopAllOwnedBy(const Component* owner);

    std::size_t RunningCount() const { return running_; }
    Component* OwnerOf(std::uint32_t slot) const { return slots_[slot].owner; }
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }

    // Called by the awaitables.
    void WaitUntilGameTime(std::uint32_t slot, double seconds);
    void WaitUntilRealTime(std::uint32_t slot, double seconds);
    void WaitNextFrame(std::uint32_t slot);
    /// False when `target` has already ended, so the waiter goes on at once.
    bool WaitForRoutine(std::uint32_t slot, RoutineId target);

private:
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t lastQueue = 0;
        bool running = false;
        bool stopRequested = false;
    };
    struct Entry {
        double wake;
        std::uint64_t frame;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    /// A ring buffer that only grows, so steady waits never allocate.
    struct EntryQueue {
        double duration = 0;
        bool realTime = false;
        std::vector<Entry> ring;
        std::size_t head = 0;
        std::size_t count = 0;
        void Push(const Entry& entry);
        const Entry& Front() const { return ring[head]; }
        void Pop();
    };
    struct Waiter {
        RoutineId target;
        RoutineId waiter;
    };

    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void Free(std::uint32_t slot);
    void WakeWaitersOf(RoutineId target);
    EntryQueue* QueueFor(std::uint32_t slot, double duration, bool realTime);
    bool IsCurrent(const Entry& entry) const {
        return slots_[entry.slot].generation == entry.generation;
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<EntryQueue> queues_;
    std::vector<Entry> heap_;  // game-time waits whose length has no queue of its own
    std::vector<Entry> realHeap_;
    std::vector<Entry> nextFrame_;
    std::vector<Entry> thisFrame_;
    std::vector<Waiter> waiters_;
    std::vector<RoutineId> readyNow_;
    std::vector<RoutineId> readyBatch_;
    double gameTime_ = 0;
    double realTime_ = 0;
    std::uint64_t frame_ = 0;
    std::size_t running_ = 0;
};

}  // namespace fps
