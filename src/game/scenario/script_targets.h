#pragma once

#include <string>

#include "game/scenario/script_outcome.h"

namespace fps {

class Component;
class Game;
class GameObject;
class TypeRegistry;
struct FieldInfo;
struct StaticInfo;
struct TypeInfo;

/// A script's TARGET.MEMBER: `TYPE.MEMBER` (the only component of that type among the loaded
/// objects) or `PATH:TYPE.MEMBER` (PATH a `/`-separated path of object names from a root).
struct MemberTarget {
    std::string path;  ///< empty: find the component by its type alone
    const TypeInfo* type = nullptr;
    std::string member;
    std::string label;  ///< the text as written, for messages
};

/// Script errors for a malformed text or an unknown type; nothing is looked up in the world.
Outcome ParseMember(const TypeRegistry& types, const std::string& text, MemberTarget& named);

/// Failures (not script errors) when the object or component is not there, or when a bare
/// type matches more than one component.
Outcome FindComponent(Game& game, const MemberTarget& named, Component*& target);

/// A field of a target; a script error when the type has no such field.
Outcome FindField(Game& game, const std::string& text, const FieldInfo*& field, Component*& target);

/// A target's field printed as scene files write it; also `PATH:Transform.position` and
/// `PATH:Transform.eulerAngles` (world space).
Outcome ReadMember(Game& game, const std::string& text, std::string& value);

/// The object at a path, or a failure naming the path.
Outcome FindObject(Game& game, const std::string& path, GameObject*& object);

/// A class-wide field, `TYPE.FIELD`.
Outcome FindStatic(const TypeRegistry& types, const std::string& text, const StaticInfo*& field);

}  // namespace fps
