#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace fps {

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) {
        Log::Info("button '{}' is not pressable now", gameObject().Path());
        return;
    }
    // a handler may load a scene or hide this button; the bindings run as they were
    std::vector<OperationBinding> bindings = onClick;
    for (const OperationBinding& binding : bindings)
        binding.Invoke();
}

}  // namespace fps
