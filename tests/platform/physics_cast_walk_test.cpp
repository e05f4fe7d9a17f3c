#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_walk.h"
#include "support/boxes.h"
#include "support/test_world.h"

// The short walk of the broadphase against Bullet's whole one: the same leaves in the same
// order, and through the world's casts the same hits, ties among equal hits included.

namespace fps {
namespace {

// --- the walk alone, in a bare Bullet world whose broadphase fills both its trees ---

/// Every leaf the walk offers, in order; the cast closes at the `closeAt`-th when given.
template <class Callback>
class OfferedLeaves : public Callback {
public:
    explicit OfferedLeaves(std::optional<std::size_t> closeAt) : closeAt_(closeAt) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        offered.push_back(proxy);
        if (closeAt_ && offered.size() == *closeAt_)
            const_cast<OfferedLeaves*>(this)->m_closestHitFraction = 0;
        return false;
    }

    mutable std::vector<const btBroadphaseProxy*> offered;

private:
    std::optional<std::size_t> closeAt_;
};

class OfferedToRay final : public OfferedLeaves<btCollisionWorld::RayResultCallback> {
public:
    using OfferedLeaves::OfferedLeaves;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

class OfferedToSweep final : public OfferedLeaves<btCollisionWorld::ConvexResultCallback> {
public:
    using OfferedLeaves::OfferedLeaves;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override { return 1; }
};

/// A broadphase of boxes laid in it as they are: a block of unit cubes on whole coordinates
/// (faces, edges and corners shared, which segments along the diagonals pass exactly), flat
/// boards, and boxes strewn about. The first part are moved into its second tree.
struct BareWorld {
    BareWorld() {
        std::vector<btDbvtVolume> boxes;
        for (int x = -3; x < 3; ++x) {
            for (int y = -3; y < 3; ++y) {
                for (int z = 0; z < 2; ++z)
                    boxes.push_back(
                        btDbvtVolume::FromMM(btVector3(x, y, z), btVector3(x + 1, y + 1, z + 1)));
            }
        }
        std::mt19937 random(7);
        std::uniform_real_distribution<float> at(-20, 20), size(0.1f, 3);
        for (int i = 0; i < 10; ++i) {
            const btVector3 corner(at(random), at(random) * 0.2f, at(random));
            boxes.push_back(
                btDbvtVolume::FromMM(corner, corner + btVector3(size(random), 0, size(random))));
        }
        for (int i = 0; i < 200; ++i) {
            boxes.push_back(
                btDbvtVolume::FromCE(btVector3(at(random), at(random) * 0.2f, at(random)),
                                     btVector3(size(random), size(random), size(random))));
        }
        objects.resize(boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            objects[i].setBroadphaseHandle(broadphase.createProxy(boxes[i].Mins(), boxes[i].Maxs(),
                                                                  BOX_SHAPE_PROXYTYPE, &objects[i],
                                                                  1, -1, &dispatcher));
            // Bullet's pair passes move the boxes that stood still into its second tree
            if (i == 150) {
                for (int pass = 0; pass < 3; ++pass)
                    broadphase.calculateOverlappingPairs(&dispatcher);
            }
        }
    }
    ~BareWorld() {
        for (btCollisionObject& object : objects)
            broadphase.destroyProxy(object.getBroadphaseHandle(), &dispatcher);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    CastBroadphase broadphase{nullptr};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<btCollisionObject> objects;  // never resized once the proxies point at them
};

TEST(CastWalkTest, OffersBulletsLeavesInBulletsOrder) {
    BareWorld bare;
    ASSERT_NE(bare.broadphase.m_sets[0].m_root, nullptr);
    ASSERT_NE(bare.broadphase.m_sets[1].m_root, nullptr);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> at(-25, 25), unit(-1, 1);
    std::uniform_int_distribution<int> whole(-4, 4);
    std::size_t longest = 0;
    for (int cast = 0; cast < 600; ++cast) {
        SCOPED_TRACE(cast);
        btVector3 from(at(random), at(random) * 0.3f, at(random));
        btVector3 to(at(random), at(random) * 0.3f, at(random));
        // segments square to an axis, whose other slabs Bullet measures with a huge inverse
        if (cast % 5 == 0) to.setY(from.y());
        if (cast % 7 == 0) to = btVector3(from.x(), from.y() - 30, from.z());
        // along the diagonals of the block of cubes, through their edges and corners
        if (cast % 4 == 3) {
            from = btVector3(whole(random), whole(random), cast % 8 == 3 ? 0.5f : whole(random));
            to = from + (cast % 8 == 3 ? btVector3(8, 8, 0) : btVector3(8, 8, 8));
        }
        // straight down onto the block's top, ending on it
        if (cast % 6 == 5) {
            from = btVector3(whole(random) + 0.5f, 5, cast % 12 == 5 ? 0.5f : 1.5f);
            to = from - btVector3(0, 2, 0);
        }
        const std::optional<std::size_t> closeAt =
            cast % 3 == 0 ? std::optional<std::size_t>(1 + cast % 4) : std::nullopt;
        const float radius = 0.1f + 0.5f * std::abs(unit(random));
        btSphereShape sphere(radius);
        const btTransform start(btQuaternion::getIdentity(), from),
            end(btQuaternion::getIdentity(), to);

        OfferedToRay bulletsRay(closeAt), oursRay(closeAt);
        OfferedToSweep bulletsSweep(closeAt), oursSweep(closeAt);
        bare.broadphase.WalkWhole(true);
        bare.world.rayTest(from, to, bulletsRay);
        bare.world.convexSweepTest(&sphere, start, end, bulletsSweep);
        bare.broadphase.WalkWhole(false);
        bare.world.rayTest(from, to, oursRay);
        bare.world.convexSweepTest(&sphere, start, end, oursSweep);
        EXPECT_EQ(oursRay.offered, bulletsRay.offered);
        EXPECT_EQ(oursSweep.offered, bulletsSweep.offered);
        longest = std::max(longest, bulletsSweep.offered.size());
    }
    EXPECT_GT(longest, 5u);  // the casts crossed crowded parts of both trees
}

// --- the world's casts, both ways ---

/// A floor of touching tiles (a ray down a seam meets two at once, a ray along the floor's top
/// grazes them all), two crates in the same place, boxes turned every way, round shapes,
/// triggers, a ramp of triangles, and people on the NPC layer.
class CastWalkWorldTest : public ::testing::Test {
protected:
    CastWalkWorldTest() {
        RegisterPhysicsTypes(env.types);
        for (int x = -4; x < 4; ++x) {
            for (int z = -4; z < 4; ++z)
                Box({x * 2.0f + 1, -0.25f, z * 2.0f + 1}, {2, 0.5f, 2});
        }
        Box({1, 0.5f, 1}, {1, 1, 1});
        Box({1, 0.5f, 1}, {1, 1, 1});
        std::mt19937 random(5);
        std::uniform_real_distribution<float> at(-8, 8), high(0, 4), size(0.2f, 2), angle(0, 360);
        for (int i = 0; i < 40; ++i) {
            BoxCollider* box = Box({at(random), high(random), at(random)},
                                   {size(random), size(random), size(random)});
            box->transform().SetEulerAngles({angle(random), angle(random), angle(random)});
            if (i % 9 == 0) box->isTrigger = true;
        }
        for (int i = 0; i < 12; ++i) {
            GameObject* person = env.Create("Person");
            person->SetLayer(layers::kNPC);
            person->transform().SetPosition({at(random), 1, at(random)});
            person->AddComponent<CapsuleCollider>();
            GameObject* ball = env.Create("Ball");
            ball->transform().SetPosition({at(random), high(random), at(random)});
            ball->AddComponent<SphereCollider>()->radius = size(random) / 2;
        }
        GameObject* ramp = env.Create("Ramp");
        auto* mesh = ramp->AddComponent<MeshCollider>();
        mesh->vertices = {{-6, 0, -6}, {-2, 0, -6}, {-2, 2, -2}, {-6, 2, -2}};
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        mesh->MarkChanged();
    }

    BoxCollider* Box(Vec3 position, Vec3 size) {
        return &test::AddBox(env.world(), "Box", position, size);
    }

    PhysicsWorld& physics() { return env.world().physics(); }

    test::TestWorld env;
};

/// A cast's answer as text, every number to the last bit, in the order the cast gave it.
struct Answer {
    bool met = false;
    std::vector<RaycastHit> hits;

    std::string Text() const {
        std::string text = met ? "met" : "missed";
        for (const RaycastHit& hit : hits) {
            text += " | " + (hit.collider ? hit.collider->gameObject().name() : "none") + " " +
                    std::to_string(reinterpret_cast<std::uintptr_t>(hit.collider.Get()));
            for (float value : {hit.distance, hit.point.x, hit.point.y, hit.point.z, hit.normal.x,
                                hit.normal.y, hit.normal.z})
                text += " " + std::to_string(std::bit_cast<std::uint32_t>(value));
        }
        return text;
    }
};

struct Cast {
    Vec3 origin;
    Vec3 direction;
    float reach;
    float radius;  // 0: a ray
    LayerMask mask;
    TriggerHits triggers;
};

enum class Want { Nearest, Every, Whether };

Answer CastOnce(PhysicsWorld& physics, const Cast& cast, Want want) {
    Answer answer;
    RaycastHit hit;
    const bool round = cast.radius > 0;
    switch (want) {
        case Want::Nearest:
            answer.met = round ? physics.SphereCast(cast.origin, cast.radius, cast.direction,
                                                    cast.reach, cast.mask, &hit, cast.triggers)
                               : physics.Raycast(cast.origin, cast.direction, cast.reach, cast.mask,
                                                 &hit, cast.triggers);
            if (answer.met) answer.hits.push_back(hit);
            break;
        case Want::Every:
            answer.hits = round ? physics.SphereCastAll(cast.origin, cast.radius, cast.direction,
                                                        cast.reach, cast.mask, cast.triggers)
                                : physics.RaycastAll(cast.origin, cast.direction, cast.reach,
                                                     cast.mask, cast.triggers);
            answer.met = !answer.hits.empty();
            break;
        case Want::Whether:
            answer.met = round ? physics.SphereCast(cast.origin, cast.radius, cast.direction,
                                                    cast.reach, cast.mask, nullptr, cast.triggers)
                               : physics.Raycast(cast.origin, cast.direction, cast.reach, cast.mask,
                                                 nullptr, cast.triggers);
            break;
    }
    return answer;
}

TEST_F(CastWalkWorldTest, CastsMeetWhatBulletsWalkMeets) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> at(-9, 9), high(-1, 6), unit(-1, 1), reach(0.5f, 30);
    std::vector<Cast> casts;
    for (int i = 0; i < 700; ++i) {
        Cast cast{{at(random), high(random), at(random)},
                  {unit(random), unit(random), unit(random)},
                  reach(random),
                  i % 3 == 0 ? 0.05f + 0.4f * std::abs(unit(random)) : 0,
                  i % 4 == 0 ? LayerMask::All().Without(layers::kNPC) : LayerMask::All(),
                  i % 5 == 0 ? TriggerHits::Collide : TriggerHits::Ignore};
        // down the seams between tiles and onto the crates in one place, and along the floor
        if (i % 6 == 1) {
            cast.origin = {std::round(cast.origin.x / 2) * 2, 5, cast.origin.z};
            cast.direction = {0, -1, 0};
        }
        if (i % 6 == 2) cast.origin = {1, 3, 1}, cast.direction = {0, -1, 0};
        if (i % 6 == 3) cast.origin.y = 0, cast.direction.y = 0;
        casts.push_back(cast);
    }
    int ties = 0, met = 0;
    for (std::size_t i = 0; i < casts.size(); ++i) {
        for (Want want : {Want::Nearest, Want::Every, Want::Whether}) {
            SCOPED_TRACE(testing::Message() << "cast " << i << " want " << int(want));
            physics().SetCastWalk(CastWalk::Whole);
            const Answer bullets = CastOnce(physics(), casts[i], want);
            physics().SetCastWalk(CastWalk::Short);
            const Answer ours = CastOnce(physics(), casts[i], want);
            EXPECT_EQ(ours.Text(), bullets.Text());
            met += bullets.met;
            if (want != Want::Every) continue;
            for (std::size_t a = 0; a < bullets.hits.size(); ++a) {
                for (std::size_t b = a + 1; b < bullets.hits.size(); ++b)
                    ties += bullets.hits[a].distance == bullets.hits[b].distance;
            }
        }
    }
    // the casts met things, and among them colliders at the very same distance
    EXPECT_GT(met, 600);
    EXPECT_GT(ties, 20);
}

}  // namespace
}  // namespace fps
