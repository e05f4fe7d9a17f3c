#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "platform/core/field_value.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/scene/scene_loader.h"

namespace fps {
namespace {

/// A level of `count` enemies on a grid in the Arena, written as a scene entry: its enemy
/// count and, hidden until the count's start shows it, the enemy group.
FieldValue CrowdedLevel(int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    const float spacing = 50.0f / static_cast<float>(side);
    std::string json = R"({"name": "Level", "children": [
        {"name": "Count", "components": [{"type": "EnemyManager", "enemylevelObj": ["Level/Enemies"]}]},
        {"name": "Enemies", "active": false, "children": [)";
    for (int i = 0; i < count; ++i) {
        const float x = -25.0f + spacing * static_cast<float>(i % side);
        const float z = -25.0f + spacing * static_cast<float>(i / side);
        json += (i ? "," : "") + std::string(R"({"prefab": "prefabs/EnemySoldier.json", "name": "E)") +
                std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", 0, " +
                std::to_string(z) + "]}";
    }
    json += "]}]}";
    FieldValue entry;
    std::string error;
    if (!ParseJson(json, entry, error)) throw std::runtime_error(error);
    return entry;
}

/// Lines of the level's start are not what is measured.
class Silence final : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

// A level of N enemies starts: the entry staged into the Arena and its first two frames (the
// enemy count's start shows the group, then every NPC starts). Each NPC's health finds the
// level's count; 10,000 must take at most 12 times as long as 1,000.
void BM_LevelOfNPCsStarts(benchmark::State& state) {
    const FieldValue level = CrowdedLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        GameOptions options;
        options.inMemoryPrefs = true;
        auto game = std::make_unique<Game>(options);
        std::string error;
        if (!game->Boot("Arena", error)) throw std::runtime_error(error);
        Silence silence;
        Log::AddSink(&silence);
        state.ResumeTiming();
        if (!SceneLoader::Instantiate(game->world(), level, game->options().contentDir, error))
            throw std::runtime_error(error);
        game->RunFrames(2);
        state.PauseTiming();
        Log::RemoveSink(&silence);
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelOfNPCsStarts)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace fps
