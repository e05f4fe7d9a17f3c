// Commands that act on the running game: operations, fields, native replies, input, time scale.

#include <ostream>
#include <vector>

#include "game/scenario/script_parsing.h"
#include "game/scenario/script_session.h"
#include "game/scenario/script_targets.h"
#include "platform/core/world_read_context.h"
#include "platform/reflect/type_registry.h"

namespace fps {

namespace {

Outcome Call(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() < 2) return ScriptError("use: call TARGET.OPERATION [ARG ...]");
    Game& game = session.game();
    MemberSpec spec;
    if (Outcome parsed = ParseMember(game.types(), line[1], spec); !parsed.ok()) return parsed;
    std::vector<FieldValue> args;
    for (std::size_t i = 2; i < line.size(); ++i)
        args.push_back(FieldValue::FromText(line.Unquoted(i)));
    if (!spec.type->FindOperation(spec.member, args.size())) {
        return ScriptError(spec.type->HasOperation(spec.member)
                               ? spec.label + " does not take " + std::to_string(args.size()) +
                                     " arguments"
                               : spec.type->name + " has no operation '" + spec.member + "'");
    }
    Component* target = nullptr;
    if (Outcome found = FindComponent(game, spec, target); !found.ok()) return found;
    std::string error, result;
    if (!game.world().CallOperation(*target, spec.member, args, error, &result)) {
        return ScriptError(spec.label + ": " + error);
    }
    if (!result.empty()) session.out() << spec.label << " = " << result << "\n";
    return Ok();
}

Outcome Set(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() < 3) return ScriptError("use: set TARGET.FIELD VALUE");
    Game& game = session.game();
    const FieldInfo* field = nullptr;
    Component* target = nullptr;
    if (Outcome found = FindField(game, line[1], field, target); !found.ok()) return found;
    std::string error;
    if (!field->read(static_cast<void*>(target), FieldValue::FromText(ValueText(line, 2)),
                     WorldReadContext(game.world()), error)) {
        return ScriptError(line[1] + ": " + error);
    }
    return Ok();
}

Outcome Get(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() != 2) return ScriptError("use: get TARGET.FIELD");
    std::string value;
    if (Outcome read = ReadMember(session.game(), line[1], value); !read.ok()) return read;
    session.out() << line[1] << " = " << value << "\n";
    return Ok();
}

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
    std::string name = line.size() == 3 ? line.Unquoted(2) : line.Rest(2);
    session.game().world().input().QueueButton(name, line[1] == "down");
    return Ok();
}

Outcome Axis(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    double value = 0;
    if (line.size() < 3 || !ParseDouble(line[line.size() - 1], value))
        return ScriptError("use: axis NAME VALUE");
    std::string name;
    for (std::size_t i = 1; i + 1 < line.size(); ++i)
        name += (i > 1 ? " " : "") + line.Unquoted(i);
    session.game().world().input().SetAxis(name, static_cast<float>(value));
    return Ok();
}

Outcome Timescale(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    double scale = 0;
    if (line.size() != 2 || !ParseDouble(line[1], scale) || scale < 0)
        return ScriptError("use: timescale X (X >= 0)");
    session.game().world().time().timeScale = static_cast<float>(scale);
    return Ok();
}

constexpr ScriptCommand kActionCommands[] = {
    {"call", Call},           {"set", Set}, {"get", Get},
    {"native", Native},       {"key", Key}, {"axis", Axis},
    {"timescale", Timescale},
};

}  // namespace

std::span<const ScriptCommand> ActionCommands() {
    return kActionCommands;
}

}  // namespace fps
