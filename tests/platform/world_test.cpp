/*
 * Pins down the order of a frame's stages, the life cycle of components, the moment at which
 * destruction takes effect, and lookups that remember their answers. The life-cycle tests work
 * through a journal: components note their calls, and a test clears it, steps the world and
 * compares the entries in exact order. The lookup tests go through tables of scene changes and
 * check that a remembered answer matches the expected or freshly searched one straight after the
 * change. Cases in one table share a world, so each loop empties the scene before the next case
 * reuses its names.
 */
#include "platform/core/world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/found_components.h"
#include "platform/device_bridge.h"
#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace fps {
namespace {

using test::Journal;
using test::JournalOf;
using test::Note;
using test::Recorder;
using test::TestWorld;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A device that answers lookups and calls with empty values. Its one working part is the message
// queue, which a test fills by hand to see when in the frame messages are delivered.
class FakeDevice final : public DeviceBridge {
public:
    DeviceObject FindClass(std::string_view) override { return {}; }
    DeviceObject GetStaticObject(DeviceObject, std::string_view) override { return {}; }
    void Call(DeviceObject, std::string_view, std::span<const DeviceArg>) override {}
    std::string CallString(DeviceObject, std::string_view, std::span<const DeviceArg>) override {
        return {};
    }
    void PollMessages(double, std::vector<DeviceMessage>& out) override {
        for (DeviceMessage& message : queued)
            out.push_back(std::move(message));
        // Moving the messages out leaves empty shells in the vector; without the clear they would
        // be handed over again at the next poll.
        queued.clear();
    }
    std::vector<DeviceMessage> queued;
};

// Touches every stage of the frame on its second frame, so one journal shows their order.
class Probe : public Component {
public:
    void Start() override {
        Note("Probe.Start");
        // Started during the first frame, the routine waits at its WaitFrame and writes its note
        // in the second, where the journal shows it between the updates and the late updates.
        StartRoutine(AfterAFrame());
    }
    void Update() override {
        // The suffix shows that a button queued before the step is already visible to Update in
        // that same step.
        Note(world().input().GetButtonDown("Fire") ? "Probe.Update fire" : "Probe.Update");
        // Destroy and LoadScene are both asked for in the middle of Update, so the journal can
        // show that neither takes effect before the late updates are done.
        if (world().time().frameCount != 2) return;
        world().Destroy(victim.Get());
        world().scenes().LoadScene("Next");
    }
    void LateUpdate() override { Note("Probe.LateUpdate"); }
    void OnMessage(std::string text) { Note("Probe.message " + text); }

    static void Describe(Builder<Probe>& type) {
        // This is the name a device message must carry to reach the method, next to the name of
        // the object.
        type.MessageHandler("OnMessage", &Probe::OnMessage);
    }

    Ref<GameObject> victim;

private:
    static Routine AfterAFrame() {
        co_await WaitFrame{};
        Note("Probe.routine");
    }
};

// On frame 1 enables a disabled component and adds a new one, both mid-Update.
class Enabler : public Component {
public:
    void Update() override {
        if (world().time().frameCount != 1) return;
        target->SetEnabled(true);
        world().CreateObject("Added")->AddComponent<Recorder>();
    }
    Ref<Recorder> target;
};

class Killer : public Component {
public:
    // Runs in every frame, so once the target is gone Get gives null and Destroy is called with
    // null. The component-only test never sets a target and takes that path from its first frame.
    void Update() override { world().Destroy(target.Get()); }
    // Written after Update has asked for the destruction, so it tells whether the target outlived
    // that request within the frame.
    void LateUpdate() override { Note(target ? "Killer.sees alive" : "Killer.sees none"); }
    Ref<GameObject> target;
};

// The usual singleton: the first one is kept across loads, any later one removes its object.
class Singleton : public Recorder {
public:
    // Static, so it outlives a world and would carry over from one test to the next; the WorldTest
    // constructor resets it.
    static inline Singleton* instance = nullptr;
    void Awake() override {
        Recorder::Awake();
        if (instance && instance != this) {
            // This destroys the running component too, so nothing of it may be touched afterwards
            // and the method returns at once. The instance pointer still names the first one.
            world().DestroyImmediate(&gameObject());
            return;
        }
        instance = this;
        world().KeepOnLoad(&gameObject());
    }
    void OnDestroy() override {
        Recorder::OnDestroy();
        // A duplicate is destroyed as well and gets this call; without the comparison it would
        // clear the pointer to the one that was kept.
        if (instance == this) instance = nullptr;
    }
};

// A component whose Component part does not start its object, so a lookup must move the
// pointer; and a plain one beside it.
struct Tagged {
    virtual ~Tagged() = default;
    // Read back through a looked-up pointer: if the pointer were not adjusted from the Component
    // part to the whole object, this would not read 7.
    int tag = 7;
};
class Offset final : public Tagged, public Component {};
class Plain final : public Component {};

class WorldTest : public ::testing::Test {
protected:
    WorldTest() : env(&device) {
        Singleton::instance = nullptr;
        env.types.Register<Probe>("Probe");
        env.types.Register<Enabler>("Enabler");
        env.types.Register<Killer>("Killer");
        env.types.Register<Singleton>("Singleton");
    }
    // Members are built in this order and destroyed in reverse. The device must exist before env
    // takes its address and outlive it, and world refers into env.
    FakeDevice device;
    TestWorld env;
    World& world = env.world();
};

TEST_F(WorldTest, FrameRunsItsStagesInOrder) {
    env.AddScene("Next",
                 R"({"objects": [{"name": "Newcomer", "components": [{"type": "Recorder"}]}]})");
    GameObject* probeObject = env.Create("Probe");
    Probe* probe = probeObject->AddComponent<Probe>();
    // Kept so that Probe survives the load it asks for itself and can take the message that
    // arrives after it.
    world.KeepOnLoad(probeObject);
    probe->victim = env.Create("Victim");
    probe->victim->AddComponent<Recorder>();
    env.Step();

    // Its Awake and OnEnable run inside AddComponent, before the journal is cleared, so Late.Start
    // is its first entry below.
    env.Create("Late")->AddComponent<Recorder>();
    world.input().QueueButton("Fire", true);
    device.queued.push_back({"Probe", "OnMessage", "hi"});
    Journal().clear();
    env.Step();

    // The order is starts, updates, routines, late updates, then the end of the frame: the
    // destroyed Victim goes first, the scene change removes Late, which was not kept, and Newcomer
    // wakes. Device messages come last.
    EXPECT_THAT(Journal(), ElementsAre("Late.Start", "Probe.Update fire", "Victim.Update",
                                       "Late.Update", "Probe.routine", "Probe.LateUpdate",
                                       "Victim.LateUpdate", "Late.LateUpdate", "Victim.OnDisable",
                                       "Victim.OnDestroy", "Late.OnDisable", "Late.OnDestroy",
                                       "Newcomer.Awake", "Newcomer.OnEnable", "Probe.message hi"));

    Journal().clear();
    env.Step();
    // Newcomer woke in the frame before, so its Start comes now, ahead of the first update.
    // Probe's entry has lost its "fire", because GetButtonDown holds for one frame, and its
    // routine has ended.
    EXPECT_THAT(Journal(), ElementsAre("Newcomer.Start", "Probe.Update", "Newcomer.Update",
                                       "Probe.LateUpdate", "Newcomer.LateUpdate"));
}

TEST_F(WorldTest, WakesAtOnceAndStartsOnceBeforeTheFirstUpdate) {
    Recorder* recorder = env.Create("A")->AddComponent<Recorder>();
    EXPECT_THAT(JournalOf("A"), ElementsAre("Awake", "OnEnable"));
    env.Step(2);
    EXPECT_THAT(JournalOf("A"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate",
                                            "Update", "LateUpdate"));

    Journal().clear();
    // Switching off and on again between frames calls OnDisable and OnEnable at once, but Start
    // must not come a second time.
    recorder->SetEnabled(false);
    recorder->SetEnabled(true);
    env.Step();
    EXPECT_THAT(JournalOf("A"), ElementsAre("OnDisable", "OnEnable", "Update", "LateUpdate"));
}

TEST_F(WorldTest, ComponentEnabledOrAddedDuringUpdateStartsNextFrame) {
    Enabler* enabler = env.Create("Enabler")->AddComponent<Enabler>();
    Recorder* sleeper = env.Create("Sleeper")->AddComponent<Recorder>();
    sleeper->SetEnabled(false);
    enabler->target = sleeper;
    Journal().clear();

    env.Step();
    // Both are enabled while the updates are running, yet neither gets Start or Update in this
    // frame. Sleeper woke when it was added, before the journal was cleared, so it has no Awake
    // here.
    EXPECT_THAT(Journal(), ElementsAre("Sleeper.OnEnable", "Added.Awake", "Added.OnEnable"));

    Journal().clear();
    env.Step();
    EXPECT_THAT(Journal(), ElementsAre("Sleeper.Start", "Added.Start", "Sleeper.Update",
                                       "Added.Update", "Sleeper.LateUpdate", "Added.LateUpdate"));
}

TEST_F(WorldTest, SetActiveCascadesToChildrenThatAreActiveThemselves) {
    GameObject* parent = env.Create("P");
    parent->AddComponent<Recorder>();
    GameObject* child = env.Create("C", parent);
    child->AddComponent<Recorder>();
    GameObject* hidden = env.Create("H", parent);
    // Hidden before it gets its component, so the component's Awake is held back; on an active
    // object AddComponent would call it at once.
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>();
    env.Step();
    EXPECT_THAT(JournalOf("H"), IsEmpty()) << "no Awake before the object is first active";

    Journal().clear();
    parent->SetActive(false);
    EXPECT_THAT(Journal(), ElementsAre("P.OnDisable", "C.OnDisable"));
    // Hiding a parent does not write to the child's own flag. Being active in the hierarchy needs
    // the object's own flag and those of its parents, which is how the child can come back by
    // itself later.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    env.Step();
    child->SetActive(true);  // already active itself: still hidden by its parent
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_THAT(Journal(), ElementsAre("P.OnDisable", "C.OnDisable"));

    Journal().clear();
    parent->SetActive(true);
    // H is missing from this list because its own flag is still off, so showing the parent does
    // not reach it.
    EXPECT_THAT(Journal(), ElementsAre("P.OnEnable", "C.OnEnable"));
    EXPECT_FALSE(hidden->activeInHierarchy());

    Journal().clear();
    // The first time H is truly active, so the withheld Awake comes now and is followed by the
    // rest of the life cycle in the next step.
    hidden->SetActive(true);
    env.Step();
    EXPECT_THAT(JournalOf("H"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate"));
}

TEST_F(WorldTest, ReferenceToADestroyedObjectStaysNoneWhenANewObjectTakesItsSlot) {
    GameObject* old = env.Create("Old");
    // Read before the destruction, because old must not be used after it.
    const std::uint32_t slot = old->HandleIndex();
    Ref<GameObject> stale = old;
    world.DestroyImmediate(old);
    GameObject* successor = env.Create("New");
    // The checks below need this: in a different slot the stale reference would be none simply
    // because its own slot is empty, and nothing would be shown about reuse.
    ASSERT_EQ(successor->HandleIndex(), slot) << "the freed slot is reused first";
    EXPECT_TRUE(stale.IsNone());
    // Both carry the same slot index, so the comparison has to tell them apart by more than that.
    EXPECT_FALSE(stale == Ref<GameObject>(successor));
    EXPECT_EQ(Ref<GameObject>(successor).Get(), successor);
}

// Find keeps its answers between calls; every change that can alter one must show at once.
TEST_F(WorldTest, ComponentLookupFindsByTypeAndBaseAndNothingElse) {
    // the answers for one type are remembered per component type: asking on one object must
    // not decide another's
    GameObject* both = env.Create("Both");
    auto* offset = both->AddComponent<Offset>();
    auto* recorder = both->AddComponent<Recorder>();
    GameObject* plainOnly = env.Create("PlainOnly");
    auto* plain = plainOnly->AddComponent<Plain>();
    for (int pass = 0; pass < 2; ++pass) {  // the first pass fills the tables, the second reads
        SCOPED_TRACE(pass);
        EXPECT_EQ(both->GetComponent<Offset>(), offset);
        EXPECT_EQ(both->GetComponent<Offset>()->tag, 7);
        EXPECT_EQ(both->GetComponent<Recorder>(), recorder);
        EXPECT_EQ(both->GetComponent<const Recorder>(), recorder);
        // Both components match the base type, and the one added first wins. Once offset is
        // destroyed below, the same question must give recorder.
        EXPECT_EQ(both->GetComponent<Component>(), offset);
        EXPECT_EQ(both->GetComponent<Plain>(), nullptr);
        EXPECT_EQ(plainOnly->GetComponent<Plain>(), plain);
        EXPECT_EQ(plainOnly->GetComponent<Offset>(), nullptr);
        EXPECT_EQ(plainOnly->GetComponent<Recorder>(), nullptr);
        std::vector<Component*> all;
        both->GetComponents(all);
        EXPECT_THAT(all, ElementsAre(offset, recorder));
    }
    // Destroy waits for the end of the frame, so a step is needed before the component must no
    // longer be found.
    world.Destroy(offset);
    env.Step();
    EXPECT_EQ(both->GetComponent<Offset>(), nullptr) << "a destroyed component is not found";
    EXPECT_EQ(both->GetComponent<Component>(), recorder);
}

TEST_F(WorldTest, FindAnswersFollowEveryChangeOfTheHierarchy) {
    struct Case {
        const char* change;
        std::function<void(GameObject& first, GameObject& second, GameObject& holder)> apply;
        bool findsSecond;  // else none
    };
    const Case cases[] = {
        {"first renamed",
         [](GameObject& first, GameObject&, GameObject&) { first.SetName("Other"); }, true},
        {"first hidden",
         [](GameObject& first, GameObject&, GameObject&) { first.SetActive(false); }, true},
        {"first's parent hidden",
         [](GameObject& first, GameObject&, GameObject& holder) {
             // Holder stays visible until the next line; hiding it then hides first, whose own
             // flag is still on.
             first.SetParent(&holder);
             holder.SetActive(false);
         },
         true},
        {"first destroyed at once",
         [this](GameObject& first, GameObject&, GameObject&) { world.DestroyImmediate(&first); },
         true},
        {"first destroyed",
         [this](GameObject& first, GameObject&, GameObject&) { world.Destroy(&first); }, true},
        {"second renamed away",
         [](GameObject& first, GameObject& second, GameObject&) {
             // Both names are changed, so no Target is left and the remembered object must give
             // way to none.
             second.SetName("Gone");
             first.SetName("Other");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        GameObject* holder = env.Create("Holder");
        GameObject* first = env.Create("Target");
        GameObject* second = env.Create("Target#2");
        // References rather than pointers, because some changes destroy first; the cleanup below
        // skips those that have become none.
        const Ref<GameObject> made[] = {holder, first, second};
        env.Step();
        ASSERT_EQ(world.Find("Target"), first);
        // Renamed to and fro with lookups in between, so that answers for both names have been
        // remembered before the change under test is made.
        second->SetName("Target");
        EXPECT_EQ(world.Find("Target"), first) << "the first in scene order";
        second->SetName("Target#2");
        EXPECT_EQ(world.Find("Target#2"), second);
        second->SetName("Target");
        c.apply(*first, *second, *holder);
        // No step lies between the change and this lookup. So an object given to Destroy stops
        // being found at once, although it leaves the world only at the end of the frame.
        EXPECT_EQ(world.Find("Target"), c.findsSecond ? second : nullptr);
        // a name that found nothing finds an object made later
        EXPECT_EQ(world.Find("Later"), nullptr);
        GameObject* later = env.Create("Later");
        EXPECT_EQ(world.Find("Later"), later);
        world.DestroyImmediate(later);
        env.Step();
        // The next case creates objects of the same names, and a leftover Target would stand
        // before them in scene order.
        for (const Ref<GameObject>& object : made) {
            if (object) world.DestroyImmediate(object.Get());
        }
    }
}

// What Find found stands while others leave, but one of the name that comes to stand before it
// in scene order is found instead.
TEST_F(WorldTest, FindAnswersAnObjectThatComesBeforeWhatItFound) {
    struct Case {
        const char* change;
        // makes the change; the object now first of the name
        std::function<GameObject*(GameObject& hidden, GameObject& holder, GameObject& last)> apply;
    };
    const Case cases[] = {
        {"an earlier one shown",
         [](GameObject& hidden, GameObject&, GameObject&) {
             // It was created first, so once shown it stands before found in scene order.
             hidden.SetActive(true);
             return &hidden;
         }},
        {"a later one moved under an earlier object",
         [](GameObject&, GameObject& holder, GameObject& last) {
             // Scene order visits an object's children before its next sibling. Holder stands
             // before found, so last moves ahead of it by becoming holder's child.
             last.SetParent(&holder);
             return &last;
         }},
        {"an earlier one renamed to it",
         [](GameObject&, GameObject& holder, GameObject&) {
             // Holder already stands before found, so the new name alone changes the answer.
             holder.SetName("Target");
             return &holder;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        GameObject* hidden = env.Create("Target");
        // A hidden object is not found, so the lookup passes over it and answers with the later
        // one of the same name.
        hidden->SetActive(false);
        GameObject* holder = env.Create("Holder");
        GameObject* found = env.Create("Target");
        GameObject* leaving = env.Create("Leaving");
        GameObject* last = env.Create("Last");
        const Ref<GameObject> made[] = {hidden, holder, found, leaving, last};
        env.Step();
        ASSERT_EQ(world.Find("Target"), found);
        world.Destroy(leaving);
        env.Step();
        EXPECT_EQ(world.Find("Target"), found) << "another leaving changes nothing";
        // Last stands after found, so sharing the name must not change the answer yet; the change
        // applied next may move it in front.
        last->SetName("Target");
        EXPECT_EQ(world.Find("Target"), found) << "one of the name after it";
        GameObject* first = c.apply(*hidden, *holder, *last);
        EXPECT_EQ(world.Find("Target"), first);
        for (const Ref<GameObject>& object : made) {
            if (object) world.DestroyImmediate(object.Get());
        }
        env.Step();
    }
}

TEST_F(WorldTest, FoundComponentsAndTheFirstByTypeFollowEveryChangeOfTheScene) {
    using Found = FoundComponents<Plain>;
    struct Case {
        const char* change;
        // may look in between, as a reader does every frame
        std::function<void(GameObject& first, GameObject& holder, Found& found)> apply;
        int foundAfter;  // Plain components found, the search made afresh says the same
    };
    const Case cases[] = {
        {"a component added",
         [](GameObject&, GameObject& holder, Found&) { holder.AddComponent<Plain>(); }, 3},
        {"a component destroyed",
         [this](GameObject& first, GameObject&, Found&) {
             world.Destroy(first.GetComponent<Plain>());
         },
         1},
        {"its object hidden",
         [](GameObject& first, GameObject&, Found&) { first.SetActive(false); }, 1},
        {"its object's parent hidden",
         [](GameObject& first, GameObject& holder, Found&) {
             first.SetParent(&holder);
             holder.SetActive(false);
         },
         1},
        {"its object destroyed",
         [this](GameObject& first, GameObject&, Found&) { world.Destroy(&first); }, 1},
        {"its object's parent destroyed",
         [this](GameObject& first, GameObject& holder, Found& found) {
             // The list is read again between the two changes, so it is current for the new parent
             // and then has to notice that destroying holder takes the child's component along.
             first.SetParent(&holder);
             found.Refresh(world);
             world.Destroy(&holder);
         },
         1},
        {"an object made with one",
         [this](GameObject&, GameObject&, Found&) { env.Create("Made")->AddComponent<Plain>(); },
         3},
        {"hidden, looked for, shown again: found in its place",
         [this](GameObject& first, GameObject&, Found& found) {
             // The list is made while First is hidden and holds just Second's component. After
             // First is shown it must return in front of Second, since the lists are compared in
             // order.
             first.SetActive(false);
             found.Refresh(world);
             first.SetActive(true);
         },
         2},
        {"one leaving, then one added where another left",
         [this](GameObject& first, GameObject& holder, Found& found) {
             // The number of components goes from 2 to 1 and back to 2, so a count alone could not
             // reveal the change. The list is refreshed at 1, before the new component is added.
             world.Destroy(first.GetComponent<Plain>());
             env.Step();
             found.Refresh(world);
             holder.AddComponent<Plain>();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        GameObject* holder = env.Create("Holder");
        GameObject* first = env.Create("First");
        first->AddComponent<Plain>();
        env.Create("Second")->AddComponent<Plain>();
        env.Step();
        Found found;
        ASSERT_EQ(found.In(world).size(), 2u);
        // the first by type is kept as well: it must follow the change the same way
        ASSERT_EQ(world.FindObjectOfType<Plain>(), first->GetComponent<Plain>());
        c.apply(*first, *holder, found);
        // The first pass compares in the frame of the change, before destroyed things have left;
        // the second compares after a step has removed them.
        for (const char* when : {"in the frame", "after it"}) {  // as a fresh search finds
            SCOPED_TRACE(when);
            std::vector<Plain*> searched;
            world.FindObjectsOfType(searched);
            // Compares pointers and order with a search made now, whatever the remembered list
            // holds.
            EXPECT_EQ(found.In(world), searched);
            EXPECT_EQ(world.FindObjectOfType<Plain>(), searched.empty() ? nullptr : searched[0]);
            EXPECT_EQ(found.FirstIn(world), world.FindObjectOfType<Plain>());
            env.Step();
        }
        // a component destroyed goes at the frame's end
        EXPECT_EQ(static_cast<int>(found.In(world).size()), c.foundAfter);
        // A copy of the roots, because destroying an object takes it out of the world's own list
        // while this loop is walking.
        std::vector<GameObject*> everything = world.roots();
        for (GameObject* object : everything)
            world.DestroyImmediate(object);
        env.Step();
        EXPECT_TRUE(found.In(world).empty());
    }
}

// Answers kept while the scene stands: a component of one object, and a search of the
// caller's own (here the first Plain on the object named "First"). Each must say what a fresh
// lookup says after any change of the scene.
TEST_F(WorldTest, KeptAnswersFollowEveryChangeOfTheScene) {
    // An empty type that serves as a key: its typeid tells this search's remembered answer apart
    // from others for the same component type.
    struct FirstsPlain {};
    // Looks everything up anew when called. It supplies the remembered answer and also serves as
    // the yardstick for it.
    const auto search = [this] {
        GameObject* first = world.Find("First");
        return first ? first->GetComponent<Plain>() : nullptr;
    };
    const auto kept = [&] {
        return world.KeptWhileSceneStands<Plain>(typeid(FirstsPlain), search);
    };
    struct Case {
        const char* change;
        // `other` starts with no Plain
        std::function<void(GameObject& first, GameObject& other)> apply;
    };
    const Case cases[] = {
        {"its component destroyed",
         [this](GameObject& first, GameObject&) { world.Destroy(first.GetComponent<Plain>()); }},
        {"a component added where there was none",
         [](GameObject&, GameObject& other) { other.AddComponent<Plain>(); }},
        {"the object hidden", [](GameObject& first, GameObject&) { first.SetActive(false); }},
        {"the object renamed", [](GameObject& first, GameObject&) { first.SetName("Renamed"); }},
        {"another object given the name",
         [](GameObject& first, GameObject& other) {
             // First gives up the name before other takes it, so there is never a choice between
             // two. Other has no Plain, so the answer becomes none.
             first.SetName("Renamed");
             other.SetName("First");
         }},
        {"the object destroyed", [this](GameObject& first, GameObject&) { world.Destroy(&first); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        GameObject* first = env.Create("First");
        first->AddComponent<Plain>();
        GameObject* other = env.Create("Other");
        // Two of the changes concern an object or component that goes away; the reference tells
        // below whether first may still be used.
        const Ref<GameObject> firstRef(first);
        env.Step();
        KeptComponent<Plain> ofFirst, ofOther;
        ASSERT_EQ(ofFirst.On(*first), first->GetComponent<Plain>());
        // Finding nothing is also an answer that may be remembered, and it must be given up when a
        // component is added to other.
        ASSERT_EQ(ofOther.On(*other), nullptr);
        ASSERT_EQ(kept(), first->GetComponent<Plain>());
        c.apply(*first, *other);
        for (const char* when : {"in the frame", "after it"}) {
            SCOPED_TRACE(when);
            EXPECT_EQ(kept(), search());
            EXPECT_EQ(ofOther.On(*other), other->GetComponent<Plain>());
            if (GameObject* still = firstRef.Get()) {
                EXPECT_EQ(ofFirst.On(*still), still->GetComponent<Plain>());
            }
            env.Step();
        }
        std::vector<GameObject*> everything = world.roots();
        for (GameObject* object : everything)
            world.DestroyImmediate(object);
        env.Step();
        // The world lives on through the cases, so the answer remembered under this key must
        // become none here before the next case makes a new First.
        EXPECT_EQ(kept(), nullptr);
    }
}

// What a list of references reads, kept while the scene stands: it must say what fresh reads
// say after a target goes, or when the list itself changes while the scene does not.
TEST_F(WorldTest, KeptTargetsReadWhatTheListReadsAfterEveryChange) {
    struct Case {
        const char* change;
        std::function<void(std::vector<Ref<Plain>>& list, GameObject& spare)> apply;
    };
    const Case cases[] = {
        {"a target destroyed",
         [this](std::vector<Ref<Plain>>& list, GameObject&) { world.Destroy(list[0].Get()); }},
        {"a target's object destroyed at once",
         [this](std::vector<Ref<Plain>>& list, GameObject&) {
             // The reference stays in the list and reads null from now on, so the list keeps its
             // length of 2 with a gap at index 1.
             world.DestroyImmediate(&list[1]->gameObject());
         }},
        {"a reference swapped for one made before",
         [](std::vector<Ref<Plain>>& list, GameObject& spare) {
             // Spare and its component existed before the targets were first read, so the scene
             // does not change here; the difference lies in the list alone.
             list[0] = spare.GetComponent<Plain>();
         }},
        {"a reference cleared", [](std::vector<Ref<Plain>>& list, GameObject&) { list[1] = {}; }},
        {"the list grown", [](std::vector<Ref<Plain>>& list,
                              GameObject& spare) { list.push_back(spare.GetComponent<Plain>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        GameObject* spare = env.Create("Spare");
        spare->AddComponent<Plain>();
        std::vector<Ref<Plain>> list{env.Create("A")->AddComponent<Plain>(),
                                     env.Create("B")->AddComponent<Plain>()};
        env.Step();
        KeptTargets<Plain> kept;
        // Reads each reference directly. A target that is gone gives null in its place, so the
        // comparison covers positions as well as pointers.
        const auto fresh = [&] {
            std::vector<Plain*> read;
            for (const Ref<Plain>& ref : list)
                read.push_back(ref.Get());
            return read;
        };
        ASSERT_EQ(kept.Of(world, list), fresh());
        c.apply(list, *spare);
        for (const char* when : {"in the frame", "after it"}) {
            SCOPED_TRACE(when);
            EXPECT_EQ(kept.Of(world, list), fresh());
            env.Step();
        }
        std::vector<GameObject*> everything = world.roots();
        for (GameObject* object : everything)
            world.DestroyImmediate(object);
        env.Step();
    }
}

TEST_F(WorldTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* target = env.Create("X");
    Ref<Recorder> recorder = target->AddComponent<Recorder>();
    GameObject* child = env.Create("Y", target);
    Ref<Recorder> childRecorder = child->AddComponent<Recorder>();
    Ref<GameObject> targetRef = target;
    Ref<GameObject> childRef = child;
    // Created last, so X and Y have had their Update when Killer asks for the destruction; the
    // journals below show that they still get LateUpdate in that frame.
    env.Create("Killer")->AddComponent<Killer>()->target = target;
    env.Step();

    EXPECT_THAT(Journal(), testing::Contains("Killer.sees alive"));
    EXPECT_THAT(JournalOf("X"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate",
                                            "OnDisable", "OnDestroy"));
    EXPECT_THAT(JournalOf("Y"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate",
                                            "OnDisable", "OnDestroy"));
    // Destroying the object takes its child and the components of both along, so the four
    // references turn to none together.
    EXPECT_TRUE(targetRef.IsNone());
    EXPECT_TRUE(childRef.IsNone());
    EXPECT_TRUE(recorder.IsNone());
    EXPECT_TRUE(childRecorder.IsNone());
    EXPECT_EQ(world.Find("X"), nullptr);

    Journal().clear();
    env.Step();
    // X and Y write nothing more. Killer runs on with a target that is none, so its Destroy call
    // with null has no effect.
    EXPECT_THAT(Journal(), ElementsAre("Killer.sees none"));
}

TEST_F(WorldTest, DestroyingOneComponentLeavesItsObject) {
    GameObject* object = env.Create("A");
    Ref<Recorder> first = object->AddComponent<Recorder>();
    Ref<Killer> second = object->AddComponent<Killer>();
    world.Destroy(first.Get());
    // Until the step ends the frame, the component is still there and its reference still holds.
    EXPECT_FALSE(first.IsNone());
    env.Step();
    EXPECT_TRUE(first.IsNone());
    EXPECT_FALSE(second.IsNone());
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(world.Find("A"), object);
}

TEST_F(WorldTest, DuplicateSingletonDestroyingItselfInAwakeNeverRuns) {
    Ref<Singleton> first = env.Create("First")->AddComponent<Singleton>();
    Ref<GameObject> duplicate = env.Create("Second");
    // The component removes its own object in Awake, inside this call, so the result is taken into
    // a reference that can be asked whether anything is left.
    Ref<Singleton> second = duplicate->AddComponent<Singleton>();
    EXPECT_TRUE(duplicate.IsNone()) << "DestroyImmediate takes effect at once";
    EXPECT_TRUE(second.IsNone());
    env.Step(2);
    EXPECT_EQ(Singleton::instance, first.Get());
    // No OnEnable came after Awake, so there is no OnDisable either. OnDestroy does come, because
    // Awake has run.
    EXPECT_THAT(JournalOf("Second"), ElementsAre("Awake", "OnDestroy"));
    EXPECT_THAT(JournalOf("First"), ElementsAre("Awake", "OnEnable", "Start", "Update",
                                                "LateUpdate", "Update", "LateUpdate"));
}

TEST_F(WorldTest, DuplicateSingletonInAReloadedSceneLeavesTheKeptOneAndTheRest) {
    env.AddScene("Level", R"({"objects": [
        {"name": "Manager", "components": [{"type": "Singleton"}]},
        {"name": "Player", "components": [{"type": "Recorder"}]}]})");
    env.Load("Level");
    Ref<Singleton> kept = Singleton::instance;
    ASSERT_FALSE(kept.IsNone());
    env.Step();
    Journal().clear();

    // The kept Manager from the first load meets the new one here. Player was not kept, so the old
    // one goes and a new one wakes.
    env.Load("Level");
    EXPECT_EQ(Singleton::instance, kept.Get());
    int managers = 0;
    // Counted among the roots, where the kept object and the duplicate would both be listed if the
    // second had stayed.
    for (GameObject* root : world.roots())
        managers += root->name() == "Manager";
    EXPECT_EQ(managers, 1);
    EXPECT_THAT(JournalOf("Manager"), ElementsAre("Awake", "OnDestroy")) << "only the duplicate";
    // Two objects share this journal name: the first pair of entries is the old Player leaving,
    // the second pair is the new one waking. No step has run, so there is no Start.
    EXPECT_THAT(JournalOf("Player"), ElementsAre("OnDisable", "OnDestroy", "Awake", "OnEnable"));
}

// A child destroyed in its Awake leaves its parent's child list while the list is being
// walked; the sibling that slides into its place must not be skipped.
TEST_F(WorldTest, SiblingOfAChildDestroyedInAwakeStillWakes) {
    env.AddScene("Level", R"({"objects": [
        {"name": "Manager", "components": [{"type": "Singleton"}]},
        {"name": "Level", "children": [
            {"name": "Guard", "components": [{"type": "Singleton"}]},
            {"name": "Enemy", "components": [{"type": "Recorder"}]}]}]})");
    // Manager stands first in the scene and becomes the instance, which makes Guard the duplicate
    // that removes itself. Enemy then slides from index 1 to index 0 of Level's children.
    env.Load("Level");
    EXPECT_THAT(JournalOf("Guard"), ElementsAre("Awake", "OnDestroy"));
    EXPECT_THAT(JournalOf("Enemy"), ElementsAre("Awake", "OnEnable"));
    GameObject* enemy = world.FindByPath("Level/Enemy");
    ASSERT_NE(enemy, nullptr);
    // Waking is not enough: the sibling must also count as active, or it would be left out of the
    // frames that follow.
    EXPECT_TRUE(enemy->activeInHierarchy());
}

// Missing scene content is told once per component and per thing, naming the type and path:
// a check that runs every frame must not flood the log, and two objects at fault are both told.
TEST_F(WorldTest, MissingSceneContentIsReportedOncePerComponentAndThing) {
    GameObject* level = env.Create("Level");
    auto* first = env.Create("Guard", level)->AddComponent<Probe>();
    auto* second = env.Create("Enemy", level)->AddComponent<Probe>();
    // The calls are repeated three times in place of frames, without stepping the world; the later
    // rounds must add nothing to the log.
    for (int frame = 0; frame < 3; ++frame) {
        first->ReportMissing("target");
        // Each pair names a thing and says whether it is present. Panel is there and stays
        // unreported, target was told by the line above, so this call adds just healthText.
        first->ReportMissing({{"target", false}, {"healthText", false}, {"panel", true}});
        second->ReportMissing("target");
    }
    EXPECT_THAT(env.Errors(), ElementsAre("Probe on 'Level/Guard': target is missing",
                                          "Probe on 'Level/Guard': healthText is missing",
                                          "Probe on 'Level/Enemy': target is missing"));
}

}  // namespace
}  // namespace fps
