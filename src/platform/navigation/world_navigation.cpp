#include "platform/core/world.h"
#include "platform/navigation/navigation.h"

namespace fps {

namespace {
struct NavigationSystem final : WorldSystem {
    explicit NavigationSystem(World& world) : navigation(world) {}
    void AfterRoutines(float deltaTime) override { navigation.Step(deltaTime); }
    // the new scene's level is baked when something first needs it
    void SceneInstalled() override { navigation.Invalidate(); }

    Navigation navigation;
};
}  // namespace

Navigation& World::navigation() {
    std::unique_ptr<WorldSystem>& system = slot(SystemSlot::Navigation);
    if (!system) system = std::make_unique<NavigationSystem>(*this);
    return static_cast<NavigationSystem&>(*system).navigation;
}

}  // namespace fps
