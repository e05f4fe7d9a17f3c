#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/slot_map.h"
#include "platform/core/timer_wheel.h"

namespace fps {

class Component;

/// Runs timed routines. Timed waits of any length sit in one timing wheel per clock (game and
/// real time), so a frame looks only at the waits that fall in the time that passed; routines
/// that wake at the same time resume in the order their waits began. Routine slots come from a
/// generational slot map, so the id of an ended routine never names a later one. The routines
/// of one owner form a list, so stopping them costs only what the owner has.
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

    Component* OwnerOf(std::uint32_t slot) const { return slots_[slot].owner; }

    // Called by the awaitables; the common waits are inline, they run on every resume.
    using Promise = Routine::promise_type;
    inline void WaitUntilGameTime(Promise& waiter, double seconds);
    inline void WaitUntilRealTime(Promise& waiter, double seconds);
    void WaitNextFrame(const Promise& waiter) {
        nextFrame_.push_back({frame_, waiter.slot, waiter.generation});
    }
    /// False when `target` has already ended, so the waiter goes on at once.
    bool WaitForRoutine(const Promise& waiter, RoutineId target);

private:
    struct Slot {
        Routine::Handle handle;
        Component* owner = nullptr;
        std::uint32_t prevOwned = 0;  // the owner's list of routines; 0 ends it
        std::uint32_t nextOwned = 0;
    };
    struct FrameEntry {
        std::uint64_t frame;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct Waiter {
        RoutineId target;
        RoutineId waiter;
    };

    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void Free(std::uint32_t slot);
    void WakeWaitersOf(RoutineId target);
    void ResumeIfCurrent(std::uint32_t slot, std::uint32_t generation) {
        if (slots_.IsCurrent(slot, generation)) Resume(slot);
    }

    SlotMap<Slot> slots_;
    TimerWheel gameWaits_;
    TimerWheel realWaits_;
    std::vector<FrameEntry> nextFrame_;
    std::vector<FrameEntry> thisFrame_;
    std::vector<Waiter> waiters_;
    std::vector<RoutineId> readyNow_;
    std::vector<RoutineId> readyBatch_;
    double gameTime_ = 0;
    double realTime_ = 0;
    std::uint64_t frame_ = 0;
};

inline void RoutineScheduler::WaitUntilGameTime(Promise& waiter, double seconds) {
    double wake = gameTime_ + seconds;
    // a wait too short to move the clock lasts until the next frame, never the current one
    if (!(wake > gameTime_)) return WaitNextFrame(waiter);
    gameWaits_.Add(wake, waiter.slot, waiter.generation);
}

inline void RoutineScheduler::WaitUntilRealTime(Promise& waiter, double seconds) {
    double wake = realTime_ + seconds;
    if (!(wake > realTime_)) return WaitNextFrame(waiter);
    realWaits_.Add(wake, waiter.slot, waiter.generation);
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
