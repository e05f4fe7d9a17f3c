#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "per_item.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preferences.h"
#include "platform/reflect/type_registry.h"

namespace fps {
namespace {

/// A level's worth of static boxes on a grid, with one moving each query when asked to, so the
/// cost of taking the poses before a query shows.
class BoxField {
public:
    explicit BoxField(int side) : prefs_(Preferences::InMemory()) {
        RegisterPhysicsTypes(types_);
        world_ = std::make_unique<World>(types_, *prefs_);
        for (int x = 0; x < side; ++x) {
            for (int z = 0; z < side; ++z) {
                GameObject* box = world_->CreateObject("Box" + std::to_string(x * side + z));
                box->transform().SetPosition({x * 4.0f, 0.5f, z * 4.0f});
                box->AddComponent<BoxCollider>();
                mover_ = box;
            }
        }
    }
    PhysicsWorld& physics() { return world_->physics(); }
    GameObject& mover() { return *mover_; }

private:
    TypeRegistry types_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<World> world_;
    GameObject* mover_ = nullptr;
};

// Time and allocations of the value-returning RaycastAll: a 1 km ray along a row of Arg boxes.
void BM_RaycastAll(benchmark::State& state) {
    BoxField field(static_cast<int>(state.range(0)));
    bench::PerItem perItem(state);
    for (auto _ : state) {
        auto hits = field.physics().RaycastAll({-1, 0.5f, 0.1f}, {1, 0, 0}, 1000);
        benchmark::DoNotOptimize(hits);
    }
    perItem.Finish();
}
BENCHMARK(BM_RaycastAll)->Arg(8)->Arg(16)->Arg(32);

// Time and allocations of the value-returning SphereCastAll: a 1 km cast along a row of Arg boxes.
void BM_SphereCastAll(benchmark::State& state) {
    BoxField field(static_cast<int>(state.range(0)));
    bench::PerItem perItem(state);
    for (auto _ : state) {
        auto hits = field.physics().SphereCastAll({-1, 0.5f, 0.1f}, 0.3f, {1, 0, 0}, 1000);
        benchmark::DoNotOptimize(hits);
    }
    perItem.Finish();
}
BENCHMARK(BM_SphereCastAll)->Arg(8)->Arg(16)->Arg(32);

// the third-person wall probe's case: short casts while one object moves between them
void BM_ShortSphereCastWithAMovingCollider(benchmark::State& state) {
    BoxField field(static_cast<int>(state.range(0)));
    float x = 0;
    bench::PerItem perItem(state);
    for (auto _ : state) {
        x += 0.01f;
        field.mover().transform().SetPosition({x, 3, 0});
        RaycastHit hit;
        benchmark::DoNotOptimize(
            field.physics().SphereCast({1, 0.5f, 1}, 0.3f, {0, 0, 1}, 5, LayerMask::All(), &hit));
    }
    perItem.Finish();
}
BENCHMARK(BM_ShortSphereCastWithAMovingCollider)->Arg(8)->Arg(32);

/// A level of mixed colliders (boxes, capsules, spheres and one mesh floor) at a constant
/// density, one every 4 m x 4 m, so a 30 m sight ray meets about as much at every size.
class MixedLevel {
public:
    explicit MixedLevel(int count) : prefs_(Preferences::InMemory()) {
        RegisterPhysicsTypes(types_);
        world_ = std::make_unique<World>(types_, *prefs_);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        side_ = static_cast<float>(side) * 4.0f;
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < count; ++i) {
            GameObject* object = world_->CreateObject("C" + std::to_string(i));
            object->transform().SetPosition({static_cast<float>(i % side) * 4.0f + next() * 2.0f,
                                             1.0f,
                                             static_cast<float>(i / side) * 4.0f + next() * 2.0f});
            switch (i % 4) {
                case 0:
                case 1:
                    object->AddComponent<BoxCollider>()->size = {1 + next(), 2, 1 + next()};
                    break;
                case 2:
                    object->AddComponent<CapsuleCollider>();
                    break;
                default:
                    object->AddComponent<SphereCollider>();
                    break;
            }
        }
        auto* floor = world_->CreateObject("Floor")->AddComponent<MeshCollider>();
        floor->vertices = {{0, 0, 0}, {side_, 0, 0}, {side_, 0, side_}, {0, 0, side_}};
        floor->triangles = {0, 2, 1, 0, 3, 2};
        world_->physics().Raycast({1, 5, 1}, {0, -1, 0}, 10, LayerMask::All());  // first sync
    }
    PhysicsWorld& physics() { return world_->physics(); }
    /// A level ray: from a point inside the level, along a direction that changes each call.
    void NextRay(Vec3& origin, Vec3& direction) {
        ray_ = (ray_ + 1) % 64;
        const float angle = static_cast<float>(ray_) * 0.7f;
        origin = {side_ * 0.5f + std::cos(angle) * 3, 1.0f, side_ * 0.5f + std::sin(angle) * 3};
        direction = {std::cos(angle * 1.3f), 0, std::sin(angle * 1.3f)};
    }

private:
    TypeRegistry types_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<World> world_;
    float side_ = 0;
    int ray_ = 0;
};

enum class Cast { NearestRay, AllRays, NearestSphere, AllSpheres, RayMeetingNothing };

// Time and allocations per 30 m cast among Arg colliders (mixed, constant density).
template <Cast kind>
void BM_CastInMixedLevel(benchmark::State& state) {
    MixedLevel level(static_cast<int>(state.range(0)));
    std::vector<RaycastHit> hits;
    RaycastHit hit;
    Vec3 origin, direction;
    level.NextRay(origin, direction);
    level.physics().RaycastAll(origin, direction, 30, LayerMask::All(), hits);  // grow the buffer
    level.physics().SphereCastAll(origin, 0.3f, direction, 30, LayerMask::All(), hits);
    bench::PerItem perItem(state);
    for (auto _ : state) {
        level.NextRay(origin, direction);
        switch (kind) {
            case Cast::NearestRay:
                benchmark::DoNotOptimize(
                    level.physics().Raycast(origin, direction, 30, LayerMask::All(), &hit));
                break;
            case Cast::AllRays:
                level.physics().RaycastAll(origin, direction, 30, LayerMask::All(), hits);
                break;
            case Cast::NearestSphere:
                benchmark::DoNotOptimize(level.physics().SphereCast(origin, 0.3f, direction, 30,
                                                                    LayerMask::All(), &hit));
                break;
            case Cast::AllSpheres:
                level.physics().SphereCastAll(origin, 0.3f, direction, 30, LayerMask::All(), hits);
                break;
            case Cast::RayMeetingNothing:
                // above everything, along the level
                benchmark::DoNotOptimize(level.physics().Raycast(origin + Vec3(0, 10, 0), direction,
                                                                 30, LayerMask::All(), &hit));
                break;
        }
        benchmark::DoNotOptimize(hits);
    }
    perItem.Finish();
}
BENCHMARK(BM_CastInMixedLevel<Cast::NearestRay>)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CastInMixedLevel<Cast::AllRays>)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CastInMixedLevel<Cast::NearestSphere>)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CastInMixedLevel<Cast::AllSpheres>)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_CastInMixedLevel<Cast::RayMeetingNothing>)->Arg(100)->Arg(1000)->Arg(10000);

// The first cast of a frame, which also takes every collider's shape and checks its pose: time
// per frame among Arg mixed colliders standing still.
void BM_FirstCastOfAFrame(benchmark::State& state) {
    MixedLevel level(static_cast<int>(state.range(0)));
    RaycastHit hit;
    Vec3 origin, direction;
    bench::PerItem perItem(state);
    for (auto _ : state) {
        level.physics().BeginFrame();
        level.NextRay(origin, direction);
        benchmark::DoNotOptimize(
            level.physics().Raycast(origin, direction, 30, LayerMask::All(), &hit));
    }
    perItem.Finish();
}
BENCHMARK(BM_FirstCastOfAFrame)->Arg(100)->Arg(1000)->Arg(10000);

// Time to tear down a world of Arg unit boxes all in one place (every pair overlapping).
void BM_TeardownOverlappingBoxes(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto prefs = Preferences::InMemory();
        TypeRegistry types;
        RegisterPhysicsTypes(types);
        auto world = std::make_unique<World>(types, *prefs);
        for (std::int64_t i = 0; i < state.range(0); ++i)
            world->CreateObject("Box")->AddComponent<BoxCollider>();
        world->physics().Raycast({-5, 0, 0}, {1, 0, 0}, 10, LayerMask::All());
        state.ResumeTiming();
        world.reset();
    }
}
BENCHMARK(BM_TeardownOverlappingBoxes)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fps
