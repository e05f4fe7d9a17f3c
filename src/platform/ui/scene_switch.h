#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/reflect/type_info.h"
#include "platform/scene/scene_manager.h"

namespace fps {

/// Lets a button leave for another scene without code of its own, in the background as the
/// game's screens do: {"target": "Canvas:SceneSwitch", "operation": "Load", "args": ["MainMenu"]}.
/// A scene that is not in the build is logged by the scene manager and the button does nothing.
class SceneSwitch final : public Component {
public:
    void Load(std::string scene) { world().scenes().LoadSceneAsync(scene); }

    static void Describe(Builder<SceneSwitch>& type) { type.Operation("Load", &SceneSwitch::Load); }
};

}  // namespace fps
