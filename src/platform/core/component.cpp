#include "platform/core/component.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/type_table.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace fps {

namespace {
Routine DelayedCall(Component* self, std::string operation, float delaySeconds) {
    co_await WaitSeconds{delaySeconds};
    std::string error;
    if (!self->world().CallOperation(*self, operation, {}, error)) Log::Error(error);
}
}  // namespace

Component::~Component() = default;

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
    if (!gameObject_->loaded_ || !gameObject_->activeInHierarchy()) return;
    if (enabled) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        if (enabled_ && !destroyed_) w.EnableComponent(*this);
    } else {
        w.DisableComponent(*this);
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    // a disabled component or an inactive object cannot run routines; an enabled component may
    // start them in Awake, just before it is enabled
    if (destroyed_ || !enabled_ || !gameObject_->loaded_ || !gameObject_->activeInHierarchy()) {
        Log::Error("cannot start a routine on '" + gameObject_->name() +
                   "': the component is not active");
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
    if (!type_ || !type_->FindOperation(operation, 0)) {
        Log::Error("cannot call " + std::string(operation) + " later on '" + gameObject_->name() +
                   "': no such operation without arguments");
        return;
    }
    StartRoutine(DelayedCall(this, std::string(operation), delaySeconds));
}

}  // namespace fps
