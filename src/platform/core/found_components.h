#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/world.h"

namespace fps {

/// The components of one type in the running scene, in the order `World::FindObjectsOfType`
/// finds them, searched for again only when the scene has changed since the last look
/// (`World::sceneEpoch`): for a search made every frame, which would otherwise walk every object
/// of every level each time. The pointers stand until the scene next changes.
template <class T>
class FoundComponents {
public:
    explicit FoundComponents(bool includeInactive = false) : includeInactive_(includeInactive) {}

    const std::vector<T*>& In(const World& world) {
        if (&world != world_ || world.sceneEpoch() != epoch_) {
            found_.clear();
            world.FindObjectsOfType(found_, includeInactive_);
            world_ = &world;
            epoch_ = world.sceneEpoch();
        }
        return found_;
    }
    /// What `World::FindObjectOfType` finds: the first of them, or null.
    T* FirstIn(const World& world) {
        const std::vector<T*>& found = In(world);
        return found.empty() ? nullptr : found.front();
    }

private:
    bool includeInactive_;
    const World* world_ = nullptr;
    std::uint64_t epoch_ = 0;
    std::vector<T*> found_;
};

}  // namespace fps
