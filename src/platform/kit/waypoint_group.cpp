/*
 * Holds a list of waypoints and converts between an index and an object, with bounds checks on the
 * way in.
 */
#include "platform/kit/waypoint_group.h"

namespace fps {

void WaypointGroup::Describe(Builder<WaypointGroup>& type) {
    type.Field("wayPoints", &WaypointGroup::wayPoints).ReadOnly("size", &WaypointGroup::size);
}

void WaypointGroup::Awake() {
    // A list filled in the scene wins; the children are not added to it.
    if (!wayPoints.empty()) return;
    for (GameObject* child : gameObject().children())
        wayPoints.emplace_back(child);
}

GameObject* WaypointGroup::At(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    return wayPoints[static_cast<std::size_t>(index)].Get();
}

int WaypointGroup::IndexOf(const GameObject* waypoint) const {
    // Without this, a null argument would match the first entry whose object is gone.
    if (!waypoint) return -1;
    for (int i = 0; i < size(); ++i) {
        if (wayPoints[static_cast<std::size_t>(i)].Get() == waypoint) return i;
    }
    return -1;
}

}  // namespace fps
