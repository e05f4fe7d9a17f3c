#include "platform/navigation/navigation.h"

#include <DetourCrowd.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"
#include "support/test_world.h"

namespace fps {
namespace {

using test::TestWorld;
using ::testing::HasSubstr;

constexpr double kFrame = 1.0 / 60.0;

// A 20 m floor with a 12 m wall across its middle, and an agent 5 m in front of the wall.
constexpr const char* kWalledFloor = R"({"objects": [
  {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Wall", "position": [0, 1, 0],
     "components": [{"type": "BoxCollider", "size": [12, 2, 1]}]}
  ]},
  {"name": "Walker", "position": [0, 0, -5],
   "components": [{"type": "NavMeshAgent", "stoppingDistance": 0.5}]}
]})";

Vec3 Flat(Vec3 v) {
    return {v.x, 0.0f, v.z};
}

class NavigationTest : public ::testing::Test {
protected:
    NavigationTest() {
        RegisterPhysicsTypes(env.types);
        RegisterNavigationTypes(env.types);
    }

    void LoadScene(const std::string& name, const char* json) {
        env.AddScene(name, json);
        env.Load(name);
    }

    NavMeshAgent& Walker() {
        GameObject* object = env.world().Find("Walker");
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<NavMeshAgent>();
    }

    static bool Arrived(const NavMeshAgent& agent) {
        return agent.hasPath() && agent.remainingDistance() <= agent.stoppingDistance &&
               glm::length(agent.velocity()) == 0.0f;
    }

    Navigation& navigation() { return env.world().navigation(); }

    TestWorld env;
};

TEST_F(NavigationTest, AgentWalksAroundTheWallAndStopsWithinItsStoppingDistance) {
    LoadScene("Walled", kWalledFloor);
    NavMeshAgent& agent = Walker();
    ASSERT_TRUE(agent.isOnNavMesh());
    const Vec3 goal(0, 0, 5);
    ASSERT_TRUE(agent.SetDestination(goal));

    Transform& body = agent.transform();
    float crossingX = 0;
    Vec3 lastStep(0.0f);
    int frames = 0;
    for (; frames < 600 && !Arrived(agent); ++frames) {
        Vec3 before = body.position();
        env.Step(1, kFrame);
        Vec3 after = body.position();
        if (before.z < 0 && after.z >= 0) crossingX = after.x;
        if (glm::length(Flat(after - before)) > 1e-4f) lastStep = Flat(after - before);
        // never through the wall, which stands from x -6 to 6 and z -0.5 to 0.5
        EXPECT_FALSE(std::abs(after.x) < 6.0f && std::abs(after.z) < 0.5f) << "frame " << frames;
    }
    ASSERT_LT(frames, 600) << "still walking at " << body.position().x << ", " << body.position().z;
    // around an end of the wall, keeping the agent's radius from it
    EXPECT_GE(std::abs(crossingX), 6.3f);
    EXPECT_LE(glm::distance(Flat(body.position()), goal), agent.stoppingDistance + 0.01f);
    EXPECT_LT(math::Angle(body.forward(), lastStep), 20.0f);
    EXPECT_NEAR(body.position().y, 0.0f, 0.2f);

    // arrived, it stays put
    const Vec3 stood = body.position();
    env.Step(60, kFrame);
    EXPECT_EQ(body.position(), stood);
    EXPECT_TRUE(agent.hasPath());
}

TEST_F(NavigationTest, OnMeshTestFindsTheFloorAndNothingFarFromIt) {
    LoadScene("Walled", kWalledFloor);
    struct Case {
        const char* name;
        Vec3 point;
        float maxDistance;
        bool found;
    };
    const Case cases[] = {
        {"on the floor", {3, 0, 3}, 0.5f, true},
        {"a little above it", {3, 0.8f, 3}, 1.0f, true},
        {"too far above it", {3, 3, 3}, 1.0f, false},
        {"far off the level", {100, 0, 100}, 5.0f, false},
        {"inside the wall: the free floor beside it", {0, 0, 0}, 2.0f, true},
        {"inside the wall, asking too close", {0, 0, 0}, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshHit hit;
        ASSERT_EQ(navigation().SamplePosition(c.point, c.maxDistance, &hit), c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_LE(hit.distance, c.maxDistance);
        EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.point), 1e-4f);
        EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
        // the mesh keeps the agent radius from the wall
        EXPECT_FALSE(std::abs(hit.position.x) < 6.4f && std::abs(hit.position.z) < 0.9f);
    }
}

TEST_F(NavigationTest, PathsAndRaysGoAroundTheWall) {
    LoadScene("Walled", kWalledFloor);
    std::vector<Vec3> corners;
    ASSERT_EQ(navigation().CalculatePath({0, 0, -5}, {0, 0, 5}, corners), NavPathStatus::Complete);
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(glm::distance(Flat(corners.front()), Vec3(0, 0, -5)), 0.01f);
    EXPECT_LT(glm::distance(Flat(corners.back()), Vec3(0, 0, 5)), 0.01f);
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        EXPECT_GE(std::abs(corners[i].x), 6.3f) << "corner " << i;

    NavMeshHit hit;
    ASSERT_TRUE(navigation().Raycast({0, 0, -5}, {0, 0, 5}, &hit));
    // the wall's face, and the agent radius off it to a cell
    EXPECT_NEAR(hit.position.z, -0.5f - 0.5f - 0.1f, 0.15f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
    EXPECT_FALSE(navigation().Raycast({-8, 0, -5}, {8, 0, -5}));
}

TEST_F(NavigationTest, NothingMovesAtTimeScaleZero) {
    LoadScene("Walled", kWalledFloor);
    NavMeshAgent& agent = Walker();
    ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
    env.world().time().timeScale = 0;
    const Vec3 position = agent.transform().position();
    const Quat rotation = agent.transform().rotation();
    env.Step(60, kFrame);
    EXPECT_EQ(agent.transform().position(), position);
    EXPECT_EQ(agent.transform().rotation(), rotation);

    env.world().time().timeScale = 1;
    env.Step(30, kFrame);
    EXPECT_GT(glm::distance(agent.transform().position(), position), 0.5f);
}

TEST_F(NavigationTest, StopHoldsTheAgentAndResumeGoesOnAtTheNewSpeed) {
    LoadScene("Walled", kWalledFloor);
    NavMeshAgent& agent = Walker();
    ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
    env.Step(60, kFrame);
    agent.Stop();
    EXPECT_TRUE(agent.isStopped());
    env.Step(60, kFrame);  // braking from 3.5 m/s at 8 m/s² takes under half a second
    const Vec3 held = agent.transform().position();
    EXPECT_NEAR(glm::length(agent.velocity()), 0.0f, 1e-4f);
    env.Step(30, kFrame);
    EXPECT_LT(glm::distance(agent.transform().position(), held), 1e-3f);
    EXPECT_TRUE(agent.hasPath());

    agent.speed = 1.0f;
    agent.Resume();
    env.Step(60, kFrame);
    const float speed = glm::length(agent.velocity());
    EXPECT_GT(speed, 0.5f);
    EXPECT_LE(speed, 1.0f + 1e-3f);
    EXPECT_GT(glm::distance(agent.transform().position(), held), 0.5f);
}

// An agent whose object other code moves, or whose parent it moves, is put on the mesh where the
// object now stands, and stands or walks on from there instead of being taken back.
TEST_F(NavigationTest, AnAgentMovedByOtherCodeGoesOnFromWhereItWasPut) {
    LoadScene("Walled", kWalledFloor);
    GameObject* squad = env.Create("Squad");
    GameObject* member = env.Create("Member", squad);
    member->transform().SetPosition({-5, 0, -5});
    NavMeshAgent* agents[] = {&Walker(), member->AddComponent<NavMeshAgent>()};
    env.Step(10, kFrame);
    const struct {
        const char* who;
        Transform& moved;
        NavMeshAgent& agent;
        Vec3 to;
    } moves[] = {
        {"the agent's own object", Walker().transform(), *agents[0], {6, 0, 6}},
        {"the parent", squad->transform(), *agents[1], {-6, 0, 6}},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.who);
        const Vec3 start = move.agent.transform().position();
        move.moved.SetPosition(move.moved.position() + (move.to - start));
        env.Step(30, kFrame);
        EXPECT_LT(glm::distance(Flat(move.agent.transform().position()), Flat(move.to)), 0.05f);
        ASSERT_TRUE(move.agent.SetDestination(move.to + Vec3(0, 0, 2)));
        env.Step(120, kFrame);
        EXPECT_LT(glm::distance(Flat(move.agent.transform().position()), Flat(move.to)), 2.1f)
            << "it walked from where it was put";
    }
}

// The navigation holds each enabled agent's state: a disabled agent drops its path, and an agent
// enabled after it (in the freed place) starts with none while the others keep their own.
TEST_F(NavigationTest, EachAgentKeepsItsOwnStateAsOthersComeAndGo) {
    LoadScene("Walled", kWalledFloor);
    NavMeshAgent& walker = Walker();
    GameObject* other = env.Create("Other");
    other->transform().SetPosition({5, 0, -5});
    NavMeshAgent* second = other->AddComponent<NavMeshAgent>();
    ASSERT_TRUE(walker.SetDestination({0, 0, 5}));
    ASSERT_TRUE(second->SetDestination({5, 0, 5}));
    env.Step(10, kFrame);

    walker.SetEnabled(false);
    EXPECT_FALSE(walker.isOnNavMesh());
    EXPECT_FALSE(walker.hasPath());
    EXPECT_EQ(walker.destination(), walker.transform().position());
    GameObject* late = env.Create("Late");
    late->transform().SetPosition({-5, 0, -5});
    NavMeshAgent* third = late->AddComponent<NavMeshAgent>();
    env.Step(1, kFrame);
    EXPECT_TRUE(third->isOnNavMesh());
    EXPECT_FALSE(third->hasPath());
    EXPECT_EQ(navigation().agentCount(), 2u);
    EXPECT_TRUE(second->hasPath());
    EXPECT_NEAR(second->destination().x, 5.0f, 0.1f);
    EXPECT_NEAR(second->destination().z, 5.0f, 0.1f);

    walker.SetEnabled(true);
    EXPECT_TRUE(walker.isOnNavMesh());
    EXPECT_FALSE(walker.hasPath());
    EXPECT_EQ(navigation().agentCount(), 3u);
}

// Agents of one scene are steered together: two walking head-on along one line pass each other
// instead of through each other.
TEST_F(NavigationTest, AgentsOfOneSceneGiveWayToEachOther) {
    LoadScene("Crossing", R"({"objects": [
      {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "Floor", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}]},
      {"name": "West", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent"}]},
      {"name": "East", "position": [5, 0, 0], "components": [{"type": "NavMeshAgent"}]}]})");
    auto& west = *env.world().Find("West")->GetComponent<NavMeshAgent>();
    auto& east = *env.world().Find("East")->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(west.SetDestination({5, 0, 0}));
    ASSERT_TRUE(east.SetDestination({-5, 0, 0}));
    float closest = std::numeric_limits<float>::max();
    for (int frame = 0; frame < 300; ++frame) {
        env.Step(1, kFrame);
        closest = std::min(closest, glm::distance(Flat(west.transform().position()),
                                                  Flat(east.transform().position())));
    }
    EXPECT_GT(closest, 0.8f) << "the two radii of 0.5 m overlapped";
    EXPECT_GT(west.transform().position().x, 3.5f);
    EXPECT_LT(east.transform().position().x, -3.5f);
    EXPECT_EQ(navigation().agentCount(), 2u);
}

// Detour's record of an agent as far as it carries over to the next update: the neighbours it
// found and the new velocity it chose are worked out anew at each update, and a velocity it
// wants that was scaled to nought is nought whatever the sign of its noughts.
::testing::AssertionResult SameAgent(const dtCrowdAgent& a, const dtCrowdAgent& b) {
    const auto bits = [](const auto& x, const auto& y) {
        return std::memcmp(&x, &y, sizeof(x)) == 0;
    };
    const auto points = [](const float* x, const float* y, int count) {
        return std::memcmp(x, y, sizeof(float) * 3 * count) == 0;
    };
    const dtPathCorridor &pathA = a.corridor, &pathB = b.corridor;
    const dtLocalBoundary &wallsA = a.boundary, &wallsB = b.boundary;
    bool sameWalls = wallsA.getSegmentCount() == wallsB.getSegmentCount() &&
                     points(wallsA.getCenter(), wallsB.getCenter(), 1);
    for (int i = 0; sameWalls && i < wallsA.getSegmentCount(); ++i)
        sameWalls = points(wallsA.getSegment(i), wallsB.getSegment(i), 2);
    const struct {
        const char* name;
        bool same;
    } fields[] = {
        {"state", a.state == b.state},
        {"position", bits(a.npos, b.npos)},
        {"velocity", bits(a.vel, b.vel)},
        {"desired velocity", a.dvel[0] == b.dvel[0] && a.dvel[1] == b.dvel[1] &&
                                 a.dvel[2] == b.dvel[2] && a.desiredSpeed == b.desiredSpeed},
        {"target", a.targetState == b.targetState && a.targetRef == b.targetRef &&
                       bits(a.targetPos, b.targetPos)},
        {"replanning clock", bits(a.targetReplanTime, b.targetReplanTime)},
        {"straightening clock", bits(a.topologyOptTime, b.topologyOptTime)},
        {"path",
         pathA.getPathCount() == pathB.getPathCount() &&
             std::equal(pathA.getPath(), pathA.getPath() + pathA.getPathCount(), pathB.getPath()) &&
             points(pathA.getPos(), pathB.getPos(), 1) &&
             points(pathA.getTarget(), pathB.getTarget(), 1)},
        {"corners", a.ncorners == b.ncorners && points(a.cornerVerts, b.cornerVerts, a.ncorners) &&
                        std::equal(a.cornerFlags, a.cornerFlags + a.ncorners, b.cornerFlags) &&
                        std::equal(a.cornerPolys, a.cornerPolys + a.ncorners, b.cornerPolys)},
        {"walls", sameWalls},
    };
    for (const auto& field : fields)
        if (!field.same) return ::testing::AssertionFailure() << "not the same: " << field.name;
    return ::testing::AssertionSuccess();
}

// The crowd passes over agents that want no velocity and stand where the last update left them
// (on no path, or held on one at speed nought) while nobody comes near enough to push them, takes
// those no walking agent could see out of every neighbour search, and, when that is all of them
// and no path search is left in Detour's queue, skips Detour's update.
// Against a crowd that gives every agent Detour's whole update, every agent must stand and move
// the same, bit for bit: one stands alone, until one put down late comes to stand beside it; one
// has another put down against it, and the two pushed apart push a third, then it is sent off
// and the one put down leaves; one is held halfway along its path, then goes on; one is held on a
// path that ends short of an island, which the crowd searches again every second; one walks up
// and down past them, close enough to steer around them all the while. At the end those that
// walk are held or stood still apart from the others, and all stand.
TEST_F(NavigationTest, AgentsPassedOverMoveAsTheWholeCrowdWouldMoveThem) {
    LoadScene("Yard", R"({"objects": [
      {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "Floor", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Wall", "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "size": [12, 2, 1]}]},
        {"name": "Island", "position": [6, 1, 6],
         "components": [{"type": "BoxCollider", "size": [4, 2, 4]}]}]}]})");
    NavMesh* mesh = navigation().mesh();
    ASSERT_NE(mesh, nullptr);
    enum Agent { kFar, kPost, kVisitor, kBystander, kHeld, kIslander, kPasser, kLate, kAgents };
    constexpr Vec3 kStarts[kAgents] = {{-8, 0, 8},  {2, 0, -4}, {-8, 0, -4},   {3.6f, 0, -4},
                                       {-8, 0, -5}, {-4, 0, 8}, {8, 0, -1.6f}, {-2, 0, 2}};
    struct Run {
        std::unique_ptr<NavCrowd> crowd;
        int slots[kAgents];
    };
    const auto start = [&](NavCrowdWork work) {
        Run run{NavCrowd::Create(*mesh, 8, 0.5f, work), {}};
        EXPECT_NE(run.crowd, nullptr);
        for (int agent = 0; agent < kLate; ++agent)
            run.slots[agent] = run.crowd->Add(kStarts[agent], NavAgentParams{});
        run.slots[kLate] = -1;
        return run;
    };
    Run spared = start(NavCrowdWork::Spared), whole = start(NavCrowdWork::Whole);
    // what happens at which frame, to both crowds alike
    struct Event {
        int frame;
        Agent agent;
        enum { kSend, kHold, kGoOn, kHalt, kLeave, kJoin } what;
        Vec3 point{0.0f};
    };
    const Event script[] = {
        {0, kHeld, Event::kSend, {8, 0, -5}},
        {0, kIslander, Event::kSend, {6, 2, 6}},
        {0, kPasser, Event::kSend, {-8, 0, -1.6f}},
        {60, kHeld, Event::kHold},
        {90, kIslander, Event::kHold},
        {100, kVisitor, Event::kHalt, {2.4f, 0, -4}},
        {200, kPost, Event::kSend, {2, 0, 8}},
        {300, kHeld, Event::kGoOn},
        {400, kPasser, Event::kSend, {8, 0, -1.6f}},
        {440, kLate, Event::kJoin},
        {440, kLate, Event::kSend, {-6, 0, 5}},
        {560, kVisitor, Event::kLeave},
        {600, kPost, Event::kSend, {-2, 0, 2}},
        {600, kHeld, Event::kHalt, {8, 0, -5}},
        {600, kPasser, Event::kHold},
        {600, kLate, Event::kHold},
        {760, kPost, Event::kHold},
    };
    const auto play = [&](Run& run, const Event& event) {
        const int slot = run.slots[event.agent];
        NavAgentParams params;
        switch (event.what) {
            case Event::kSend: {
                Vec3 onMesh(0.0f);
                const NavPolygonId polygon = mesh->Nearest(event.point, 1, &onMesh);
                ASSERT_NE(polygon, 0u);
                ASSERT_TRUE(run.crowd->RequestMove(slot, polygon, onMesh));
                break;
            }
            case Event::kHold:
                params.speed = 0;
                run.crowd->SetParams(slot, params);
                break;
            case Event::kGoOn:
                run.crowd->SetParams(slot, params);
                break;
            case Event::kHalt:
                run.crowd->Halt(slot, event.point);
                break;
            case Event::kLeave:
                run.crowd->Remove(slot);
                run.slots[event.agent] = -1;
                break;
            case Event::kJoin:
                run.slots[event.agent] = run.crowd->Add(kStarts[event.agent], params);
                ASSERT_GE(run.slots[event.agent], 0);
                break;
        }
    };
    const auto sameBits = [](const auto& a, const auto& b) {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    };
    bool pushed = false, heldPassedOverNearPasser = false, islanderPassedOver = false,
         farPassedOverAsLateWalks = false, everyonePassedOver = false, postWent = false;
    for (int frame = 0; frame < 820; ++frame) {
        SCOPED_TRACE(frame);
        for (const Event& event : script) {
            if (event.frame != frame) continue;
            play(spared, event);
            play(whole, event);
        }
        spared.crowd->Update(kFrame);
        whole.crowd->Update(kFrame);
        for (int agent = 0; agent < kAgents; ++agent) {
            SCOPED_TRACE(agent);
            ASSERT_EQ(spared.slots[agent], whole.slots[agent]);
            if (spared.slots[agent] < 0) continue;
            ASSERT_TRUE(SameAgent(spared.crowd->DetourAgent(spared.slots[agent]),
                                  whole.crowd->DetourAgent(whole.slots[agent])));
            const NavAgentState a = spared.crowd->State(spared.slots[agent]);
            const NavAgentState b = whole.crowd->State(whole.slots[agent]);
            ASSERT_TRUE(sameBits(a.pathEnd, b.pathEnd));
            ASSERT_TRUE(sameBits(a.remainingDistance, b.remainingDistance));
            ASSERT_EQ(a.move, b.move);
            ASSERT_FALSE(whole.crowd->PassedOver(whole.slots[agent]));
        }
        const auto at = [&](Agent agent) { return spared.crowd->State(spared.slots[agent]); };
        if (frame < 200) pushed = pushed || at(kPost).position.x != 2;
        if (frame == 599) postWent = at(kPost).position.z > 6;
        // within the passer's neighbour range (twelve radii), where it steers around the held
        heldPassedOverNearPasser =
            heldPassedOverNearPasser ||
            (spared.crowd->PassedOver(spared.slots[kHeld]) &&
             glm::distance(Flat(at(kHeld).position), Flat(at(kPasser).position)) < 6);
        islanderPassedOver =
            islanderPassedOver || spared.crowd->PassedOver(spared.slots[kIslander]);
        bool allPassedOver = true;
        for (int agent = 0; agent < kAgents; ++agent)
            allPassedOver = allPassedOver && (spared.slots[agent] < 0 ||
                                              spared.crowd->PassedOver(spared.slots[agent]));
        everyonePassedOver = everyonePassedOver || allPassedOver;
        farPassedOverAsLateWalks =
            farPassedOverAsLateWalks ||
            (spared.slots[kLate] >= 0 && spared.crowd->PassedOver(spared.slots[kFar]) &&
             glm::length(at(kLate).velocity) > 0);
    }
    const auto at = [&](Agent agent) { return spared.crowd->State(spared.slots[agent]); };
    EXPECT_TRUE(pushed);
    EXPECT_TRUE(postWent) << "the post was sent and went";
    EXPECT_EQ(at(kFar).position.x, -8);
    EXPECT_LT(glm::distance(Flat(at(kLate).position), Flat(at(kFar).position)), 4)
        << "the late one came to stand beside the one alone";
    EXPECT_GT(at(kHeld).position.x, 7) << "the held agent went on";
    EXPECT_LT(at(kIslander).pathEnd.y, 1) << "the island is out of reach";
    EXPECT_TRUE(heldPassedOverNearPasser);
    EXPECT_TRUE(islanderPassedOver);
    EXPECT_TRUE(farPassedOverAsLateWalks);
    EXPECT_TRUE(everyonePassedOver) << "at the end all are held or stand, far enough apart";
}

TEST_F(NavigationTest, NewSceneBakesItsOwnMesh) {
    LoadScene("Walled", kWalledFloor);
    env.world().KeepOnLoad(env.world().Find("Walker"));
    EXPECT_TRUE(navigation().SamplePosition({5, 0, 5}, 0.5f));

    // a 10 m floor far from the first level, with an agent of its own
    LoadScene("Island", R"({"objects": [
      {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
        {"name": "Floor", "position": [100, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]}
      ]},
      {"name": "Islander", "position": [100, 0, 0], "components": [{"type": "NavMeshAgent"}]}
    ]})");
    EXPECT_FALSE(navigation().SamplePosition({5, 0, 5}, 0.5f));
    EXPECT_TRUE(navigation().SamplePosition({102, 0, 2}, 0.5f));
    EXPECT_TRUE(env.world().Find("Islander")->GetComponent<NavMeshAgent>()->isOnNavMesh());
    int bakes = 0;
    for (const CapturedLine& line : env.log.Lines())
        bakes += line.text.starts_with("navigation mesh of 'Level': ") &&
                 line.text.find(" polygons from ") != std::string::npos;
    EXPECT_EQ(bakes, 2);

    // the kept agent was left off the new level until it is put on it
    NavMeshAgent& kept = Walker();
    env.Step(1, kFrame);
    EXPECT_FALSE(kept.isOnNavMesh());
    EXPECT_TRUE(kept.Warp({98, 0, -2}));
    EXPECT_TRUE(kept.isOnNavMesh());
    EXPECT_TRUE(kept.SetDestination({102, 0, 2}));
}

TEST_F(NavigationTest, AgentWithoutAMeshSaysSoAndDoesNothing) {
    struct Case {
        const char* scene;
        const char* json;
        const char* error;  // empty when nothing is wrong with the content
    };
    const Case cases[] = {
        {"NoSurface",
         R"({"objects": [{"name": "Walker", "components": [{"type": "NavMeshAgent"}]}]})",
         "the scene has no active NavMeshSurface"},
        {"NoGeometry", R"({"objects": [
           {"name": "Level", "components": [{"type": "NavMeshSurface"}]},
           {"name": "Walker", "components": [{"type": "NavMeshAgent"}]}]})",
         "navigation mesh of 'Level' from 0 colliders: no geometry to walk on"},
        {"TriggerFloor", R"({"objects": [
           {"name": "Level", "components": [{"type": "NavMeshSurface"},
             {"type": "BoxCollider", "isTrigger": true, "size": [20, 1, 20]}]},
           {"name": "Walker", "components": [{"type": "NavMeshAgent"}]}]})",
         "navigation mesh of 'Level' from 0 colliders"},
        {"BrokenRamp", R"({"objects": [
           {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
             {"name": "Ramp", "components": [{"type": "MeshCollider",
               "vertices": [[-2, 0, -3], [2, 0, -3], [2, 1.5, 3]], "triangles": [0, 2, 7]}]}]},
           {"name": "Walker", "components": [{"type": "NavMeshAgent"}]}]})",
         "mesh collider on 'Level/Ramp': triangle 0 names a vertex that does not exist"},
        {"HighAboveTheFloor", R"({"objects": [
           {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
             {"name": "Floor", "position": [0, -0.5, 0],
              "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}]},
           {"name": "Walker", "position": [0, 10, 0], "components": [{"type": "NavMeshAgent"}]}]})",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        env.log.Clear();
        LoadScene(c.scene, c.json);
        NavMeshAgent& agent = Walker();
        const Vec3 start = agent.transform().position();
        EXPECT_FALSE(agent.SetDestination({1, 0, 1}));
        env.Step(10, kFrame);
        EXPECT_FALSE(agent.isOnNavMesh());
        EXPECT_FALSE(agent.hasPath());
        EXPECT_EQ(agent.velocity(), Vec3(0.0f));
        EXPECT_EQ(agent.transform().position(), start);
        if (*c.error) {
            EXPECT_THAT(env.Errors(), ::testing::Contains(HasSubstr(c.error)));
        } else {
            EXPECT_THAT(env.Errors(), ::testing::IsEmpty());
        }
    }
}

TEST(NavMeshBuildTest, BadInputIsRefusedWithTheReason) {
    const std::vector<Vec3> quad = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    const std::vector<int> quadTriangles = {0, 1, 2, 0, 2, 3};
    const float inf = std::numeric_limits<float>::infinity();
    NavMeshBuildSettings noCells;
    noCells.cellSize = 0;
    NavMeshBuildSettings vertical;
    vertical.agentMaxSlope = 90;
    struct Case {
        const char* name;
        std::vector<Vec3> vertices;
        std::vector<int> triangles;
        NavMeshBuildSettings settings;
        const char* error;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}, "no geometry to walk on"},
        {"a dangling index", quad, {0, 1, 7}, {}, "triangle 0 names vertex 7 of 4"},
        {"a partial triangle", quad, {0, 1, 2, 0}, {}, "4 triangle indices, not a multiple"},
        {"a point at infinity",
         {{0, 0, 0}, {inf, 0, 0}, {0, 0, 1}},
         {0, 1, 2},
         {},
         "vertex 1 is not a finite point"},
        {"no cell size", quad, quadTriangles, noCells, "cellSize is 0.000000, must be > 0"},
        {"a vertical slope limit", quad, quadTriangles, vertical, "agentMaxSlope is 90"},
        {"a level 10 km across",
         {{0, 0, 0}, {0, 0, 1e4f}, {1e4f, 0, 0}},
         {0, 1, 2},
         {},
         "too large for cells of 0.2"},
        {"only a wall",
         {{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}},
         quadTriangles,
         {},
         "nothing in 2 triangles is walkable"},
        {"a floor seen from below", quad, {0, 2, 1, 0, 3, 2}, {}, "is walkable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(NavMesh::Build(c.vertices, c.triangles, c.settings, error), nullptr);
        EXPECT_THAT(error, HasSubstr(c.error));
    }
    std::string error;
    auto mesh = NavMesh::Build(quad, quadTriangles, {}, error);
    ASSERT_NE(mesh, nullptr) << error;
    EXPECT_GT(mesh->polygonCount(), 0);
}

// A baked tile read back from a file is checked before Detour sees it: a damaged one (a count, a
// size, an index that leads outside it) is refused with a reason, never read past its end.
TEST_F(NavigationTest, ADamagedTileIsRefusedWithAReason) {
    LoadScene("Walled", kWalledFloor);
    ASSERT_NE(navigation().mesh(), nullptr);
    const auto baked = navigation().mesh()->tileData();
    const std::vector<unsigned char> tile(baked.begin(), baked.end());
    const NavMeshBuildSettings settings = navigation().mesh()->settings();
    std::string error;
    ASSERT_NE(NavMesh::FromTile(tile, settings, error), nullptr) << error;

    // offsets into Detour's tile header: magic, version, x, y, layer, userId, polyCount, ...
    auto setInt = [](std::vector<unsigned char>& bytes, std::size_t at, int value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
    };
    // Detour's tile header is 100 bytes (version 7); the vertices follow, then the polygons
    constexpr std::size_t kHeaderBytes = 100;
    int vertexCount;
    std::memcpy(&vertexCount, tile.data() + 28, sizeof vertexCount);
    const std::size_t firstPolygon = kHeaderBytes + 12 * static_cast<std::size_t>(vertexCount);
    struct Case {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
        const char* said;
    };
    const Case cases[] = {
        {"empty", [](auto& bytes) { bytes.clear(); }, "shorter than a tile header"},
        {"cut short", [](auto& bytes) { bytes.resize(bytes.size() - 4); }, "bytes where"},
        {"not a tile", [&](auto& bytes) { setInt(bytes, 0, 0x12345678); }, "not a Detour tile"},
        {"other version", [&](auto& bytes) { setInt(bytes, 4, 99); }, "version 99"},
        {"a count too large", [&](auto& bytes) { setInt(bytes, 28, vertexCount + 1); },
         "bytes where"},
        {"a negative count", [&](auto& bytes) { setInt(bytes, 28, -5); }, "out of range"},
        {"a corner beyond the vertices",
         [&](auto& bytes) {
             // dtPoly: firstLink (4 bytes), then its corners' vertex indices
             const unsigned short far = 0xfff0;
             std::memcpy(bytes.data() + firstPolygon + 4, &far, sizeof far);
         },
         "names a missing vertex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> damaged = tile;
        c.damage(damaged);
        error.clear();
        EXPECT_EQ(NavMesh::FromTile(damaged, settings, error), nullptr);
        EXPECT_THAT(error, HasSubstr(c.said));
    }
}

}  // namespace
}  // namespace fps
