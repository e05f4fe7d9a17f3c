// Whole sweeps as autoplay plays them, and what a round's record costs.
#include <benchmark/benchmark.h>

#include <sched.h>

#include <memory>
#include <string>
#include <vector>

#include "game/autoplay/level_round.h"
#include "game/autoplay/round_pool.h"
#include "game/autoplay/round_tally.h"
#include "game/game.h"
#include "gameplay/cross_scene_state.h"
#include "platform/reflect/type_registry.h"

namespace fps {
namespace {

// A fresh game in memory booted into the level with the bot on the player; none, with the
// reason, when it cannot start.
std::unique_ptr<Game> StartBotRound(int level, std::uint32_t seed, std::string& error) {
    GameOptions options;
    options.inMemoryPrefs = true;
    options.seed = seed;
    auto game = std::make_unique<Game>(options);
    CrossSceneState::Of(game->classWide()).levelNumberM = level - 1;
    if (!game->Boot("GamePlay", error)) return nullptr;
    if (!AttachAutoPlayer(game->world())) {
        error = "the gameplay scene has no player";
        return nullptr;
    }
    return game;
}

// The processors this process may run on (a pinned run counts only its own).
int UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return CPU_COUNT(&cores);
}

// A sweep of the twenty levels, two rounds each, as `fpsgame autoplay` plays it (a fresh game a
// round, results through the child processes' lines): rounds a second of real time on `jobs`
// jobs (0: every usable core), in child processes or on threads of this one.
void PlaySweep(benchmark::State& state, RoundIsolation isolation) {
    const int jobs = state.range(0) == 0 ? UsableCores() : static_cast<int>(state.range(0));
    const std::vector<RoundSetup> setups = BuildRounds({1, 20, 2, 1});
    double rounds = 0;
    for (auto _ : state) {
        for (const RoundResult& result : PlayRounds(setups, jobs, {}, isolation)) {
            if (result.outcome == RoundOutcome::Failed) {
                state.SkipWithError(result.error.c_str());
                return;
            }
        }
        rounds += static_cast<double>(setups.size());
    }
    state.counters["jobs"] = jobs;
    state.counters["rounds/s"] = benchmark::Counter(rounds, benchmark::Counter::kIsRate);
}

// on one process (argument 1) and on every usable core (argument 0), each round of the latter
// in a child process
void BM_AutoplaySweep(benchmark::State& state) {
    PlaySweep(state, RoundIsolation::Process);
}
BENCHMARK(BM_AutoplaySweep)
    ->Arg(1)
    ->Arg(4)
    ->Arg(0)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// the same on threads of this process: 4 jobs, and every usable core
void BM_AutoplaySweepOnThreads(benchmark::State& state) {
    PlaySweep(state, RoundIsolation::Thread);
}
BENCHMARK(BM_AutoplaySweepOnThreads)
    ->Arg(4)
    ->Arg(0)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// What the round's record (time to first damage, death, killer, economy, modes) costs: the
// twenty levels played in this process with the record kept (1) and without (0), processor
// time per round.
void BM_SweepRecord(benchmark::State& state) {
    const bool keep = state.range(0) != 0;
    double rounds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        for (int level = 1; level <= 20; ++level) {
            state.PauseTiming();
            std::string error;
            auto game = StartBotRound(level, RoundSeed(1, level, 0, "average", 0), error);
            if (!game) {
                state.SkipWithError(error.c_str());
                return;
            }
            game->world().FindObjectOfType<RoundTally>()->keepRecord = keep;
            state.ResumeTiming();
            const RoundResult result =
                PlayAttachedRound(game->world(), [&game] { game->RunFrame(); }, 300, {});
            state.PauseTiming();
            cpuSeconds += result.cpuSeconds;
            rounds += 1;
            game.reset();
            state.ResumeTiming();
        }
    }
    state.counters["rounds/s"] = rounds / cpuSeconds;
}
BENCHMARK(BM_SweepRecord)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace fps
