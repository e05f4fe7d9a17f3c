#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {
struct SceneSystem final : WorldSystem {
    explicit SceneSystem(World& world) : scenes(world) {}
    void AfterDestroys() override { scenes.ProcessPendingLoads(); }

    SceneManager scenes;
};
}  // namespace

SceneManager& World::scenes() {
    std::unique_ptr<WorldSystem>& system = slot(SystemSlot::Scenes);
    if (!system) system = std::make_unique<SceneSystem>(*this);
    return static_cast<SceneSystem&>(*system).scenes;
}

const SceneManager& World::scenes() const {
    // created on first use even through a const world: an empty manager is no visible change
    return const_cast<World*>(this)->scenes();
}

}  // namespace fps
