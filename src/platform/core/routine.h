#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace fps {

class RoutineScheduler;
class Component;

/// Identifies a started routine; reads as finished once the routine has ended or was stopped.
struct RoutineId {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

/// The return type of a timed routine: a coroutine that waits with `co_await WaitSeconds(s)`,
/// `co_await WaitFrame()`, or `co_await` another routine. Start one with
/// Component::StartRoutine; it then belongs to that component and ends with it.
///
///     Routine CoolDown() {
///         isRunning = true;
///         co_await WaitSeconds(10);
///         isRunning = false;
///     }
class [[nodiscard]] Routine {
public:
    struct promise_type {
        // What the waits need lives here, beside the coroutine's own locals, so a wait does not
        // reach into the scheduler's tables.
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;
        bool running = false;        // on the call stack now
        bool stopRequested = false;  // stopped while running: ends when it gives control back

        // Frames come from a pool of blocks by size class, so starting a routine in a steady
        // game allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine over to a scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    /// Awaiting a routine inside another starts it under the same owner and waits for its end.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

/// Waits `seconds` of game time: stands still while the time scale is 0. A wait of 0 or less
/// lasts until the next frame.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiter) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, whatever the time scale.
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiter) const;
    void await_resume() const noexcept {}
};

/// Waits until the routine stage of the next frame.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiter) const;
    void await_resume() const noexcept {}
};

/// Waits for another routine to end (finished or stopped).
struct WaitRoutine {
    RoutineId routine;
    bool await_ready() const noexcept { return !routine; }
    bool await_suspend(Routine::Handle waiter) const;
    void await_resume() const noexcept {}
};

struct Routine::ChildAwaiter {
    Routine child;
    RoutineId started{};
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle waiter);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter{std::move(*this)};
}

}  // namespace fps

// the waits are inline: every resume of every routine goes through them
#include "platform/core/routine_scheduler.h"
