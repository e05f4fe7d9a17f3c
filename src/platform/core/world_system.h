#pragma once

namespace fps {

class GameObject;

/// The per-world state of a system that sits above core (application services, sound output,
/// scenes, physics, navigation). Core
/// does not include those systems: each one's target defines its own `World` accessor
/// (`World::physics()` in the physics target, ...), which puts its state in the world's slot on
/// first use. The world runs the hooks below at their place in the frame and destroys the
/// state with itself.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// As a frame begins, after the clocks advance and before anything runs.
    virtual void BeginFrame() {}
    /// `object`'s transform changed for the first time since the system last asked to hear of
    /// it; false when the system does not want to hear of it again until then.
    virtual bool NoteMoved(GameObject& object) {
        (void)object;
        return false;
    }
    /// After the routines resume; `deltaTime` is the frame's game time in seconds.
    virtual void AfterRoutines(float deltaTime) { (void)deltaTime; }
    /// After the objects destroyed during the frame are gone.
    virtual void AfterDestroys() {}
    /// A staged scene has just replaced the running one, before its objects wake.
    virtual void SceneInstalled() {}
};

}  // namespace fps
