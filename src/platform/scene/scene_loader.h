#pragma once

#include <string>

#include "platform/core/math.h"

namespace fps {

class GameObject;
class World;

/// Builds a scene from its JSON file into a world. The file lists root objects:
///
///     {"objects": [{"name": "Canvas", "active": true, "layer": 5,
///                   "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
///                   "components": [{"type": "Text", "enabled": true, "text": "Hello"}],
///                   "children": [ ... ]}]}
///
/// rotation is Euler angles in degrees. Components name their fields as their type registers
/// them; references are object paths from a root ("Canvas/Panel", or "Canvas/Panel:Text" for a
/// component of a named type). The whole file is checked before anything runs: on the first
/// fault the load fails with one error naming the file, the object path and the field, and
/// nothing of the file is left in the world.
///
/// An object entry may stand for a prefab, {"prefab": "prefabs/Enemy.json", "name": "Enemy 2",
/// "position": [...]}: the prefab file holds {"object": {...}} and the entry's values go on top.
/// An entry's component of a type the prefab has sets fields on the prefab's component (an
/// override, {"type": "AI", "factionNum": 3}); components of other types are added.
class SceneLoader {
public:
    /// Replaces the world's scene with the file's content; prefab paths are relative to
    /// `contentDir`. False with the error when the file cannot be read or is at fault; the
    /// running scene is then left as it was.
    static bool LoadInto(World& world, const std::string& file, const std::string& contentDir,
                         std::string& error);
    /// Adds one object made from a prefab file (relative to the catalog's content folder) to the
    /// running scene as a root named `name` at a world pose. When `active`, it wakes at once
    /// (Awake, OnEnable); otherwise it waits, staged but inactive, for the caller to set fields
    /// and show it. Null with the error when the prefab cannot be read or is at fault; then
    /// nothing is added.
    static GameObject* InstantiatePrefab(World& world, const std::string& prefab,
                                         const std::string& name, Vec3 position, Quat rotation,
                                         bool active, std::string& error);
};

}  // namespace fps
