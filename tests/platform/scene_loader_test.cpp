/*
 * Runs scene and prefab JSON through the loader and checks the resulting world, the errors and the
 * order in which components wake. Most tests write a file into the test world's folder, load it,
 * then compare object state and a shared journal in which Recorder components note their
 * callbacks. The scene manager path swaps scenes during a frame and reports through the log, while
 * the prefab tests call SceneLoader directly and get the error back as a string. Journal and log
 * outlive a single load, so tests clear them just before the step they measure.
 */
#include "platform/scene/scene_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace fps {

namespace {
// internal, so that no other test program's enum of the same name can clash with it
enum class Team { Red, Blue };
}  // namespace

// The specialization must live in a namespace that encloses the primary template, so the unnamed
// namespace is closed before it and reopened after it.
template <>
struct EnumNames<Team> {
    // The order must match the enumerators: "Blue" sits at index 1, the value of Team::Blue. A new
    // enumerator needs its name added at the same position and the array size raised.
    static constexpr std::array<std::string_view, 2> names{"Red", "Blue"};
};

namespace {

using test::Journal;
using test::JournalOf;
using test::Note;
using test::Recorder;
using test::TestWorld;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Carries one field of each kind that the tests feed from JSON: numbers, a vector, a flag, text,
// an enum and references to an object and to a component. Deriving from Recorder makes its
// callbacks show up in the journal too.
class Settings : public Recorder {
public:
    // notes what its fields hold when it wakes, to show they are in place by then
    void Awake() override {
        // The base call comes first so that "Awake" precedes the "target" entry; the tests compare
        // the journal in exact order.
        Recorder::Awake();
        Note(Label() + ".target " + ReferenceText(target.Get()));
    }

    // The limits differ on purpose in how their ends behave. Above(0) excludes 0 itself, whereas
    // Between(0, 9) and AtLeast(0) include their ends, and the slip tests rely on that difference.
    // The strings are the JSON keys, so renaming one breaks the scene texts below.
    static void Describe(Builder<Settings>& type) {
        type.Field("speed", &Settings::speed, Limit::Above(0))
            .Field("lives", &Settings::lives, Limit::Between(0, 9))
            .Field("reach", &Settings::reach, Limit::AtLeast(0))
            .Field("god", &Settings::god)
            .Field("title", &Settings::title)
            .Field("team", &Settings::team)
            .Field("target", &Settings::target)
            .Field("peer", &Settings::peer);
    }

    // The defaults of speed and lives are part of the expectations: a rejected speed must leave 1
    // and a rejected lives must leave 3. Changing either means changing the "is used" texts in the
    // slip cases.
    float speed = 1;
    int lives = 3;
    Vec3 reach{1.0f};
    bool god = false;
    std::string title;
    Team team = Team::Red;
    Ref<GameObject> target;
    Ref<Settings> peer;
};

// Endless by design: it notes one tick, then suspends until the next frame. It keeps a raw pointer
// to the component, so it must not be resumed after that component is destroyed.
Routine TickEveryFrame(Component* self) {
    for (;;) {
        Note(self->gameObject().name() + ".tick");
        co_await WaitFrame{};
    }
}

// Each test gets a fresh instance, and with it a new TestWorld, so scenes and registered types are
// set up anew per test.
class SceneLoaderTest : public ::testing::Test {
protected:
    // Settings has to be registered before a scene is loaded, since an unregistered type name is
    // reported as an unknown component type.
    SceneLoaderTest() { env.types.Register<Settings>("Settings"); }

    // Must stay declared before the reference below, because members are initialized in
    // declaration order and that reference is taken from it.
    TestWorld env;
    World& world = env.world();
};

TEST_F(SceneLoaderTest, LoadsObjectsComponentsFieldsAndReferencesByPath) {
    // Player stands first but refers to World/Spawn, which comes later, so references can be
    // resolved only once the objects exist. Spawn is active with a disabled component, while
    // Hidden is an inactive object; the two must behave differently.
    env.AddScene("Good", R"({"objects": [
        {"name": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "Settings", "speed": 2.5, "lives": 5, "god": true, "title": "Hero",
                         "team": "Blue", "target": "World/Spawn", "peer": "World/Spawn:Settings"}],
         "children": [{"name": "Camera", "components": [{"type": "Recorder"}]}]},
        {"name": "World", "children": [
            {"name": "Spawn", "components": [{"type": "Settings", "enabled": false}]},
            {"name": "Hidden", "active": false, "components": [{"type": "Recorder"}]}]}]})");
    env.Load("Good");

    GameObject* player = world.FindByPath("Player");
    GameObject* spawn = world.FindByPath("World/Spawn");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(player->layer(), 8);
    EXPECT_EQ(player->transform().localPosition(), Vec3(1, 2, 3));
    // A turn of 90 degrees about the y axis carries the forward direction onto +x. The comparison
    // allows a small error because the rotation goes through floating-point trigonometry.
    EXPECT_LT(glm::length(player->transform().forward() - Vec3(1, 0, 0)), 1e-5f);
    EXPECT_EQ(player->transform().localScale(), Vec3(2, 2, 2));
    ASSERT_NE(world.FindByPath("Player/Camera"), nullptr);

    auto* settings = player->GetComponent<Settings>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->speed, 2.5f);
    EXPECT_EQ(settings->lives, 5);
    EXPECT_TRUE(settings->god);
    EXPECT_EQ(settings->title, "Hero");
    EXPECT_EQ(settings->team, Team::Blue);
    EXPECT_EQ(settings->target.Get(), spawn) << "a reference may name an object later in the file";
    EXPECT_EQ(settings->peer.Get(), spawn->GetComponent<Settings>());

    // The "target" entry shows that the reference was already filled in when Awake ran, not merely
    // by the end of the load.
    EXPECT_THAT(JournalOf("Player"), ElementsAre("Awake", "target World/Spawn", "OnEnable"));
    EXPECT_THAT(JournalOf("Spawn"), ElementsAre("Awake", "target none")) << "disabled: wakes only";
    EXPECT_THAT(JournalOf("Hidden"), IsEmpty()) << "inactive: not created yet";
    EXPECT_FALSE(spawn->GetComponent<Settings>()->enabled());
    EXPECT_EQ(world.scenes().activeSceneName(), "Good");
    EXPECT_THAT(env.Errors(), IsEmpty());
}

// One faulty file, with the texts its error must contain. An empty list of mentions, as for
// NotJson, still leaves the check for the file's name.
struct BadScene {
    const char* name;
    std::string json;
    std::vector<const char*> mentions;  // besides the file
};

// Every bad file starts with good objects, so a load that ran any of it would show in the
// journal; this one puts the given component at "Base/Door".
std::string WithDoorComponent(const char* component) {
    // The text is pasted into Door's component array after a Recorder, so it may hold several
    // components separated by commas. The tail closes, in order, Door's components, Door, Base's
    // children, Base, the object list and the file.
    return std::string(R"({"objects": [
        {"name": "Early", "components": [{"type": "Recorder"}, {"type": "Settings"}]},
        {"name": "Base", "components": [{"type": "Recorder"}], "children": [
            {"name": "Door", "components": [{"type": "Recorder"}, )") +
           component + "]}]}]}";
}

// Takes a whole object including its braces and puts it after Early. Passing an unfinished object,
// as NotJson does, makes the file malformed from that point on.
std::string WithBase(const char* base) {
    return std::string(
               R"({"objects": [{"name": "Early", "components": [{"type": "Recorder"}]}, )") +
           base + "]}";
}

// The numeric cases fail at different stages. 1e400 is beyond a double (about 1.8e308), so the
// error quotes the number and no field. 1e39 fits a double but not a float (about 3.4e38), and
// -1e300 does not fit an int, so those errors name the object and field. The nesting case opens
// 10000 brackets against a limit of 256.
const BadScene kBadScenes[] = {
    {"WrongFieldType",
     WithDoorComponent(R"({"type": "Settings", "lives": "many"})"),
     {"Base/Door", "lives"}},
    {"UnknownEnumName",
     WithDoorComponent(R"({"type": "Settings", "team": "Green"})"),
     {"Base/Door", "team", "Green"}},
    {"PathLeadsNowhere",
     WithDoorComponent(R"({"type": "Settings", "target": "Base/Window"})"),
     {"Base/Door", "target", "Base/Window"}},
    {"ReferenceWithoutTheComponent",
     WithDoorComponent(R"({"type": "Settings", "peer": "Base"})"),
     {"Base/Door", "peer"}},
    {"WrongTypeForEnabled",
     WithDoorComponent(R"({"type": "Recorder", "enabled": 1})"),
     {"Base/Door", "enabled"}},
    {"LayerBeyondAnInt", WithBase(R"({"name": "Base", "layer": -1e300})"), {"Base", "layer"}},
    {"PositionBeyondAFloat",
     WithBase(R"({"name": "Base", "position": [0, 1e39, 0]})"),
     {"Base", "position", "finite"}},
    {"WrongTypeForActive",
     WithBase(R"({"name": "Base", "children": [{"name": "Door", "active": "yes"}]})"),
     {"Base/Door", "active"}},
    {"ShortPosition", WithBase(R"({"name": "Base", "position": [1, 2]})"), {"Base", "position"}},
    {"NotJson", WithBase(R"({"name": "Base",)"), {}},
    {"NumberBeyondADouble",
     WithBase(R"({"name": "Base", "position": [0, 1e400, -10]})"),
     {"1e400"}},
    {"NestedTooDeep",
     WithDoorComponent((R"({"type": "Settings", "weights": )" + std::string(10000, '[') +
                        std::string(10000, ']') + "}")
                           .c_str()),
     {"nest deeper than 256"}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadScene. It makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const BadScene& bad, std::ostream* out) {
    *out << bad.name;
}

class BadSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BadScene> {};

// The running scene must come through a failed load untouched. The test takes its reference,
// handle count and empty journal before the load and compares them afterwards.
TEST_P(BadSceneTest, FailsWithOneErrorAndLeavesTheRunningScene) {
    env.AddScene("Good",
                 R"({"objects": [{"name": "Keeper", "components": [{"type": "Recorder"}]}]})");
    std::string file = env.AddScene("Bad", GetParam().json);
    env.Load("Good");
    // This frame gets Keeper's Start out of the way, so that the measured frame holds just Update
    // and LateUpdate.
    env.Step();
    // Held as a Ref rather than a plain pointer, so that a destroyed Keeper reads as none instead
    // of leaving a dangling pointer to compare.
    Ref<GameObject> keeper = world.FindByPath("Keeper");
    // Counted after the good scene is up and before the bad load, so a staged object that was not
    // released shows as a higher count at the end.
    std::size_t liveHandles = HandleTable::LiveCount();
    env.log.Clear();
    Journal().clear();

    // The request takes effect within the next Step, which also runs the old scene's frame; the
    // journal is therefore checked only after that Step.
    world.scenes().LoadScene("Bad");
    env.Step();

    // An assertion rather than an expectation, because the next line indexes the list and needs
    // exactly one entry.
    ASSERT_EQ(env.Errors().size(), 1u) << testing::PrintToString(env.Errors());
    std::string error = env.Errors()[0];
    EXPECT_THAT(error, HasSubstr(file));
    for (const char* mention : GetParam().mentions)
        EXPECT_THAT(error, HasSubstr(mention));
    EXPECT_THAT(Journal(), ElementsAre("Keeper.Update", "Keeper.LateUpdate"))
        << "nothing of the bad file ran and the running scene went on";
    EXPECT_FALSE(keeper.IsNone());
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0], keeper.Get());
    EXPECT_EQ(world.scenes().activeSceneName(), "Good");
    EXPECT_EQ(HandleTable::LiveCount(), liveHandles) << "the staged objects are all gone";
}

// The generator turns each case's name into part of the test's name, so the names must be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Faults, BadSceneTest, ::testing::ValuesIn(kBadScenes),
                         [](const auto& info) { return std::string(info.param.name); });

// A slip that leaves the scene playable is said in one line naming the file, the object and
// the field (and the limit, for a value outside it), and the scene plays on.
TEST_F(SceneLoaderTest, SlipsAreSaidInOneLineAndTheScenePlaysOn) {
    // Unlike BadScene, a case here also carries a callback that inspects the loaded world, since
    // these loads succeed.
    struct Case {
        const char* name;
        std::string json;
        std::vector<const char*> mentions;  // besides the file
        std::function<void(World&)> expect;
    };
    auto settings = [](World& world) {
        GameObject* door = world.FindByPath("Base/Door");
        return door ? door->GetComponent<Settings>() : nullptr;
    };
    // The expected value depends on the slip. With an included end the nearest allowed value is
    // taken: lives 12 becomes 9, and reach (2, -3, 4) becomes (2, 0, 4), with the other
    // coordinates kept. Speed 0 lies on an excluded end, so the default 1 stays. A lives of 1e300
    // or 2.5 is no usable whole number, so the default 3 stays. Two Bogus components, or two
    // objects with "colour", must still give one line.
    const Case cases[] = {
        {"UnknownComponentType",
         WithDoorComponent(R"({"type": "Bogus"}, {"type": "Bogus"}, {"type": "Settings"})"),
         {"Base/Door", "component 'Bogus'", "unknown component type"},
         [&](World& world) { EXPECT_NE(settings(world), nullptr); }},
        {"UnknownComponentField",
         WithDoorComponent(R"({"type": "Settings", "sped": 2, "lives": 4})"),
         {"Base/Door", "field 'sped'", "unknown field"},
         [&](World& world) { EXPECT_EQ(settings(world)->lives, 4); }},
        {"UnknownObjectFieldOnTwoObjects",
         WithBase(R"({"name": "Base", "colour": [1, 0, 0], "children": [
             {"name": "Door", "colour": [0, 1, 0]}]})"),
         {"Base", "field 'colour'", "unknown field"},
         [](World& world) { EXPECT_NE(world.FindByPath("Base/Door"), nullptr); }},
        {"SiblingsOfOneName",
         WithBase(R"({"name": "Base", "children": [{"name": "Door", "layer": 1},
             {"name": "Door", "layer": 2}]})"),
         {"Base/Door", "same name"},
         [](World& world) { EXPECT_EQ(world.FindByPath("Base/Door")->layer(), 1); }},
        {"SpeedAtItsOpenEnd", WithDoorComponent(R"({"type": "Settings", "speed": 0})"),
         {"Base/Door", "field 'speed'", "[Limit: > 0]", "1 is used"},
         [&](World& world) { EXPECT_EQ(settings(world)->speed, 1.0f) << "the default stays"; }},
        {"LivesAboveTheTop", WithDoorComponent(R"({"type": "Settings", "lives": 12})"),
         {"Base/Door", "field 'lives'", "[Limit: 0 to 9]", "9 is used"},
         [&](World& world) { EXPECT_EQ(settings(world)->lives, 9) << "clamped"; }},
        {"ReachBelowZeroInOneCoordinate",
         WithDoorComponent(R"({"type": "Settings", "reach": [2, -3, 4]})"),
         {"Base/Door", "field 'reach'", "[Limit: >= 0]"},
         [&](World& world) { EXPECT_EQ(settings(world)->reach, Vec3(2, 0, 4)); }},
        {"PositionFarOut", WithBase(R"({"name": "Base", "position": [1e20, 0, 1e20]})"),
         {"Base", "field 'position'", "[Limit: -100000 to 100000]"},
         [](World& world) {
             // The far coordinates are not pulled in to 100000, as lives is to 9; the whole
             // position falls back to the origin.
             EXPECT_EQ(world.FindByPath("Base")->transform().localPosition(), Vec3(0.0f));
         }},
        {"LivesBeyondAnInt", WithDoorComponent(R"({"type": "Settings", "lives": 1e300})"),
         {"Base/Door", "field 'lives'", "whole number", "3 is used"},
         [&](World& world) { EXPECT_EQ(settings(world)->lives, 3); }},
        {"FractionForWholeNumber", WithDoorComponent(R"({"type": "Settings", "lives": 2.5})"),
         {"Base/Door", "field 'lives'", "whole number", "3 is used"},
         [&](World& world) { EXPECT_EQ(settings(world)->lives, 3); }},
        {"ScaleFarOut", WithBase(R"({"name": "Base", "scale": [1, 1e30, 1]})"),
         {"Base", "field 'scale'"},
         [](World& world) {
             // One unusable coordinate discards the whole scale, so the result is 1 on all axes.
             EXPECT_EQ(world.FindByPath("Base")->transform().localScale(), Vec3(1.0f));
         }},
    };
    // Each load replaces the scene of the case before it, which is why every case can use the same
    // paths, such as Base/Door.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = env.AddScene(c.name, c.json);
        // Errors gathered by the previous case would otherwise break the count of one.
        env.log.Clear();
        env.Load(c.name);
        ASSERT_EQ(env.Errors().size(), 1u) << testing::PrintToString(env.Errors());
        const std::string error = env.Errors()[0];
        EXPECT_THAT(error, HasSubstr(file));
        for (const char* mention : c.mentions)
            EXPECT_THAT(error, HasSubstr(mention));
        // The new scene being active is what separates a slip from a fault, where the old scene
        // stays.
        EXPECT_EQ(world.scenes().activeSceneName(), c.name);
        c.expect(world);
    }
}

// The values inside every limit stay as written, the limit's own ends included.
TEST_F(SceneLoaderTest, ValuesWithinTheLimitsAreKeptAsWritten) {
    // Position uses both ends of its range, and lives and reach sit on their included lower end of
    // 0. Speed cannot be 0, so a value just above it stands in. Scale shows that negative and zero
    // factors are accepted.
    env.AddScene("Edges", R"({"objects": [{"name": "Base", "position": [-100000, 0, 100000],
        "scale": [-1, 0, 2], "components": [
        {"type": "Settings", "speed": 1e-6, "lives": 0, "reach": [0, 0, 0]}]}]})");
    env.Load("Edges");
    GameObject* base = world.FindByPath("Base");
    ASSERT_NE(base, nullptr);
    const auto* settings = base->GetComponent<Settings>();
    EXPECT_EQ(settings->speed, 1e-6f);
    EXPECT_EQ(settings->lives, 0);
    EXPECT_EQ(settings->reach, Vec3(0.0f));
    EXPECT_EQ(base->transform().localPosition(), Vec3(-100000, 0, 100000));
    EXPECT_EQ(base->transform().localScale(), Vec3(-1, 0, 2));
    EXPECT_THAT(env.Errors(), IsEmpty());
}

TEST_F(SceneLoaderTest, AsyncLoadReplacesTheSceneOnALaterFrame) {
    env.AddScene("A", R"({"objects": [{"name": "Old", "components": [{"type": "Recorder"}]}]})");
    env.AddScene("B", R"({"objects": [{"name": "New", "components": [{"type": "Recorder"}]}]})");
    env.Load("A");
    env.Step();
    // With 3 here, Steps 1 to 3 only load and Step 4 does the swap; the loop below must run as
    // many times as this number says.
    world.scenes().asyncFrames = 3;
    std::shared_ptr<AsyncLoad> load = world.scenes().LoadSceneAsync("B");

    // asyncFrames frames of loading, during which the old scene runs on; the next frame swaps
    float progress = load->progress;
    for (int frame = 1; frame <= 3; ++frame) {
        Journal().clear();
        env.Step();
        EXPECT_FALSE(load->isDone) << "frame " << frame;
        // Progress may stand still between frames but must not go back, and 1.0 is reserved for
        // the frame in which the swap is done.
        EXPECT_GE(load->progress, progress);
        EXPECT_LT(load->progress, 1.0f);
        progress = load->progress;
        EXPECT_THAT(Journal(), ElementsAre("Old.Update", "Old.LateUpdate"));
    }
    Journal().clear();
    env.Step();
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(load->progress, 1.0f);
    // The old scene still gets its full frame before it is torn down, and the new one wakes only
    // after the old one is destroyed. New has no Update here, because it joins after this frame's
    // updates.
    EXPECT_THAT(Journal(), ElementsAre("Old.Update", "Old.LateUpdate", "Old.OnDisable",
                                       "Old.OnDestroy", "New.Awake", "New.OnEnable"));
    EXPECT_EQ(world.scenes().activeSceneName(), "B");
}

// Both scenes have a root named Level, so the test can tell a kept object from one that is
// replaced by a namesake.
TEST_F(SceneLoaderTest, KeptObjectsSurviveALoadWithTheirChildrenAndRoutines) {
    env.AddScene("A", R"({"objects": [
        {"name": "Music", "components": [{"type": "Recorder"}],
         "children": [{"name": "Track", "components": [{"type": "Recorder"}]}]},
        {"name": "Level", "components": [{"type": "Recorder"}]}]})");
    env.AddScene("B", R"({"objects": [{"name": "Level", "components": [{"type": "Recorder"}]}]})");
    env.Load("A");
    // These references must tell survival from destruction after the swap, which plain pointers
    // could not do.
    Ref<GameObject> music = world.FindByPath("Music");
    Ref<GameObject> track = world.FindByPath("Music/Track");
    Ref<GameObject> oldLevel = world.FindByPath("Level");
    world.KeepOnLoad(track.Get());  // keeps the whole root
    // Started on the child rather than on the kept root, so that the later tick shows routines
    // survive further down the hierarchy.
    track->GetComponent<Recorder>()->StartRoutine(TickEveryFrame(track->GetComponent<Recorder>()));
    env.Step();

    Journal().clear();
    world.scenes().LoadScene("B");
    env.Step();
    EXPECT_FALSE(music.IsNone());
    EXPECT_FALSE(track.IsNone());
    EXPECT_TRUE(oldLevel.IsNone());
    EXPECT_THAT(JournalOf("Music"), ElementsAre("Update", "LateUpdate"));
    // The two Level objects share one name and so one journal: the first four entries are the old
    // one's last frame and end, the last two the new one's waking.
    EXPECT_THAT(JournalOf("Level"),
                ElementsAre("Update", "LateUpdate", "OnDisable", "OnDestroy", "Awake", "OnEnable"));
    ASSERT_EQ(world.roots().size(), 2u);
    // Kept roots come before those of the new scene.
    EXPECT_EQ(world.roots()[0], music.Get());

    Journal().clear();
    env.Step();
    // The routine is resumed between Update and LateUpdate. There is no second Awake or Start, so
    // Track carried on rather than being created again.
    EXPECT_THAT(JournalOf("Track"), ElementsAre("Update", "tick", "LateUpdate"));
    EXPECT_THAT(JournalOf("Level"), ElementsAre("Start", "Update", "LateUpdate"));
}

// Looks around the scene when it wakes, as a level's controller looks for its level set-up.
class Looker : public Recorder {
public:
    void Awake() override {
        // Find passes over inactive objects, so a Later that is found is active at this moment,
        // even if its own Awake has not run yet.
        GameObject* later = gameObject().world().Find("Later");
        Note(Label() + ".sees Later " + (later ? "yes" : "no"));
        // Adds an entry only if the inactive object is found, which would break the exact journal
        // comparison in the test.
        if (gameObject().world().Find("Hidden")) Note(Label() + ".sees Hidden");
        // Switching Later off here, during the load, happens before its turn to wake, since First
        // stands earlier in the file.
        if (hideLater && later) later->SetActive(false);
    }
    bool hideLater = false;
    static void Describe(Builder<Looker>& type) { type.Field("hideLater", &Looker::hideLater); }
};

TEST_F(SceneLoaderTest, AnAwakeFindsObjectsLaterInTheSceneButNotInactiveOnes) {
    env.types.Register<Looker>("Looker");
    env.AddScene("A", R"({"objects": [
        {"name": "First", "components": [{"type": "Looker", "hideLater": true}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Recorder"}]},
        {"name": "Later", "components": [{"type": "Recorder"}],
         "children": [{"name": "Child", "components": [{"type": "Recorder"}]}]}]})");
    env.Load("A");
    // No "Awake" entry is expected, because Looker overrides Awake without calling the one in
    // Recorder.
    EXPECT_THAT(JournalOf("First"), ElementsAre("sees Later yes", "OnEnable"));
    // hidden by an earlier Awake before its own turn came: it wakes when it is shown
    EXPECT_THAT(JournalOf("Later"), IsEmpty());
    EXPECT_THAT(JournalOf("Child"), IsEmpty());
    EXPECT_THAT(JournalOf("Hidden"), IsEmpty());
    // FindByPath reaches the object although it is inactive, where Find would not. Showing it
    // wakes it and its child at once, with no Step in between.
    world.FindByPath("Later")->SetActive(true);
    EXPECT_THAT(JournalOf("Later"), ElementsAre("Awake", "OnEnable"));
    EXPECT_THAT(JournalOf("Child"), ElementsAre("Awake", "OnEnable"));
}

// Prefab files beside a scene file, loaded straight through the loader with that content folder.
class PrefabTest : public SceneLoaderTest {
protected:
    // The name may hold a subfolder, which is created first. The stream is a temporary, so it is
    // closed and its text written out by the end of that statement, before a loader can read the
    // file. Writing the same name again replaces the content.
    std::string AddPrefab(const std::string& name, std::string_view json) {
        const std::filesystem::path file = Folder() / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
        return name;
    }
    // Goes around the scene manager, so a failure comes back as false with its text in error and
    // the test can compare it directly. The path is kept in scene_ because faults must name it.
    bool LoadScene(std::string_view json, std::string& error) {
        scene_ = env.AddScene("S", json);
        return SceneLoader::LoadInto(world, scene_, Folder().string(), error);
    }
    const std::filesystem::path& Folder() const { return folder_; }

    std::string scene_;
    // the test world's private folder, where its scene files go
    std::filesystem::path folder_ =
        std::filesystem::path(env.AddScene("Probe", "{}")).parent_path();
};

constexpr const char* kEnemyPrefab = R"({"object": {"name": "Enemy", "layer": 9,
    "components": [{"type": "Settings", "lives": 4, "title": "grunt"}],
    "children": [{"name": "Body", "components": [{"type": "Recorder"}]}]}})";

// Values are layered from the innermost prefab outward to the instance. The third instance gives
// no name and takes "Boss" from the outer prefab; its layer 9 comes from Enemy, its scale from
// Boss and its position from the instance.
TEST_F(PrefabTest, AnInstanceTakesThePrefabWithItsOwnValuesOnTop) {
    AddPrefab("prefabs/Enemy.json", kEnemyPrefab);
    AddPrefab("prefabs/Boss.json",
              R"({"object": {"prefab": "prefabs/Enemy.json", "name": "Boss", "scale": [2, 2, 2],
                  "components": [{"type": "Recorder"}]}})");
    std::string error;
    ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Enemies", "children": [
        {"prefab": "prefabs/Enemy.json", "name": "Enemy1", "position": [1, 0, 0]},
        {"prefab": "prefabs/Enemy.json", "name": "Enemy2", "layer": 3,
         "children": [{"name": "Hat"}]},
        {"prefab": "prefabs/Boss.json", "position": [0, 0, 5]}]}]})",
                          error))
        << error;
    GameObject* first = world.FindByPath("Enemies/Enemy1");
    GameObject* second = world.FindByPath("Enemies/Enemy2");
    GameObject* boss = world.FindByPath("Enemies/Boss");
    ASSERT_TRUE(first && second && boss);
    EXPECT_EQ(first->layer(), 9);
    EXPECT_EQ(first->transform().localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(second->layer(), 3);
    EXPECT_NE(world.FindByPath("Enemies/Enemy2/Body"), nullptr);
    EXPECT_NE(world.FindByPath("Enemies/Enemy2/Hat"), nullptr);
    EXPECT_EQ(world.FindByPath("Enemies/Enemy1/Hat"), nullptr) << "instances share no changes";
    EXPECT_EQ(first->GetComponent<Settings>()->lives, 4);
    // a prefab made of a prefab: the inner one's values under the outer one's
    EXPECT_EQ(boss->layer(), 9);
    EXPECT_EQ(boss->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(boss->transform().localPosition(), Vec3(0, 0, 5));
    EXPECT_EQ(boss->GetComponent<Settings>()->title, "grunt");
    EXPECT_NE(boss->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(world.FindByPath("Enemies/Boss/Body"), nullptr);
}

// A prefab is parsed once for the process (spawns mid-fight read nothing), but one rewritten
// since is read anew: the next instance has the new content, the earlier ones keep theirs.
TEST_F(PrefabTest, APrefabIsReadOnceUntilItsFileChanges) {
    AddPrefab("prefabs/Enemy.json", kEnemyPrefab);
    // Spawns a root object from a fresh entry and returns the lives it ended up with, or -1 if
    // nothing was made, a value that none of the expectations accept.
    auto spawn = [&](const char* name) {
        FieldValue entry;
        std::string error;
        EXPECT_TRUE(
            ParseJson(std::string(R"({"prefab": "prefabs/Enemy.json", "name": ")") + name + "\"}",
                      entry, error));
        GameObject* made = SceneLoader::Instantiate(world, entry, Folder().string(), error);
        EXPECT_NE(made, nullptr) << error;
        return made ? made->GetComponent<Settings>()->lives : -1;
    };
    std::string error;
    ASSERT_TRUE(LoadScene(R"({"objects": []})", error)) << error;
    EXPECT_EQ(spawn("E1"), 4);
    EXPECT_EQ(spawn("E2"), 4);
    std::string changed = kEnemyPrefab;
    const std::string lives = "\"lives\": 4";
    // The new text is exactly as long as the old one, so the file's size stays the same and cannot
    // by itself reveal the change.
    changed.replace(changed.find(lives), lives.size(), "\"lives\": 7");
    AddPrefab("prefabs/Enemy.json", changed);
    EXPECT_EQ(spawn("E3"), 7);
    EXPECT_EQ(world.FindByPath("E1")->GetComponent<Settings>()->lives, 4);
}

TEST_F(PrefabTest, AFaultInAPrefabNamesTheSceneTheInstanceAndThePrefabFile) {
    struct Case {
        const char* name;
        const char* prefab;
        const char* instance;
        std::vector<const char*> mentions;
    };
    // Faults inside the prefab's object are reported under the instance's path, Enemies/Enemy1,
    // not under the prefab's own root name. If the prefab cannot be expanded at all, only the
    // parent Enemies is asked for. The self-including prefab has no natural end, so the depth
    // limit is what stops it.
    const Case cases[] = {
        {"field of the prefab",
         R"({"object": {"name": "Enemy", "components": [{"type": "Settings", "lives": "many"}]}})",
         R"({"prefab": "prefabs/Enemy.json", "name": "Enemy1"})",
         {"object 'Enemies/Enemy1'", "prefabs/Enemy.json", "field 'lives'"}},
        {"field of a child of the prefab",
         R"({"object": {"name": "Enemy", "children": [{"name": "Body", "layer": 40}]}})",
         R"({"prefab": "prefabs/Enemy.json", "name": "Enemy1"})",
         {"object 'Enemies/Enemy1/Body'", "prefabs/Enemy.json", "field 'layer'"}},
        {"value beyond a double in the prefab",
         R"({"object": {"name": "Enemy", "position": [0, 1e400, 0]}})",
         R"({"prefab": "prefabs/Enemy.json", "name": "Enemy1"})",
         {"Enemies", "prefabs/Enemy.json", "1e400"}},
        {"a prefab that includes itself",
         R"({"object": {"prefab": "prefabs/Enemy.json", "name": "Enemy"}})",
         R"({"prefab": "prefabs/Enemy.json", "name": "Enemy1"})",
         {"Enemies", "nest too deep"}},
        {"a prefab without its object",
         R"({"name": "Enemy"})",
         R"({"prefab": "prefabs/Enemy.json", "name": "Enemy1"})",
         {"Enemies", "prefabs/Enemy.json", "\"object\""}},
        {"a missing prefab file",
         nullptr,
         R"({"prefab": "prefabs/Nobody.json", "name": "E"})",
         {"Enemies", "prefabs/Nobody.json", "cannot be read"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null prefab means that no file is written; that case names a file which does not
        // exist. The other cases rewrite the same file, so they also depend on changed prefabs
        // being read again.
        if (c.prefab) AddPrefab("prefabs/Enemy.json", c.prefab);
        std::string error;
        EXPECT_FALSE(LoadScene(
            std::string(R"({"objects": [{"name": "Enemies", "children": [)") + c.instance + "]}]}",
            error));
        EXPECT_THAT(error, HasSubstr(scene_));
        for (const char* mention : c.mentions)
            EXPECT_THAT(error, HasSubstr(mention));
        EXPECT_TRUE(world.roots().empty()) << "nothing of the scene is left";
    }
}

/// A prefab whose fields name its own objects by the prefab's root name and an object of the
/// scene it joins.
constexpr const char* kGuardPrefab = R"({"object": {"name": "Guard", "components": [
    {"type": "Settings", "target": "Guard/Eyes", "peer": "Post:Settings"}],
    "children": [{"name": "Eyes", "components": [{"type": "Recorder"}]}]}})";

TEST_F(SceneLoaderTest, PrefabReferencesToTheirOwnObjectsLeadIntoEachInstance) {
    // AddScene serves here just to write Guard.json into the folder; the file holds a prefab and
    // is never loaded as a scene.
    std::string prefab = env.AddScene("Guard", kGuardPrefab);
    std::string folder = std::filesystem::path(prefab).parent_path().string();
    env.AddScene("Camp", R"({"objects": [
        {"name": "Post", "components": [{"type": "Settings"}]},
        {"name": "Squad", "children": [{"prefab": "Guard.json", "name": "G1"}]}]})");
    std::string error;
    // scene files name prefabs relative to the catalog's folder
    ASSERT_TRUE(
        SceneLoader::LoadInto(world, world.scenes().catalog().Find("Camp")->file, folder, error))
        << error;
    auto& g1 = *world.FindByPath("Squad/G1")->GetComponent<Settings>();
    // The prefab says "Guard/Eyes", yet its root is called G1 here and sits under Squad. The
    // leading root name stands for the instance itself, whereas "Post" is not part of the prefab
    // and is looked up in the scene.
    EXPECT_EQ(g1.target.Get(), world.FindByPath("Squad/G1/Eyes"));
    EXPECT_EQ(g1.peer.Get(), world.FindByPath("Post")->GetComponent<Settings>());

    // an instance added while the scene runs wakes at once and may name the scene's objects
    Journal().clear();
    FieldValue entry;
    ASSERT_TRUE(ParseJson(R"({"prefab": "Guard.json", "name": "G2", "position": [1, 0, 2]})", entry,
                          error));
    GameObject* g2 = SceneLoader::Instantiate(world, entry, folder, error);
    ASSERT_NE(g2, nullptr) << error;
    EXPECT_EQ(g2, world.FindByPath("G2"));
    // Made without a parent, G2 is a root, so its world position equals the one written in the
    // entry.
    EXPECT_EQ(g2->transform().position(), Vec3(1, 0, 2));
    EXPECT_EQ(g2->GetComponent<Settings>()->target.Get(), world.FindByPath("G2/Eyes"));
    EXPECT_EQ(g2->GetComponent<Settings>()->peer.Get(),
              world.FindByPath("Post")->GetComponent<Settings>());
    // No Step has run since the instance was added, so there is no Start or Update yet; waking
    // happens inside Instantiate.
    EXPECT_THAT(JournalOf("G2"), ElementsAre("Awake", "target G2/Eyes", "OnEnable"));
}

TEST_F(SceneLoaderTest, AFaultyInstanceAddsNothingAndSaysWhy) {
    std::string prefab = env.AddScene("Guard", kGuardPrefab);
    std::string folder = std::filesystem::path(prefab).parent_path().string();
    env.AddScene("Empty", R"({"objects": []})");
    env.Load("Empty");
    struct Case {
        const char* entry;
        const char* error;
    };
    // The cases fail at different points: a reference that the scene cannot satisfy, a prefab file
    // that is not there, and an instance value out of range.
    const Case cases[] = {
        // the scene has no "Post" for the prefab's peer
        {R"({"prefab": "Guard.json", "name": "G1"})", "the path 'Post' leads nowhere"},
        {R"({"prefab": "Missing.json", "name": "G1"})", "Missing.json"},
        {R"({"prefab": "Guard.json", "name": "G1", "layer": 40})", "field 'layer'"},
    };
    for (const Case& c : cases) {
        FieldValue entry;
        std::string error;
        ASSERT_TRUE(ParseJson(c.entry, entry, error));
        EXPECT_EQ(SceneLoader::Instantiate(world, entry, folder, error), nullptr) << c.entry;
        EXPECT_THAT(error, HasSubstr(c.error)) << c.entry;
        // Both names are looked up because a leftover could carry either the instance's name or
        // the prefab's own.
        EXPECT_EQ(world.FindByPath("G1"), nullptr) << c.entry;
        EXPECT_EQ(world.FindByPath("Guard"), nullptr) << c.entry;
    }
}

}  // namespace
}  // namespace fps
