#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Splash loader: two seconds after it starts, loads the main menu in the background.
class LoadSplash final : public Component {
public:
    std::string LevelName;  ///< set in the scene; the loader does not use it

    static void Describe(Builder<LoadSplash>& type);

    void Start() override;

private:
    Routine Load();
};

}  // namespace fps
