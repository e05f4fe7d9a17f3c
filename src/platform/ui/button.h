#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/operation_binding.h"

namespace fps {

/// A pressable button: a press (the window's click, or a script's `call PATH:Button.Click`)
/// runs its bound operations in order, when the button is interactable and active.
class Button final : public Component {
public:
    bool interactable = true;
    std::vector<OperationBinding> onClick;

    void Click();

    static void Describe(Builder<Button>& type) {
        type.Field("interactable", &Button::interactable)
            .Field("onClick", &Button::onClick)
            .Operation("Click", &Button::Click);
    }
};

}  // namespace fps
