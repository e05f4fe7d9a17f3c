// Set-up and running commands: how the game is started and how time passes.

#include <cmath>

#include "game/scenario/script_parsing.h"
#include "game/scenario/script_session.h"
#include "game/scenario/script_targets.h"
#include "platform/app/application.h"
#include "platform/core/world_read_context.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {

/// A null context for class-wide values set before any scene is loaded.
class EmptyReadContext final : public ReadContext {
public:
    // Keeps a reference, not a copy, so the registry must outlive the context. Static builds one
    // for a single call only.
    explicit EmptyReadContext(const TypeRegistry& types) : types_(types) {}
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    // Types can be named before a scene exists, so this lookup still works while the one for
    // objects finds nothing.
    const TypeInfo* FindType(std::string_view name) const override { return types_.Find(name); }

private:
    const TypeRegistry& types_;
};

// Each setting goes into the game's options and, where there is something live to tell, is applied
// there too. The command therefore works both before and after boot.
Outcome Device(ScriptSession& session, const ScriptLine& line) {
    if (line.size() != 3)
        return ScriptError(
            "use: device channel NAME | device android on|off | device replies auto|manual");
    Game& game = session.game();
    const std::string& what = line[1];
    std::string value = line.Unquoted(2);
    GameOptions& options = game.options();
    if (what == "channel") {
        options.channel = value;
        game.device().SetChannel(value);
    } else if (what == "android" && (value == "on" || value == "off")) {
        options.android = value == "on";
        // The application belongs to the world, which can be used only once the game is booted.
        // Before that the option alone records the choice.
        if (game.IsBooted()) {
            game.world().application().SetPlatform(options.android ? RuntimePlatform::Android
                                                                   : RuntimePlatform::Desktop);
        }
    } else if (what == "replies" && (value == "auto" || value == "manual")) {
        options.replies = value == "auto" ? ReplyMode::Auto : ReplyMode::Manual;
        game.device().SetReplyMode(options.replies);
    } else {
        // Reached for an unknown setting and also for a known one with a bad value: "device
        // android maybe" fails both tests of its branch and is reported as 'android maybe'.
        return ScriptError("unknown device setting '" + what + " " + value + "'");
    }
    return Ok();
}

// Stores the seed in the options and, when a game is running, reseeds its random numbers at once,
// so that draws after this line follow from N.
Outcome Seed(ScriptSession& session, const ScriptLine& line) {
    long long seed = 0;
    if (line.size() != 2 || !ParseInt(line[1], seed) || seed < 0)
        return ScriptError("use: seed N (N >= 0)");
    Game& game = session.game();
    game.options().seed = static_cast<std::uint32_t>(seed);
    if (game.IsBooted()) game.world().random().Seed(static_cast<std::uint32_t>(seed));
    return Ok();
}

// Needs no boot, as the preferences belong to the Game and not to the world. Every change is
// followed by Save, so that a later "expect saved", which reads the store file, can see it.
Outcome Prefs(ScriptSession& session, const ScriptLine& line) {
    Preferences& prefs = session.game().prefs();
    if (line.size() == 2 && line[1] == "clear") {
        prefs.DeleteAll();
        prefs.Save();
        return Ok();
    }
    // Three words are enough to enter this branch, so that a missing or malformed number gets the
    // narrower usage text of set-int.
    if (line.size() >= 3 && line[1] == "set-int") {
        long long value = 0;
        if (line.size() != 4 || !ParseInt(line[3], value))
            return ScriptError("use: prefs set-int KEY N");
        prefs.SetInt(line.Unquoted(2), static_cast<int>(value));
        prefs.Save();
        return Ok();
    }
    if (line.size() >= 3 && line[1] == "set-string") {
        // A single word is unquoted; longer text is taken as the rest of the line, so a sentence
        // needs no quotes.
        std::string value = line.size() == 4 ? line.Unquoted(3) : line.Rest(3);
        prefs.SetString(line.Unquoted(2), value);
        prefs.Save();
        return Ok();
    }
    return ScriptError("use: prefs set-int KEY N | prefs set-string KEY TEXT | prefs clear");
}

// Only the type and the field are checked here, and before anything is stored, so a misspelt name
// never enters the list. The value is kept as given.
Outcome Override(ScriptSession& session, const ScriptLine& line) {
    if (line.size() < 3) return ScriptError("use: override TYPE.FIELD VALUE");
    Game& game = session.game();
    auto [typeName, field] = SplitTypeMember(line[1]);
    const TypeInfo* type = game.types().Find(typeName);
    if (!type) return ScriptError("no component type '" + typeName + "'");
    if (!type->FindField(field)) return ScriptError(type->name + " has no field '" + field + "'");
    FieldValue value = FieldValue::FromText(ValueText(line, 2));
    // Stored under the registry's name for the type. The list belongs to the Game, so the running
    // world has to be told separately below.
    game.overrides().push_back({type->name, field, value});
    if (game.IsBooted()) game.world().AddOverride(*type, field, value);
    return Ok();
}

Outcome Static(ScriptSession& session, const ScriptLine& line) {
    if (line.size() < 3) return ScriptError("use: static TYPE.FIELD VALUE");
    Game& game = session.game();
    const StaticInfo* field = nullptr;
    if (Outcome found = FindStatic(game.types(), line[1], field); !found.ok()) return found;
    std::string error;
    FieldValue value = FieldValue::FromText(ValueText(line, 2));
    ClassWideValues& values = game.classWide();
    // A running game can resolve objects named in the value; before boot only types can be. Each
    // context is a temporary that lives until the read has returned.
    bool ok = game.IsBooted() ? field->read(values, value, WorldReadContext(game.world()), error)
                              : field->read(values, value, EmptyReadContext(game.types()), error);
    if (!ok) return ScriptError(line[1] + ": " + error);
    return Ok();
}

// May be the first command that touches the world, so unlike Load it has no boot check. A refusal
// by the game is Failed, while a wrong number of words is a script error.
Outcome Boot(ScriptSession& session, const ScriptLine& line) {
    if (line.size() > 2) return ScriptError("use: boot [SCENE]");
    std::string error;
    std::string scene = line.size() == 2 ? line.Unquoted(1) : "";
    if (!session.game().Boot(scene, error)) return Failed("boot " + scene + ": " + error);
    return Ok();
}

Outcome Load(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() != 2) return ScriptError("use: load SCENE");
    Game& game = session.game();
    std::string scene = line.Unquoted(1);
    // The name is looked up before LoadScene is called, so a scene that is not in the build leaves
    // the running one as it was.
    if (game.world().scenes().catalog().IndexOf(scene) < 0)
        return ScriptError("no scene '" + scene + "' in the build");
    game.world().scenes().LoadScene(scene);
    // Loading costs one frame, which counts towards whatever the script measures afterwards.
    game.RunFrame();
    return Ok();
}

Outcome Restart(ScriptSession& session, const ScriptLine& line) {
    if (line.size() != 1) return ScriptError("use: restart");
    session.game().Restart();
    // The cursor goes back to 0 so that calls made after the restart are searched from the first
    // one kept. The log cursor stays, so log lines already matched are not matched again.
    session.nativeCursor() = 0;
    return Ok();
}

// Serves both "frames N" and "seconds S"; the first word decides the unit, the limit and the usage
// text.
Outcome Frames(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    double amount = 0;
    const bool counted = line[0] == "frames";
    // Written as not (amount >= 0) because a comparison with NaN is false: a plain amount < 0
    // would let NaN through. The upper limit is checked here too, before the number is turned into
    // an int.
    if (line.size() != 2 || !ParseDouble(line[1], amount) || !(amount >= 0) ||
        amount > (counted ? kMaxScriptFrames : kMaxScriptSeconds)) {
        return ScriptError("use: " + line[0] +
                           (counted ? " N (0 to " + FormatNumber(kMaxScriptFrames) + ")"
                                    : " S (0 to " + FormatNumber(kMaxScriptSeconds) + ")"));
    }
    // Script time runs at 60 frames a second, rounded to the nearest whole frame: "seconds 0.5"
    // gives 30 frames, and "seconds 0.01" gives 0.6, so 1.
    int frames = line[0] == "frames" ? static_cast<int>(amount)
                                     : static_cast<int>(std::lround(amount * 60.0));
    session.game().RunFrames(frames);
    return Ok();
}

// The two time commands share one function, which reads the command word again; renaming either
// entry means changing the tests on that word in Frames.
constexpr ScriptCommand kSetUpCommands[] = {
    {"device", Device}, {"seed", Seed},      {"prefs", Prefs},     {"override", Override},
    {"static", Static}, {"boot", Boot},      {"restart", Restart}, {"load", Load},
    {"frames", Frames}, {"seconds", Frames},
};

}  // namespace

// The span points at a constant table with static storage, so callers may keep it for as long as
// the program runs.
std::span<const ScriptCommand> SetUpCommands() {
    return kSetUpCommands;
}

}  // namespace fps
