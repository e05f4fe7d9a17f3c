#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "game/autoplay/level_round.h"
#include "game/game.h"
#include "gameplay/cross_scene_state.h"
#include "platform/reflect/type_registry.h"

namespace fps {
namespace {

// A level played headless by the bot, from its first frame to the end panel (the boot left
// out): time and heap allocations per frame, and how many times real time that is on one core.
void BM_BotPlaysALevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double frames = 0, cpuSeconds = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameOptions options;
        options.inMemoryPrefs = true;
        auto game = std::make_unique<Game>(options);
        CrossSceneState::Of(game->classWide()).levelNumberM = level - 1;
        std::string error;
        if (!game->Boot("GamePlay", error) || !AttachAutoPlayer(game->world())) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        const std::size_t before = bench::AllocationCount();
        RoundResult result =
            PlayAttachedRound(game->world(), [&game] { game->RunFrame(); }, 300, {});
        allocations += bench::AllocationCount() - before;
        state.PauseTiming();
        if (!result.won()) {
            // the run ends here: resuming the timer after an error aborts the whole program
            state.SkipWithError("the bot did not win the level");
            break;
        }
        frames += static_cast<double>(result.frames);
        cpuSeconds += result.cpuSeconds;
        game.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["time/frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    // each headless frame stands for 1/60 s of real time
    state.counters["x real time"] = cpuSeconds > 0 ? frames / 60.0 / cpuSeconds : 0;
}
BENCHMARK(BM_BotPlaysALevel)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fps
