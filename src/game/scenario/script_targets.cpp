/*
 * Resolves the targets written in scripts to components, fields and objects. ParseMember splits
 * the text and looks up its type without touching the world; FindComponent then searches the
 * loaded objects, and FindField joins the two steps. ReadMember builds on FindField but sends
 * Transform members down a separate path. Names that cannot be right come back as script errors,
 * while objects or components absent from the world come back as failures.
 */
#include "game/scenario/script_targets.h"

#include <vector>

#include "game/game.h"
#include "game/scenario/script_parsing.h"
#include "platform/reflect/type_registry.h"

namespace fps {

// `named` should arrive fresh: without a colon its path is left untouched, and an empty path is
// what makes FindComponent search by type alone.
Outcome ParseMember(const TypeRegistry& types, const std::string& text, MemberTarget& named) {
    std::string typeAndMember = text;
    // The path is cut off at the last colon before the dot is looked for, so object names may
    // contain dots: `Room.1/Door:Lock.open` gives type `Lock` and member `open`.
    if (std::size_t colon = text.rfind(':'); colon != std::string::npos) {
        named.path = text.substr(0, colon);
        typeAndMember = text.substr(colon + 1);
    }
    auto [typeName, member] = SplitTypeMember(typeAndMember);
    if (member.empty())
        return ScriptError("'" + text + "' names no field or operation (use TARGET.NAME)");
    named.type = types.Find(typeName);
    if (!named.type) return ScriptError("no component type '" + typeName + "'");
    named.member = member;
    named.label = text;
    return Ok();
}

Outcome FindComponent(Game& game, const MemberTarget& named, Component*& target) {
    World& world = game.world();
    if (!named.path.empty()) {
        GameObject* object = nullptr;
        if (Outcome found = FindObject(game, named.path, object); !found.ok()) return found;
        target = object->GetComponentOfType(*named.type);
        if (!target) return Failed("the object at '" + named.path + "' has no " + named.type->name);
        return Ok();
    }
    std::vector<Component*> all;
    world.FindObjectsOfType<Component>(all, true);
    std::vector<Component*> matching;
    for (Component* component : all) {
        // Compares the component's own type descriptor, so a component of a derived type does not
        // count as a match for its base.
        if (component->type() == named.type) matching.push_back(component);
    }
    if (matching.empty()) return Failed("no " + named.type->name + " is loaded");
    // A bare type must be unambiguous. Picking the first of several would make the result depend
    // on the order in which the world lists them.
    if (matching.size() > 1) {
        return Failed(std::to_string(matching.size()) + " components of type " + named.type->name +
                      " are loaded; name one as PATH:" + named.type->name);
    }
    target = matching.front();
    return Ok();
}

Outcome FindField(Game& game, const std::string& text, const FieldInfo*& field,
                  Component*& target) {
    MemberTarget named;
    if (Outcome parsed = ParseMember(game.types(), text, named); !parsed.ok()) return parsed;
    // The field is looked up before the component, so a misspelled field is a script error even
    // when no such component is loaded.
    field = named.type->FindField(named.member);
    if (!field) return ScriptError(named.type->name + " has no field '" + named.member + "'");
    return FindComponent(game, named, target);
}

namespace {

/// `PATH:Transform.position` and `PATH:Transform.eulerAngles`, in world space (the transform is
/// part of every object, not a registered component).
bool IsTransformMember(const std::string& text) {
    // Without a colon the comparison starts at 0, so a bare `Transform.position` is recognised too
    // and gets the specific message from ReadTransform.
    std::size_t colon = text.rfind(':');
    return text.compare(colon == std::string::npos ? 0 : colon + 1, 10, "Transform.") == 0;
}

Outcome ReadTransform(Game& game, const std::string& text, std::string& value) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos)
        return ScriptError("'" + text + "': name the object as PATH:Transform.MEMBER");
    std::string path = text.substr(0, colon);
    // Skips the colon and the ten characters of `Transform.`. In `Root/Door:Transform.position`
    // the colon is at 9, so the member starts at 20.
    std::string member = text.substr(colon + 1 + 10);
    if (member != "position" && member != "eulerAngles")
        return ScriptError("Transform has no field '" + member +
                           "' (position and eulerAngles can be read)");
    GameObject* object = nullptr;
    if (Outcome found = FindObject(game, path, object); !found.ok()) return found;
    const Transform& transform = object->transform();
    value =
        Codec<Vec3>::Write(member == "position" ? transform.position() : transform.eulerAngles());
    return Ok();
}

}  // namespace

Outcome ReadMember(Game& game, const std::string& text, std::string& value) {
    // This test must come first: FindField would look Transform up among the registered component
    // types, where it does not belong.
    if (IsTransformMember(text)) return ReadTransform(game, text, value);
    const FieldInfo* field = nullptr;
    Component* target = nullptr;
    if (Outcome found = FindField(game, text, field, target); !found.ok()) return found;
    value = field->write(static_cast<const void*>(target));
    return Ok();
}

Outcome FindObject(Game& game, const std::string& path, GameObject*& object) {
    // On failure `object` is left null, so callers check the outcome before using it.
    object = game.world().FindByPath(path);
    if (!object) return Failed("no object at '" + path + "'");
    return Ok();
}

// Needs only the type registry, since the value belongs to the class. No path is split off here,
// so a `PATH:` prefix would become part of the type name and fail the lookup.
Outcome FindStatic(const TypeRegistry& types, const std::string& text, const StaticInfo*& field) {
    auto [typeName, member] = SplitTypeMember(text);
    const TypeInfo* type = types.Find(typeName);
    if (!type) return ScriptError("no component type '" + typeName + "'");
    field = type->FindStatic(member);
    if (!field) return ScriptError(type->name + " has no class-wide field '" + member + "'");
    return Ok();
}

}  // namespace fps
