#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace fps {

class GameObject;
class Transform;
class World;
struct TypeInfo;

/// A behaviour on a scene object. The world drives it at fixed moments:
///   Awake      once, when its object first becomes active in a loaded scene ("created")
///   OnEnable   right after Awake and on every later enable
///   Start      once, before its first Update
///   Update     every frame, while enabled and active
///   LateUpdate every frame, after all Updates and the routines
///   OnDisable  when disabled or deactivated; its timed routines stop
///   OnDestroy  when destroyed (at the end of the frame)
class Component;
namespace component_cast {
template <class T>
T* As(Component* component);
}

class Component : public Object {
public:
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    /// The registered type, or null for a type that was never registered.
    const TypeInfo* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return live_; }
    bool isDestroyed() const { return destroyed_; }

    /// Starts a timed routine owned by this component: it runs at once up to its first wait and
    /// ends when the component is disabled or destroyed.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;
    /// Calls the public operation `operation` of this component after `delaySeconds` of game
    /// time, unless the component is disabled first.
    void CallLater(std::string_view operation, float delaySeconds);

    /// Scene content this component needs and the scene does not give (an unassigned field, an
    /// object or component it looks for): logs "<type> on '<object path>': <what> is missing"
    /// the first time only for each `what`, so a scene at fault is told once instead of every
    /// frame. `what` names the field, or what was looked for and where.
    void ReportMissing(std::string_view what) const;
    /// Reports each of `fields` whose flag says it is not set (a screen's check of its
    /// references when it starts): ReportMissing({{"SoundOn", bool(SoundOn)}, ...}).
    void ReportMissing(std::initializer_list<std::pair<std::string_view, bool>> fields) const;

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;
    template <class T>
    friend T* component_cast::As(Component* component);

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    bool pendingStart_ = false;
    int updateSlot_ = -1;
    int lateUpdateSlot_ = -1;
    std::uint32_t firstRoutine_ = 0;  // head of the scheduler's list of this component's routines
    std::uint32_t castIndex_ = 0;     // its C++ type's number, for component_cast::As
    // what ReportMissing has told; allocated only for a component of a scene at fault
    mutable std::unique_ptr<std::vector<std::string>> reportedMissing_;
};

}  // namespace fps
