#include "platform/physics/tree_rebuild.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace fps {
namespace {

/// A set of boxes as (min, max) corners, in the order they join the tree.
using Boxes = std::vector<btDbvtVolume>;

struct TreeCase {
    std::string name;
    std::function<Boxes()> make;
    int removedEvery = 0;  // every n-th box leaves again after all joined (0: none)
};

void PrintTo(const TreeCase& c, std::ostream* out) {
    *out << c.name;
}

btDbvtVolume Box(btVector3 centre, btVector3 half) {
    return btDbvtVolume::FromCE(centre, half);
}

Boxes RandomBoxes(int count, unsigned seed, float spread, float largest) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> at(-spread, spread);
    std::uniform_real_distribution<float> size(0.05f, largest);
    Boxes boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back(Box({at(random), at(random) * 0.1f, at(random)},
                            {size(random), size(random), size(random)}));
    return boxes;
}

/// Equal boxes on a grid: many pairs merge into volumes of the same size, so the order of the
/// pairing decides the tree.
Boxes Grid(int across, float step) {
    Boxes boxes;
    for (int x = 0; x < across; ++x) {
        for (int z = 0; z < across; ++z)
            boxes.push_back(Box({x * step, 1, z * step}, {0.5f, 1, 0.5f}));
    }
    return boxes;
}

Boxes Repeated(int count, btDbvtVolume box) {
    return Boxes(static_cast<std::size_t>(count), box);
}

Boxes InARow(int count) {
    Boxes boxes;
    for (int i = 0; i < count; ++i)
        boxes.push_back(Box({static_cast<float>(i % 7) * 3.0f, 0, 0}, {1, 1, 1}));
    return boxes;
}

/// A level's walls: long thin edges around twenty areas, crates and cover in each.
Boxes Areas() {
    Boxes boxes;
    std::mt19937 random(20);
    std::uniform_real_distribution<float> inside(-15, 15);
    for (int area = 0; area < 20; ++area) {
        const btVector3 centre((area % 5) * 40.0f, 0, (area / 5) * 45.0f);
        boxes.push_back(Box(centre + btVector3(0, 2, -20), {18, 2, 0.25f}));
        boxes.push_back(Box(centre + btVector3(0, 2, 20), {18, 2, 0.25f}));
        boxes.push_back(Box(centre + btVector3(-18, 2, 0), {0.25f, 2, 20}));
        boxes.push_back(Box(centre + btVector3(18, 2, 0), {0.25f, 2, 20}));
        for (int crate = 0; crate < 9; ++crate)
            boxes.push_back(
                Box(centre + btVector3(inside(random), 0.5f, inside(random)), {0.5f, 0.5f, 0.5f}));
    }
    return boxes;
}

struct Tree {
    explicit Tree(const TreeCase& c) {
        const Boxes boxes = c.make();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            leaves.push_back(tree.insert(boxes[i], reinterpret_cast<void*>(i + 1)));
        if (c.removedEvery > 0) {
            for (std::size_t i = 0; i < leaves.size();
                 i += static_cast<std::size_t>(c.removedEvery))
                tree.remove(leaves[i]);
        }
    }
    btDbvt tree;
    std::vector<btDbvtNode*> leaves;
};

/// Where the two trees first differ (shape, a leaf's collider, a node's bounds or parent), or
/// empty when they are the same tree.
std::string FirstDifference(const btDbvtNode* a, const btDbvtNode* b, const btDbvtNode* parentA,
                            const btDbvtNode* parentB, const std::string& path) {
    if (!a || !b) return a == b ? "" : path + ": one tree has no node";
    if (a->parent != parentA || b->parent != parentB) return path + ": parent link";
    if (a->isleaf() != b->isleaf()) return path + ": a leaf against an inner node";
    if (NotEqual(a->volume, b->volume)) return path + ": bounds";
    if (a->isleaf()) return a->data == b->data ? "" : path + ": another collider";
    std::string first = FirstDifference(a->childs[0], b->childs[0], a, b, path + "0");
    return first.empty() ? FirstDifference(a->childs[1], b->childs[1], a, b, path + "1") : first;
}

int CountLeaves(const btDbvtNode* node) {
    if (!node) return 0;
    return node->isleaf() ? 1 : CountLeaves(node->childs[0]) + CountLeaves(node->childs[1]);
}

class TreeRebuildTest : public ::testing::TestWithParam<TreeCase> {};

// The rebuilt tree is Bullet's own, node for node: queries walk it in the same order, so a cast
// meets the same first collider of two at the same distance.
TEST_P(TreeRebuildTest, MakesTheTreeBulletsRebuildMakes) {
    Tree bullets(GetParam());
    Tree ours(GetParam());
    bullets.tree.optimizeTopDown();
    RebuildTreeTopDown(ours.tree);
    EXPECT_EQ(FirstDifference(bullets.tree.m_root, ours.tree.m_root, nullptr, nullptr, "root"), "");
    EXPECT_EQ(CountLeaves(ours.tree.m_root), ours.tree.m_leaves);
}

INSTANTIATE_TEST_SUITE_P(
    Leaves, TreeRebuildTest,
    ::testing::Values(TreeCase{"one",
                               [] {
                                   return Repeated(1, Box({1, 2, 3}, {1, 1, 1}));
                               }},
                      TreeCase{"two", [] { return RandomBoxes(2, 1, 10, 1); }},
                      TreeCase{"three", [] { return RandomBoxes(3, 2, 10, 1); }},
                      TreeCase{"a part paired bottom-up",
                               [] { return RandomBoxes(128, 3, 50, 2); }},
                      TreeCase{"just past one part", [] { return RandomBoxes(129, 4, 50, 2); }},
                      TreeCase{"split twice and more", [] { return RandomBoxes(700, 5, 100, 3); }},
                      TreeCase{"twenty walled areas", Areas},
                      TreeCase{"an equal grid", [] { return Grid(15, 2); }},
                      TreeCase{"one box many times",
                               [] {
                                   return Repeated(300, Box({0, 0, 0}, {1, 1, 1}));
                               }},
                      TreeCase{"no axis splits the centres", [] { return InARow(260); }},
                      TreeCase{"flat boxes",
                               [] {
                                   return Repeated(40, Box({0, 0, 0}, {1, 0, 1}));
                               }},
                      TreeCase{"some removed again", [] { return RandomBoxes(400, 6, 80, 2); }, 3}),
    [](const ::testing::TestParamInfo<TreeCase>& info) {
        std::string name;
        for (char c : info.param.name)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
}  // namespace fps
