#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// An ordered route of waypoints (objects whose positions matter), numbered from 0. Left empty
/// in the scene, the list is taken from the group's direct children in scene order when the
/// component wakes.
class WaypointGroup final : public Component {
public:
    std::vector<Ref<GameObject>> wayPoints;

    static void Describe(Builder<WaypointGroup>& type);

    void Awake() override;

    int size() const { return static_cast<int>(wayPoints.size()); }
    /// The waypoint at `index`; null outside the list or for an entry that is gone.
    GameObject* At(int index) const;
    /// The index of `waypoint` in the list, or -1.
    int IndexOf(const GameObject* waypoint) const;
};

}  // namespace fps
