#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Lets a button show or hide any scene object, the way a scene wires panels together without
/// code: {"target": "Canvas:ObjectSwitch", "operation": "Show", "args": ["Canvas/Shop"]}.
class ObjectSwitch final : public Component {
public:
    void Show(Ref<GameObject> object) { Set(object, true); }
    void Hide(Ref<GameObject> object) { Set(object, false); }

    static void Describe(Builder<ObjectSwitch>& type) {
        type.Operation("Show", &ObjectSwitch::Show).Operation("Hide", &ObjectSwitch::Hide);
    }

private:
    void Set(const Ref<GameObject>& object, bool active) {
        if (GameObject* target = object.Get()) {
            target->SetActive(active);
        } else {
            Log::Error("ObjectSwitch on '{}' was given no object", gameObject().Path());
        }
    }
};

}  // namespace fps
