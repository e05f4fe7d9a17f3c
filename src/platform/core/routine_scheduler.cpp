#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/component.h"
#include "platform/log/log.h"

namespace fps {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error("a timed routine ended with an exception: {}", error.what());
    } catch (...) {
        Log::Error("a timed routine ended with an unknown exception");
    }
}

namespace {
// Room for a level's routines and their waits from the start (a level-20 fight runs about a
// hundred at once), so that spawns and deaths mid-fight find the lists already grown.
constexpr std::size_t kRoutinesAtFirst = 256;
}  // namespace

RoutineScheduler::RoutineScheduler() {
    slots_.Reserve(kRoutinesAtFirst);
    for (auto* list : {&nextFrame_, &thisFrame_})
        list->reserve(kRoutinesAtFirst);
    waiters_.reserve(kRoutinesAtFirst);
    readyNow_.reserve(kRoutinesAtFirst);
    readyBatch_.reserve(kRoutinesAtFirst);
}

RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t index = 1; index < slots_.SlotCount(); ++index) {
        if (slots_.IsLive(index)) slots_[index].handle.destroy();
    }
}

RoutineId RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    const auto key = slots_.Insert({handle, owner});
    const std::uint32_t index = key.index;
    Slot& slot = slots_[index];
    if (owner) {
        slot.nextOwned = owner->firstRoutine_;
        if (owner->firstRoutine_) slots_[owner->firstRoutine_].prevOwned = index;
        owner->firstRoutine_ = index;
    }
    Promise& promise = handle.promise();
    promise.scheduler = this;
    promise.slot = index;
    promise.generation = key.generation;
    RoutineId id{index, key.generation};
    Resume(index);
    return id;
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return slots_.Contains(id.slot, id.generation);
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
        Stop({index, slots_.GenerationOf(index)});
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
    RoutineId id{index, slots_.GenerationOf(index)};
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
    slots_.Erase(index);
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
        } else {
            ResumeIfCurrent(entry.slot, entry.generation);
        }
    }
    thisFrame_.clear();

    // timed waits always wake after the clock they began at, so none begun in this frame is due
    auto resume = [this](const TimerWheel::Entry& entry) {
        ResumeIfCurrent(entry.slot, entry.generation);
    };
    gameWaits_.TakeDue(gameTime_, resume);
    realWaits_.TakeDue(realTime_, resume);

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
