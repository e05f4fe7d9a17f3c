#include "game/scenario/script_runner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include <filesystem>

#include "game/scenario/private_temp_folder.h"
#include "game/scenario/script_line.h"
#include "platform/core/world_read_context.h"
#include "platform/log/log.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {

enum class Code { Ok = 0, Failed = 1, ScriptError = 2 };

struct Outcome {
    Code code = Code::Ok;
    std::string message;
};

Outcome Ok() {
    return {};
}
Outcome Failed(std::string message) {
    return {Code::Failed, std::move(message)};
}
Outcome ScriptError(std::string message) {
    return {Code::ScriptError, std::move(message)};
}

bool ParseDouble(std::string_view text, double& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseInt(std::string_view text, long long& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

/// Equal as text, or as numbers within the tolerance (a tiny one by default, since float
/// fields print in shortest form and scripts write what they mean).
bool ValuesMatch(const std::string& expected, const std::string& actual, double tolerance) {
    if (expected == actual) return true;
    double a = 0, b = 0;
    if (!ParseDouble(expected, a) || !ParseDouble(actual, b)) return false;
    double allowed = tolerance > 0 ? tolerance : 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
    return std::abs(a - b) <= allowed;
}

/// A null context for class-wide values set before any scene is loaded.
class EmptyReadContext final : public ReadContext {
public:
    explicit EmptyReadContext(const TypeRegistry& types) : types_(types) {}
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    const TypeInfo* FindType(std::string_view name) const override { return types_.Find(name); }

private:
    const TypeRegistry& types_;
};

struct MemberSpec {
    std::string path;  // empty: find the component by its type alone
    const TypeInfo* type = nullptr;
    std::string member;
    std::string label;
};

}  // namespace

class ScriptRunner::Session {
public:
    Session(GameOptions options, std::ostream& out, bool verbose, std::string scriptName)
        : out_(out), verbose_(verbose), scriptName_(std::move(scriptName)) {
        if (options.prefsPath.empty() && !options.inMemoryPrefs) {
            // a script starts from its own empty store unless it names one, in a folder no
            // earlier run can have left behind
            tempDir_ = std::make_unique<PrivateTempFolder>("fpsgame-script-");
            if (tempDir_->path().empty()) {
                options.inMemoryPrefs = true;
            } else {
                options.prefsPath = (tempDir_->path() / PrivateTempFolder::kKnownFiles[0]).string();
            }
        }
        capture_ = std::make_unique<CaptureLogSink>();
        Log::AddSink(capture_.get());
        if (verbose_) Log::AddSink(&terminal_);
        game_ = std::make_unique<Game>(std::move(options));
    }

    ~Session() {
        game_.reset();
        if (verbose_) Log::RemoveSink(&terminal_);
        Log::RemoveSink(capture_.get());
        tempDir_.reset();
    }

    int Run(std::string_view text) {
        std::istringstream lines{std::string(text)};
        std::string raw;
        int number = 0;
        while (std::getline(lines, raw)) {
            ++number;
            ScriptLine line(number, raw);
            if (line.empty()) continue;
            Outcome outcome = Execute(line);
            if (outcome.code == Code::Ok) continue;
            out_ << scriptName_ << ":" << number << ": "
                 << (outcome.code == Code::Failed ? "failed: " : "error: ") << outcome.message
                 << "\n";
            if (outcome.code == Code::Failed) PrintRecentLog();
            return static_cast<int>(outcome.code);
        }
        return 0;
    }

private:
    Outcome Execute(const ScriptLine& line) {
        const std::string& command = line[0];
        if (command == "device") return Device(line);
        if (command == "seed") return Seed(line);
        if (command == "prefs") return Prefs(line);
        if (command == "override") return Override(line);
        if (command == "static") return Static(line);
        if (command == "boot") return Boot(line);
        if (command == "restart") return Restart(line);
        if (command == "load") return Load(line);
        if (command == "frames" || command == "seconds") return Frames(line);
        if (command == "call") return Call(line);
        if (command == "set") return Set(line);
        if (command == "get") return Get(line);
        if (command == "native") return Native(line);
        if (command == "key") return Key(line);
        if (command == "axis") return Axis(line);
        if (command == "timescale") return Timescale(line);
        if (command == "expect") return Expect(line);
        return ScriptError("unknown command '" + command + "'");
    }

    // ---- set-up

    Outcome Device(const ScriptLine& line) {
        if (line.size() != 3)
            return ScriptError(
                "use: device channel NAME | device android on|off | device replies auto|manual");
        const std::string& what = line[1];
        std::string value = line.Unquoted(2);
        GameOptions& options = game_->options();
        if (what == "channel") {
            options.channel = value;
            game_->device().SetChannel(value);
        } else if (what == "android" && (value == "on" || value == "off")) {
            options.android = value == "on";
            if (game_->IsBooted()) {
                game_->world().application().SetPlatform(
                    options.android ? RuntimePlatform::Android : RuntimePlatform::Desktop);
            }
        } else if (what == "replies" && (value == "auto" || value == "manual")) {
            options.replies = value == "auto" ? ReplyMode::Auto : ReplyMode::Manual;
            game_->device().SetReplyMode(options.replies);
        } else {
            return ScriptError("unknown device setting '" + what + " " + value + "'");
        }
        return Ok();
    }

    Outcome Seed(const ScriptLine& line) {
        long long seed = 0;
        if (line.size() != 2 || !ParseInt(line[1], seed) || seed < 0)
            return ScriptError("use: seed N (N >= 0)");
        game_->options().seed = static_cast<std::uint32_t>(seed);
        if (game_->IsBooted()) game_->world().random().Seed(static_cast<std::uint32_t>(seed));
        return Ok();
    }

    Outcome Prefs(const ScriptLine& line) {
        if (line.size() == 2 && line[1] == "clear") {
            game_->prefs().DeleteAll();
            game_->prefs().Save();
            return Ok();
        }
        if (line.size() >= 3 && line[1] == "set-int") {
            long long value = 0;
            if (line.size() != 4 || !ParseInt(line[3], value))
                return ScriptError("use: prefs set-int KEY N");
            game_->prefs().SetInt(line.Unquoted(2), static_cast<int>(value));
            game_->prefs().Save();
            return Ok();
        }
        if (line.size() >= 3 && line[1] == "set-string") {
            std::string value = line.size() == 4 ? line.Unquoted(3) : line.Rest(3);
            game_->prefs().SetString(line.Unquoted(2), value);
            game_->prefs().Save();
            return Ok();
        }
        return ScriptError("use: prefs set-int KEY N | prefs set-string KEY TEXT | prefs clear");
    }

    Outcome Override(const ScriptLine& line) {
        if (line.size() < 3) return ScriptError("use: override TYPE.FIELD VALUE");
        auto [typeName, field] = SplitTypeMember(line[1]);
        const TypeInfo* type = game_->types().Find(typeName);
        if (!type) return ScriptError("no component type '" + typeName + "'");
        if (!type->FindField(field))
            return ScriptError(type->name + " has no field '" + field + "'");
        FieldValue value = FieldValue::FromText(ValueText(line, 2));
        game_->overrides().push_back({type->name, field, value});
        if (game_->IsBooted()) game_->world().AddOverride(*type, field, value);
        return Ok();
    }

    Outcome Static(const ScriptLine& line) {
        if (line.size() < 3) return ScriptError("use: static TYPE.FIELD VALUE");
        const StaticInfo* field = nullptr;
        if (Outcome found = FindStatic(line[1], field); found.code != Code::Ok) return found;
        std::string error;
        FieldValue value = FieldValue::FromText(ValueText(line, 2));
        bool ok = game_->IsBooted() ? field->read(value, WorldReadContext(game_->world()), error)
                                    : field->read(value, EmptyReadContext(game_->types()), error);
        if (!ok) return ScriptError(line[1] + ": " + error);
        return Ok();
    }

    Outcome Boot(const ScriptLine& line) {
        if (line.size() > 2) return ScriptError("use: boot [SCENE]");
        std::string error;
        std::string scene = line.size() == 2 ? line.Unquoted(1) : "";
        if (!game_->Boot(scene, error)) return Failed("boot " + scene + ": " + error);
        return Ok();
    }

    Outcome Load(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        if (line.size() != 2) return ScriptError("use: load SCENE");
        std::string scene = line.Unquoted(1);
        if (game_->world().scenes().catalog().IndexOf(scene) < 0)
            return ScriptError("no scene '" + scene + "' in the build");
        game_->world().scenes().LoadScene(scene);
        game_->RunFrame();
        return Ok();
    }

    Outcome Restart(const ScriptLine& line) {
        if (line.size() != 1) return ScriptError("use: restart");
        game_->Restart();
        nativeCursor_ = 0;
        return Ok();
    }

    Outcome Frames(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        double amount = 0;
        if (line.size() != 2 || !ParseDouble(line[1], amount) || amount < 0) {
            return ScriptError("use: " + line[0] + (line[0] == "frames" ? " N" : " S"));
        }
        int frames = line[0] == "frames" ? static_cast<int>(amount)
                                         : static_cast<int>(std::lround(amount * 60.0));
        game_->RunFrames(frames);
        return Ok();
    }

    // ---- acting on the game

    Outcome Call(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        if (line.size() < 2) return ScriptError("use: call TARGET.OPERATION [ARG ...]");
        MemberSpec spec;
        if (Outcome parsed = ParseMember(line[1], spec); parsed.code != Code::Ok) return parsed;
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
        if (Outcome found = FindComponent(spec, target); found.code != Code::Ok) return found;
        std::string error, result;
        if (!game_->world().CallOperation(*target, spec.member, args, error, &result)) {
            return ScriptError(spec.label + ": " + error);
        }
        if (!result.empty()) out_ << spec.label << " = " << result << "\n";
        return Ok();
    }

    Outcome Set(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        if (line.size() < 3) return ScriptError("use: set TARGET.FIELD VALUE");
        const FieldInfo* field = nullptr;
        Component* target = nullptr;
        if (Outcome found = FindField(line[1], field, target); found.code != Code::Ok) return found;
        std::string error;
        if (!field->read(static_cast<void*>(target), FieldValue::FromText(ValueText(line, 2)),
                         WorldReadContext(game_->world()), error)) {
            return ScriptError(line[1] + ": " + error);
        }
        return Ok();
    }

    Outcome Get(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        if (line.size() != 2) return ScriptError("use: get TARGET.FIELD");
        std::string value;
        if (Outcome read = ReadMember(line[1], value); read.code != Code::Ok) return read;
        out_ << line[1] << " = " << value << "\n";
        return Ok();
    }

    Outcome Native(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        if (line.size() < 2) return ScriptError("use: native HANDLER TEXT");
        game_->world().SendMessage(SimulatedDevice::kReplyObject, line[1], line.Rest(2));
        return Ok();
    }

    Outcome Key(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        if (line.size() < 3 || (line[1] != "down" && line[1] != "up"))
            return ScriptError("use: key down|up NAME");
        std::string name = line.size() == 3 ? line.Unquoted(2) : line.Rest(2);
        game_->world().input().QueueButton(name, line[1] == "down");
        return Ok();
    }

    Outcome Axis(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        double value = 0;
        if (line.size() < 3 || !ParseDouble(line[line.size() - 1], value))
            return ScriptError("use: axis NAME VALUE");
        std::string name;
        for (std::size_t i = 1; i + 1 < line.size(); ++i)
            name += (i > 1 ? " " : "") + line.Unquoted(i);
        game_->world().input().SetAxis(name, static_cast<float>(value));
        return Ok();
    }

    Outcome Timescale(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        double scale = 0;
        if (line.size() != 2 || !ParseDouble(line[1], scale) || scale < 0)
            return ScriptError("use: timescale X (X >= 0)");
        game_->world().time().timeScale = static_cast<float>(scale);
        return Ok();
    }

    // ---- expectations

    Outcome Expect(const ScriptLine& line) {
        if (line.size() < 2) return ScriptError("use: expect WHAT ...");
        const std::string& what = line[1];
        if (what == "static") return ExpectStatic(line);
        if (what == "timescale") return ExpectTimescale(line);
        if (what == "prefs") return ExpectPrefs(line);
        if (what == "scene") return ExpectScene(line);
        if (what == "shown" || what == "hidden") return ExpectShown(line);
        if (what == "quit") return ExpectQuit(line);
        if (what == "log" || what == "error" || what == "no-log") return ExpectLog(line);
        if (what == "native" || what == "no-native") return ExpectNative(line);
        return ExpectField(line);
    }

    /// VALUE, or VALUE within TOLERANCE for numbers.
    Outcome ExpectedValue(const ScriptLine& line, std::size_t from, std::string& value,
                          double& tolerance) {
        tolerance = 0;
        if (line.size() >= from + 3 && line[line.size() - 2] == "within") {
            if (!ParseDouble(line[line.size() - 1], tolerance) || tolerance < 0)
                return ScriptError("a tolerance is a number >= 0");
            value = line.size() == from + 3 ? line.Unquoted(from) : "";
            if (value.empty()) return ScriptError("use: ... VALUE within TOLERANCE");
            return Ok();
        }
        if (line.size() <= from) return ScriptError("an expected value is missing");
        value = ValueText(line, from);
        return Ok();
    }

    Outcome ExpectField(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        std::string expected, actual;
        double tolerance = 0;
        if (Outcome parsed = ExpectedValue(line, 2, expected, tolerance); parsed.code != Code::Ok)
            return parsed;
        if (Outcome read = ReadMember(line[1], actual); read.code != Code::Ok) return read;
        if (!ValuesMatch(expected, actual, tolerance))
            return Failed(line[1] + ": expected " + expected + ", got " + actual);
        return Ok();
    }

    Outcome ExpectStatic(const ScriptLine& line) {
        if (line.size() < 4) return ScriptError("use: expect static TYPE.FIELD VALUE");
        const StaticInfo* field = nullptr;
        if (Outcome found = FindStatic(line[2], field); found.code != Code::Ok) return found;
        std::string expected;
        double tolerance = 0;
        if (Outcome parsed = ExpectedValue(line, 3, expected, tolerance); parsed.code != Code::Ok)
            return parsed;
        std::string actual = field->write();
        if (!ValuesMatch(expected, actual, tolerance))
            return Failed(line[2] + ": expected " + expected + ", got " + actual);
        return Ok();
    }

    Outcome ExpectTimescale(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        std::string expected;
        double tolerance = 0;
        if (Outcome parsed = ExpectedValue(line, 2, expected, tolerance); parsed.code != Code::Ok)
            return parsed;
        std::string actual = FormatNumber(game_->world().time().timeScale);
        if (!ValuesMatch(expected, actual, tolerance))
            return Failed("time scale: expected " + expected + ", got " + actual);
        return Ok();
    }

    Outcome ExpectPrefs(const ScriptLine& line) {
        if (line.size() < 4) return ScriptError("use: expect prefs KEY VALUE|absent");
        std::string key = line.Unquoted(2);
        std::string expected = ValueText(line, 3);
        Preferences& prefs = game_->prefs();
        if (!prefs.HasKey(key)) {
            if (expected == "absent") return Ok();
            return Failed("prefs " + key + ": expected " + expected + ", got absent");
        }
        std::string text = prefs.GetString(key);
        std::string number = std::to_string(prefs.GetInt(key));
        if (expected == text || (text.empty() && expected == number)) return Ok();
        return Failed("prefs " + key + ": expected " + expected + ", got " +
                      (text.empty() ? number : text));
    }

    Outcome ExpectScene(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        if (line.size() != 3) return ScriptError("use: expect scene NAME");
        const std::string& actual = game_->world().scenes().activeSceneName();
        std::string expected = line.Unquoted(2);
        if (actual != expected) return Failed("scene: expected " + expected + ", got " + actual);
        return Ok();
    }

    Outcome ExpectShown(const ScriptLine& line) {
        if (Outcome booted = NeedBoot(); booted.code != Code::Ok) return booted;
        if (line.size() < 3) return ScriptError("use: expect shown|hidden PATH");
        std::string path = line.size() == 3 ? line.Unquoted(2) : line.Rest(2);
        GameObject* object = game_->world().FindByPath(path);
        if (!object) return Failed("no object at '" + path + "'");
        bool shown = object->activeInHierarchy();
        if (shown != (line[1] == "shown"))
            return Failed(path + ": expected " + line[1] + ", got " + (shown ? "shown" : "hidden"));
        return Ok();
    }

    Outcome ExpectQuit(const ScriptLine& line) {
        if (line.size() != 2) return ScriptError("use: expect quit");
        if (!game_->IsBooted() || !game_->world().application().IsQuitRequested()) {
            return Failed("expected the application to be asked to quit; it was not");
        }
        return Ok();
    }

    Outcome ExpectLog(const ScriptLine& line) {
        if (line.size() < 3) return ScriptError("use: expect " + line[1] + " TEXT");
        std::string text = line.size() == 3 ? line.Unquoted(2) : line.Rest(2);
        const auto& lines = capture_->Lines();
        bool errorsOnly = line[1] == "error";
        for (std::size_t i = logCursor_; i < lines.size(); ++i) {
            if (errorsOnly && lines[i].level != LogLevel::Error) continue;
            if (lines[i].text.find(text) == std::string::npos) continue;
            if (line[1] == "no-log")
                return Failed("expected no log line containing \"" + text + "\", got \"" +
                              lines[i].text + "\"");
            logCursor_ = i + 1;
            return Ok();
        }
        if (line[1] == "no-log") return Ok();
        return Failed("expected a" + std::string(errorsOnly ? "n error" : " log") +
                      " line containing \"" + text + "\" after the last matched line; got none");
    }

    Outcome ExpectNative(const ScriptLine& line) {
        if (line.size() < 3) return ScriptError("use: expect " + line[1] + " METHOD [ARG ...]");
        const auto& calls = game_->device().Calls();
        // The cursor counts calls from the start of the run; the device keeps only the latest.
        const std::size_t forgotten = game_->device().ForgottenCalls();
        const std::size_t first = nativeCursor_ > forgotten ? nativeCursor_ - forgotten : 0;
        const std::string& method = line[2];
        if (line[1] == "no-native") {
            if (line.size() != 3) return ScriptError("use: expect no-native METHOD");
            for (std::size_t i = first; i < calls.size(); ++i) {
                if (calls[i].method == method)
                    return Failed("expected no native " + method + ", got " + CallText(calls[i]));
            }
            return Ok();
        }
        std::vector<std::string> args;
        for (std::size_t i = 3; i < line.size(); ++i)
            args.push_back(line.Unquoted(i));
        for (std::size_t i = first; i < calls.size(); ++i) {
            if (calls[i].method != method || calls[i].args.size() != args.size()) continue;
            bool same = true;
            for (std::size_t a = 0; a < args.size() && same; ++a) {
                same = args[a] == "*" || args[a] == calls[i].ArgText(a);
            }
            if (!same) continue;
            nativeCursor_ = forgotten + i + 1;
            return Ok();
        }
        std::string seen;
        for (std::size_t i = first; i < calls.size(); ++i) {
            if (calls[i].method == method) seen += (seen.empty() ? "" : "; ") + CallText(calls[i]);
        }
        std::string wanted = method;
        for (const std::string& arg : args)
            wanted += " " + arg;
        return Failed("expected native " + wanted + ", got " +
                      (seen.empty() ? "no such call" : seen));
    }

    // ---- helpers

    static std::string CallText(const DeviceCall& call) {
        std::string text = call.method;
        for (std::size_t i = 0; i < call.args.size(); ++i)
            text += " " + call.ArgText(i);
        return text;
    }

    /// A value argument: one word (quotes taken off) or, when more words follow, the rest of
    /// the line as text.
    static std::string ValueText(const ScriptLine& line, std::size_t from) {
        return line.size() == from + 1 ? line.Unquoted(from) : line.Rest(from);
    }

    static std::pair<std::string, std::string> SplitTypeMember(const std::string& spec) {
        std::size_t dot = spec.find('.');
        if (dot == std::string::npos) return {spec, ""};
        return {spec.substr(0, dot), spec.substr(dot + 1)};
    }

    Outcome NeedBoot() {
        if (!game_->IsBooted()) return ScriptError("the game is not booted yet (use boot first)");
        return Ok();
    }

    Outcome ParseMember(const std::string& text, MemberSpec& spec) {
        std::string typeAndMember = text;
        if (std::size_t colon = text.rfind(':'); colon != std::string::npos) {
            spec.path = text.substr(0, colon);
            typeAndMember = text.substr(colon + 1);
        }
        auto [typeName, member] = SplitTypeMember(typeAndMember);
        if (member.empty())
            return ScriptError("'" + text + "' names no field or operation (use TARGET.NAME)");
        spec.type = game_->types().Find(typeName);
        if (!spec.type) return ScriptError("no component type '" + typeName + "'");
        spec.member = member;
        spec.label = text;
        return Ok();
    }

    Outcome FindComponent(const MemberSpec& spec, Component*& target) {
        World& world = game_->world();
        if (!spec.path.empty()) {
            GameObject* object = world.FindByPath(spec.path);
            if (!object) return Failed("no object at '" + spec.path + "'");
            target = object->GetComponentOfType(*spec.type);
            if (!target)
                return Failed("the object at '" + spec.path + "' has no " + spec.type->name);
            return Ok();
        }
        std::vector<Component*> all;
        world.FindObjectsOfType<Component>(all, true);
        std::vector<Component*> matching;
        for (Component* component : all) {
            if (component->type() == spec.type) matching.push_back(component);
        }
        if (matching.empty()) return Failed("no " + spec.type->name + " is loaded");
        if (matching.size() > 1) {
            return Failed(std::to_string(matching.size()) + " components of type " +
                          spec.type->name + " are loaded; name one as PATH:" + spec.type->name);
        }
        target = matching.front();
        return Ok();
    }

    Outcome FindField(const std::string& text, const FieldInfo*& field, Component*& target) {
        MemberSpec spec;
        if (Outcome parsed = ParseMember(text, spec); parsed.code != Code::Ok) return parsed;
        field = spec.type->FindField(spec.member);
        if (!field) return ScriptError(spec.type->name + " has no field '" + spec.member + "'");
        return FindComponent(spec, target);
    }

    Outcome ReadMember(const std::string& text, std::string& value) {
        const FieldInfo* field = nullptr;
        Component* target = nullptr;
        if (Outcome found = FindField(text, field, target); found.code != Code::Ok) return found;
        value = field->write(static_cast<const void*>(target));
        return Ok();
    }

    Outcome FindStatic(const std::string& text, const StaticInfo*& field) {
        auto [typeName, member] = SplitTypeMember(text);
        const TypeInfo* type = game_->types().Find(typeName);
        if (!type) return ScriptError("no component type '" + typeName + "'");
        field = type->FindStatic(member);
        if (!field) return ScriptError(type->name + " has no class-wide field '" + member + "'");
        return Ok();
    }

    void PrintRecentLog() {
        const auto& lines = capture_->Lines();
        std::size_t from = lines.size() > 12 ? lines.size() - 12 : 0;
        if (from < lines.size()) out_ << "last log lines:\n";
        for (std::size_t i = from; i < lines.size(); ++i) {
            out_ << "  " << (lines[i].level == LogLevel::Error ? "[error] " : "[info] ")
                 << lines[i].text << "\n";
        }
    }

    std::ostream& out_;
    bool verbose_;
    std::string scriptName_;
    std::unique_ptr<PrivateTempFolder> tempDir_;
    std::unique_ptr<CaptureLogSink> capture_;
    TerminalLogSink terminal_;
    std::unique_ptr<Game> game_;
    std::size_t logCursor_ = 0;
    std::size_t nativeCursor_ = 0;
};

ScriptRunner::ScriptRunner(GameOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out) {}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::RunFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        out_ << path << ": cannot be read\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    return RunText(text.str(), path);
}

int ScriptRunner::RunText(std::string_view text, const std::string& name) {
    Session session(options_, out_, verbose_, name);
    return session.Run(text);
}

}  // namespace fps
