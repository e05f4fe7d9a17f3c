#include "gameplay/shown_with_group.h"

namespace fps {

void ShownWithGroup::Describe(Builder<ShownWithGroup>& type) {
    type.Field("group", &ShownWithGroup::group).Field("objects", &ShownWithGroup::objects);
}

void ShownWithGroup::Update() {
    const GameObject* shown = group.Get();
    if (!shown) {
        ReportMissing("group");
        return;
    }
    const bool active = shown->activeSelf();
    for (const Ref<GameObject>& object : objects) {
        GameObject* target = object.Get();
        if (!target) {
            ReportMissing("objects");
            continue;
        }
        if (target->activeSelf() != active) target->SetActive(active);
    }
}

}  // namespace fps
