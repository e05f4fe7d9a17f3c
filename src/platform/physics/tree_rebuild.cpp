#include "platform/physics/tree_rebuild.h"

#include <LinearMath/btAlignedAllocator.h>

#include <limits>
#include <new>
#include <vector>

// Each step below follows Bullet's own rebuild (btDbvt.cpp: fetchleaves, topdown, split,
// bottomup) in what decides the tree: the order the leaves are gathered in, the split of a part
// about the centre of its bounds, and, in a part small enough to pair bottom-up, the first pair
// in (row, column) order of the smallest merged size.

namespace fps {

namespace {

// optimizeTopDown's default: parts of at most this many leaves are paired bottom-up
constexpr int kBottomUpLimit = 128;

// Bullet's measure of a merged volume, in its order of operations
btScalar SizeOf(const btDbvtVolume& volume) {
    const btVector3 edges = volume.Lengths();
    return edges.x() * edges.y() * edges.z() + edges.x() + edges.y() + edges.z();
}

btScalar MergedSize(const btDbvtNode* first, const btDbvtNode* second) {
    btDbvtVolume merged;
    Merge(first->volume, second->volume, merged);
    return SizeOf(merged);
}

// Nodes are made and freed as Bullet makes and frees them, which keeps one freed node to serve
// the next: the tree's destructor frees both kinds alike.
btDbvtNode* MakeNode(btDbvt& tree) {
    btDbvtNode* node = tree.m_free;
    if (node) {
        tree.m_free = nullptr;
    } else {
        node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    }
    node->parent = nullptr;
    node->data = nullptr;
    node->childs[1] = nullptr;
    return node;
}

void FreeNode(btDbvt& tree, btDbvtNode* node) {
    btAlignedFree(tree.m_free);
    tree.m_free = node;
}

/// The leaves, first child's first, with the inner nodes freed (without recursion: a tree grown
/// by insertion may be deep).
void TakeLeaves(btDbvt& tree, std::vector<btDbvtNode*>& leaves) {
    std::vector<btDbvtNode*> pending{tree.m_root};
    while (!pending.empty()) {
        btDbvtNode* node = pending.back();
        pending.pop_back();
        if (node->isleaf()) {
            leaves.push_back(node);
            continue;
        }
        pending.push_back(node->childs[1]);
        pending.push_back(node->childs[0]);
        FreeNode(tree, node);
    }
}

/// Merges the part's leaves pairwise into one root at leaves[0], smallest merged size first.
class BottomUp {
public:
    BottomUp(btDbvt& tree, btDbvtNode** leaves, int count)
        : tree_(tree),
          leaves_(leaves),
          count_(count),
          stride_(count),
          sizes_(static_cast<std::size_t>(count) * count),
          best_(count) {}

    void Run() {
        for (int row = 0; row < count_; ++row) {
            for (int column = row + 1; column < count_; ++column)
                Set(row, column, MergedSize(leaves_[row], leaves_[column]));
        }
        for (int row = 0; row + 1 < count_; ++row)
            Rescan(row);
        while (count_ > 1)
            MergeBestPair();
    }

private:
    struct Best {
        btScalar size = std::numeric_limits<btScalar>::infinity();
        int column = -1;
    };

    btScalar At(int row, int column) const { return sizes_[row * stride_ + column]; }
    void Set(int a, int b, btScalar size) {
        sizes_[a * stride_ + b] = size;
        sizes_[b * stride_ + a] = size;
    }

    // the first column after the row with its smallest size; none when every size is infinite
    void Rescan(int row) {
        Best best;
        for (int column = row + 1; column < count_; ++column) {
            if (At(row, column) < best.size) best = {At(row, column), column};
        }
        best_[row] = best;
    }

    void MergeBestPair() {
        int first = -1;
        btScalar smallest = std::numeric_limits<btScalar>::infinity();
        for (int row = 0; row + 1 < count_; ++row) {
            if (best_[row].column >= 0 && best_[row].size < smallest) {
                smallest = best_[row].size;
                first = row;
            }
        }
        // sizes past a float's range (Bullet's own pass has no answer then): the first two
        const int second = first >= 0 ? best_[first].column : 1;
        if (first < 0) first = 0;

        btDbvtNode* merged = MakeNode(tree_);
        Merge(leaves_[first]->volume, leaves_[second]->volume, merged->volume);
        merged->childs[0] = leaves_[first];
        merged->childs[1] = leaves_[second];
        leaves_[first]->parent = merged;
        leaves_[second]->parent = merged;
        // the merged node takes the first's place and the last leaf the second's
        const int last = count_ - 1;
        leaves_[first] = merged;
        leaves_[second] = leaves_[last];
        --count_;
        if (second != last) {
            for (int other = 0; other < count_; ++other) {
                if (other != second) Set(second, other, At(last, other));
            }
        }
        for (int other = 0; other < count_; ++other) {
            if (other == first) continue;
            Set(first, other,
                other < first ? MergedSize(leaves_[other], merged)
                              : MergedSize(merged, leaves_[other]));
        }

        for (int row = 0; row + 1 < count_; ++row) {
            Best& best = best_[row];
            if (row == first || row == second || best.column == first || best.column == second ||
                best.column == last) {
                Rescan(row);
                continue;
            }
            // the row's smallest still stands: only the two changed columns can beat it
            for (int column : {first, second}) {
                if (column <= row || column >= count_) continue;
                const btScalar size = At(row, column);
                if (size < best.size || (size == best.size && column < best.column))
                    best = {size, column};
            }
        }
    }

    btDbvt& tree_;
    btDbvtNode** leaves_;
    int count_;
    int stride_;
    std::vector<btScalar> sizes_;  // by position: the merged size of the leaves at row and column
    std::vector<Best> best_;       // per row
};

btDbvtVolume BoundsOf(btDbvtNode* const* leaves, int count) {
    btDbvtVolume bounds = leaves[0]->volume;
    for (int i = 1; i < count; ++i)
        Merge(bounds, leaves[i]->volume, bounds);
    return bounds;
}

bool LeftOf(const btDbvtNode* node, const btVector3& origin, int axis) {
    return (node->volume.Center() - origin)[axis] <= 0;
}

/// Puts the leaves left of the plane (centre at most the origin's on the axis) first, by
/// swapping from both ends; the count of those.
int Split(btDbvtNode** leaves, int count, const btVector3& origin, int axis) {
    int begin = 0;
    int end = count;
    for (;;) {
        while (begin != end && LeftOf(leaves[begin], origin, axis))
            ++begin;
        if (begin == end) break;
        while (begin != end && !LeftOf(leaves[end - 1], origin, axis))
            --end;
        if (begin == end) break;
        --end;
        std::swap(leaves[begin], leaves[end]);
        ++begin;
    }
    return begin;
}

btDbvtNode* TopDown(btDbvt& tree, btDbvtNode** leaves, int count) {
    if (count <= 1) return leaves[0];
    if (count <= kBottomUpLimit) {
        BottomUp(tree, leaves, count).Run();
        return leaves[0];
    }
    const btDbvtVolume bounds = BoundsOf(leaves, count);
    const btVector3 origin = bounds.Center();
    // the axis that halves the part most evenly, of those that split it at all
    int counts[3][2] = {};
    for (int i = 0; i < count; ++i) {
        const btVector3 offset = leaves[i]->volume.Center() - origin;
        for (int axis = 0; axis < 3; ++axis)
            ++counts[axis][offset[axis] > 0 ? 1 : 0];
    }
    int bestAxis = -1;
    int bestImbalance = count;
    for (int axis = 0; axis < 3; ++axis) {
        if (counts[axis][0] == 0 || counts[axis][1] == 0) continue;
        const int imbalance = counts[axis][0] > counts[axis][1] ? counts[axis][0] - counts[axis][1]
                                                                : counts[axis][1] - counts[axis][0];
        if (imbalance < bestImbalance) {
            bestAxis = axis;
            bestImbalance = imbalance;
        }
    }
    const int partition = bestAxis >= 0 ? Split(leaves, count, origin, bestAxis) : count / 2 + 1;
    btDbvtNode* node = MakeNode(tree);
    node->volume = bounds;
    node->childs[0] = TopDown(tree, leaves, partition);
    node->childs[1] = TopDown(tree, leaves + partition, count - partition);
    node->childs[0]->parent = node;
    node->childs[1]->parent = node;
    return node;
}

}  // namespace

void RebuildTreeTopDown(btDbvt& tree) {
    if (!tree.m_root) return;
    std::vector<btDbvtNode*> leaves;
    leaves.reserve(static_cast<std::size_t>(tree.m_leaves));
    TakeLeaves(tree, leaves);
    tree.m_root = TopDown(tree, leaves.data(), static_cast<int>(leaves.size()));
}

}  // namespace fps
