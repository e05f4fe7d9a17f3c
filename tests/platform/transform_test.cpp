#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "support/test_world.h"

namespace fps {
namespace {

using test::TestWorld;

// The world pose of `object` composed afresh from the locals up its chain, in the order of
// the chain from the root down.
Transform::Pose Composed(const GameObject& object) {
    std::vector<const Transform*> chain;
    for (const GameObject* at = &object; at; at = at->parent())
        chain.push_back(&at->transform());
    Transform::Pose pose{Vec3(0.0f), Quat(1, 0, 0, 0), Vec3(1.0f)};
    bool first = true;
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        const Transform& t = **link;
        if (first) {
            pose = {t.localPosition(), t.localRotation(), t.localScale()};
            first = false;
        } else {
            pose = {pose.TransformPoint(t.localPosition()), pose.rotation * t.localRotation(),
                    pose.scale * t.localScale()};
        }
    }
    return pose;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A chain of three under a root, and a second root to move things under.
struct Chain {
    explicit Chain(World& world)
        : root(world.CreateObject("Root")),
          middle(world.CreateObject("Middle", root)),
          leaf(world.CreateObject("Leaf", middle)),
          other(world.CreateObject("Other")) {
        root->transform().SetLocalPosition({1, 2, 3});
        root->transform().SetLocalEulerAngles({0, 30, 0});
        middle->transform().SetLocalPosition({0, 1, 4});
        middle->transform().SetLocalScale({2, 2, 2});
        leaf->transform().SetLocalPosition({0.5f, 0, 1});
        leaf->transform().SetLocalEulerAngles({10, 0, 5});
        other->transform().SetLocalPosition({-7, 0, 2});
        other->transform().SetLocalEulerAngles({0, -80, 0});
    }
    GameObject* root;
    GameObject* middle;
    GameObject* leaf;
    GameObject* other;
};

// The kept world pose must read as a fresh walk would, bit for bit, after any change anywhere
// up the chain: each case reads the leaf (so that every link keeps a pose), makes one change,
// then reads again.
TEST(TransformTest, WorldValuesFollowEveryChangeUpTheChain) {
    struct Case {
        std::string name;
        std::function<void(Chain&)> change;
    };
    const std::vector<Case> cases = {
        {"root moved",
         [](Chain& c) {
             c.root->transform().SetPosition({4, 0, -2});
         }},
        {"root turned",
         [](Chain& c) {
             c.root->transform().SetLocalEulerAngles({0, 95, 0});
         }},
        {"middle scaled",
         [](Chain& c) {
             c.middle->transform().SetLocalScale({1, 3, 1});
         }},
        {"middle moved in world",
         [](Chain& c) {
             c.middle->transform().SetPosition({9, 9, 9});
         }},
        {"leaf turned in world",
         [](Chain& c) {
             c.leaf->transform().SetRotation(math::FromEuler({0, 45, 0}));
         }},
        {"middle under another root", [](Chain& c) { c.middle->SetParent(c.other); }},
        {"middle under another root, locals kept",
         [](Chain& c) { c.middle->SetParent(c.other, false); }},
        {"middle made a root", [](Chain& c) { c.middle->SetParent(nullptr, false); }},
        {"leaf moved up to the root", [](Chain& c) { c.leaf->SetParent(c.root, false); }},
        {"the same value set again",
         [](Chain& c) {
             c.root->transform().SetPosition({1, 2, 3});
         }},
        {"an unrelated object moved",
         [](Chain& c) {
             c.other->transform().SetPosition({1, 1, 1});
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TestWorld fixture;
        Chain chain(fixture.world());
        const Transform& leaf = chain.leaf->transform();
        (void)leaf.worldPose();
        (void)chain.middle->transform().position();
        test.change(chain);
        for (int read = 0; read < 2; ++read) {
            const Transform::Pose expected = Composed(*chain.leaf);
            const Transform::Pose pose = leaf.worldPose();
            EXPECT_TRUE(SameBits(pose.position, expected.position));
            EXPECT_TRUE(SameBits(pose.rotation, expected.rotation));
            EXPECT_TRUE(SameBits(pose.scale, expected.scale));
            EXPECT_TRUE(SameBits(leaf.position(), expected.position));
            EXPECT_TRUE(SameBits(leaf.rotation(), expected.rotation));
            EXPECT_TRUE(SameBits(leaf.lossyScale(), expected.scale));
            const Vec3 point{0.25f, -1, 2};
            EXPECT_TRUE(SameBits(leaf.TransformPoint(point), expected.TransformPoint(point)));
        }
    }
}

// A child destroyed with its parent leaves the chain without a change of its own; what it
// reads afterwards is its own locals, not the pose it had under the parent.
TEST(TransformTest, ObjectTakenOffItsParentReadsItsOwnPose) {
    TestWorld fixture;
    Chain chain(fixture.world());
    const Transform& leaf = chain.leaf->transform();
    const Vec3 underParent = leaf.worldPose().position;
    fixture.world().DestroyImmediate(chain.middle);
    EXPECT_FALSE(SameBits(leaf.worldPose().position, underParent));
    EXPECT_TRUE(SameBits(leaf.worldPose().position, leaf.localPosition()));
    EXPECT_TRUE(SameBits(leaf.TransformPoint(Vec3(0.0f)), leaf.localPosition()));
}

}  // namespace
}  // namespace fps
