// The player's orders: CommandNPC's gate, posts and replies, the joke counter, the registry's
// move order, the use action, move triggers and the debug drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/input/touch_input.h"
#include "platform/kit/input_mapper.h"
#include "platform/kit/move_trigger.h"
#include "platform/kit/use_action.h"
#include "support/ai_scene.h"

namespace fps {
namespace {

using test::AiScene;

// The number is the clip's length in seconds. Jokes last 3 s against 1 s for the replies, and the
// tests of JokePlaying count on that.
const AudioClip kStay1{"Stay1", 1}, kStay2{"Stay2", 1}, kFollow1{"Follow1", 1},
    kFollow2{"Follow2", 1}, kMove1{"Move1", 1}, kMove2{"Move2", 1}, kJoke1{"Joke1", 3},
    kJoke2{"Joke2", 3};

/// A friend of the player's side that takes commands, with every reply and joke line, standing
/// still at its post (no routines, so only the orders move its fields).
AI& AddFriend(AiScene& scene, const std::string& name, Vec3 position,
              const std::function<void(AI&)>& configure = {}) {
    AI& ai = scene.AddNpc(name, position, 0, [&](AI& npc) {
        npc.factionNum = 1;
        npc.orders.followOnUse = true;
        npc.voice.stayFx1 = kStay1;
        npc.voice.stayFx2 = kStay2;
        npc.voice.followFx1 = kFollow1;
        npc.voice.followFx2 = kFollow2;
        npc.voice.moveToFx1 = kMove1;
        npc.voice.moveToFx2 = kMove2;
        npc.voice.jokeFx = kJoke1;
        npc.voice.jokeFx2 = kJoke2;
        // Runs last, so a test can replace any of the values set above, such as the faction or a
        // reply clip.
        if (configure) configure(npc);
    });
    return ai;
}

/// The sound output of a scene, recorded: the voice lines (one-shots of clips other than
/// footsteps) in the order they played, as "OBJECT CLIP".
class Voices {
public:
    // Recording is on before the world gets the backend, so no sound played through it is missed.
    explicit Voices(AiScene& scene) : scene_(scene) {
        backend_.SetRecording(true);
        scene.env.world().SetAudioBackend(&backend_);
    }
    // The world holds a plain pointer to the member backend, so it is detached before that member
    // goes. Declare a Voices after its scene: it is then destroyed first, while the world still
    // exists.
    ~Voices() { scene_.env.world().SetAudioBackend(nullptr); }

    // Joins source and clip with a space. The move order test cuts at the first space to get the
    // object's name back, so names used there hold no spaces.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const AudioEvent& event : backend_.Events()) {
            if (event.kind == AudioEvent::Kind::PlayOneShot)
                lines.push_back(event.source + " " + event.clip);
        }
        return lines;
    }
    void Clear() { backend_.Clear(); }

private:
    AiScene& scene_;
    SilentAudioBackend backend_;
};

// Presses twice with a chosen gap and checks after each press. A press inside the half second
// leaves the order alone but still feeds the joke counter, which is why the 0.4 s case ends with a
// count of 2.
TEST(CommandNPCTest, OnlyAFriendThatFollowsOnUseIsCommandedAndOncePerHalfSecond) {
    struct Case {
        const char* name;
        int faction;
        bool followOnUse;
        double gap;  // seconds between the two presses
        bool afterFirst, afterSecond;
        int jokeCount;
    };
    const Case cases[] = {
        {"0.4 s apart: the first toggles, the second does not", 1, true, 0.4, true, true, 2},
        {"0.6 s apart: both toggle", 1, true, 0.6, true, false, 0},
        {"faction 2 ignores it, joke counter included", 2, true, 0.4, false, false, 0},
        {"faction 3 likewise", 3, true, 0.4, false, false, 0},
        {"without followOnUse likewise", 1, false, 0.4, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        AI& ai = AddFriend(scene, "Friend", {-5, 0, 5}, [&](AI& npc) {
            npc.factionNum = c.faction;
            npc.orders.followOnUse = c.followOnUse;
        });
        // With the routines stopped, only the two presses can change the fields checked below.
        ai.StopAllRoutines();
        scene.Seconds(1);
        // Taken before the press, to tell later which of the two presses was the last one obeyed.
        const float firstPress = scene.Now();
        ai.CommandNPC();
        EXPECT_EQ(ai.orders.followPlayer, c.afterFirst);
        scene.Seconds(c.gap);
        ai.CommandNPC();
        EXPECT_EQ(ai.orders.followPlayer, c.afterSecond);
        EXPECT_EQ(ai.voice.jokeCount, c.jokeCount);
        const bool obeys = c.faction == 1 && c.followOnUse;
        EXPECT_EQ(ai.AcceptsCommands(), obeys);
        // The time of the last press that toggled: the first one for a gap of 0.4 s, the second
        // for 0.6 s, and 0 for an NPC that takes no orders.
        const float commanded = !obeys ? 0 : c.gap < 0.5 ? firstPress : scene.Now();
        EXPECT_FLOAT_EQ(ai.orders.commandedTime, commanded);
    }
}

// Follows one friend through both halves of the toggle: the follow order keeps the old post on
// record, and the stay order replaces it with the place where the friend then stands.
TEST(CommandNPCTest, StayMakesTheCurrentPositionThePostAndFollowLeavesIt) {
    AiScene scene;
    AI& ai = AddFriend(scene, "Friend", {-5, 0, 5});
    scene.Seconds(1);
    const Vec3 post = ai.orders.startPosition;
    // Set by hand, so that the check after the command shows the command clearing it.
    ai.orders.orderedMove = true;
    ai.CommandNPC();  // follow
    EXPECT_TRUE(ai.orders.followPlayer);
    EXPECT_FALSE(ai.orders.orderedMove);  // a command cancels an ordered move
    EXPECT_EQ(ai.orders.startPosition, post);

    // The player goes 20 m from the friend's start, to draw it well away from the old post.
    scene.PlacePlayer({-5, 0, -15});
    scene.Seconds(6);
    const Vec3 followed = ai.transform().position();
    // Stops the test if the friend has hardly moved, since the old post and the new one could then
    // not be told apart.
    ASSERT_GT(glm::distance(followed, post), 10.0f);
    ai.CommandNPC();  // stay
    EXPECT_FALSE(ai.orders.followPlayer);
    EXPECT_EQ(ai.orders.startPosition, ai.transform().position());

    // it holds the new post while the player walks off
    scene.PlacePlayer({15, 0, -15});
    scene.Seconds(4);
    // Measured from where it was told to stay. The margin leaves room for small movements around
    // the post but not for following the player across the scene.
    EXPECT_LT(glm::distance(ai.transform().position(), followed), 2.5f);
}

// The turn is judged by the final yaw alone, after enough time for it to finish. The two blocked
// cases set their state by hand and expect the friend to keep facing +z.
TEST(CommandNPCTest, TheCommandTurnsTheFriendToThePlayerUnlessItShootsOrTurns) {
    struct Case {
        const char* name;
        bool shooting, turning;
        bool turns;
    };
    const Case cases[] = {
        {"idle: turns", false, false, true},
        {"during a shot: no turn", true, false, false},
        {"while a turn runs: no second turn", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        // faces +z; the player stands ahead on its right
        AI& ai = AddFriend(scene, "Friend", {-6, 0, -6});
        scene.Seconds(1);
        ai.StopAllRoutines();
        // A shot counts as running while attackFinished is false, hence the negation.
        ai.shot.attackFinished = !c.shooting;
        ai.turn.turning = c.turning;
        ai.CommandNPC();
        scene.Seconds(2.1);
        const float yaw = ai.transform().eulerAngles().y;
        if (c.turns) {
            // From (-6, 0, -6) towards the origin the offset is (6, 0, 6), which is a yaw of 45
            // degrees.
            EXPECT_NEAR(yaw, 45, 2);
        } else {
            // Much tighter than the margin above, since here no turn may even begin.
            EXPECT_NEAR(yaw, 0, 0.01);
        }
    }
}

TEST(CommandNPCTest, RepliesAnswerEachToggleButNotWhileAJokePlays) {
    AiScene scene;
    Voices voices(scene);
    AI& ai = AddFriend(scene, "Friend", {-5, 0, 5});
    ai.StopAllRoutines();
    scene.Seconds(1);
    ai.CommandNPC();
    // Longer than the half-second gate, so the second press toggles too and earns a reply of its
    // own.
    scene.Seconds(0.6);
    ai.CommandNPC();
    std::vector<std::string> lines = voices.Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Either of the two follow clips may be picked, so both are accepted; the same holds for the
    // stay clips below.
    EXPECT_TRUE(lines[0] == "Friend Follow1" || lines[0] == "Friend Follow2") << lines[0];
    EXPECT_TRUE(lines[1] == "Friend Stay1" || lines[1] == "Friend Stay2") << lines[1];

    voices.Clear();
    // The field holds the time the joke began, not a flag. Set one second back with a 3 s clip, it
    // leaves two seconds to run.
    ai.voice.jokePlaying = scene.Now() - 1;  // a 3 s joke started a second ago
    EXPECT_TRUE(ai.JokePlaying());
    scene.Seconds(0.6);
    // The joke is now 1.6 s in, so the order must go through without a spoken reply.
    ai.CommandNPC();
    EXPECT_TRUE(ai.orders.followPlayer);  // the toggle happens anyway
    EXPECT_TRUE(voices.Lines().empty());
    // Brings the joke to 3.6 s, past its length of 3 s, so the next toggle is answered again.
    scene.Seconds(2);  // the joke is over
    EXPECT_FALSE(ai.JokePlaying());
    ai.CommandNPC();
    EXPECT_FALSE(ai.orders.followPlayer);
    EXPECT_EQ(voices.Lines().size(), 1u);
}

// Leaves one follow clip and no stay clip. The missing second clip must not turn some of the
// follow replies into silence.
TEST(CommandNPCTest, ALoneReplyAlwaysAnswersAndNoneStaysSilent) {
    AiScene scene;
    Voices voices(scene);
    AI& ai = AddFriend(scene, "Friend", {-5, 0, 5}, [](AI& npc) {
        npc.voice.followFx2 = {};
        npc.voice.stayFx1 = {};
        npc.voice.stayFx2 = {};
    });
    ai.StopAllRoutines();
    scene.Seconds(1);
    // At 0.6 s apart each press toggles: presses 1, 3, 5 and 7 are follows, the other four are
    // stays.
    for (int press = 0; press < 8; ++press) {
        ai.CommandNPC();
        scene.Seconds(0.6);
    }
    // four follows, each with the one follow reply; four stays without a word
    EXPECT_EQ(voices.Lines(), std::vector<std::string>(4, "Friend Follow1"));
}

// The first press counts 1, and each quick press after it adds one. The joke plays on the press
// that comes after the count has reached jokeActivate, and the count returns to 0. With a
// threshold of 2, presses one and two count 1 and 2, the third plays the joke and the fourth
// counts 1. A press after a pause of half a second sets the count to 0, not to 1.
TEST(JokeTest, ABurstOfPressesCountsTowardsTheJoke) {
    struct Case {
        const char* name;
        int jokeActivate;
        bool withJoke;
        std::vector<double> gaps;  // seconds before each press after the first
        int jokeCount;             // after the last press
        int jokes;                 // joke lines played
    };
    // The first press has no gap before it, so 33 presses need 32 gaps.
    auto burst = [](int presses, double gap) { return std::vector<double>(presses - 1, gap); };
    const Case cases[] = {
        {"33 presses of a burst: no joke yet", 33, true, burst(33, 0.1), 33, 0},
        {"the 34th press plays it", 33, true, burst(34, 0.1), 0, 1},
        {"a smaller threshold: the press after it", 2, true, burst(3, 0.2), 0, 1},
        {"and counting starts again", 2, true, burst(4, 0.2), 1, 1},
        {"without jokeFx nothing counts", 2, false, burst(6, 0.1), 0, 0},
        {"a pause of 0.5 s only resets", 33, true, {0.1, 0.1, 0.5}, 0, 0},
        {"the press after it counts 1", 33, true, {0.1, 0.1, 0.5, 0.1}, 1, 0},
        {"presses 0.5 s apart never count", 2, true, burst(6, 0.5), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        Voices voices(scene);
        AI& ai = AddFriend(scene, "Friend", {-5, 0, 5}, [&](AI& npc) {
            npc.voice.jokeActivate = c.jokeActivate;
            if (!c.withJoke) npc.voice.jokeFx = {};
        });
        ai.StopAllRoutines();
        scene.Seconds(1);
        ai.CommandNPC();
        for (double gap : c.gaps) {
            scene.Seconds(gap);
            ai.CommandNPC();
        }
        EXPECT_EQ(ai.voice.jokeCount, c.jokeCount);
        // Counts both joke clips, as either may be picked, and leaves out the follow and stay
        // replies that the presses also cause.
        int jokes = 0;
        for (const std::string& line : voices.Lines())
            jokes += line == "Friend Joke1" || line == "Friend Joke2";
        EXPECT_EQ(jokes, c.jokes);
        // In every case with a joke the check comes at most 0.2 s after it began, so the 3 s clip
        // is still running.
        EXPECT_EQ(ai.JokePlaying(), c.jokes > 0);
    }
}

// Each row gives an NPC's state before the order and whether it should obey. Ordered goes although
// it does not follow, while Led stays behind although it does, so leadPlayer outweighs
// followPlayer. The order of the rows matters as well: among those that move, the first one with a
// reply is the one that speaks.
TEST(MoveOrderTest, ReachesFollowingAndOrderedFriendsOnlyAndOneOfThemAnswers) {
    struct Npc {
        const char* name;
        int faction;
        bool following, ordered, led, replies;
        bool moves;
    };
    struct Case {
        const char* name;
        std::vector<Npc> npcs;
        const char* answer;  // object that answers, or "" for silence
    };
    const Case cases[] = {
        {"followers and ordered friends go; one answers",
         {{"Idle", 1, false, false, false, true, false},
          {"First", 1, true, false, false, true, true},
          {"Second", 1, true, false, false, true, true},
          {"Ordered", 1, false, true, false, true, true},
          {"Led", 1, true, false, true, true, false},
          {"Enemy", 2, true, false, false, true, false}},
         "First"},
        {"the first with a reply answers",
         {{"Mute", 1, true, false, false, false, true},
          {"Voice", 1, true, false, false, true, true}},
         "Voice"},
        {"nobody follows: nobody moves or answers",
         {{"Idle", 1, false, false, false, true, false},
          {"Led", 1, true, false, true, true, false}},
         ""},
    };
    const Vec3 spot{8, 0, -12};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        Voices voices(scene);
        std::vector<AI*> npcs;
        float x = -20;
        for (const Npc& npc : c.npcs) {
            // Stands the NPCs in a row 3 m apart, the first at x = -17, so none starts on the
            // spot.
            AI& ai = AddFriend(scene, npc.name, {x += 3, 0, 5}, [&](AI& made) {
                made.factionNum = npc.faction;
                made.orders.followPlayer = npc.following;
                made.orders.orderedMove = npc.ordered;
                made.orders.leadPlayer = npc.led;
                if (!npc.replies) made.voice.moveToFx1 = made.voice.moveToFx2 = {};
            });
            npcs.push_back(&ai);
        }
        scene.Frames(1);
        // Keeps the NPCs' own routines from changing the orders between the call and the checks.
        for (AI* ai : npcs)
            ai->StopAllRoutines();
        scene.registry->MoveOrder(spot);
        for (std::size_t i = 0; i < npcs.size(); ++i) {
            SCOPED_TRACE(c.npcs[i].name);
            const AI& ai = *npcs[i];
            // The post equals the spot only for an NPC that took the order, since all of them were
            // created elsewhere.
            EXPECT_EQ(ai.orders.startPosition == spot, c.npcs[i].moves);
            if (c.npcs[i].moves) {
                EXPECT_TRUE(ai.orders.orderedMove);
                EXPECT_FALSE(ai.orders.followPlayer);
                EXPECT_TRUE(ai.turn.cancelRotate);
            } else {
                // Those passed over keep the follow state they were given.
                EXPECT_EQ(ai.orders.followPlayer, c.npcs[i].following);
            }
        }
        const std::vector<std::string> lines = voices.Lines();
        if (*c.answer == '\0') {
            EXPECT_TRUE(lines.empty());
            // The checks below need an object that answered, and a silent case has none.
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        // Takes the part before the space: "First Move1" gives "First".
        EXPECT_EQ(lines[0].substr(0, lines[0].find(' ')), c.answer);
        const AI* answering = scene.env.world().Find(c.answer)->GetComponent<AI>();
        EXPECT_EQ(answering->voice.vocalFx->spatialBlend, 0);  // not positional
    }
}

// Uses a friend that was following, so that staying at the spot after the player walks away also
// shows that following has ended.
TEST(MoveOrderTest, AnOrderedFriendRunsToTheSpotAndHoldsIt) {
    AiScene scene;
    AI& ai =
        AddFriend(scene, "Friend", {-5, 0, 5}, [](AI& npc) { npc.orders.followPlayer = true; });
    scene.Seconds(1);
    const Vec3 spot{-15, 0, -15};
    scene.registry->MoveOrder(spot);
    // Long enough for the friend to be on its way at running speed, but too short for the run of
    // about 22.4 m to be over.
    scene.Seconds(0.7);
    EXPECT_FLOAT_EQ(ai.gait.speedAmt, ai.gait.runSpeed);
    scene.Seconds(5);
    // Arrival means being within pickNextDestDist of the spot; the extra 0.2 m allows for where
    // the friend comes to rest.
    EXPECT_LT(glm::distance(ai.transform().position(), spot), ai.patrol.pickNextDestDist + 0.2f);
    // Moves the player to the opposite corner, which would draw away a friend that still followed.
    scene.PlacePlayer({15, 0, 15});
    scene.Seconds(4);
    EXPECT_LT(glm::distance(ai.transform().position(), spot), ai.patrol.pickNextDestDist + 0.2f);
}

/// The player's use action with the view at eye height over the player, looking along `yaw`
/// and `pitch` (degrees, positive down).
UseAction& AimView(AiScene& scene, float yaw, float pitch) {
    Transform& view = scene.env.world().FindByPath("CameraPivot/Main Camera")->transform();
    // The height of 1.55 m also sets where a downward look meets the floor: at 45 degrees it lands
    // 1.55 m away along the yaw.
    view.SetPosition(scene.player->transform().position() + Vec3(0, 1.55f, 0));
    view.SetEulerAngles({pitch, yaw, 0});
    UseAction* use = scene.player->GetComponent<UseAction>();
    // Adds the component on the first call only. Later calls aim the same one, so lastUsed carries
    // over from one use to the next.
    return use ? *use : *scene.player->AddComponent<UseAction>();
}

// Uses one scene for four looks in a row: at the friend, at the enemy, at the floor and at the
// sky. The steps build on each other, as the friend commanded in the first look is a follower by
// the third and therefore obeys the move order.
TEST(UseActionTest, AFriendInViewIsCommandedAndALevelSurfaceTakesTheMoveOrder) {
    AiScene scene;
    AI& friendly = AddFriend(scene, "Friend", {0, 0, 5});
    AI& follower =
        AddFriend(scene, "Follower", {-8, 0, -8}, [](AI& npc) { npc.orders.followPlayer = true; });
    AI& enemy = scene.AddNpc("Enemy", {6, 0, 0}, 0, [](AI& npc) { npc.factionNum = 2; });
    scene.Seconds(1);
    // Keeps the enemy at (6, 0, 0), where the look along yaw 90 has to meet it.
    enemy.StopAllRoutines();

    AimView(scene, 0, 0).Use();
    EXPECT_EQ(scene.player->GetComponent<UseAction>()->lastUsed.Get(), &friendly.gameObject());
    EXPECT_TRUE(friendly.orders.followPlayer);

    // an enemy in view takes no command and stops the ray
    AimView(scene, 90, 0).Use();
    EXPECT_EQ(scene.player->GetComponent<UseAction>()->lastUsed.Get(), &enemy.gameObject());
    EXPECT_FALSE(enemy.orders.followPlayer);

    // the floor 1.55 m below, seen 45 degrees down: a spot 1.55 m behind the player
    AimView(scene, 180, 45).Use();
    // Yaw 180 looks along -z, so the spot 1.55 m away has a negative z.
    EXPECT_NEAR(glm::distance(follower.orders.startPosition, Vec3(0, 0, -1.55f)), 0, 0.01);
    EXPECT_TRUE(follower.orders.orderedMove);
    EXPECT_FALSE(follower.orders.followPlayer);
    // the friend who just began following went there too
    EXPECT_EQ(friendly.orders.startPosition, follower.orders.startPosition);

    // nothing in reach: nothing happens
    UseAction& sky = AimView(scene, 0, -60);
    // A use that meets nothing must also clear lastUsed, which the earlier uses had filled.
    sky.Use();
    EXPECT_FALSE(sky.lastUsed);
}

// The follow flag works as a press counter: one press switches it on and a second switches it off,
// so an unwanted repeat would be visible.
TEST(UseActionTest, TheUseButtonPressesOncePerPush) {
    AiScene scene;
    AI& friendly = AddFriend(scene, "Friend", {0, 0, 5});
    scene.player->AddComponent<InputMapper>();
    scene.Seconds(1);
    // Aims again before each push, so the ray meets the friend whatever the frames in between did
    // to the view.
    auto view = [&] { AimView(scene, 0, 0); };
    view();
    scene.env.world().input().QueueButton(touch::kUse, true);
    scene.Frames(1);
    EXPECT_TRUE(friendly.orders.followPlayer);
    // Twice the half-second gate, so a press repeated by the held button would have been obeyed
    // and would have ended the following.
    scene.Seconds(1);  // held: no second press
    EXPECT_TRUE(friendly.orders.followPlayer);
    scene.env.world().input().QueueButton(touch::kUse, false);
    // Gives the release a frame of its own, so that the next push counts as a new one.
    scene.Frames(1);
    view();
    scene.env.world().input().QueueButton(touch::kUse, true);
    scene.Frames(1);
    EXPECT_FALSE(friendly.orders.followPlayer);
}

/// A move trigger 3 m wide around `at` (its box stands on the floor) that sends `npc` to a goal.
MoveTrigger& AddTrigger(AiScene& scene, const std::string& name, Vec3 at, AI& npc, Vec3 goal,
                        bool run) {
    GameObject* goalObject = scene.env.Create(name + " goal");
    goalObject->transform().SetPosition(goal);
    GameObject* object = scene.env.Create(name);
    // The object stays inactive while it is put together, so the trigger becomes active with its
    // NPC, goal and pace already set.
    object->SetActive(false);
    object->SetLayer(layers::kIgnoreRaycast);
    object->transform().SetPosition(at);
    auto* box = object->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {3, 3, 3};
    // Half the height of 3 m, which makes the box reach from the floor at y = 0 up to y = 3.
    box->center = {0, 1.5f, 0};
    auto* trigger = object->AddComponent<MoveTrigger>();
    trigger->npcToMove = &npc.gameObject();
    trigger->movePosition = goalObject;
    trigger->runToGoal = run;
    object->SetActive(true);
    return *trigger;
}

// Covers one whole lead: the trigger fires, the NPC travels at the chosen pace, arrives, turns to
// the player and is not sent a second time. The field followed is true while the lead lasts and
// false once the goal is reached.
TEST(MoveTriggerTest, ThePlayerEnteringSendsTheNPCWhichTurnsToHimOnArrival) {
    struct Case {
        const char* name;
        bool run;
        float speed;  // speedAmt on the way
        double travel;
    };
    const Case cases[] = {
        {"running", true, 6, 4},
        {"walking", false, 1, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        AI& led = AddFriend(scene, "Led", {-10, 0, -10}, [](AI& npc) {
            npc.orders.leadPlayer = true;
            npc.orders.followOnUse = false;
        });
        const Vec3 goal{-10, 0, 0};
        // Lies 6 m from the NPC along both axes, beyond the box's half width of 1.5 m, so nothing
        // fires before the player is placed in it.
        MoveTrigger& trigger = AddTrigger(scene, "Trigger", {-16, 0, -16}, led, goal, c.run);
        scene.Seconds(1);
        EXPECT_FALSE(trigger.triggered);
        EXPECT_FALSE(led.orders.followed);

        scene.PlacePlayer({-16, 0, -16});
        scene.Frames(1);
        EXPECT_TRUE(trigger.triggered);
        EXPECT_TRUE(led.orders.followed);
        EXPECT_EQ(led.orders.startPosition, goal);
        // Set only for the run; a walking lead leaves it false.
        EXPECT_EQ(led.orders.orderedMove, c.run);
        scene.Seconds(0.7);
        EXPECT_FLOAT_EQ(led.gait.speedAmt, c.speed);

        // The way is 10 m, about 1.7 s at speed 6 and 10 s at speed 1, so both travel times leave
        // some to spare.
        scene.Seconds(c.travel);
        EXPECT_LT(glm::distance(led.transform().position(), goal), led.patrol.pickNextDestDist);
        EXPECT_FALSE(led.orders.followed);
        // Time for the turn towards the player that follows the arrival.
        scene.Seconds(2.5);
        // faces the player at (-16, 0, -16): down and to the left
        Vec3 toPlayer = Vec3(-16, 0, -16) - led.transform().position();
        // Leaves out the height difference, so only the heading is compared.
        toPlayer.y = 0;
        EXPECT_LT(math::Angle(led.transform().forward(), toPlayer), 5);

        // leaving and entering again fires nothing more
        led.GoToPosition({-10, 0, -10}, true);
        // The player is out of the box for one frame and then enters again. If the trigger fired a
        // second time, the post would go back to the goal instead of staying at (-10, 0, -10).
        scene.PlacePlayer({0, 0, 0});
        scene.Frames(1);
        scene.PlacePlayer({-16, 0, -16});
        scene.Frames(1);
        EXPECT_EQ(led.orders.startPosition, Vec3(-10, 0, -10));
    }
}

TEST(MoveTriggerTest, ALinkOfAChainWakesTheNextAndAnotherOrderLetsTheNPCGo) {
    AiScene scene;
    AI& led = AddFriend(scene, "Led", {-10, 0, -10}, [](AI& npc) { npc.orders.leadPlayer = true; });
    MoveTrigger& first = AddTrigger(scene, "First", {-16, 0, -16}, led, {-10, 0, 10}, true);
    MoveTrigger& second = AddTrigger(scene, "Second", {-10, 0, 8}, led, {10, 0, 10}, true);
    // AddTrigger returns an active object, so the second link is put to sleep by hand for the
    // first one to wake.
    second.gameObject().SetActive(false);
    first.nextTrigger = &second.gameObject();
    scene.Seconds(1);

    scene.PlacePlayer({-16, 0, -16});
    scene.Frames(1);
    EXPECT_TRUE(second.gameObject().activeSelf());
    // Woken but not fired: the player stands at the first trigger, far from the second one's box.
    EXPECT_FALSE(second.triggered);
    // the player tells it to follow on the way: the lead is over, with no turn
    scene.Seconds(0.5);
    led.CommandNPC();
    led.GoToPosition({-20, 0, 0}, false);
    // Neither the old goal, 20 m from the start, nor the new place, about 14 m from it, can be
    // reached in 0.9 s. The lead has therefore ended through the new order and not by arrival.
    scene.Seconds(0.4);
    EXPECT_FALSE(led.orders.followed);
}

TEST(MoveTriggerTest, ATriggerWithNobodyToLeadSaysSoOnceAndFiresHarmlessly) {
    AiScene scene;
    AI& led = AddFriend(scene, "Led", {-10, 0, -10});
    MoveTrigger& trigger = AddTrigger(scene, "Trigger", {-16, 0, -16}, led, {-10, 0, 0}, true);
    // Cleared before the first frame runs, so the trigger has nobody to lead from the start.
    trigger.npcToMove = nullptr;
    scene.Frames(1);
    scene.PlacePlayer({-16, 0, -16});
    // The player stays inside for many frames, so a report written on each of them would push the
    // count above one.
    scene.Seconds(1);
    EXPECT_TRUE(trigger.triggered);
    int reports = 0;
    for (const auto& line : scene.env.log.Lines())
        reports += line.text.find("MoveTrigger on 'Trigger': npcToMove") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(led.orders.followed);
}

// Fixes the order of the shapes, because the checks go by index: the NPC's position, its eye, the
// aim point and a point ahead of the eye, then the sight line and, with a target, a line to it.
TEST(DebugDrawTest, TheFiveShapesInOrderWithTheLineCastDecidingRedOrGreen) {
    struct Case {
        const char* name;
        Vec3 aimPoint;  // lastVisibleTargetPosition
        bool withTarget;
        Color sight;
    };
    // the NPC stands at (0, 0, 2) facing +z; the wall stands across z = 10
    const Case cases[] = {
        {"a clear line: green", {0, 1.6f, 6}, false, Color::Green()},
        {"through the wall: red", {0, 1.6f, 14}, false, Color::Red()},
        {"with a target: a yellow line to it", {0, 1.6f, 6}, true, Color::Green()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        AI& ai = AddFriend(scene, "Seer", {0, 0, 2}, [](AI& npc) { npc.drawDebugGizmos = true; });
        AI& other = AddFriend(scene, "Other", {-4, 0, 4});
        scene.Frames(1);
        // With the routines stopped, the foe fields set by hand below still hold when the next
        // frame draws.
        ai.StopAllRoutines();
        other.drawDebugGizmos = false;
        ai.foe.lastVisibleTargetPosition = c.aimPoint;
        ai.foe.target = c.withTarget ? &other.gameObject() : nullptr;
        // Raises the end of the target line by 1 m, which the check on the second line expects.
        ai.foe.targetEyeHeight = 1;
        scene.Frames(1);

        const Vec3 at = ai.transform().position();
        const Vec3 eye = at + Vec3(0, 1.6f, 0);
        const DebugDrawList& drawn = ai.gizmos();
        ASSERT_EQ(drawn.spheres.size(), 4u);
        EXPECT_EQ(drawn.spheres[0].centre, at);
        EXPECT_EQ(drawn.spheres[0].color, Color::Yellow());
        EXPECT_EQ(drawn.spheres[1].centre, eye);
        EXPECT_EQ(drawn.spheres[1].color, Color::Red());
        EXPECT_EQ(drawn.spheres[2].centre, c.aimPoint);
        EXPECT_EQ(drawn.spheres[2].color, c.sight);
        // The NPC faces +z, so the point 0.6 m ahead of the eye differs from it only in z. It is
        // compared with a tolerance, as the facing comes from a rotation.
        EXPECT_NEAR(glm::distance(drawn.spheres[3].centre, eye + Vec3(0, 0, 0.6f)), 0, 1e-4);
        EXPECT_EQ(drawn.spheres[3].color, Color::Green());
        for (const auto& sphere : drawn.spheres)
            EXPECT_FLOAT_EQ(sphere.radius, 0.2f);

        // The line to the target exists only when there is a target, and it comes after the sight
        // line.
        ASSERT_EQ(drawn.lines.size(), c.withTarget ? 2u : 1u);
        EXPECT_EQ(drawn.lines[0].from, eye);
        EXPECT_EQ(drawn.lines[0].to, c.aimPoint);
        EXPECT_EQ(drawn.lines[0].color, c.sight);
        if (c.withTarget) {
            EXPECT_EQ(drawn.lines[1].to, other.transform().position() + Vec3(0, 1, 0));
            EXPECT_EQ(drawn.lines[1].color, Color::Yellow());
        }
        EXPECT_TRUE(other.gizmos().spheres.empty());  // the flag is off

        // the window's view draws the same shapes for every NPC
        DebugDrawList window;
        other.DrawDebug(window);
        // This NPC has drawDebugGizmos off and still draws its four spheres into a list handed to
        // it, so the flag governs only its own gizmos.
        EXPECT_EQ(window.spheres.size(), 4u);
    }
}

}  // namespace
}  // namespace fps
