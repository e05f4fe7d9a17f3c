/*
 * Makes a world's physics on first request and keeps it in the world's physics slot, wrapped in a
 * system that forwards frame starts and moved objects.
 */
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace fps {

namespace {
struct PhysicsSystem final : WorldSystem {
    PhysicsWorld physics;
    void BeginFrame() override { physics.BeginFrame(); }
    bool NoteMoved(GameObject& object) override { return physics.NoteMoved(object); }
};
}  // namespace

PhysicsWorld& World::physics() {
    std::unique_ptr<WorldSystem>& system = slot(SystemSlot::Physics);
    if (!system) system = std::make_unique<PhysicsSystem>();
    return static_cast<PhysicsSystem&>(*system).physics;
}

}  // namespace fps
