// Expectations: `expect WHAT ...` holds, or the script fails at that line.

#include <cmath>
#include <vector>

#include "ai/ai.h"
#include "game/scenario/script_parsing.h"
#include "game/scenario/script_session.h"
#include "game/scenario/script_targets.h"
#include "platform/app/application.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {

// One recorded call as a failure message shows it: the method, then each argument after a space. A
// method "buzz" with the argument 20 reads "buzz 20".
std::string CallText(const DeviceCall& call) {
    std::string text = call.method;
    for (std::size_t i = 0; i < call.args.size(); ++i)
        text += " " + call.ArgText(i);
    return text;
}

/// `expect TARGET.FIELD OP NUMBER`: the field, a number, compares so with NUMBER.
Outcome ExpectComparison(ScriptSession& session, const ScriptLine& line, Comparison comparison) {
    // ExpectField calls this after its boot check and after it has parsed word 2 as an operator,
    // so neither is tested again.
    std::string label = line.Unquoted(1), actual;
    double limit = 0, value = 0;
    if (line.size() != 4 || !ParseDouble(line[3], limit))
        return ScriptError("use: expect TARGET.FIELD " + line[2] + " NUMBER");
    if (Outcome read = ReadMember(session.game(), label, actual); !read.ok()) return read;
    // The field is read as text like any other and must then parse as a number. One that does not
    // is a mistake in the script, not an expectation that failed.
    if (!ParseDouble(actual, value)) return ScriptError(label + " is not a number: " + actual);
    if (!Compare(value, comparison, limit))
        return Failed(label + ": expected " + line[2] + " " + line[3] + ", got " + actual);
    return Ok();
}

/// `expect TARGET.FIELD VALUE [within T]`: the field prints as VALUE.
Outcome ExpectField(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    // An operator as the third word selects the numeric comparison. This has to come first, or the
    // operator would be taken as the beginning of the expected value.
    if (Comparison comparison; line.size() >= 3 && ParseComparison(line[2], comparison))
        return ExpectComparison(session, line, comparison);
    std::string label = line.Unquoted(1), expected, actual;
    double tolerance = 0;
    // Fills in the expected text from word 2 on. The tolerance starts at 0 and so stays exact
    // unless the line gives one.
    if (Outcome parsed = ExpectedValue(line, 2, expected, tolerance); !parsed.ok()) return parsed;
    if (Outcome read = ReadMember(session.game(), label, actual); !read.ok()) return read;
    if (!ValuesMatch(expected, actual, tolerance))
        return Failed(label + ": expected " + expected + ", got " + actual);
    return Ok();
}

/// `expect position PATH X Y Z [within T]`: the object's world position lies within T metres
/// (1 mm unless given) of the point.
Outcome ExpectPosition(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    double tolerance = 0.001;
    // The plain form has 6 words. The longer one has 8, with "within" as word 6 and T as word 7; a
    // line of 7 words fits neither and gets the usage text.
    bool within = line.size() == 8 && line[6] == "within";
    Vec3 point{0.0f};
    if ((line.size() != 6 && !within) || !ParseVector(line, 3, point) ||
        (within && (!ParseDouble(line[7], tolerance) || tolerance < 0)))
        return ScriptError("use: expect position PATH X Y Z [within T]");
    GameObject* object = nullptr;
    std::string path = line.Unquoted(2);
    if (Outcome found = FindObject(session.game(), path, object); !found.ok()) return found;
    Vec3 actual = object->transform().position();
    double off = glm::distance(actual, point);
    // A distance equal to the tolerance still holds. "within 0.5" accepts an object 0.5 m off and
    // fails one at 0.6 m.
    if (off > tolerance)
        return Failed(path + ": expected at " + Codec<Vec3>::Write(point) + " within " +
                      FormatNumber(tolerance) + ", got " + Codec<Vec3>::Write(actual) + " (" +
                      FormatNumber(off) + " m off)");
    return Ok();
}

/// `expect distance PATH PATH OP D`: the distance between the two objects' world positions.
Outcome ExpectDistance(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    Comparison comparison{};
    double limit = 0;
    // All six words are checked before any object is looked up, so a malformed line is reported as
    // that even when a path is wrong too.
    if (line.size() != 6 || !ParseComparison(line[4], comparison) || !ParseDouble(line[5], limit))
        return ScriptError("use: expect distance PATH PATH <|>|<=|>= D");
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    std::string first = line.Unquoted(2), second = line.Unquoted(3);
    if (Outcome found = FindObject(session.game(), first, a); !found.ok()) return found;
    if (Outcome found = FindObject(session.game(), second, b); !found.ok()) return found;
    // Measured in a straight line between the two world positions, height included; neither
    // navigation paths nor the objects' sizes play a part.
    double distance = glm::distance(a->transform().position(), b->transform().position());
    if (!Compare(distance, comparison, limit))
        return Failed("distance " + first + " to " + second + ": expected " + line[4] + " " +
                      line[5] + ", got " + FormatNumber(distance));
    return Ok();
}

/// A debug colour by the name scripts give it, else as numbers.
std::string ColorName(const Color& color) {
    if (color == Color::Yellow()) return "yellow";
    if (color == Color::Red()) return "red";
    if (color == Color::Green()) return "green";
    return "[" + FormatNumber(color.r) + "," + FormatNumber(color.g) + "," + FormatNumber(color.b) +
           "," + FormatNumber(color.a) + "]";
}

/// `expect gizmo PATH sphere|line N COLOUR|none`: the Nth sphere or line (from 1) that the NPC's
/// AI drew this frame has that colour, or (none) there is no Nth one.
Outcome ExpectGizmo(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    double number = 0;
    const bool sphere = line.size() == 6 && line[3] == "sphere";
    // N must be a whole number of at least 1; 0, -1 and 1.5 are refused. The lower bound also
    // keeps the subtraction below from wrapping round.
    if (line.size() != 6 || (!sphere && line[3] != "line") || !ParseDouble(line[4], number) ||
        number < 1 || number != std::floor(number))
        return ScriptError("use: expect gizmo PATH sphere|line N COLOUR|none (N from 1)");
    GameObject* object = nullptr;
    std::string path = line.Unquoted(2);
    if (Outcome found = FindObject(session.game(), path, object); !found.ok()) return found;
    const AI* ai = object->GetComponent<AI>();
    if (!ai) return Failed(path + " has no AI");
    const DebugDrawList& drawn = ai->gizmos();
    // Scripts count from 1 and the lists from 0, so N = 1 is index 0. With two spheres drawn, N =
    // 3 gives index 2, which is not below the count, so the result stays "none".
    const auto index = static_cast<std::size_t>(number) - 1;
    const std::size_t count = sphere ? drawn.spheres.size() : drawn.lines.size();
    std::string actual = "none";
    if (index < count)
        actual = ColorName(sphere ? drawn.spheres[index].color : drawn.lines[index].color);
    // "none" is compared like a colour, so one test covers both an expected absence and a drawing
    // that should be there but is not.
    if (actual != line[5])
        return Failed(path + " " + line[3] + " " + line[4] + ": expected " + line[5] + ", got " +
                      actual);
    return Ok();
}

// Needs no boot: class-wide values are held by the Game, and the type registry is enough to find
// the field. This lets a script check what the static command set before any scene runs.
Outcome ExpectStatic(ScriptSession& session, const ScriptLine& line) {
    if (line.size() < 4) return ScriptError("use: expect static TYPE.FIELD VALUE");
    const StaticInfo* field = nullptr;
    if (Outcome found = FindStatic(session.game().types(), line[2], field); !found.ok())
        return found;
    std::string expected;
    double tolerance = 0;
    if (Outcome parsed = ExpectedValue(line, 3, expected, tolerance); !parsed.ok()) return parsed;
    std::string actual = field->write(session.game().classWide());
    if (!ValuesMatch(expected, actual, tolerance))
        return Failed(line[2] + ": expected " + expected + ", got " + actual);
    return Ok();
}

Outcome ExpectTimescale(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    std::string expected;
    double tolerance = 0;
    if (Outcome parsed = ExpectedValue(line, 2, expected, tolerance); !parsed.ok()) return parsed;
    // The scale is turned into text by FormatNumber and then matched like a field, so a tolerance
    // works here in the same way.
    std::string actual = FormatNumber(session.game().world().time().timeScale);
    if (!ValuesMatch(expected, actual, tolerance))
        return Failed("time scale: expected " + expected + ", got " + actual);
    return Ok();
}

// Looks at the preferences as the game sees them in memory, while ExpectSaved looks at the file.
// Neither needs a booted game.
Outcome ExpectPrefs(ScriptSession& session, const ScriptLine& line) {
    if (line.size() < 4) return ScriptError("use: expect prefs KEY VALUE|absent");
    std::string key = line.Unquoted(2);
    std::string expected = ValueText(line, 3);
    Preferences& prefs = session.game().prefs();
    // A missing key is settled first, because the reads below return plain values that cannot say
    // that nothing was stored.
    if (!prefs.HasKey(key)) {
        if (expected == "absent") return Ok();
        return Failed("prefs " + key + ": expected " + expected + ", got absent");
    }
    std::string text = prefs.GetString(key);
    std::string number = std::to_string(prefs.GetInt(key));
    // The value is read both as text and as an integer. The integer counts only when the text is
    // empty: a key whose text reads empty and whose integer is 5 matches "5", while one with the
    // text "abc" matches only "abc".
    if (expected == text || (text.empty() && expected == number)) return Ok();
    return Failed("prefs " + key + ": expected " + expected + ", got " +
                  (text.empty() ? number : text));
}

// What the store file holds now, read by a connection of its own: what a kill would leave.
Outcome ExpectSaved(ScriptSession& session, const ScriptLine& line) {
    if (line.size() < 4) return ScriptError("use: expect saved KEY VALUE|absent");
    const std::string key = line.Unquoted(2);
    const std::string expected = ValueText(line, 3);
    const std::string& path = session.game().prefs().Path();
    // Without a path there is nothing to read back, so the line cannot be tested at all and is a
    // script error, not a failed expectation.
    if (path.empty()) return ScriptError("expect saved: the store has no file");
    std::optional<std::string> saved;
    std::string error;
    if (!Preferences::ReadSaved(path, key, saved, error))
        return Failed("saved " + key + ": " + error);
    // A key that is not in the file becomes the word "absent", so one comparison decides both
    // forms of the expectation. A read that goes wrong has already failed above and does not count
    // as absent.
    const std::string actual = saved.value_or("absent");
    if (actual == expected) return Ok();
    return Failed("saved " + key + ": expected " + expected + ", got " + actual);
}

Outcome ExpectScene(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() != 3) return ScriptError("use: expect scene NAME");
    // Compares the whole name exactly; a part of a scene name does not match.
    const std::string& actual = session.game().world().scenes().activeSceneName();
    std::string expected = line.Unquoted(2);
    if (actual != expected) return Failed("scene: expected " + expected + ", got " + actual);
    return Ok();
}

Outcome ExpectShown(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    if (line.size() < 3) return ScriptError("use: expect shown|hidden PATH");
    std::string path = line.size() == 3 ? line.Unquoted(2) : line.Rest(2);
    GameObject* object = session.game().world().FindByPath(path);
    // A missing object fails "hidden" as well as "shown", so a mistyped path cannot pass as a
    // hidden object.
    if (!object) return Failed("no object at '" + path + "'");
    bool shown = object->activeInHierarchy();
    // One function serves both words. For "hidden" the right side is false, so an inactive object
    // makes the two sides equal and holds, while an active one differs and fails. An object under
    // an inactive parent counts as hidden.
    if (shown != (line[1] == "shown"))
        return Failed(path + ": expected " + line[1] + ", got " + (shown ? "shown" : "hidden"));
    return Ok();
}

Outcome ExpectQuit(ScriptSession& session, const ScriptLine& line) {
    if (line.size() != 2) return ScriptError("use: expect quit");
    Game& game = session.game();
    // The boot test must come first, since there is no world to ask before it. A game that was not
    // booted counts as one that was not asked to quit.
    if (!game.IsBooted() || !game.world().application().IsQuitRequested()) {
        return Failed("expected the application to be asked to quit; it was not");
    }
    return Ok();
}

// Serves "log", "error" and "no-log". The search starts at the session's log cursor and a match
// moves it on, so successive expectations must find their lines in the order they were logged.
Outcome ExpectLog(ScriptSession& session, const ScriptLine& line) {
    if (line.size() < 3) return ScriptError("use: expect " + line[1] + " TEXT");
    std::string text = line.size() == 3 ? line.Unquoted(2) : line.Rest(2);
    const auto& lines = session.log().Lines();
    std::size_t& cursor = session.logCursor();
    bool errorsOnly = line[1] == "error";
    for (std::size_t i = cursor; i < lines.size(); ++i) {
        // For "error", lines of other levels are skipped even when they contain the text. The
        // other two forms look at every level.
        if (errorsOnly && lines[i].level != LogLevel::Error) continue;
        if (lines[i].text.find(text) == std::string::npos) continue;
        // For "no-log" a match is the failure, and the cursor stays where it is. It therefore
        // speaks only of lines after the last match, not of the whole log.
        if (line[1] == "no-log")
            return Failed("expected no log line containing \"" + text + "\", got \"" +
                          lines[i].text + "\"");
        // Continues after the matched line, so no line satisfies two expectations: a match at
        // index 4 sets the cursor to 5. Lines passed over on the way are not searched again
        // either.
        cursor = i + 1;
        return Ok();
    }
    if (line[1] == "no-log") return Ok();
    return Failed("expected a" + std::string(errorsOnly ? "n error" : " log") +
                  " line containing \"" + text + "\" after the last matched line; got none");
}

// Works like ExpectLog, but on the calls made to the device and with a cursor of its own, so log
// and native expectations do not disturb each other's order.
Outcome ExpectNative(ScriptSession& session, const ScriptLine& line) {
    if (line.size() < 3) return ScriptError("use: expect " + line[1] + " METHOD [ARG ...]");
    const auto& calls = session.game().device().Calls();
    // The cursor counts calls from the start of the run; the device keeps only the latest.
    const std::size_t forgotten = session.game().device().ForgottenCalls();
    std::size_t& cursor = session.nativeCursor();
    // Turns the count from the start of the run into an index into the calls still kept. With 10
    // forgotten, a cursor of 13 gives index 3; a cursor of 4 points at a dropped call, so the
    // search begins at 0 and the unsigned subtraction does not wrap.
    const std::size_t first = cursor > forgotten ? cursor - forgotten : 0;
    const std::string& method = line[2];
    if (line[1] == "no-native") {
        if (line.size() != 3) return ScriptError("use: expect no-native METHOD");
        // Arguments are not looked at: a call of the method with whatever arguments fails this.
        // The cursor is left alone, as with "no-log".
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
        // The argument count must agree exactly, so "expect native buzz" does not match a call
        // that had an argument.
        if (calls[i].method != method || calls[i].args.size() != args.size()) continue;
        bool same = true;
        for (std::size_t a = 0; a < args.size() && same; ++a) {
            // An argument of * matches whatever the call had in that place; others are compared as
            // text. The loop stops at the first difference.
            same = args[a] == "*" || args[a] == calls[i].ArgText(a);
        }
        if (!same) continue;
        // Turns the index back into a count from the start of the run: a match at index 3 with 10
        // forgotten gives 14. Storing the bare index would go wrong as soon as the device drops
        // more calls.
        cursor = forgotten + i + 1;
        return Ok();
    }
    // On failure the message lists the later calls of the same method, with their arguments, so
    // that a wrong argument can be told from a call that was not made.
    std::string seen;
    for (std::size_t i = first; i < calls.size(); ++i) {
        if (calls[i].method == method) seen += (seen.empty() ? "" : "; ") + CallText(calls[i]);
    }
    std::string wanted = method;
    for (const std::string& arg : args)
        wanted += " " + arg;
    return Failed("expected native " + wanted + ", got " + (seen.empty() ? "no such call" : seen));
}

// Words that may follow "expect". Several share a function, which reads the word again to choose
// its behaviour. An entry added here also works in "until", because that goes through Expect.
constexpr ScriptCommand kExpectations[] = {
    {"static", ExpectStatic},    {"timescale", ExpectTimescale}, {"prefs", ExpectPrefs},
    {"saved", ExpectSaved},      {"scene", ExpectScene},         {"shown", ExpectShown},
    {"hidden", ExpectShown},     {"quit", ExpectQuit},           {"log", ExpectLog},
    {"error", ExpectLog},        {"no-log", ExpectLog},          {"native", ExpectNative},
    {"no-native", ExpectNative}, {"position", ExpectPosition},   {"distance", ExpectDistance},
    {"gizmo", ExpectGizmo},
};

/// `expect ...` as a whole: one of the expectations, or a field expectation.
Outcome Expect(ScriptSession& session, const ScriptLine& line) {
    if (line.size() < 2) return ScriptError("use: expect WHAT ...");
    for (const ScriptCommand& entry : kExpectations) {
        if (entry.name == line[1]) return entry.run(session, line);
    }
    // A word not in the table is taken as TARGET.FIELD, so a misspelt expectation name is reported
    // by the field lookup.
    return ExpectField(session, line);
}

/// `until WHAT ... max S`: what follows `expect` in any expectation; frames run until it holds,
/// and the script fails when it still does not after S seconds. It is tested before each frame,
/// so one that holds already costs no frame.
Outcome Until(ScriptSession& session, const ScriptLine& line) {
    if (Outcome booted = session.NeedBoot(); !booted.ok()) return booted;
    double seconds = 0;
    // The last two words must be "max" and S, with at least one word left for the expectation. As
    // in Frames, not (seconds >= 0) also refuses NaN.
    if (line.size() < 4 || line[line.size() - 2] != "max" ||
        !ParseDouble(line[line.size() - 1], seconds) || !(seconds >= 0) ||
        seconds > kMaxScriptSeconds)
        return ScriptError("use: until EXPECTATION max S (0 to " + FormatNumber(kMaxScriptSeconds) +
                           ")");
    // Builds the line that "expect" would have been given, from what stands between "until" and
    // "max". It keeps the script's line number, so messages still point at the right place.
    ScriptLine expectation(line.number(), "expect " + line.Between(1, line.size() - 2));
    Game& game = session.game();
    // "max 2" allows 120 frames and up to 121 tests, because the last frame is followed by one
    // more test. "max 0" tests once and runs none.
    const long frames = std::lround(seconds * 60.0);
    for (long frame = 0;; ++frame) {
        Outcome outcome = Expect(session, expectation);
        // Only Failed is worth waiting for. Success ends the loop, and so does an outcome with
        // another code, which is passed on unchanged.
        if (outcome.code != Code::Failed) return outcome;
        // This comes after the test, so "until quit max 5" succeeds on the quit it waits for. For
        // other expectations a quit request ends the wait early, with the last failure in the
        // message.
        if (frame >= frames || game.world().application().IsQuitRequested())
            return Failed("not within " + line[line.size() - 1] + " s: " + outcome.message);
        game.RunFrame();
    }
}

constexpr ScriptCommand kExpectationCommands[] = {{"expect", Expect}, {"until", Until}};

}  // namespace

std::span<const ScriptCommand> ExpectationCommands() {
    return kExpectationCommands;
}

}  // namespace fps
