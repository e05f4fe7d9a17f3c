/*
 * Drives the reflection layer from outside: fields are found by name, printed and read from JSON
 * or script text, and operations and messages are called with text arguments. Gadget supplies
 * fields and methods of many kinds and is registered in a TestWorld. The fixture goes through its
 * TypeInfo or the World, so that the outcome can be compared with the members themselves. A read
 * context supplies what a value cannot tell alone, such as the object a path names or whether
 * limits apply. The last test sets the direct JSON record reader against a full parse followed by
 * a record read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_value.h"
#include "platform/reflect/codec.h"
#include "platform/reflect/json_record.h"
#include "platform/reflect/type_info.h"
#include "platform/reflect/type_registry.h"
#include "support/test_world.h"

namespace fps {

namespace {
// internal, so that no other test program's enum of the same name can clash with it
enum class Mode { Walk, Run };
}  // namespace

// A specialization cannot be declared inside the unnamed namespace, so that one is closed above
// and opened again below.
template <>
struct EnumNames<Mode> {
    // The names stand in the order of the enumerators, Walk at 0 and Run at 1, and the tests rely
    // on it: the number 1 reads as Run.
    static constexpr std::array<std::string_view, 2> names{"Walk", "Run"};
};

namespace {

using test::Journal;
using test::Note;
using test::TestWorld;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct Spread {
    int pellets = 0;
    float cone = 0;
    // The order of the calls is the order of the keys in print, so a fresh value gives
    // {"pellets":0,"cone":0}.
    static void Describe(Builder<Spread>& record) {
        record.Field("pellets", &Spread::pellets).Field("cone", &Spread::cone);
    }
};

struct Label {
    std::string text;
    std::vector<std::string> tags;
    Mode mode = Mode::Walk;
    Ref<GameObject> anchor;
    std::optional<int> limit;
    static void Describe(Builder<Label>& record) {
        record.Field("text", &Label::text)
            .Field("tags", &Label::tags)
            .Field("mode", &Label::mode)
            .Field("anchor", &Label::anchor)
            .Field("limit", &Label::limit);
    }
};

// state kept in a group of the component, named in files by its fields' own keys
struct Tuning {
    // There is no Describe here. Gadget describes each member by two pointers, one to the group
    // and one to the member within it, which is why "tuning" itself is not a key.
    float gain = 2;
    int steps = 4;
};

// The initial values are part of the tests: the printing test expects their exact text, and the
// overload test counts on from 3. A changed default has to be changed there as well.
class Gadget : public Component {
public:
    void SetSpeed(float value) { speed = value; }
    void Rename(std::string value) { name = std::move(value); }
    // Both overloads return the new count, so the result tells which of them ran.
    int Add(int a) { return count += a; }
    int Add(int a, int b) { return count += a * b; }
    float Half() const { return speed / 2; }
    void Run(Action done) { RunIfSet(done); }
    void Deal(int cards, Action then) {
        // The count is stored before the action is looked at, so a call without an action still
        // leaves a trace to check.
        count = cards;
        RunIfSet(then);
    }
    // Writes to the shared journal together with the gadget's name, so a test can see which
    // receivers got a message and in what order.
    void OnReply(std::string text) { Note(name + " got " + text); }

    // The casts on Add choose one overload each, since the bare name would be ambiguous. OnReply
    // is registered as a message handler and Rename as an operation, and the message test depends
    // on that difference.
    static void Describe(Builder<Gadget>& type) {
        type.Field("speed", &Gadget::speed)
            .Field("precise", &Gadget::precise)
            .Field("count", &Gadget::count)
            .Field("on", &Gadget::on)
            .Field("name", &Gadget::name)
            .Field("offset", &Gadget::offset)
            .Field("mode", &Gadget::mode)
            .Field("weights", &Gadget::weights)
            .Field("limit", &Gadget::limit)
            .Field("target", &Gadget::target)
            .Field("spread", &Gadget::spread)
            .Field("gain", &Gadget::tuning, &Tuning::gain)
            .Field("steps", &Gadget::tuning, &Tuning::steps, Limit::Between(0, 10))
            .Operation("SetSpeed", &Gadget::SetSpeed)
            .Operation("Rename", &Gadget::Rename)
            .Operation("Add", static_cast<int (Gadget::*)(int)>(&Gadget::Add))
            .Operation("Add", static_cast<int (Gadget::*)(int, int)>(&Gadget::Add))
            .Operation("Half", &Gadget::Half)
            .Operation("Run", &Gadget::Run)
            .Operation("Deal", &Gadget::Deal)
            .MessageHandler("OnReply", &Gadget::OnReply);
    }

    // A float of 0.7 is not exactly 0.7, and widened to double it shows further digits. The
    // printing test expects the short form, for this and for the double below.
    float speed = 0.7f;
    double precise = 0.1;
    int count = 3;
    bool on = true;
    std::string name = "gadget";
    Vec3 offset{1, 2.5f, -0.25f};
    Mode mode = Mode::Run;
    std::vector<float> weights{0.5f, 0.25f};
    std::optional<int> limit;
    Ref<GameObject> target;
    Spread spread;
    Tuning tuning;
};

class ContextOf : public ReadContext {
public:
    // Keeps a reference, so the world must outlive the context. The tests make contexts as locals
    // beside a world that the fixture owns.
    explicit ContextOf(World& world) : world_(world) {}
    GameObject* FindObject(std::string_view path) const override { return world_.FindByPath(path); }
    const TypeInfo* FindType(std::string_view name) const override {
        return world_.types().Find(name);
    }

private:
    World& world_;
};

// reads as a scene file does: values outside a field's limit are brought back and reported
class SceneFileContext final : public ContextOf {
public:
    using ContextOf::ContextOf;
    bool ChecksLimits() const override { return true; }
    void OutsideLimit(const std::string& what) const override { reports.push_back(what); }
    // Mutable because OutsideLimit is a const function and still has to record what it was told.
    mutable std::vector<std::string> reports;
};

// A text that does not parse fails the test here but does not stop it; the value is returned as
// the parser left it.
FieldValue Json(std::string_view text) {
    FieldValue value;
    std::string error;
    EXPECT_TRUE(ParseJson(text, value, error)) << text << ": " << error;
    return value;
}

// These go through FromText and not the JSON parser, as a script's words do: no quotes are needed,
// and 42 can serve as a number or as text, whichever the parameter takes.
std::vector<FieldValue> Args(std::initializer_list<std::string_view> texts) {
    std::vector<FieldValue> args;
    for (std::string_view text : texts)
        args.push_back(FieldValue::FromText(text));
    return args;
}

class ReflectionTest : public ::testing::Test {
protected:
    // Members are initialized in the order they are declared, so env and its type registry exist
    // before type is bound to the registered Gadget. Door is created under Base to give the tests
    // the path "Base/Door".
    ReflectionTest() : type(env.types.Register<Gadget>("Gadget")) {
        env.Create("Base");
        env.Create("Door", world.FindByPath("Base"));
        gadget = env.Create("G")->AddComponent<Gadget>();
    }

    std::string Print(std::string_view field) const {
        const FieldInfo* info = type.FindField(field);
        // The accessors take an untyped pointer to the Component, so the Gadget is converted to
        // its base first. Once it is a void pointer the compiler can no longer adjust the address.
        return info ? info->write(static_cast<const void*>(static_cast<const Component*>(gadget)))
                    : "<no field>";
    }
    bool Read(std::string_view field, const FieldValue& value, std::string& error) {
        // For an unknown field the result is false and error is left as it was, so a test that
        // wants a reason has to name a field that exists.
        const FieldInfo* info = type.FindField(field);
        ContextOf context(world);
        return info && info->read(static_cast<void*>(static_cast<Component*>(gadget)), value,
                                  context, error);
    }
    bool Call(std::string_view operation, const std::vector<FieldValue>& args,
              std::string* result = nullptr) {
        // Drops the text of an earlier call, so that a failure message or a check on error speaks
        // of this call alone.
        error.clear();
        return world.CallOperation(*gadget, operation, args, error, result);
    }

    TestWorld env;
    World& world = env.world();
    const TypeInfo& type;
    Gadget* gadget = nullptr;
    std::string error;
};

// Every field is found by its name, whatever the order it was described in, and a name no field
// has (or only a prefix of one) finds none; a field described after the type was registered is
// found too.
TEST_F(ReflectionTest, EveryFieldIsFoundByItsNameAndNoOther) {
    for (const FieldInfo& field : type.fields) {
        const FieldInfo* found = type.FindField(field.name);
        ASSERT_NE(found, nullptr) << field.name;
        EXPECT_EQ(found->name, field.name);
    }
    // These are the near misses: an empty name, a prefix, a name one letter too long, another
    // case, and names that sort before and after the real ones.
    for (std::string_view missing : {"", "a", "spee", "speeds", "zzz", "Speed"})
        EXPECT_EQ(type.FindField(missing), nullptr) << missing;
    TypeInfo later;
    Builder<Gadget> builder(later);
    // Described out of alphabetical order on purpose, so that a lookup which needs sorted names
    // has to do the sorting itself.
    builder.Field("zeta", &Gadget::speed).Field("alpha", &Gadget::count);
    later.IndexFields();
    // Comes after IndexFields, so an index built once and then trusted would miss "mid". The
    // lookup below must find it all the same.
    builder.Field("mid", &Gadget::on);
    for (std::string_view name : {"zeta", "alpha", "mid"}) {
        const FieldInfo* found = later.FindField(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->name, name);
    }
    EXPECT_EQ(later.FindField("beta"), nullptr);
}

TEST_F(ReflectionTest, FieldsPrintTheirValues) {
    // At the top level a text, an enum name and a missing value print bare, without quotes, while
    // lists and records print in brackets and braces.
    const std::pair<const char*, const char*> expected[] = {
        {"speed", "0.7"},
        {"precise", "0.1"},
        {"count", "3"},
        {"on", "true"},
        {"name", "gadget"},
        {"offset", "[1,2.5,-0.25]"},
        {"mode", "Run"},
        {"weights", "[0.5,0.25]"},
        {"limit", "none"},
        {"target", "none"},
        {"spread", R"({"pellets":0,"cone":0})"},
    };
    for (const auto& [field, printed] : expected)
        EXPECT_EQ(Print(field), printed) << field;
}

struct ReadCase {
    const char* field;
    const char* json;
    const char* printed;
};

// Numbers print as the shortest text that reads back to the same value.
TEST_F(ReflectionTest, FieldsReadValuesAndPrintThemBack) {
    // The rows run in order on one gadget, so each starts from what the last one left. The limit
    // gets 7 before null, which shows that null clears a value. The spread gives just its cone,
    // and pellets keeps its 0.
    const ReadCase cases[] = {
        {"speed", "0.3", "0.3"},
        {"speed", "3", "3"},
        {"speed", "-0.0", "0"},
        {"speed", "0.001", "0.001"},
        {"speed", "16777216", "16777216"},
        {"precise", "0.30000000000000004", "0.30000000000000004"},
        {"count", "-42", "-42"},
        {"count", "2147483647", "2147483647"},
        {"count", "-2147483648", "-2147483648"},
        {"speed", "3.4e38", "3.4e+38"},
        {"on", "false", "false"},
        {"name", R"("Hero")", "Hero"},
        {"offset", "[0.1, -2, 1e-3]", "[0.1,-2,0.001]"},
        {"mode", R"("Walk")", "Walk"},
        {"mode", "1", "Run"},
        {"weights", "[]", "[]"},
        {"limit", "7", "7"},
        {"limit", "null", "none"},
        {"target", R"("Base/Door")", "Base/Door"},
        {"spread", R"({"cone": 12.5})", R"({"pellets":0,"cone":12.5})"},
    };
    for (const ReadCase& c : cases) {
        std::string readError;
        EXPECT_TRUE(Read(c.field, Json(c.json), readError))
            << c.field << " " << c.json << ": " << readError;
        // The print is compared even if the read was refused, and then shows what the field still
        // holds.
        EXPECT_EQ(Print(c.field), c.printed) << c.field << " " << c.json;
    }
}

TEST_F(ReflectionTest, ValuesOfTheWrongShapeAreRefusedWithAReason) {
    // Each row breaks one rule: a fraction or a quoted number for an int, a number for a bool, two
    // parts for a vector, and names that no enumerator, object or field has. 2147483648 is one
    // above the largest int and -2147483649 one below the smallest; 1e39 is beyond a float, which
    // ends near 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {"count", "2.5"},
        {"count", R"("3")"},
        {"on", "1"},
        {"offset", "[1, 2]"},
        {"offset", R"([1, "x", 3])"},
        {"mode", R"("Fly")"},
        {"target", R"("Base/Window")"},
        {"spread", R"({"bullets": 3})"},
        {"weights", "0.5"},
        // numbers the field's type cannot hold: a cast of them is undefined behaviour
        {"count", "2147483648"},
        {"count", "-2147483649"},
        {"count", "1e300"},
        {"mode", "1e300"},
        {"limit", "-1e300"},
        {"spread", R"({"pellets": 1e20})"},
        {"speed", "1e39"},
        {"offset", "[1e39, 0, 0]"},
    };
    for (const auto& [field, json] : cases) {
        std::string readError;
        EXPECT_FALSE(Read(field, Json(json), readError)) << field << " " << json;
        // A refusal without a reason counts as a failure too, since the text is what the author of
        // a scene or script would see.
        EXPECT_FALSE(readError.empty()) << field << " " << json;
    }
}

// A script's "nan" and "inf" (and 1e39, infinite as a float) are refused like 1e400.
TEST_F(ReflectionTest, ScriptNumbersThatAreNoFiniteValueAreRefused) {
    // 1e400 is too large even for a double, while 1e39 fits a double and becomes infinite as a
    // float, so the two test different steps of the conversion.
    for (const char* text : {"nan", "-nan", "inf", "-infinity", "1e400", "1e39"}) {
        for (const char* field : {"speed", "count"}) {
            std::string readError;
            EXPECT_FALSE(Read(field, FieldValue::FromText(text), readError))
                << field << " " << text;
        }
    }
    std::string readError;
    EXPECT_FALSE(Read("precise", FieldValue::FromText("nan"), readError));
    // The field is a double, which reaches about 1.8e308, so the number refused above is an
    // ordinary finite value here. The limit belongs to the field's type and not to the text.
    EXPECT_TRUE(Read("precise", FieldValue::FromText("1e39"), readError)) << readError;
}

// JSON nests at most kMaxJsonDepth deep, lists and objects alike.
TEST(JsonDepthTest, TwoHundredFiftySixLevelsAreReadAndOneMoreIsRefused) {
    for (const bool objects : {false, true}) {
        // Both sides of the limit are tried, so that a limit off by one in either direction fails.
        for (const int depth : {kMaxJsonDepth, kMaxJsonDepth + 1}) {
            SCOPED_TRACE((objects ? "objects " : "lists ") + std::to_string(depth));
            std::string text;
            // Builds a chain with a 0 in the middle: a depth of 2 gives [[0]] for lists and
            // {"a":{"a":0}} for objects.
            for (int i = 0; i < depth; ++i)
                text += objects ? R"({"a":)" : "[";
            text += "0";
            for (int i = 0; i < depth; ++i)
                text += objects ? "}" : "]";
            FieldValue value;
            std::string error;
            EXPECT_EQ(ParseJson(text, value, error), depth <= kMaxJsonDepth) << error;
            if (depth > kMaxJsonDepth) {
                // The message has to state the limit, so the number is looked for in its text.
                EXPECT_NE(error.find("256"), std::string::npos) << error;
            }
        }
    }
}

// BUG (engine core): WriteRecord quotes nested strings (NestedText) but every other field
// prints its bare top-level text, so a record with a named enum, a reference or an absent
// optional prints {"mode":Run,"anchor":Base/Door,"limit":none}: not JSON, and it cannot be
// read back, although records are said to print as JSON objects.
TEST_F(ReflectionTest, RecordPrintsAsJsonThatReadsBack) {
    Label label{"Hi, \"there\"\n\t\x01\\ end",
                {"a", "b\nc"},
                Mode::Run,
                world.FindByPath("Base/Door"),
                std::nullopt};
    std::string printed = Codec<Label>::Write(label);
    FieldValue parsed;
    std::string problem;
    ASSERT_TRUE(ParseJson(printed, parsed, problem)) << printed << ": " << problem;
    // Starts with a different value in each field, including a 3 where none is expected, so a
    // field that the read passed over would show.
    Label back{"", {}, Mode::Walk, nullptr, 3};
    ContextOf context(world);
    ASSERT_TRUE(Codec<Label>::Read(parsed, back, context, problem)) << printed << ": " << problem;
    EXPECT_EQ(back.text, label.text);
    EXPECT_EQ(back.tags, label.tags);
    EXPECT_EQ(back.mode, label.mode);
    EXPECT_EQ(back.anchor.Get(), label.anchor.Get());
    EXPECT_EQ(back.limit, label.limit);
}

TEST_F(ReflectionTest, GroupedFieldsAreReachedByTheirOwnKeyAndKeepTheirLimit) {
    EXPECT_EQ(type.FindField("tuning"), nullptr) << "the group is no key of its own";
    EXPECT_EQ(Print("gain"), "2");
    EXPECT_EQ(Print("steps"), "4");

    std::string readError;
    ASSERT_TRUE(Read("gain", Json("0.25"), readError)) << readError;
    EXPECT_EQ(gadget->tuning.gain, 0.25f);
    EXPECT_EQ(Print("gain"), "0.25");
    // an animation curve drives a float field through its address, grouped or not
    const FieldInfo* gain = type.FindField("gain");
    ASSERT_TRUE(gain && gain->floatAddress);
    // The address has to be that of the member itself. A copy would take the curve's values and
    // leave the gadget unchanged.
    EXPECT_EQ(gain->floatAddress(static_cast<void*>(static_cast<Component*>(gadget))),
              &gadget->tuning.gain);

    const FieldInfo* steps = type.FindField("steps");
    ASSERT_NE(steps, nullptr);
    ASSERT_TRUE(steps->limit.has_value());
    // Used in place of the fixture's Read, whose context does not turn on limit checks.
    SceneFileContext sceneFile(world);
    // 12 is outside the range 0 to 10. The read still succeeds: the value is brought to 10 and the
    // context is told once, with the field's key in the text.
    ASSERT_TRUE(steps->read(static_cast<void*>(static_cast<Component*>(gadget)), Json("12"),
                            sceneFile, readError))
        << readError;
    EXPECT_EQ(gadget->tuning.steps, 10);
    ASSERT_EQ(sceneFile.reports.size(), 1u);
    EXPECT_THAT(sceneFile.reports[0], HasSubstr("steps"));
    // A value of the wrong shape is refused outright and not brought into range, and the field
    // keeps its 10.
    EXPECT_FALSE(Read("steps", Json("1.5"), readError));
    EXPECT_EQ(gadget->tuning.steps, 10);
}

TEST_F(ReflectionTest, OperationsTakeTextArgumentsAndPrintTheirResult) {
    std::string result;
    ASSERT_TRUE(Call("SetSpeed", Args({"2.5"}))) << error;
    EXPECT_EQ(gadget->speed, 2.5f);
    // Half takes no arguments and its float result comes back as text: 2.5 / 2 prints as 1.25.
    ASSERT_TRUE(Call("Half", {}, &result)) << error;
    EXPECT_EQ(result, "1.25");
    ASSERT_TRUE(Call("Rename", Args({"42"}))) << error;
    EXPECT_EQ(gadget->name, "42") << "a text parameter takes a number as written";

    // The error counts arguments from 1 and says which one could not be read. For an operation
    // that does not exist it gives the name that was asked for.
    EXPECT_FALSE(Call("SetSpeed", Args({"fast"})));
    EXPECT_THAT(error, HasSubstr("argument 1"));
    EXPECT_FALSE(Call("Launch", {}));
    EXPECT_THAT(error, HasSubstr("Launch"));
}

TEST_F(ReflectionTest, ActionArgumentLogsItsNameWhenItRunsAndMayBeLeftOut) {
    ASSERT_TRUE(Call("Run", Args({"@Boom"}))) << error;
    EXPECT_TRUE(env.Logged("action Boom"));
    // Emptied so that the check below speaks of the two calls without an action alone; the line
    // from Boom would fail it.
    env.log.Clear();
    ASSERT_TRUE(Call("Run", {})) << error;
    // Only the action is left out: the 5 is still matched to the first parameter.
    ASSERT_TRUE(Call("Deal", Args({"5"}))) << error;
    EXPECT_EQ(gadget->count, 5);
    EXPECT_THAT(env.log.Lines(), IsEmpty());
    EXPECT_FALSE(Call("Run", Args({"Boom"}))) << "an action is written @NAME";
}

TEST_F(ReflectionTest, OverloadsArePickedByArgumentCount) {
    std::string result;
    // The count starts at 3, so one argument gives 3 + 4 = 7. The two arguments that follow give 7
    // + 2 * 5 = 17, which shows that the other overload ran on the same gadget.
    ASSERT_TRUE(Call("Add", Args({"4"}), &result)) << error;
    EXPECT_EQ(result, "7");
    ASSERT_TRUE(Call("Add", Args({"2", "5"}), &result)) << error;
    EXPECT_EQ(result, "17");
    // No overload takes three, and the error has to say how many were given.
    EXPECT_FALSE(Call("Add", Args({"1", "2", "3"})));
    EXPECT_THAT(error, HasSubstr("3 arguments"));
}

TEST_F(ReflectionTest, SendMessageReachesEveryLiveReceiverOfTheFirstActiveObjectOfThatName) {
    // Created first under the same name and then made inactive, so the search has to pass it by
    // and go on to the next object.
    GameObject* hidden = env.Create("Receiver");
    hidden->AddComponent<Gadget>()->name = "hidden";
    hidden->SetActive(false);
    GameObject* receiver = env.Create("Receiver");
    receiver->AddComponent<Gadget>()->name = "first";
    // A component of another type stands between the two gadgets, so delivery must go on past it
    // to reach "second".
    receiver->AddComponent<test::Recorder>();
    receiver->AddComponent<Gadget>()->name = "second";
    Gadget* disabled = receiver->AddComponent<Gadget>();
    disabled->name = "disabled";
    disabled->SetEnabled(false);
    // The journal is shared, so whatever was noted during setup is cleared before the message is
    // sent.
    Journal().clear();

    EXPECT_TRUE(world.SendMessage("Receiver", "OnReply", "hello"));
    EXPECT_THAT(Journal(), ElementsAre("first got hello", "second got hello"));
    EXPECT_THAT(env.Errors(), IsEmpty());

    // Each of the three failing sends returns false and logs one error. They are checked by
    // position below, so their order matters.
    EXPECT_FALSE(world.SendMessage("Nobody", "OnReply", "x"));
    EXPECT_FALSE(world.SendMessage("Receiver", "OnNothing", "x"));
    // A one-argument operation that is not a message handler is out of a message's reach.
    EXPECT_FALSE(world.SendMessage("Receiver", "Rename", "intruder"));
    // Shows that Rename was not run, and not merely that the send reported failure.
    EXPECT_EQ(receiver->GetComponent<Gadget>()->name, "first");
    ASSERT_EQ(env.Errors().size(), 3u);
    EXPECT_THAT(env.Errors()[0], HasSubstr("Nobody"));
    EXPECT_THAT(env.Errors()[1], HasSubstr("OnNothing"));
    EXPECT_THAT(env.Errors()[2], HasSubstr("Rename"));
}

// A reply's fields as the native side sends them, and a few of other types.
struct ReplyShape {
    // Optional, so that a key that is absent can be told from one that holds an empty text.
    std::optional<std::string> type;
    std::optional<std::string> param;
    std::optional<int> count;
    bool flag = false;
    // A default that differs from an empty text, so a read that clears the field shows up in the
    // comparison.
    std::string note = "kept";
    static void Describe(Builder<ReplyShape>& record) {
        record.Field("type", &ReplyShape::type)
            .Field("param", &ReplyShape::param)
            .Field("count", &ReplyShape::count)
            .Field("flag", &ReplyShape::flag)
            .Field("note", &ReplyShape::note);
    }
    // Compares every member, so a field added later is covered by the comparison without further
    // work here.
    bool operator==(const ReplyShape&) const = default;
};

// Needs no world: it finds no object and no type, and declares the reading not strict.
class LenientContext final : public ReadContext {
public:
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    const TypeInfo* FindType(std::string_view) const override { return nullptr; }
    bool IsStrict() const override { return false; }
};

// A reply read as a record gives the record, the outcome and the error of a read of the full
// parse, whatever its shape. In one run, so that each read follows replies of other shapes.
TEST(JsonRecordTest, AReplyReadsAsTheFullParseReadsIt) {
    // The table gives no expected results; it covers shapes on which two readers could part, such
    // as escapes, repeated keys, leading zeros, cut-off texts and wrong kinds. 999999999999999999
    // fits 64 bits but not an int, while the 21-digit number fits neither. Entries with raw bytes
    // or a real tab are ordinary literals, because a raw literal does not process escapes.
    const std::string texts[] = {
        R"({"type":"reward","param":"1300","msg":""})",
        R"( { "param" : "7" ,
              "type":"a\"b\\c\/d\b\f\n\r\t" } )",
        R"({"count":42,"flag":true,"note":"x"})",
        R"({"count":-42,"type":"short"})",
        R"({"count":0})",
        R"({"count":-0})",
        R"({"count":007})",
        R"({"count":1.5})",
        R"({"count":1e2})",
        R"({"count":123456789012345678901})",
        R"({"count":999999999999999999})",
        R"({"count":-})",
        R"({"type":"\u00e9\ud83d\ude00"})",
        "{\"type\":\"caf\xc3\xa9\"}",
        "{\"type\":\"\xff\"}",
        R"({"type":"first","type":"second"})",
        R"({"flag":false,"type":null,"param":null})",
        R"({"flag":"yes"})",
        R"({"note":5})",
        R"({"note":5,"flag":"yes"})",
        R"({})",
        R"({"nested":{"a":[1,2]},"type":"t"})",
        R"({"unknown":5,"param":"9","msg":"a much longer message than the small string holds"})",
        R"([1,2])",
        R"("text")",
        R"({"type":"a"} x)",
        R"({"type":"a",})",
        R"({"type":"a")",
        R"({"type" "a"})",
        R"({"type":"a"}})",
        R"({"flag":tru})",
        "{\"type\":\"raw\ttab\"}",
        "",
        "   ",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Both records are made anew for each text, so nothing from an earlier reply can hide a
        // difference.
        ReplyShape expected;
        std::string expectedError;
        FieldValue parsed;
        // When the parse fails, the record read is not run, and the expected record keeps its
        // defaults with the parser's error.
        const bool expectedOk = ParseJson(text, parsed, expectedError) &&
                                ReadRecord(RecordInfo<ReplyShape>(), &expected, parsed,
                                           LenientContext(), expectedError);
        ReplyShape read;
        std::string error;
        EXPECT_EQ(ReadJsonRecord(text, read, error), expectedOk);
        EXPECT_EQ(error, expectedError);
        // Compared after failures too: a reply refused halfway must leave the same fields filled
        // in by both ways of reading.
        EXPECT_EQ(read, expected);
    }
}

}  // namespace
}  // namespace fps
