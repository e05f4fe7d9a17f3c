#pragma once

#include <string>

namespace fps {

class GameObject;
class World;
struct FieldValue;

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
/// nothing of the file is left in the world. Slips that leave the scene playable are logged
/// with the same names and the load goes on: a value outside its field's limit (clamped or
/// left at its previous value), a position or a scale beyond kLargestCoordinate (left as it
/// was), an unknown key or component type (left out; said once per file), and an object named
/// like its sibling.
///
/// An object entry may stand for a prefab, {"prefab": "prefabs/Enemy.json", "name": "Enemy 2",
/// "position": [...]}: the prefab file holds {"object": {...}} and the entry's values go on top.
/// An entry's component of a type the prefab has sets fields on the prefab's component (an
/// override, {"type": "AI", "factionNum": 3}); components of other types are added.
/// Inside a prefab, a reference that starts with the prefab's own root name ("Enemy/Model")
/// leads into the instance, wherever it sits and whatever the entry calls it.
class SceneLoader {
public:
    /// Replaces the world's scene with the file's content; prefab paths are relative to
    /// `contentDir`. False with the error when the file cannot be read or is at fault; the
    /// running scene is then left as it was.
    static bool LoadInto(World& world, const std::string& file, const std::string& contentDir,
                         std::string& error);
    /// Adds one root object to the running scene, written as an object entry of a scene file
    /// (usually {"prefab": "prefabs/X.json", "name": ..., "position": ..., "rotation": ...}),
    /// checked whole and then woken. References in it name its own objects first, then the
    /// scene's. Null with the error when the entry or its prefab is at fault; nothing is added.
    static GameObject* Instantiate(World& world, const FieldValue& entry,
                                   const std::string& contentDir, std::string& error);
    /// Makes the same instance without adding it: its root stays outside the scene, unwoken and
    /// out of every search, until `World::AddToScene` adds it (or `World::DiscardStaged` drops
    /// it). For instances made ahead of their use (at a level's load), so that the use reads,
    /// parses and allocates nothing. Null with the error when the entry or its prefab is at fault.
    static GameObject* Stage(World& world, const FieldValue& entry, const std::string& contentDir,
                             std::string& error);
};

}  // namespace fps
