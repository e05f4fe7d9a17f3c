#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/core/world.h"

namespace fps {

/// The components of one or more types in the running scene (active objects), in the order a
/// walk of the scene finds them, searched for again only when the scene has changed since the
/// last look (`World::sceneEpoch`): for a search made every frame, which would otherwise walk
/// every object of every level each time. All types are found in one walk. The pointers stand
/// until the scene next changes.
template <class... T>
class FoundComponents {
    static_assert(sizeof...(T) > 0);

public:
    // room for a level's worth from the start, so that the first looks and the spawns of a
    // fight do not grow the lists
    static constexpr std::size_t kRoomAtFirst = 64;
    FoundComponents() { (std::get<std::vector<T*>>(found_).reserve(kRoomAtFirst), ...); }

    /// Looks again when the scene (or the world) is not the one of the last look.
    FoundComponents& Refresh(const World& world) {
        if (&world != world_ || world.sceneEpoch() != epoch_) {
            (std::get<std::vector<T*>>(found_).clear(), ...);
            world.FindObjectsOfTypes(std::get<std::vector<T*>>(found_)...);
            world_ = &world;
            epoch_ = world.sceneEpoch();
        }
        return *this;
    }
    /// The next look searches whatever the scene says.
    void Forget() { world_ = nullptr; }
    /// The components of type U found at the last look.
    template <class U>
    const std::vector<U*>& Of() const {
        return std::get<std::vector<U*>>(found_);
    }

    /// For one type: what `World::FindObjectsOfType` finds.
    const auto& In(const World& world) requires(sizeof...(T) == 1) {
        return std::get<0>(Refresh(world).found_);
    }
    /// For one type: what `World::FindObjectOfType` finds, the first of them or null.
    auto* FirstIn(const World& world) requires(sizeof...(T) == 1) {
        const auto& found = In(world);
        return found.empty() ? nullptr : found.front();
    }

private:
    const World* world_ = nullptr;
    std::uint64_t epoch_ = 0;
    std::tuple<std::vector<T*>...> found_;
};

}  // namespace fps
