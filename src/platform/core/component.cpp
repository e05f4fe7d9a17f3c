/*
 * Links a component to its object and world: switching it on and off, running its routines, and
 * logging what it lacks. Apart from ReportMissing, the methods that use `gameObject_` take it as
 * set. A delayed call is itself a routine: CallLater checks the operation, then StartRoutine
 * applies its own conditions and starts it with the component as owner.
 */
#include "platform/core/component.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/core/component_cast.h"
#include "platform/core/game_object.h"
#include "platform/core/type_table.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace fps {

namespace {
// Holds the name as a string of its own, since the coroutine resumes when the caller's text may be
// gone.
Routine DelayedCall(Component* self, std::string operation, float delaySeconds) {
    co_await WaitSeconds{delaySeconds};
    std::string error;
    if (!self->world().CallOperation(*self, operation, {}, error)) Log::Error(error);
}
}  // namespace

Component::~Component() = default;

void Component::ReportMissing(std::string_view what) const {
    if (!reportedMissing_) reportedMissing_ = std::make_unique<std::vector<std::string>>();
    auto& reported = *reportedMissing_;
    // Each name is logged once per component, so a check made every frame does not flood the log.
    if (std::find(reported.begin(), reported.end(), what) != reported.end()) return;
    reported.emplace_back(what);
    Log::Error("{} on '{}': {} is missing", type_ ? std::string_view(type_->name) : "A component",
               gameObject_ ? gameObject_->Path() : std::string("?"), what);
}

void Component::ReportMissing(
    std::initializer_list<std::pair<std::string_view, bool>> fields) const {
    for (const auto& [what, isSet] : fields) {
        if (!isSet) ReportMissing(what);
    }
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

World& Component::world() const {
    return gameObject_->world();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    World& w = world();
    // On an object not loaded or not active, only the flag changes.
    if (!gameObject_->loaded_ || !gameObject_->activeInHierarchy()) return;
    if (enabled) {
        if (!awoken_) {
            // Set before the call, so that a SetEnabled made inside Awake does not run Awake
            // again.
            awoken_ = true;
            Awake();
        }
        // Awake may have disabled or destroyed the component, so both flags are read again.
        if (enabled_ && !destroyed_) w.EnableComponent(*this);
    } else {
        w.DisableComponent(*this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    // a disabled component or an inactive object cannot run routines; an enabled component may
    // start them in Awake, just before it is enabled
    if (destroyed_ || !enabled_ || !gameObject_->loaded_ || !gameObject_->activeInHierarchy()) {
        Log::Error("cannot start a routine on '{}': the component is not active",
                   gameObject_->name());
        return {};
    }
    return world().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineId id) {
    world().routines().Stop(id);
}

void Component::StopAllRoutines() {
    world().routines().StopAllOwnedBy(this);
}

bool Component::IsRoutineRunning(RoutineId id) const {
    return world().routines().IsRunning(id);
}

void Component::CallLater(std::string_view operation, float delaySeconds) {
    // Checked now so that a wrong name is reported at the call, not after the delay.
    if (!type_ || !type_->FindOperation(operation, 0)) {
        Log::Error("cannot call {} later on '{}': no such operation without arguments", operation,
                   gameObject_->name());
        return;
    }
    StartRoutine(DelayedCall(this, std::string(operation), delaySeconds));
}

std::uint32_t component_cast::IndexOf(const std::type_info& type) {
    // the numbers index tables shared by every thread, so they are the process's
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::uint32_t> indices;
    std::lock_guard lock(mutex);
    // Numbers follow the order of first request: the first type gets 1, the second 2, and asking
    // again returns the same one. The order, and so the numbers, can differ between runs.
    return indices.try_emplace(type, static_cast<std::uint32_t>(indices.size() + 1)).first->second;
}

}  // namespace fps
