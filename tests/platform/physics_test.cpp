#include "platform/physics/physics_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/world_read_context.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "support/test_world.h"

namespace fps {
namespace {

using test::TestWorld;

std::vector<RaycastHit> ByDistance(std::vector<RaycastHit> hits) {
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

/// Three unit boxes on the z axis, at 5 and 10 (level geometry) and 15 (an NPC), and the
/// origin of every cast at 0, looking down +z.
class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        RegisterPhysicsTypes(env.types);
        near = AddBox("Near", {0, 0, 5}, layers::kDefault);
        far = AddBox("Far", {0, 0, 10}, layers::kDefault);
        npc = AddBox("Npc", {0, 0, 15}, layers::kNPC);
    }

    BoxCollider* AddBox(std::string name, Vec3 position, int layer, Vec3 size = Vec3(1.0f)) {
        GameObject* object = env.Create(std::move(name));
        object->SetLayer(layer);
        object->transform().SetPosition(position);
        auto* box = object->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }

    PhysicsWorld& physics() { return env.world().physics(); }

    TestWorld env;
    BoxCollider* near = nullptr;
    BoxCollider* far = nullptr;
    BoxCollider* npc = nullptr;
};

TEST_F(PhysicsTest, RayReportsEveryColliderItMeets) {
    auto hits = ByDistance(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20));
    ASSERT_EQ(hits.size(), 3u);
    const float faces[] = {4.5f, 9.5f, 14.5f};
    const Collider* colliders[] = {near, far, npc};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(hits[i].distance, faces[i], 1e-3);
        EXPECT_NEAR(hits[i].point.z, faces[i], 1e-3);
        EXPECT_NEAR(hits[i].normal.z, -1, 1e-3);
        EXPECT_EQ(hits[i].collider.Get(), colliders[i]);
        EXPECT_EQ(hits[i].object.Get(), &colliders[i]->gameObject());
    }
    // the reach ends the ray, and the nearest hit is the one a single cast reports
    EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 9).size(), 1u);
    RaycastHit nearest;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 3}, 20, LayerMask::All(), &nearest));
    EXPECT_EQ(nearest.collider.Get(), near);
}

TEST_F(PhysicsTest, CastsIntoABufferReplaceWhatItHeld) {
    std::vector<RaycastHit> hits;
    physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20, LayerMask::All(), hits);
    EXPECT_EQ(hits.size(), 3u);
    // a second cast into the same buffer holds its own hits only
    physics().SphereCastAll({0, 0, 0}, 0.2f, {0, 0, 1}, 20, LayerMask::Of(layers::kNPC), hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider.Get(), npc);
    // a cast that meets nothing, or cannot, leaves it empty
    physics().RaycastAll({0, 0, 0}, {0, 0, -1}, 20, LayerMask::All(), hits);
    EXPECT_TRUE(hits.empty());
    physics().SphereCastAll({0, 0, 0}, 0.2f, {0, 0, 1}, 20, LayerMask::All(), hits);
    physics().SphereCastAll({0, 0, 0}, 0.2f, {0, 0, 0}, 20, LayerMask::All(), hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsTest, LayerMasksChooseTheColliders) {
    struct Case {
        const char* name;
        LayerMask mask;
        std::size_t hits;
    };
    const Case cases[] = {
        {"every layer", LayerMask::All(), 3},
        {"no layer", LayerMask::None(), 0},
        {"level geometry", LayerMask::Of(layers::kDefault), 2},
        {"NPCs", LayerMask::Of(layers::kNPC), 1},
        {"all but level geometry", LayerMask::All().Without(layers::kDefault), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20, c.mask).size(), c.hits);
        EXPECT_EQ(physics().SphereCastAll({0, 0, 0}, 0.2f, {0, 0, 1}, 20, c.mask).size(), c.hits);
    }
    // a collider follows its object's layer as it changes
    npc->gameObject().SetLayer(layers::kDefault);
    EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20, LayerMask::Of(0)).size(), 3u);
}

TEST_F(PhysicsTest, SphereCastReportsTheCentresDistanceAndMeetsWhatTheRayPasses) {
    // a box beside the axis: the ray passes it, a sphere of radius 0.5 grazes it
    BoxCollider* beside = AddBox("Beside", {0.9f, 0, 3}, layers::kDefault);
    auto rays = physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 4);
    EXPECT_TRUE(rays.empty());
    auto hits = ByDistance(physics().SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 20));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider.Get(), beside);
    EXPECT_EQ(hits[1].collider.Get(), near);
    // the centre stops half a metre short of the face
    EXPECT_NEAR(hits[1].distance, 4.0f, 0.02f);
    EXPECT_NEAR(hits[1].point.z, 4.5f, 0.02f);
    RaycastHit first;
    ASSERT_TRUE(physics().SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20, LayerMask::All(), &first));
    EXPECT_EQ(first.collider.Get(), beside);
}

TEST_F(PhysicsTest, TriggersAreSeenOnlyWhenAskedFor) {
    BoxCollider* water = AddBox("Water", {0, 0, 2}, layers::kWater);
    water->isTrigger = true;
    EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 3).size(), 0u);
    auto hits =
        physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 3, LayerMask::All(), TriggerHits::Collide);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider.Get(), water);
    auto inside = physics().OverlapSphere({0, 0, 2}, 0.01f, LayerMask::All(), TriggerHits::Collide);
    EXPECT_THAT(inside, ::testing::ElementsAre(Ref<Collider>(water)));
}

TEST_F(PhysicsTest, LinecastAnswersWhetherAnythingLiesBetween) {
    RaycastHit hit;
    EXPECT_FALSE(physics().Linecast({0, 0, 0}, {0, 0, 4}));
    ASSERT_TRUE(physics().Linecast({0, 0, 0}, {0, 0, 12}, LayerMask::All(), &hit));
    EXPECT_EQ(hit.collider.Get(), near);
    EXPECT_FALSE(physics().Linecast({0, 0, 0}, {0, 0, 12}, LayerMask::Of(layers::kNPC)));
}

TEST_F(PhysicsTest, IgnoredPairsLoseTheirContactsButNotTheirCasts) {
    // a box sunk into the near box from below
    BoxCollider* body = AddBox("Body", {0, -0.8f, 5}, layers::kPlayer);
    auto contacts = physics().Contacts(*body);
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_EQ(contacts[0].other.Get(), near);
    EXPECT_NEAR(contacts[0].normal.y, -1, 1e-3);  // out of the near box is downwards
    EXPECT_NEAR(contacts[0].depth, 0.2f, 0.02f);

    physics().IgnoreCollision(*body, *near);
    EXPECT_TRUE(physics().IsIgnoringCollision(*near, *body));
    EXPECT_TRUE(physics().Contacts(*body).empty());
    std::vector<Ref<Collider>> met;
    for (const RaycastHit& cast : physics().RaycastAll({0, -0.4f, 0}, {0, 0, 1}, 8))
        met.push_back(cast.collider);
    EXPECT_THAT(met, ::testing::UnorderedElementsAre(Ref<Collider>(near), Ref<Collider>(body)));

    // a disabled collider forgets its pairs
    body->SetEnabled(false);
    body->SetEnabled(true);
    EXPECT_FALSE(physics().IsIgnoringCollision(*near, *body));
    EXPECT_EQ(physics().Contacts(*body).size(), 1u);
}

// A contact test looks over the leaves its box meets for one that could give a contact; among
// many colliders of all kinds, it finds the solid ones of its mask, and only those.
TEST_F(PhysicsTest, ContactsAmongManyCollidersAreTheSolidOnesOfTheMask) {
    // unit boxes 2 m apart on a grid in y = 20, of every kind in turn
    enum class Kind { Solid, OtherLayer, Trigger };
    constexpr int kSide = 8;
    std::vector<BoxCollider*> grid;
    std::vector<Kind> kinds;
    for (int i = 0; i < kSide * kSide; ++i) {
        const Kind kind = static_cast<Kind>(i % 3);
        BoxCollider* box = AddBox("Grid", {2.0f * (i % kSide), 20, 2.0f * (i / kSide)},
                                  kind == Kind::OtherLayer ? layers::kNPC : layers::kDefault);
        box->isTrigger = kind == Kind::Trigger;
        grid.push_back(box);
        kinds.push_back(kind);
    }
    // a wide box whose own object carries a sphere that meets the grid too
    BoxCollider* body = AddBox("Body", {0, 0, 0}, layers::kPlayer, {1.6f, 1, 1});
    body->gameObject().AddComponent<SphereCollider>()->radius = 1.5f;
    const LayerMask mask = LayerMask::Of(layers::kDefault);
    for (int i = 0; i < kSide * kSide; ++i) {
        SCOPED_TRACE(i);
        const int x = i % kSide, z = i / kSide;
        // between box i and the next one along x, 0.3 m into each
        body->gameObject().transform().SetPosition({2.0f * x + 1, 20.25f, 2.0f * z});
        std::vector<Collider*> expected;
        for (int met : {i, x + 1 < kSide ? i + 1 : -1}) {
            if (met >= 0 && kinds[met] == Kind::Solid) expected.push_back(grid[met]);
        }
        std::vector<Collider*> found;
        for (const Contact& contact : physics().Contacts(*body, mask)) {
            found.push_back(contact.other.Get());
            EXPECT_NEAR(contact.depth, 0.3f, 0.02f);
        }
        EXPECT_THAT(found, ::testing::UnorderedElementsAreArray(expected));
    }
}

TEST_F(PhysicsTest, QueriesSeeMovesShapeChangesAndDisabledColliders) {
    near->gameObject().transform().SetPosition({0, 0, 2});
    auto hits = ByDistance(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20));
    ASSERT_FALSE(hits.empty());
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3);

    // a shape edited in code is taken when marked; one set by name (a script) marks itself
    near->size = {1, 1, 3};
    near->MarkChanged();
    hits = ByDistance(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20));
    EXPECT_NEAR(hits[0].distance, 0.5f, 1e-3);
    env.Step();
    const FieldInfo* size = near->type()->FindField("size");
    ASSERT_NE(size, nullptr);
    std::string error;
    ASSERT_TRUE(size->read(static_cast<Component*>(near), FieldValue::FromText("[1, 1, 2]"),
                           WorldReadContext(env.world()), error))
        << error;
    hits = ByDistance(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20));
    EXPECT_NEAR(hits[0].distance, 1.0f, 1e-3);

    // an object hidden (a level not being played) takes its colliders out; shown, they are back
    const std::size_t enabled = physics().ColliderCount();
    far->gameObject().SetActive(false);
    EXPECT_EQ(physics().ColliderCount(), enabled - 1);
    EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20).size(), 2u);
    far->gameObject().SetActive(true);
    EXPECT_EQ(physics().ColliderCount(), enabled);
    EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20).size(), 3u);

    near->SetEnabled(false);
    EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20).size(), 2u);
    env.world().Destroy(&far->gameObject());
    env.Step();
    EXPECT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 20).size(), 1u);
}

// Moves of objects with no collider under them are not followed: each way a collider comes
// to hang under a carrier (or leaves it) must still have the carrier's moves carry it.
TEST_F(PhysicsTest, CollidersFollowTheCarriersTheyHangUnder) {
    struct Case {
        const char* name;
        // hangs a unit box 5 m along +x under `carrier` (or elsewhere), which stood still or
        // moved with nothing under it; the box `carrier` should carry
        std::function<GameObject*(TestWorld&, GameObject& carrier, GameObject& other)> hang;
        bool carried = true;
    };
    auto box = [](TestWorld& env, GameObject* parent) {
        GameObject* object = env.Create("Box", parent);
        object->transform().SetLocalPosition({5, 0, 0});
        object->AddComponent<BoxCollider>();
        return object;
    };
    const Case cases[] = {
        {"re-parented under it",
         [&](TestWorld& env, GameObject& carrier, GameObject&) {
             GameObject* hung = box(env, nullptr);
             hung->SetParent(&carrier, false);
             return hung;
         }},
        {"added two levels down",
         [&](TestWorld& env, GameObject& carrier, GameObject&) {
             return box(env, env.Create("Middle", &carrier));
         }},
        {"under a child re-parented under it",
         [&](TestWorld& env, GameObject& carrier, GameObject& other) {
             GameObject* middle = env.Create("Middle", &other);
             GameObject* hung = box(env, middle);
             env.world().physics().Raycast({0, 0, 0}, {1, 0, 0}, 20, LayerMask::All());
             middle->SetParent(&carrier, false);
             return hung;
         }},
        {"disabled and enabled again",
         [&](TestWorld& env, GameObject& carrier, GameObject&) {
             GameObject* hung = box(env, &carrier);
             hung->GetComponent<BoxCollider>()->SetEnabled(false);
             env.world().physics().Raycast({0, 0, 0}, {1, 0, 0}, 20, LayerMask::All());
             hung->GetComponent<BoxCollider>()->SetEnabled(true);
             return hung;
         }},
        {"beside a sibling destroyed",
         [&](TestWorld& env, GameObject& carrier, GameObject&) {
             env.world().Destroy(box(env, &carrier));
             env.Step();
             return box(env, &carrier);
         }},
        {"moved away to another",
         [&](TestWorld& env, GameObject& carrier, GameObject& other) {
             GameObject* hung = box(env, &carrier);
             env.world().physics().Raycast({0, 0, 0}, {1, 0, 0}, 20, LayerMask::All());
             hung->SetParent(&other, false);
             return hung;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld env;
        RegisterPhysicsTypes(env.types);
        GameObject* carrier = env.Create("Carrier");
        GameObject* other = env.Create("Other");
        other->transform().SetPosition({0, 0, 40});
        carrier->transform().SetPosition({1, 0, 0});
        env.world().physics().Raycast({0, 0, 0}, {1, 0, 0}, 20, LayerMask::All());
        GameObject* hung = c.hang(env, *carrier, *other);
        env.world().physics().Raycast({0, 0, 0}, {1, 0, 0}, 20, LayerMask::All());
        carrier->transform().SetPosition({3, 0, 0});
        RaycastHit hit;
        const bool met =
            env.world().physics().Raycast({0, 0, 0}, {1, 0, 0}, 20, LayerMask::All(), &hit);
        ASSERT_EQ(met, c.carried);
        if (met) {
            EXPECT_EQ(hit.collider.Get(), hung->GetComponent<BoxCollider>());
            EXPECT_NEAR(hit.distance, 7.5f, 1e-3);
        }
    }
}

// The broadphase keeps a body's box a little wider than the body, and a move within it leaves
// the tree alone: steps smaller than that margin must still carry the box along, so that a ray
// just inside the body's leading face meets it after every step.
TEST_F(PhysicsTest, ABodyMovedInSmallStepsIsMetAtItsLeadingFace) {
    BoxCollider* box = AddBox("Stepper", {0, 0, -10}, layers::kDefault);
    Transform& pose = box->gameObject().transform();
    for (int step = 1; step <= 60; ++step) {
        SCOPED_TRACE(step);
        const float x = 0.03f * static_cast<float>(step);
        pose.SetPosition({x, 0, -10});
        RaycastHit hit;
        ASSERT_TRUE(physics().Raycast({x + 0.49f, 0, -20}, {0, 0, 1}, 20, LayerMask::All(), &hit));
        EXPECT_EQ(hit.collider.Get(), box);
        // and not where it stood
        EXPECT_FALSE(physics().Raycast({x - 0.52f, 0, -20}, {0, 0, 1}, 20, LayerMask::All()));
    }
}

TEST_F(PhysicsTest, CapsulesSpheresAndMeshesAreHit) {
    GameObject* shapes = env.Create("Shapes");
    shapes->transform().SetPosition({0, 0, -5});
    auto* ball = shapes->AddComponent<SphereCollider>();
    ball->radius = 1;
    GameObject* pole = env.Create("Pole");
    pole->transform().SetPosition({5, 0, 0});
    auto* capsule = pole->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 4;
    GameObject* ramp = env.Create("Ramp");
    auto* mesh = ramp->AddComponent<MeshCollider>();
    mesh->vertices = {{-1, -2, -1}, {1, -2, -1}, {1, -2, 1}, {-1, -2, 1}};
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    mesh->MarkChanged();

    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, -1}, 20, LayerMask::All(), &hit));
    EXPECT_NEAR(hit.distance, 4, 1e-3);
    ASSERT_TRUE(physics().Raycast({0, 1.9f, 0}, {1, 0, 0}, 20, LayerMask::All(), &hit));
    EXPECT_EQ(hit.collider.Get(), capsule);
    // 0.4 above the cap's centre the rounded cap is 0.3 wide
    EXPECT_NEAR(hit.distance, 4.7f, 0.01f);
    ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, -1, 0}, 20, LayerMask::All(), &hit));
    EXPECT_EQ(hit.collider.Get(), mesh);
    EXPECT_NEAR(hit.distance, 2, 1e-3);
    // asked only whether they meet anything, a ray and a sweep meet the mesh, and miss beside it
    EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, -1, 0}, 20, LayerMask::All()));
    EXPECT_TRUE(physics().SphereCast({0, 0, 0}, 0.5f, {0, -1, 0}, 20, LayerMask::All()));
    EXPECT_FALSE(physics().Raycast({3, 0, 3}, {0, -1, 0}, 20, LayerMask::All()));
}

// A closed mesh is met twice by a cast that passes through it, going in and coming out: the
// all-hit casts report each collider once, where the cast first meets it.
TEST_F(PhysicsTest, AllHitCastsMeetAClosedMeshWhereTheyEnterIt) {
    GameObject* crate = env.Create("Crate");
    crate->transform().SetPosition({0, 0, 20});
    auto* mesh = crate->AddComponent<MeshCollider>();
    // a cube 2 m across, two triangles a face
    mesh->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    mesh->triangles = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                       3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    mesh->MarkChanged();
    struct Case {
        const char* name;
        float radius;  // 0: a ray
        float entry;   // the distance at which the cast enters the cube's near face
    };
    const Case cases[] = {{"ray", 0, 19}, {"sphere", 0.25f, 18.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RaycastHit> hits =
            c.radius > 0
                ? physics().SphereCastAll({0, 0, 0}, c.radius, {0, 0, 1}, 40, LayerMask::All())
                : physics().RaycastAll({0, 0, 0}, {0, 0, 1}, 40, LayerMask::All());
        std::vector<RaycastHit> onCrate;
        for (const RaycastHit& hit : hits) {
            if (hit.collider.Get() == mesh) onCrate.push_back(hit);
        }
        ASSERT_EQ(onCrate.size(), 1u);
        EXPECT_NEAR(onCrate[0].distance, c.entry, 1e-3);
        EXPECT_NEAR(onCrate[0].point.z, 19, 1e-3);
        EXPECT_NEAR(onCrate[0].normal.z, -1, 1e-3);
    }
}

// Bullet's tree cannot hold bounds that are not numbers or reach too far (its rebuild freed
// memory twice over them): such a collider is left out, said once, until it comes back.
TEST_F(PhysicsTest, AColliderBeyondTheCollisionWorldIsLeftOutUntilItComesBack) {
    // enough bodies added at once for the tree to be rebuilt whole
    for (int i = 0; i < 100; ++i)
        AddBox("Crate" + std::to_string(i), {static_cast<float>(i) * 2, 0, -20}, layers::kDefault);
    const struct {
        const char* name;
        Vec3 position;
        Vec3 scale;
    } cases[] = {
        {"far", {1e20f, 0, 0}, Vec3(1.0f)},
        {"at the edge of a float", {3e38f, 0, 0}, Vec3(1.0f)},
        {"not a number", {std::nanf(""), 0, 0}, Vec3(1.0f)},
        {"huge", {0, 0, 5}, Vec3(1e30f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.log.Clear();
        near->transform().SetPosition(c.position);
        near->transform().SetLocalScale(c.scale);
        RaycastHit hit;
        ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask::All(), &hit));
        EXPECT_EQ(hit.collider.Get(), far) << "the box left out is not hit";
        env.Step();
        EXPECT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask::All(), &hit));
        ASSERT_EQ(env.Errors().size(), 1u) << "said once";
        EXPECT_THAT(env.Errors()[0], ::testing::HasSubstr("'Near'"));

        near->transform().SetPosition({0, 0, 5});
        near->transform().SetLocalScale(Vec3(1.0f));
        ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, 20, LayerMask::All(), &hit));
        EXPECT_EQ(hit.collider.Get(), near) << "back in the world";
    }
}

TEST_F(PhysicsTest, AMeshNamingAMissingVertexIsReportedAndTheRestStays) {
    GameObject* ramp = env.Create("Ramp");
    auto* mesh = ramp->AddComponent<MeshCollider>();
    mesh->vertices = {{-1, -2, -1}, {1, -2, -1}, {1, -2, 1}, {-1, -2, 1}};
    mesh->triangles = {0, 2, 1, 0, 3, 9};
    mesh->MarkChanged();
    RaycastHit hit;
    EXPECT_TRUE(physics().Raycast({0.5f, 0, -0.3f}, {0, -1, 0}, 20, LayerMask::All(), &hit));
    EXPECT_THAT(env.Errors(), ::testing::ElementsAre(
                                  ::testing::HasSubstr("mesh collider on 'Ramp': triangle 1")));
}

TEST(LayerMaskTest, ScenesWriteMasksAsBitsOrLayerLists) {
    TestWorld env;
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t bits;
        const char* error;
    };
    const Case cases[] = {
        {"-1", true, 0xFFFFFFFFu, ""},
        {"257", true, 257u, ""},
        {R"(["Default", "Player", 9])", true, 1u | 1u << 11 | 1u << 9, ""},
        {"NPC", true, 1u << 13, ""},
        // what enemies' sight tests, by name: level geometry, the player, NPCs, the lean
        {R"(["Default", "Geometry", "Player", "NPC", "PlayerLean"])", true, 1059841u, ""},
        {R"(["Default", "Walls"])", false, 0, "item 1: no layer named 'Walls'"},
        {"[32]", false, 0, "a layer is a whole number from 0 to 31"},
        {"0.5", false, 0, "a layer mask is a whole number of 32 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LayerMask mask;
        std::string error;
        bool ok = Codec<LayerMask>::Read(FieldValue::FromText(c.text), mask,
                                         WorldReadContext(env.world()), error);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(mask.value, c.bits);
        } else {
            EXPECT_THAT(error, ::testing::HasSubstr(c.error));
        }
    }
}

TEST_F(PhysicsTest, RaysMeetTurnedAndScaledBoxesOnTheirFacesAndNotFromInside) {
    // a 2 m cube turned 45 degrees about y, its edge towards the ray, scaled 2 along its own x
    BoxCollider* turned = AddBox("Turned", {0, 0, -10}, layers::kDefault, Vec3(2.0f));
    turned->transform().SetLocalEulerAngles({0, 45, 0});
    auto hits = physics().RaycastAll({0, 0, 0}, {0, 0, -1}, 20);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 10 - std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(glm::length(hits[0].normal), 1, 1e-4);
    EXPECT_NEAR(hits[0].normal.z, std::sqrt(0.5f), 1e-4) << "the face looking back at the ray";

    turned->transform().SetLocalEulerAngles({0, 0, 0});
    turned->transform().SetLocalScale({2, 1, 1});
    hits = physics().RaycastAll({1.5f, 0, 0}, {0, 0, -1}, 20);
    ASSERT_EQ(hits.size(), 1u) << "a 4 m wide box covers x = 1.5";
    EXPECT_NEAR(hits[0].distance, 9, 1e-4);

    // from inside the near box the ray meets only what lies beyond it
    hits = ByDistance(physics().RaycastAll({0, 0, 5}, {0, 0, 1}, 20));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider.Get(), far);
}

/// A world for scattering colliders over a level `extent` metres from the middle each way and
/// up to `height` high.
struct ScatteredLevel {
    ScatteredLevel(std::uint32_t seed, float extent, float height)
        : random(seed), extent(extent), height(height) {
        RegisterPhysicsTypes(env.types);
    }
    Vec3 Spot() {
        return {random.Range(-extent, extent), random.Range(0.0f, height),
                random.Range(-extent, extent)};
    }
    PhysicsWorld& physics() { return env.world().physics(); }

    TestWorld env;
    Random random;
    float extent;
    float height;
};

/// Where a ray of unit `direction` from `origin` first meets a collider within `reach`, worked
/// out on its own, without Bullet: spheres by the quadratic, boxes by the slab test in the box's
/// space. Rays that start inside miss.
std::optional<float> BruteForceDistance(const Collider& collider, Vec3 origin, Vec3 direction,
                                        float reach) {
    const Transform& transform = collider.transform();
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        const Vec3 centre = transform.TransformPoint(sphere->center);
        const Vec3 toOrigin = origin - centre;
        const float b = glm::dot(toOrigin, direction);
        const float c = glm::dot(toOrigin, toOrigin) - sphere->radius * sphere->radius;
        const float disc = b * b - c;
        if (c < 0 || disc < 0) return std::nullopt;
        const float t = -b - std::sqrt(disc);
        return t >= 0 && t <= reach ? std::optional(t) : std::nullopt;
    }
    const auto& box = dynamic_cast<const BoxCollider&>(collider);
    const Quat toLocal = glm::inverse(transform.rotation());
    const Vec3 start = toLocal * (origin - transform.TransformPoint(box.center));
    const Vec3 step = toLocal * direction;
    const Vec3 half = box.size * transform.lossyScale() * 0.5f;
    float enter = 0, leave = reach;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(start[axis]) <= half[axis] && std::abs(step[axis]) < 1e-9f) continue;
        if (std::abs(step[axis]) < 1e-9f) return std::nullopt;
        float near = (-half[axis] - start[axis]) / step[axis];
        float far = (half[axis] - start[axis]) / step[axis];
        if (near > far) std::swap(near, far);
        enter = std::max(enter, near);
        leave = std::min(leave, far);
        if (enter > leave) return std::nullopt;
    }
    const bool inside = glm::all(glm::lessThanEqual(glm::abs(start), half));
    return inside ? std::nullopt : std::optional(enter);
}

// A few hundred boxes (some turned, some children of a moving parent) and spheres scattered
// over a level, rays in every direction, and objects moved between the casts: the casts must
// find exactly what a pass over every collider finds, so neither the broadphase's culling nor
// the syncing of only what moved may lose or invent a hit.
TEST(PhysicsAgainstBruteForce, CastsReportEveryHitAPassOverTheCollidersFinds) {
    ScatteredLevel level(20261224, 40.0f, 6.0f);
    TestWorld& env = level.env;
    Random& random = level.random;
    auto spot = [&] { return level.Spot(); };
    GameObject* carrier = env.Create("Carrier");
    std::vector<Collider*> colliders;
    std::vector<GameObject*> movers;
    for (int i = 0; i < 300; ++i) {
        GameObject* object = env.Create("C" + std::to_string(i), i % 10 == 0 ? carrier : nullptr);
        object->transform().SetPosition(spot());
        if (i % 3 == 0) {
            auto* sphere = object->AddComponent<SphereCollider>();
            sphere->radius = random.Range(0.2f, 2.0f);
            colliders.push_back(sphere);
        } else {
            auto* box = object->AddComponent<BoxCollider>();
            box->size = {random.Range(0.2f, 4.0f), random.Range(0.2f, 4.0f),
                         random.Range(0.2f, 4.0f)};
            object->transform().SetLocalEulerAngles({0, random.Range(0.0f, 360.0f), 0});
            colliders.push_back(box);
        }
        if (i % 7 == 0) movers.push_back(object);
    }
    std::vector<RaycastHit> hits;
    for (int round = 0; round < 40; ++round) {
        // moves between the casts of one frame: single objects, and a parent carrying children
        for (GameObject* mover : movers)
            mover->transform().SetPosition(spot());
        carrier->transform().SetPosition({random.Range(-5.0f, 5.0f), 0, random.Range(-5.0f, 5.0f)});
        for (int ray = 0; ray < 10; ++ray) {
            // and between casts, after the frame's first cast has taken every collider
            movers[static_cast<std::size_t>(ray) % movers.size()]->transform().SetPosition(spot());
            if (ray % 3 == 2) carrier->transform().Translate({random.Range(-2.0f, 2.0f), 0, 0});
            const Vec3 origin = spot() + Vec3(0, 0.5f, 0);
            const Vec3 direction = math::Normalized(
                {random.Range(-1.0f, 1.0f), random.Range(-0.2f, 0.2f), random.Range(-1.0f, 1.0f)});
            const float reach = random.Range(5.0f, 80.0f);
            std::vector<std::pair<const Collider*, float>> expected;
            for (const Collider* collider : colliders) {
                if (auto distance = BruteForceDistance(*collider, origin, direction, reach))
                    expected.emplace_back(collider, *distance);
            }
            level.physics().RaycastAll(origin, direction, reach, LayerMask::All(), hits);
            SCOPED_TRACE("round " + std::to_string(round) + " ray " + std::to_string(ray));
            ASSERT_EQ(hits.size(), expected.size());
            for (const auto& [collider, distance] : expected) {
                auto found = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& hit) {
                    return hit.collider.Get() == collider;
                });
                ASSERT_NE(found, hits.end()) << collider->gameObject().name();
                EXPECT_NEAR(found->distance, distance, 1e-3f) << collider->gameObject().name();
            }
            RaycastHit nearest;
            const bool met =
                level.physics().Raycast(origin, direction, reach, LayerMask::All(), &nearest);
            ASSERT_EQ(met, !expected.empty());
            // asked only whether it meets anything, it may stop at its first hit
            EXPECT_EQ(level.physics().Raycast(origin, direction, reach, LayerMask::All()), met);
            if (met) {
                const float least = std::min_element(expected.begin(), expected.end(),
                                                     [](const auto& a, const auto& b) {
                                                         return a.second < b.second;
                                                     })
                                        ->second;
                EXPECT_NEAR(nearest.distance, least, 1e-3f);
            }
        }
        env.Step();
    }
}

/// How far `point` lies from a sphere, capsule or box collider's surface (0 inside); unscaled
/// objects only, but for boxes.
float DistanceTo(const Collider& collider, Vec3 point) {
    const Transform& transform = collider.transform();
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        Vec3 local = glm::inverse(transform.rotation()) *
                     (point - transform.TransformPoint(capsule->center));
        const float half = std::max(0.0f, capsule->height * 0.5f - capsule->radius);
        Vec3 onAxis(0.0f);
        onAxis[capsule->direction] = std::clamp(local[capsule->direction], -half, half);
        return std::max(0.0f, glm::length(local - onAxis) - capsule->radius);
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        return std::max(
            0.0f, glm::length(point - transform.TransformPoint(sphere->center)) - sphere->radius);
    }
    const auto& box = dynamic_cast<const BoxCollider&>(collider);
    const Vec3 local =
        glm::inverse(transform.rotation()) * (point - transform.TransformPoint(box.center));
    const Vec3 half = box.size * transform.lossyScale() * 0.5f;
    return glm::length(local - glm::clamp(local, -half, half));
}

/// What a sphere of `radius` swept along the segment meets of `collider`, found from distances
/// alone: along a line the distance to a convex shape falls and then rises, so its least value
/// says whether the sweep meets the shape and the first touch lies by bisection before it.
/// Sweeps that start touching or that come within a millimetre of grazing say nothing.
enum class Sweep { Misses, Meets, TooClose };
Sweep BruteForceSweep(const Collider& collider, Vec3 from, Vec3 to, float radius, float& distance) {
    auto at = [&](float t) { return DistanceTo(collider, from + (to - from) * t); };
    constexpr float kMargin = 1e-3f;
    // far from the segment: a cheap miss (the collider lies within `bound` of its centre)
    const Vec3 centre = collider.WorldCenter();
    const float along =
        std::clamp(glm::dot(centre - from, to - from) / glm::dot(to - from, to - from), 0.0f, 1.0f);
    float bound = 0;
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        bound = sphere->radius;
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        bound = std::max(capsule->radius, capsule->height * 0.5f);
    } else {
        const auto& box = dynamic_cast<const BoxCollider&>(collider);
        bound = glm::length(box.size * collider.transform().lossyScale() * 0.5f);
    }
    if (glm::length(centre - (from + (to - from) * along)) > radius + bound + 1) {
        return Sweep::Misses;
    }
    if (std::abs(at(0) - radius) < kMargin) return Sweep::TooClose;
    if (at(0) < radius) return Sweep::Misses;  // starts inside
    float lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {  // the least distance, by ternary search
        const float a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        (at(a) < at(b) ? hi : lo) = at(a) < at(b) ? b : a;
    }
    const float least = (lo + hi) / 2;
    if (std::abs(at(least) - radius) < kMargin) return Sweep::TooClose;
    if (at(least) > radius) return Sweep::Misses;
    lo = 0;
    hi = least;
    for (int i = 0; i < 60; ++i) {
        const float mid = (lo + hi) / 2;
        (at(mid) > radius ? lo : hi) = mid;
    }
    distance = hi * glm::length(to - from);
    return Sweep::Meets;
}

// A scattered level of spheres, capsules and turned boxes for sphere casts, checked against
// distances alone.
TEST(PhysicsAgainstBruteForce, SphereCastsReportEveryHitThatDistancesAloneFind) {
    ScatteredLevel level(1224, 30.0f, 4.0f);
    TestWorld& env = level.env;
    Random& random = level.random;
    auto spot = [&] { return level.Spot(); };
    std::vector<Collider*> colliders;
    for (int i = 0; i < 150; ++i) {
        GameObject* object = env.Create("C" + std::to_string(i));
        object->transform().SetPosition(spot());
        object->transform().SetLocalEulerAngles(
            {random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0});
        if (i % 3 == 0) {
            auto* sphere = object->AddComponent<SphereCollider>();
            sphere->radius = random.Range(0.2f, 2.0f);
            colliders.push_back(sphere);
        } else if (i % 3 == 1) {
            auto* capsule = object->AddComponent<CapsuleCollider>();
            capsule->radius = random.Range(0.2f, 1.0f);
            capsule->height = random.Range(0.5f, 4.0f);
            capsule->direction = i % 2;
            colliders.push_back(capsule);
        } else {
            auto* box = object->AddComponent<BoxCollider>();
            box->size = {random.Range(0.2f, 4.0f), random.Range(0.2f, 4.0f),
                         random.Range(0.2f, 4.0f)};
            colliders.push_back(box);
        }
    }
    std::vector<RaycastHit> hits;
    int met = 0;
    for (int cast = 0; cast < 150; ++cast) {
        SCOPED_TRACE("cast " + std::to_string(cast));
        const Vec3 from = spot();
        const Vec3 direction = math::Normalized(
            {random.Range(-1.0f, 1.0f), random.Range(-0.3f, 0.3f), random.Range(-1.0f, 1.0f)});
        const float reach = random.Range(5.0f, 40.0f);
        const float radius = random.Range(0.05f, 1.5f);
        level.physics().SphereCastAll(from, radius, direction, reach, LayerMask::All(), hits);
        EXPECT_EQ(level.physics().SphereCast(from, radius, direction, reach, LayerMask::All()),
                  !hits.empty())
            << "asked only whether it meets anything";
        for (const Collider* collider : colliders) {
            float distance = 0;
            const Sweep expected =
                BruteForceSweep(*collider, from, from + direction * reach, radius, distance);
            if (expected == Sweep::TooClose) continue;
            auto found = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& hit) {
                return hit.collider.Get() == collider;
            });
            ASSERT_EQ(found != hits.end(), expected == Sweep::Meets)
                << collider->gameObject().name();
            if (expected != Sweep::Meets) continue;
            ++met;
            EXPECT_NEAR(found->distance, distance, 2e-3f) << collider->gameObject().name();
            // the touch lies on the collider's surface, a radius from the centre at the hit
            EXPECT_NEAR(DistanceTo(*collider, found->point), 0, 2e-3f);
            EXPECT_NEAR(glm::length(found->point - (from + direction * found->distance)), radius,
                        2e-3f);
        }
    }
    EXPECT_GT(met, 50) << "the casts meet enough to say something";
}

// Bullet's pair handling made removing thousands of overlapping bodies cubic; the benchmark
// times it, this only shows such a world goes away whole.
TEST(PhysicsTeardown, AWorldOfThousandsOfOverlappingBoxesIsTornDownAndFreed) {
    const std::size_t handlesBefore = HandleTable::LiveCount();
    {
        TestWorld env;
        RegisterPhysicsTypes(env.types);
        for (int i = 0; i < 3000; ++i) {
            GameObject* object = env.Create("Box");
            object->transform().SetPosition({0.001f * static_cast<float>(i), 0, 0});
            object->AddComponent<BoxCollider>();
        }
        EXPECT_TRUE(env.world().physics().Raycast({-5, 0, 0}, {1, 0, 0}, 10, LayerMask::All()));
        EXPECT_EQ(env.world().physics().ColliderCount(), 3000u);
    }
    EXPECT_EQ(HandleTable::LiveCount(), handlesBefore);
}

}  // namespace
}  // namespace fps
