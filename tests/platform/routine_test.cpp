/*
 * Checks how coroutine routines owned by components wait, wake, stop and end. Small coroutines
 * write notes stamped with the current frame number into a shared journal, and the tests step the
 * world frame by frame and compare the journal with the expected lines, so both the moment and the
 * order of each event are covered. StartRoutine runs a routine at once up to its first wait; later
 * steps resume it when its wait is over. With frames of 0.25 s, a wait of 1 s begun at frame 0
 * shows up as a note at frame 4.
 */
#include "platform/core/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace fps {
namespace {

using test::Journal;
using test::Journaled;
using test::Note;
using test::TestWorld;
using ::testing::ElementsAre;

// The frame count serves as the time stamp in notes, which keeps the expected journal lines free
// of fractions.
std::string FrameOf(const Component* self) {
    return std::to_string(self->world().time().frameCount);
}

// Notes when the routine's locals are destroyed, which is how a stopped routine ends.
struct EndNote {
    std::string name;
    // Runs when the coroutine's frame is destroyed, so it marks a normal finish as well as a stop.
    // On a normal finish it comes after the routine's last note.
    ~EndNote() { Note(name + " ended"); }
};

// The component that owns the routines under test. It can begin one from Start, and it offers Fire
// as an operation that can be called by name.
class Runner : public Component {
public:
    void Start() override {
        if (onStart) StartRoutine(onStart(this));
    }
    void Fire() { Note("Fire at " + FrameOf(this)); }
    static void Describe(Builder<Runner>& type) { type.Operation("Fire", &Runner::Fire); }

    // Left empty by most tests, which call StartRoutine themselves; Start then does nothing.
    std::function<Routine(Runner*)> onStart;
    // Filled in by ParentById, so that a test can stop the child while the parent waits for it.
    RoutineId child;
};

// Notes a tick when started and again in each later frame, and has no end of its own: it goes on
// until it or its owner is stopped. The name is taken by value, so the coroutine keeps its own
// copy; a reference to the caller's temporary would dangle after the first wait.
Routine Ticker(Component* self, std::string name) {
    EndNote end{name};
    for (;;) {
        Note(name + " tick " + FrameOf(self));
        co_await WaitFrame{};
    }
}

Routine NoteAfterGameSeconds(Runner* self, double seconds, std::string name) {
    co_await WaitSeconds{seconds};
    Note(name + " at " + FrameOf(self));
}

Routine NoteAfterRealSeconds(Runner* self, double seconds, std::string name) {
    co_await WaitRealSeconds{seconds};
    Note(name + " at " + FrameOf(self));
}

Routine Child(Runner* self, double seconds) {
    EndNote end{"child"};
    co_await WaitSeconds{seconds};
    Note("child done at " + FrameOf(self));
}

// Starts the child as a routine in its own right, with an id, and waits on that id. The child can
// therefore be stopped without stopping the parent.
Routine ParentById(Runner* self, double childSeconds) {
    self->child = self->StartRoutine(Child(self, childSeconds));
    co_await WaitRoutine{self->child};
    Note("parent at " + FrameOf(self));
}

// Awaits the child directly, inside the parent's own routine, so there is no separate id for it.
Routine ParentNested(Runner* self, double childSeconds) {
    co_await Child(self, childSeconds);
    Note("parent at " + FrameOf(self));
}

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() { env.types.Register<Runner>("Runner"); }

    Runner* AddRunner(std::string name = "R") {
        return env.Create(std::move(name))->AddComponent<Runner>();
    }

    TestWorld env;
    // Refers into env, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    World& world = env.world();
};

// At time scale s a frame adds 0.25 * s seconds of game time, so a 1 s wait takes 4 / s frames: 4
// at normal speed, 8 at half and 2 at double.
struct ScaleCase {
    float timeScale;
    const char* gameWaitEnds;  // journal line of the 1 s game-time wait
    const char* name;
};
// GoogleTest finds this by overload and prints the case's name in place of its raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

class WaitScaleTest : public RoutineTest, public ::testing::WithParamInterface<ScaleCase> {};

// Frames are 0.25 s of real time; a wait of 1 s started at frame 0 ends at the first frame
// whose clock has reached 1 s.
TEST_P(WaitScaleTest, GameWaitsCountScaledTimeAndRealWaitsDoNot) {
    world.time().timeScale = GetParam().timeScale;
    Runner* runner = AddRunner();
    runner->StartRoutine(NoteAfterGameSeconds(runner, 1.0, "game"));
    runner->StartRoutine(NoteAfterRealSeconds(runner, 1.0, "real"));
    // Runs past the latest expected wake, frame 8, so a wait that woke twice would add a third
    // line to the journal.
    env.Step(12);
    EXPECT_TRUE(Journaled(GetParam().gameWaitEnds)) << testing::PrintToString(Journal());
    EXPECT_TRUE(Journaled("real at 4")) << testing::PrintToString(Journal());
    EXPECT_EQ(Journal().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Scales, WaitScaleTest,
                         ::testing::Values(ScaleCase{1.0f, "game at 4", "Normal"},
                                           ScaleCase{0.5f, "game at 8", "Half"},
                                           ScaleCase{2.0f, "game at 2", "Double"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, GameWaitsStandStillAtTimeScaleZeroWhileFramesGoOn) {
    Runner* runner = AddRunner();
    runner->StartRoutine(NoteAfterGameSeconds(runner, 1.0, "game"));
    env.Step(2);
    // By now 0.5 s of the wait has passed. The hundred frames that follow add no game time, so at
    // scale 1 the rest takes two more frames: 102 + 2 = 104.
    world.time().timeScale = 0;
    Runner* frames = AddRunner("F");
    RoutineId ticker = frames->StartRoutine(Ticker(frames, "frames"));
    env.Step(100);
    EXPECT_FALSE(Journaled("game at 102"));
    EXPECT_TRUE(Journaled("frames tick 102")) << "frame waits go on at time scale 0";
    // Stopped so that its ticks cannot come after the game note, which is read as the journal's
    // last entry.
    frames->StopRoutine(ticker);

    world.time().timeScale = 1;
    env.Step(2);
    EXPECT_EQ(Journal().back(), "game at 104") << "the half second left is waited, no more";
}

// Lengths up to 25 s: the longer ones outlast a turn of the timing wheel and must be passed over
// until their own frame.
TEST_F(RoutineTest, ManyDistinctWaitLengthsEachEndOnTheirFrame) {
    constexpr int kLengths = 100;
    Runner* runner = AddRunner();
    // The longest wait starts first, so the order of starting is the reverse of the order of
    // waking. Multiples of 0.25 are exact in binary, and wait k therefore ends on frame k without
    // rounding.
    for (int k = kLengths; k >= 1; --k) {
        runner->StartRoutine(NoteAfterGameSeconds(runner, 0.25 * k, "wait " + std::to_string(k)));
    }
    for (int frame = 1; frame <= kLengths; ++frame) {
        // Emptied before each step, so the check below sees this frame's wakes alone: exactly one,
        // and the right one.
        Journal().clear();
        env.Step();
        ASSERT_THAT(Journal(),
                    ElementsAre("wait " + std::to_string(frame) + " at " + std::to_string(frame)));
    }
}

TEST_F(RoutineTest, EqualWakeTimesResumeInTheOrderTheWaitsBegan) {
    Runner* runner = AddRunner();
    // free a few slots first, so the order of slots is not the order of starts
    std::vector<RoutineId> spare;
    for (int i = 0; i < 4; ++i)
        spare.push_back(runner->StartRoutine(Ticker(runner, "spare")));
    for (RoutineId id : spare)
        runner->StopRoutine(id);
    // The spare tickers have already noted their first tick and their end.
    Journal().clear();
    for (const char* name : {"a", "b", "c"})
        runner->StartRoutine(NoteAfterGameSeconds(runner, 1.0, name));
    env.Step(2);
    // shorter waits begun later that end at the same time go after them, in their own order
    for (const char* name : {"d", "e"})
        runner->StartRoutine(NoteAfterGameSeconds(runner, 0.5, name));
    // Begun at 0.5 s and due at 0.75 s, it wakes in frame 3. The others are all due at 1 s, a to c
    // from 0 + 1 and d and e from 0.5 + 0.5, so in frame 4 only the order of starting separates
    // them.
    runner->StartRoutine(NoteAfterGameSeconds(runner, 0.25, "f"));
    env.Step(2);
    EXPECT_THAT(Journal(), ElementsAre("f at 3", "a at 4", "b at 4", "c at 4", "d at 4", "e at 4"));
}

TEST_F(RoutineTest, StoppedWaitNeverResumesTheRoutineThatTakesItsSlot) {
    Runner* runner = AddRunner();
    RoutineId stopped = runner->StartRoutine(NoteAfterGameSeconds(runner, 1.0, "stopped"));
    env.Step();
    runner->StopRoutine(stopped);
    RoutineId successor = runner->StartRoutine(NoteAfterGameSeconds(runner, 2.0, "successor"));
    // The test has a meaning only if the slot is reused. The stopped wait was due at frame 4 and
    // must not wake the new routine, which began at frame 1 and is due eight frames later, at
    // frame 9.
    ASSERT_EQ(successor.slot, stopped.slot);
    env.Step(12);
    EXPECT_THAT(Journal(), ElementsAre("successor at 9"));
}

TEST_F(RoutineTest, AFrameLongerThanTheWheelWakesEveryDueWaitInWakeOrder) {
    Runner* runner = AddRunner();
    // Started out of order, so that waking them in starting order would fail the test.
    for (double seconds : {3.0, 1.0, 30.0, 2.0, 20.0})
        runner->StartRoutine(NoteAfterGameSeconds(runner, seconds, std::to_string(int(seconds))));
    world.time().timeScale = 100;  // 25 s a frame
    // This frame reaches 25 s, beyond four of the five waits; the one of 30 s is left for the next
    // frame, at 50 s.
    env.Step();
    EXPECT_THAT(Journal(), ElementsAre("1 at 1", "2 at 1", "3 at 1", "20 at 1"));
    env.Step();
    EXPECT_EQ(Journal().back(), "30 at 2");
}

enum class NextFrameWait { Frame, ZeroSeconds, NegativeSeconds };

// Notes the frame before each wait, so a wait that ended within the same frame would show the same
// number twice. Zero and negative seconds are expected to act like WaitFrame.
Routine NoteThreeFrames(Runner* self, NextFrameWait kind) {
    for (int i = 0; i < 3; ++i) {
        Note("at " + FrameOf(self));
        switch (kind) {
            case NextFrameWait::Frame:
                co_await WaitFrame{};
                break;
            case NextFrameWait::ZeroSeconds:
                co_await WaitSeconds{0};
                break;
            case NextFrameWait::NegativeSeconds:
                co_await WaitSeconds{-1};
                break;
        }
    }
}

class NextFrameTest : public RoutineTest, public ::testing::WithParamInterface<NextFrameWait> {};

// Started in Start, before the frame's routine stage: the wait must still last a whole frame.
TEST_P(NextFrameTest, WaitLastsUntilTheNextFrame) {
    NextFrameWait kind = GetParam();
    // The lambda copies kind, as it is called later, when Start runs in the first step. That makes
    // frame 1 the first one noted.
    AddRunner()->onStart = [kind](Runner* self) { return NoteThreeFrames(self, kind); };
    env.Step(5);
    EXPECT_THAT(Journal(), ElementsAre("at 1", "at 2", "at 3"));
}

std::string NextFrameWaitName(const ::testing::TestParamInfo<NextFrameWait>& info) {
    switch (info.param) {
        case NextFrameWait::Frame:
            return "Frame";
        case NextFrameWait::ZeroSeconds:
            return "ZeroSeconds";
        case NextFrameWait::NegativeSeconds:
            return "NegativeSeconds";
    }
    return "Unknown";
}
INSTANTIATE_TEST_SUITE_P(Kinds, NextFrameTest,
                         ::testing::Values(NextFrameWait::Frame, NextFrameWait::ZeroSeconds,
                                           NextFrameWait::NegativeSeconds),
                         NextFrameWaitName);

using Parent = Routine (*)(Runner*, double);
class WaitForRoutineTest : public RoutineTest, public ::testing::WithParamInterface<Parent> {};

TEST_P(WaitForRoutineTest, ParentGoesOnInTheFrameTheChildEnds) {
    Runner* runner = AddRunner();
    RoutineId parent = runner->StartRoutine(GetParam()(runner, 0.5));
    env.Step(4);
    // The child's locals are gone before the parent goes on, yet both happen in frame 2: waiting
    // for a child costs no extra frame in either form.
    EXPECT_THAT(Journal(), ElementsAre("child done at 2", "child ended", "parent at 2"));
    EXPECT_FALSE(runner->IsRoutineRunning(parent));
}

INSTANTIATE_TEST_SUITE_P(Forms, WaitForRoutineTest, ::testing::Values(&ParentById, &ParentNested),
                         [](const auto& info) {
                             // Follows the order of the values above, ParentById first; keep the
                             // two in step.
                             return std::string(info.index == 0 ? "ById" : "Nested");
                         });

TEST_F(RoutineTest, WaiterOfAStoppedRoutineGoesOn) {
    Runner* runner = AddRunner();
    runner->StartRoutine(ParentById(runner, 100.0));
    env.Step();
    // Stopping the child destroys its locals at once, while the parent resumes only in the next
    // step. The child does not reach its \"done\" note.
    runner->StopRoutine(runner->child);
    EXPECT_THAT(Journal(), ElementsAre("child ended"));
    env.Step();
    EXPECT_THAT(Journal(), ElementsAre("child ended", "parent at 2"));
}

// Waits on a routine that has ended and on an empty id. Neither has anything left to wait for, so
// both waits pass straight through and the note appears without another step.
Routine WaitForFinished(Runner* self, RoutineId finished) {
    co_await WaitRoutine{finished};
    co_await WaitRoutine{RoutineId{}};
    Note("went on at " + FrameOf(self));
}

TEST_F(RoutineTest, WaitingForAFinishedRoutineGoesOnAtOnce) {
    Runner* runner = AddRunner();
    RoutineId finished = runner->StartRoutine(NoteAfterGameSeconds(runner, 0.25, "short"));
    env.Step();
    ASSERT_FALSE(runner->IsRoutineRunning(finished));
    runner->StartRoutine(WaitForFinished(runner, finished));
    EXPECT_THAT(Journal(), ElementsAre("short at 1", "went on at 1"));
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
    Runner* runner = AddRunner();
    RoutineId a = runner->StartRoutine(Ticker(runner, "a"));
    RoutineId b = runner->StartRoutine(Ticker(runner, "b"));
    env.Step();
    runner->StopRoutine(a);
    EXPECT_EQ(Journal().back(), "a ended") << "a stopped routine's locals go at once";
    env.Step();
    EXPECT_FALSE(runner->IsRoutineRunning(a));
    EXPECT_TRUE(runner->IsRoutineRunning(b));
    EXPECT_FALSE(Journaled("a tick 2"));
    EXPECT_TRUE(Journaled("b tick 2"));
}

// One way for a component's routines to end, with the last frame in which they still tick. The
// routines start at frame 0 and are ended during frame 1.
struct OwnerEndCase {
    const char* name;
    std::function<void(World&, Runner&)> end;
    std::function<void(World&, Runner&)> revive;  // empty when there is no coming back
    int lastTick;                                 // a destroy waits for the end of the frame
};
void PrintTo(const OwnerEndCase& c, std::ostream* out) {
    *out << c.name;
}

class OwnerEndTest : public RoutineTest, public ::testing::WithParamInterface<OwnerEndCase> {};

TEST_P(OwnerEndTest, EndsEveryRoutineOfTheComponentForGood) {
    Runner* runner = AddRunner();
    Runner* bystander = AddRunner("Other");
    runner->StartRoutine(Ticker(runner, "a"));
    runner->StartRoutine(Ticker(runner, "b"));
    bystander->StartRoutine(Ticker(bystander, "other"));
    env.Step();
    GetParam().end(world, *runner);
    env.Step(2);
    // Runs at frame 3 and only for cases where the component still exists; after a destroy there
    // is no function here, so the dead runner is not touched.
    if (GetParam().revive) GetParam().revive(world, *runner);
    env.Step(2);

    for (const char* name : {"a", "b"}) {
        // For lastTick 1 there must be a tick in frame 1 and none in frame 2. A plain Destroy
        // leaves the object alive through frame 2, hence its value of 2.
        std::string last = std::string(name) + " tick " + std::to_string(GetParam().lastTick);
        std::string next = std::string(name) + " tick " + std::to_string(GetParam().lastTick + 1);
        EXPECT_TRUE(Journaled(last)) << last;
        EXPECT_FALSE(Journaled(next)) << next;
        EXPECT_TRUE(Journaled(std::string(name) + " ended"));
    }
    // The other component's routine reaches frame 5, 1 + 2 + 2 steps, so ending one owner's
    // routines leaves those of another alone.
    EXPECT_TRUE(Journaled("other tick 5"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OwnerEndTest,
    ::testing::Values(
        OwnerEndCase{"StopAll", [](World&, Runner& r) { r.StopAllRoutines(); }, nullptr, 1},
        OwnerEndCase{"Disable", [](World&, Runner& r) { r.SetEnabled(false); },
                     [](World&, Runner& r) { r.SetEnabled(true); }, 1},
        OwnerEndCase{"Deactivate", [](World&, Runner& r) { r.gameObject().SetActive(false); },
                     [](World&, Runner& r) { r.gameObject().SetActive(true); }, 1},
        OwnerEndCase{"Destroy", [](World& w, Runner& r) { w.Destroy(&r.gameObject()); }, nullptr,
                     2},
        OwnerEndCase{"DestroyImmediate",
                     [](World& w, Runner& r) { w.DestroyImmediate(&r.gameObject()); }, nullptr, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes a pointer to the id because the id is not known until StartRoutine has returned, after the
// coroutine was created.
Routine StopsItself(Runner* self, RoutineId* id) {
    EndNote end{"self"};
    // Gives the caller time to store the id; before this wait, *id would still be empty.
    co_await WaitFrame{};
    // A running coroutine cannot be destroyed under its own feet, so the stop takes effect at the
    // next co_await. The note in between is still written, the one after it is not.
    self->StopRoutine(*id);
    Note("runs on until it gives control back");
    co_await WaitFrame{};
    Note("never");
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    Runner* runner = AddRunner();
    RoutineId id;
    id = runner->StartRoutine(StopsItself(runner, &id));
    env.Step(3);
    EXPECT_THAT(Journal(), ElementsAre("runs on until it gives control back", "self ended"));
    EXPECT_FALSE(runner->IsRoutineRunning(id));
}

TEST_F(RoutineTest, InactiveComponentCannotStartARoutine) {
    Runner* runner = AddRunner();
    runner->SetEnabled(false);
    // Calling Ticker only creates the routine; its body waits for StartRoutine. Had it begun, its
    // EndNote would have left a line in the journal.
    EXPECT_FALSE(runner->StartRoutine(Ticker(runner, "t")));
    EXPECT_EQ(env.Errors().size(), 1u);
    EXPECT_THAT(Journal(), ::testing::IsEmpty()) << "the refused routine never runs";
}

class WakeStarter : public Component {
public:
    void Awake() override { StartRoutine(Ticker(this, "awake")); }
};

// BUG (engine core): Component::StartRoutine refuses unless live_, and live_ is only set by
// EnableComponent after Awake returns, so a routine started in Awake of an enabled component on
// an active object is refused with an error. The engine the game logic targets runs it, and
// starting a coroutine in Awake is common in logic written for that engine.
TEST_F(RoutineTest, RoutineStartedInAwakeRuns) {
    env.types.Register<WakeStarter>("WakeStarter");
    env.Create("W")->AddComponent<WakeStarter>();
    env.Step(2);
    EXPECT_THAT(env.Errors(), ::testing::IsEmpty());
    EXPECT_THAT(Journal(), ElementsAre("awake tick 0", "awake tick 1", "awake tick 2"));
}

TEST_F(RoutineTest, CallLaterCallsTheOperationByNameAfterGameTime) {
    Runner* runner = AddRunner("A");
    Runner* cancelled = AddRunner("B");
    runner->CallLater("Fire", 1.0f);
    cancelled->CallLater("Fire", 1.0f);
    env.Step(2);
    // Disabling drops the pending call, and enabling again does not bring it back. The steps run
    // on to frame 8, so the single Fire at frame 4 also shows that the call is not repeated.
    cancelled->SetEnabled(false);
    cancelled->SetEnabled(true);
    env.Step(6);
    EXPECT_THAT(Journal(), ElementsAre("Fire at 4"));

    // The name is looked up at the time of the call, so an unknown operation is reported at once,
    // without a step and even with no delay.
    runner->CallLater("Nope", 0.0f);
    ASSERT_EQ(env.Errors().size(), 1u);
    EXPECT_THAT(env.Errors()[0], ::testing::HasSubstr("Nope"));
}

}  // namespace
}  // namespace fps
