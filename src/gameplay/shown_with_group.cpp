#include "gameplay/shown_with_group.h"

#include <algorithm>

#include "platform/core/world.h"

namespace fps {

void ShownWithGroup::Describe(Builder<ShownWithGroup>& type) {
    type.Field("group", &ShownWithGroup::group).Field("objects", &ShownWithGroup::objects);
}

void ShownWithGroup::Awake() {
    // room for the copy of the objects taken as they settle, made with the level, not in play
    settledObjects_.reserve(objects.size());
}

void ShownWithGroup::Update() {
    const std::uint64_t scene = world().sceneEpoch();
    const auto same = [](const Ref<GameObject>& a, const Ref<GameObject>& b) {
        return a.SameHandle(b);
    };
    if (settled_ && scene == settledAt_ && group.SameHandle(settledGroup_) &&
        std::equal(objects.begin(), objects.end(), settledObjects_.begin(), settledObjects_.end(),
                   same))
        return;
    settled_ = false;
    const GameObject* shown = group.Get();
    if (!shown) {
        ReportMissing("group");
        return;
    }
    const bool active = shown->activeSelf();
    bool settles = true;
    for (const Ref<GameObject>& object : objects) {
        GameObject* target = object.Get();
        if (!target) {
            ReportMissing("objects");
            settles = false;  // looked at again each frame, as it may yet be set
            continue;
        }
        if (target->activeSelf() != active) {
            target->SetActive(active);
            settles = false;
        }
    }
    if (!settles) return;
    settled_ = true;
    settledAt_ = scene;
    settledGroup_ = group;
    settledObjects_.assign(objects.begin(), objects.end());
}

}  // namespace fps
