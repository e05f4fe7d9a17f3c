#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/content_location.h"
#include "game/game.h"
#include "gameplay/cross_scene_state.h"
#include "per_item.h"
#include "platform/core/field_value.h"
#include "platform/core/file_bytes.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/private_temp_folder.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/prefab_cache.h"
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

// The JSON a run of the program reads before a level is played: the main menu and the twenty
// level prefabs, parsed into field values (bytes per second; allocations per file).
void BM_ParseShippedJson(benchmark::State& state) {
    std::string error;
    const std::string content = FindContentDir("", error);
    std::vector<std::string> texts(1);
    if (content.empty() || !ReadFileBytes(content + "/scenes/MainMenu.json", texts[0])) {
        state.SkipWithError("no content");
        return;
    }
    for (const auto& entry : fs::directory_iterator(content + "/prefabs/levels")) {
        if (!ReadFileBytes(entry.path().string(), texts.emplace_back())) texts.pop_back();
    }
    std::size_t bytes = 0;
    for (const std::string& text : texts)
        bytes += text.size();
    PerItem perFile(state);
    for (auto _ : state) {
        for (const std::string& text : texts) {
            FieldValue parsed;
            if (!ParseJson(text, parsed, error)) state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(parsed.members.size());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes * state.iterations()));
    perFile.Finish(static_cast<double>(state.iterations()) * static_cast<double>(texts.size()));
}
BENCHMARK(BM_ParseShippedJson)->Unit(benchmark::kMicrosecond);

// The shipped "GamePlay" scene booted at level 20 from a store in memory, as a run of the
// program meets it when the level starts: the prefabs read and parsed anew (prefabCache:0), or
// found parsed (1), the twenty levels staged and woken, the first frame, and the game ended.
void BM_BootShippedGamePlay(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    GameOptions options;
    std::string error;
    options.contentDir = FindContentDir("", error);
    options.inMemoryPrefs = true;
    auto boot = [&] {
        auto game = std::make_unique<Game>(options);
        CrossSceneState::Of(game->classWide()).levelNumberM = 20 - 1;
        if (!game->Boot("GamePlay", error)) game.reset();
        return game;
    };
    if (options.contentDir.empty() || !boot()) {
        state.SkipWithError(error.c_str());
        return;
    }
    PerItem perBoot(state);
    for (auto _ : state) {
        if (!cached) PrefabCache::Clear();
        std::unique_ptr<Game> game = boot();
        benchmark::DoNotOptimize(game.get());
    }
    perBoot.Finish();
}
BENCHMARK(BM_BootShippedGamePlay)
    ->ArgName("prefabCache")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fps
