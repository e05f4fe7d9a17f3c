#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "per_item.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/private_temp_folder.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/scene_loader.h"

namespace fps {
namespace {

namespace fs = std::filesystem;

constexpr int kInstances = 230;
constexpr int kSamples = 30000;  // about 200 KB of prefab text

class Ballast : public Component {
public:
    static void Describe(Builder<Ballast>& type) { type.Field("samples", &Ballast::samples); }
    std::vector<float> samples;
};

// A scene of many instances of one large prefab, in a private folder.
struct PrefabScene {
    PrefabScene() : prefs(Preferences::InMemory()) {
        types.Register<Ballast>("Ballast");
        fs::create_directories(folder / "prefabs");
        std::ofstream prefab(folder / "prefabs/Heavy.json");
        prefab << R"({"object": {"name": "Heavy", "components": [{"type": "Ballast", "samples": [)";
        for (int i = 0; i < kSamples; ++i)
            prefab << (i ? "," : "") << i * 0.125;
        prefab << "]}]}}";
        std::ofstream scene(folder / "Scene.json");
        scene << R"({"objects": [)";
        for (int i = 0; i < kInstances; ++i)
            scene << (i ? "," : "") << R"({"prefab": "prefabs/Heavy.json", "name": "H)" << i
                  << R"(", "position": [)" << i << ", 0, 0]}";
        scene << "]}";
    }
    TypeRegistry types;
    std::unique_ptr<Preferences> prefs;
    PrivateTempFolder temp{"fps_bench_"};
    const fs::path& folder = temp.path();
};

using bench::PerItem;

// One load of a scene of 230 instances of a 200 KB prefab: time and allocations per instance.
void BM_LoadSceneOfPrefabInstances(benchmark::State& state) {
    PrefabScene scene;
    const std::string file = (scene.folder / "Scene.json").string();
    PerItem perInstance(state);
    for (auto _ : state) {
        World world(scene.types, *scene.prefs);
        std::string error;
        if (!SceneLoader::LoadInto(world, file, scene.folder.string(), error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(world.roots().size());
    }
    perInstance.Finish(static_cast<double>(state.iterations()) * kInstances);
}
BENCHMARK(BM_LoadSceneOfPrefabInstances)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fps
