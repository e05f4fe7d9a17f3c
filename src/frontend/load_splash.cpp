/*
 * Waits two seconds in a routine launched by Start, then asks for the main menu as an asynchronous
 * load.
 */
#include "frontend/load_splash.h"

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"

namespace fps {

void LoadSplash::Describe(Builder<LoadSplash>& type) {
    type.Field("LevelName", &LoadSplash::LevelName);
}

void LoadSplash::Start() {
    StartRoutine(Load());
}

Routine LoadSplash::Load() {
    co_await WaitSeconds{2};
    Log::Info("run");
    world().scenes().LoadSceneAsync("MainMenu");
}

}  // namespace fps
