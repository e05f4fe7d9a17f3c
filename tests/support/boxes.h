#pragma once

#include <string>
#include <utility>

#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace fps::test {

/// A new object holding a solid box of `size` metres, centred at `centre`.
inline BoxCollider& AddBox(World& world, std::string name, Vec3 centre, Vec3 size) {
    GameObject* object = world.CreateObject(std::move(name));
    object->transform().SetPosition(centre);
    auto* box = object->AddComponent<BoxCollider>();
    box->size = size;
    return *box;
}

}  // namespace fps::test
