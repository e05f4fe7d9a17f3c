#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace fps {

/// The components of one or more types in the running scene (active objects), in the order a
/// walk of the scene finds them, searched for again only when the scene has changed since the
/// last look (`World::sceneEpoch`): for a search made every frame, which would otherwise walk
/// every object of every level each time; when only departures changed it (a death), the last
/// look less what left. All types are found in one walk. The pointers stand until the scene
/// next changes.
template <class... T>
class FoundComponents {
    static_assert(sizeof...(T) > 0);

public:
    // room for a level's worth from the start, so that the first looks and the spawns of a
    // fight do not grow the lists
    static constexpr std::size_t kRoomAtFirst = 64;
    FoundComponents() {
        (std::get<std::vector<T*>>(found_).reserve(kRoomAtFirst), ...);
        (std::get<std::vector<Ref<T>>>(held_).reserve(kRoomAtFirst), ...);
    }

    /// Looks again when the scene (or the world) is not the one of the last look.
    FoundComponents& Refresh(const World& world) {
        if (&world == world_ && world.sceneEpoch() == epoch_) return *this;
        if (&world == world_ && world.arrivalEpoch() == arrivals_) {
            // only departures since (deaths, mostly): the last look less what has left
            (KeepThoseStaying<T>(), ...);
        } else {
            (std::get<std::vector<T*>>(found_).clear(), ...);
            world.FindObjectsOfTypes(std::get<std::vector<T*>>(found_)...);
            (Hold<T>(), ...);
        }
        world_ = &world;
        epoch_ = world.sceneEpoch();
        arrivals_ = world.arrivalEpoch();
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
    /// Handles beside the pointers, which a destroyed component's would outlive.
    template <class U>
    void Hold() {
        auto& held = std::get<std::vector<Ref<U>>>(held_);
        held.assign(std::get<std::vector<U*>>(found_).begin(),
                    std::get<std::vector<U*>>(found_).end());
    }
    /// What a walk of the scene finds of what it found before: the live component of an
    /// active object none of whose ancestors is being destroyed.
    static bool StillFound(const Component& component) {
        if (component.isDestroyed() || !component.gameObject().activeInHierarchy()) return false;
        for (const GameObject* object = &component.gameObject(); object;
             object = object->parent()) {
            if (object->isDestroyed()) return false;
        }
        return true;
    }
    template <class U>
    void KeepThoseStaying() {
        auto& found = std::get<std::vector<U*>>(found_);
        auto& held = std::get<std::vector<Ref<U>>>(held_);
        std::size_t kept = 0;
        for (const Ref<U>& ref : held) {
            U* component = ref.Get();
            if (!component || !StillFound(*component)) continue;
            found[kept] = component;
            held[kept] = ref;
            ++kept;
        }
        found.resize(kept);
        held.resize(kept);
    }

    const World* world_ = nullptr;
    std::uint64_t epoch_ = 0;
    std::uint64_t arrivals_ = 0;
    std::tuple<std::vector<T*>...> found_;
    std::tuple<std::vector<Ref<T>>...> held_;
};

/// The first component of type T on one object, looked up again only once the scene has
/// changed (`World::sceneEpoch`, which moves on whenever a component comes or goes): for a
/// lookup made every frame on an object that keeps its parts (the player's walker, read by
/// its sights, bobs and sway). The pointer stands until the scene next changes.
template <class T>
class KeptComponent {
public:
    /// What `object.GetComponent<T>()` answers.
    T* On(const GameObject& object) {
        const std::uint64_t scene = object.world().sceneEpoch();
        if (&object != object_ || scene != epoch_) {
            found_ = object.GetComponent<T>();
            object_ = &object;
            epoch_ = scene;
        }
        return found_;
    }

private:
    const GameObject* object_ = nullptr;
    std::uint64_t epoch_ = 0;
    T* found_ = nullptr;
};

/// What a list of references reads, each looked up again only once the scene has changed
/// (`World::sceneEpoch`: nothing can have been destroyed while it stands) or the list holds
/// another handle in its place: for a list walked every frame that rarely changes (the player's
/// weapons). The pointers stand until the scene next changes.
template <class T>
class KeptTargets {
public:
    /// Room for a list of `count`, so that the first look of a fight allocates nothing.
    void Reserve(std::size_t count) {
        held_.reserve(count);
        found_.reserve(count);
    }

    /// What `refs[i].Get()` answers, for each i.
    const std::vector<T*>& Of(const World& world, const std::vector<Ref<T>>& refs) {
        const std::uint64_t scene = world.sceneEpoch();
        if (&world != world_ || scene != epoch_ || refs.size() != held_.size()) {
            held_ = refs;
            found_.resize(refs.size());
            for (std::size_t i = 0; i < refs.size(); ++i)
                found_[i] = refs[i].Get();
            world_ = &world;
            epoch_ = scene;
            return found_;
        }
        for (std::size_t i = 0; i < refs.size(); ++i) {
            if (refs[i].SameHandle(held_[i])) continue;
            held_[i] = refs[i];
            found_[i] = refs[i].Get();
        }
        return found_;
    }

private:
    const World* world_ = nullptr;
    std::uint64_t epoch_ = 0;
    std::vector<Ref<T>> held_;
    std::vector<T*> found_;
};

}  // namespace fps
