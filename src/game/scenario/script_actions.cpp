// Commands that act on the running game: operations, fields, native replies, input, time scale.

#include <optional>
#include <ostream>
#include <vector>

#include "game/scenario/script_parsing.h"
#include "game/scenario/script_session.h"
#include "game/scenario/script_targets.h"
#include "platform/core/world_read_context.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_mover.h"
#include "platform/kit/player_walker.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {

// Checks run from the general to the particular: the target text is resolved against the type
// registry, then the operation, and only then is the component looked up in the running game. A
// misspelt operation is therefore reported as such even when its object is not in the scene.
Outcome Call(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() < 2) return ScriptError("use: call TARGET.OPERATION [ARG ...]");
    Game& game = session.game();
    MemberTarget named;
    if (Outcome parsed = ParseMember(game.types(), line.Unquoted(1), named); !parsed.ok())
        return parsed;
    // Arguments stay values made from text. Nothing here knows the types of the operation's
    // parameters, only how many words were given.
    std::vector<FieldValue> args;
    for (std::size_t i = 2; i < line.size(); ++i)
        args.push_back(FieldValue::FromText(line.Unquoted(i)));
    // The lookup takes the name and the argument count together, so its failure has two causes
    // that need different messages: the name exists but not with this many arguments, or the type
    // lacks the name altogether.
    if (!named.type->FindOperation(named.member, args.size())) {
        return ScriptError(named.type->HasOperation(named.member)
                               ? named.label + " does not take " + std::to_string(args.size()) +
                                     " arguments"
                               : named.type->name + " has no operation '" + named.member + "'");
    }
    Component* target = nullptr;
    if (Outcome found = FindComponent(game, named, target); !found.ok()) return found;
    std::string error, result;
    if (!game.world().CallOperation(*target, named.member, args, error, &result)) {
        return ScriptError(named.label + ": " + error);
    }
    // An operation that leaves the result empty prints no line.
    if (!result.empty()) session.out() << named.label << " = " << result << "\n";
    return Ok();
}

// Converts the text straight into the live component's field, so the change is there before the
// next command runs and no frame passes.
Outcome Set(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() < 3) return ScriptError("use: set TARGET.FIELD VALUE");
    Game& game = session.game();
    const FieldInfo* field = nullptr;
    Component* target = nullptr;
    std::string label = line.Unquoted(1);
    if (Outcome found = FindField(game, label, field, target); !found.ok()) return found;
    std::string error;
    // The cast drops the static type, so field and target must be the pair that FindField filled
    // in together. The world context lets a value be resolved against the running game's objects.
    if (!field->read(static_cast<void*>(target), FieldValue::FromText(ValueText(line, 2)),
                     WorldReadContext(game.world()), error)) {
        return ScriptError(label + ": " + error);
    }
    return Ok();
}

// Prints through ReadMember, which the field expectations also use, so the text shown here is the
// text that an expectation compares with.
Outcome Get(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() != 2) return ScriptError("use: get TARGET.FIELD");
    std::string label = line.Unquoted(1), value;
    if (Outcome read = ReadMember(session.game(), label, value); !read.ok()) return read;
    session.out() << label << " = " << value << "\n";
    return Ok();
}

// Plays the device's part by sending a message to the object that SimulatedDevice names for
// replies. HANDLER is one word, and the rest of the line goes along as a single text.
Outcome Native(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() < 2) return ScriptError("use: native HANDLER TEXT");
    session.game().world().SendMessage(SimulatedDevice::kReplyObject, line[1], line.Rest(2));
    return Ok();
}

Outcome Key(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() < 3 || (line[1] != "down" && line[1] != "up"))
        return ScriptError("use: key down|up NAME");
    // A button name of several words works with or without quotes: one word is unquoted, more are
    // taken as the rest of the line.
    std::string name = line.size() == 3 ? line.Unquoted(2) : line.Rest(2);
    session.game().world().input().QueueButton(name, line[1] == "down");
    return Ok();
}

Outcome Axis(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    double value = 0;
    // The value is the last word, because the name before it may have several. At least three
    // words are needed, or the command word itself would count as the name.
    if (line.size() < 3 || !ParseDouble(line[line.size() - 1], value))
        return ScriptError("use: axis NAME VALUE");
    std::string name;
    // Joins the words between the command and the value with single spaces: "axis Mouse X 0.5" has
    // four words, so words 1 and 2 give the name "Mouse X" and word 3 the value.
    for (std::size_t i = 1; i + 1 < line.size(); ++i)
        name += (i > 1 ? " " : "") + line.Unquoted(i);
    session.game().world().input().SetAxis(name, static_cast<float>(value));
    return Ok();
}

Outcome Timescale(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    double scale = 0;
    // Zero is accepted; only negative scales are refused.
    if (line.size() != 2 || !ParseDouble(line[1], scale) || scale < 0)
        return ScriptError("use: timescale X (X >= 0)");
    session.game().world().time().timeScale = static_cast<float>(scale);
    return Ok();
}

/// X Y Z [YAW] from word `from` on, the last words of the line.
Outcome ParsePlacement(const ScriptLine& line, std::size_t from, Vec3& position,
                       std::optional<float>& yaw) {
    // The line must end with the placement. For spawn, from is 3, so it has 6 or 7 words; for
    // place, from is 2, so 5 or 6. The first word picks which usage text is shown.
    if ((line.size() != from + 3 && line.size() != from + 4) || !ParseVector(line, from, position))
        return ScriptError("use: " + line[0] + (line[0] == "spawn" ? " PREFAB NAME" : " PATH") +
                           " X Y Z [YAW]");
    // Without the extra word yaw stays empty, which the callers tell apart from a yaw of 0.
    if (line.size() == from + 4) {
        double value = 0;
        if (!ParseDouble(line[from + 3], value)) return ScriptError("a yaw is a number of degrees");
        yaw = static_cast<float>(value);
    }
    return Ok();
}

/// `spawn PREFAB NAME X Y Z [YAW]`: a prefab file as a new root object, awake and enabled.
Outcome Spawn(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    Vec3 position{0.0f};
    std::optional<float> yaw;
    if (Outcome parsed = ParsePlacement(line, 3, position, yaw); !parsed.ok()) return parsed;
    std::string error;
    // No yaw means a rotation of zero here, since a new object has no earlier one to keep.
    GameObject* spawned = session.game().world().scenes().Instantiate(
        line.Unquoted(1), line.Unquoted(2), position, {0, yaw.value_or(0), 0}, error);
    if (!spawned) return Failed("spawn " + line.Unquoted(1) + ": " + error);
    return Ok();
}

/// `place PATH X Y Z [YAW]`: moves an object at once. A navigation agent is warped (it stays on
/// the mesh); the player is moved as a teleport moves it, the camera along, and its view turned
/// to the yaw.
Outcome Place(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    Vec3 position{0.0f};
    std::optional<float> yaw;
    if (Outcome parsed = ParsePlacement(line, 2, position, yaw); !parsed.ok()) return parsed;
    GameObject* object = nullptr;
    std::string path = line.Unquoted(1);
    if (Outcome found = FindObject(session.game(), path, object); !found.ok()) return found;
    // Pitch and roll become zero along with the new yaw. Without a yaw the object keeps the
    // rotation it has.
    if (yaw) object->transform().SetEulerAngles({0, *yaw, 0});
    // Exactly one of three ways moves the object. An agent that is inactive or disabled is passed
    // over, and the object is then moved by its PlayerMover if it has one, else by its transform.
    if (auto* agent = object->GetComponent<NavMeshAgent>(); agent && agent->isActiveAndEnabled()) {
        if (!agent->Warp(position))
            return Failed(path + ": no navigation mesh near " + Codec<Vec3>::Write(position));
    } else if (auto* mover = object->GetComponent<PlayerMover>()) {
        mover->MovePlayer(position);
    } else {
        object->transform().SetPosition(position);
    }
    if (auto* walker = object->GetComponent<PlayerWalker>(); walker && yaw) {
        // MouseLook holds a horizontal angle of its own, apart from the transform turned above, so
        // it must be given the same yaw for the two to agree.
        if (MouseLook* look = walker->mouseLook.Get()) look->horizontalAngle = *yaw;
    }
    return Ok();
}

// The names scripts use for these commands. The functions must be defined above this table, and
// each has the same signature so that it can be called through a ScriptCommand.
constexpr ScriptCommand kActionCommands[] = {
    {"call", Call},           {"set", Set},     {"get", Get},
    {"native", Native},       {"key", Key},     {"axis", Axis},
    {"timescale", Timescale}, {"spawn", Spawn}, {"place", Place},
};

}  // namespace

std::span<const ScriptCommand> ActionCommands() {
    return kActionCommands;
}

}  // namespace fps
