#pragma once

#include <utility>

namespace fps {

/// Runs `onExit` when the scope ends, however it ends: returned from, or a routine's frame
/// destroyed because the routine was stopped. Routines keep the flags they must put back on a
/// stop in one of these.
template <class F>
class [[nodiscard]] ScopeGuard {
public:
    explicit ScopeGuard(F onExit) : onExit_(std::move(onExit)) {}
    ~ScopeGuard() { onExit_(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    F onExit_;
};

}  // namespace fps
