/*
 * Switches to the main menu through a delayed call.
 */
#include "frontend/loading.h"

#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"

namespace fps {

void loading::Describe(Builder<loading>& type) {
    type.Operation("load_method", &loading::load_method);
}

void loading::Start() {
    // The call goes by name, so this string must match the operation registered in Describe.
    CallLater("load_method", 3);
}

void loading::load_method() {
    world().scenes().LoadScene("MainMenu");
}

}  // namespace fps
