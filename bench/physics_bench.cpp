#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

}  // namespace
}  // namespace fps
