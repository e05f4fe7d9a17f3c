#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "game/autoplay/level_round.h"
#include "game/game.h"
#include "gameplay/cross_scene_state.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/private_temp_folder.h"
#include "platform/reflect/type_registry.h"

extern char** environ;

namespace fps {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A level played headless by the bot, the boot included, from a fresh game to the end panel:
// time and heap allocations per frame, and how many times real time that is on one core.
void BM_BotPlaysALevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double frames = 0, seconds = 0;
    std::size_t allocations = 0;
    int won = 0, played = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const std::size_t before = bench::AllocationCount();
        GameOptions options;
        options.inMemoryPrefs = true;
        auto game = std::make_unique<Game>(options);
        CrossSceneState::Of(game->classWide()).levelNumberM = level - 1;
        std::string error;
        if (!game->Boot("GamePlay", error) || !AttachAutoPlayer(game->world())) {
            state.SkipWithError(error.c_str());
            break;
        }
        RoundResult result =
            PlayAttachedRound(game->world(), [&game] { game->RunFrame(); }, 300, {});
        game.reset();
        allocations += bench::AllocationCount() - before;
        seconds += SecondsSince(start);
        // a lost level is timed as well: it is as much a level's cost as a won one
        won += result.won();
        ++played;
        frames += static_cast<double>(result.frames);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["time/frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    // each headless frame stands for 1/60 s of real time
    state.counters["x real time"] = seconds > 0 ? frames / 60.0 / seconds : 0;
    state.counters["won"] = played > 0 ? static_cast<double>(won) / played : 0;
}
BENCHMARK(BM_BotPlaysALevel)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Runs the game program with `arguments`, its output into `output` (or thrown away); its exit
/// status.
int RunProgram(const std::vector<std::string>& arguments, const std::string& output = "/dev/null") {
    std::vector<char*> argv;
    std::string program = FPS_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A store with every level unlocked, so `play --level N` may choose any.
std::string UnlockedStore(const PrivateTempFolder& folder) {
    const std::string path = (folder.path() / "preferences.sqlite").string();
    auto prefs = Preferences::Open(path);
    for (int level = 2; level <= 21; ++level)
        prefs->SetInt("ML" + std::to_string(level), 1);
    prefs->Save();
    return path;
}

/// The frames a `play` run reports ("played N frames ..."); 0 when it says nothing of them.
double FramesPlayed(const std::string& output) {
    std::ifstream in(output);
    std::string word;
    while (in >> word) {
        if (word != "played") continue;
        double frames = 0;
        if (in >> frames) return frames;
    }
    return 0;
}

// The whole program as a player runs it: `fpsgame play --headless --level N` (the front end,
// the level to its end or to a time bound), wall time from start to exit. Args: the level and
// the game seconds to play at most (0: to the end). "x real time" is the game time played
// (the menus included, as the bound counts them) over the wall time.
void BM_HeadlessPlayProcess(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int bound = static_cast<int>(state.range(1));
    PrivateTempFolder folder("fps_bench_play_");
    const std::string store = UnlockedStore(folder);
    std::vector<std::string> arguments = {"--prefs",    store,     "play",
                                          "--headless", "--level", std::to_string(level)};
    if (bound > 0) arguments.insert(arguments.end(), {"--seconds", std::to_string(bound)});
    const std::string output = (folder.path() / "play.out").string();
    double seconds = 0, frames = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (RunProgram(arguments, output) != 0) {
            state.SkipWithError("fpsgame play failed");
            break;
        }
        seconds += SecondsSince(start);
        frames += FramesPlayed(output);
    }
    state.counters["game s"] = frames / 60.0 / static_cast<double>(state.iterations());
    state.counters["x real time"] = seconds > 0 ? frames / 60.0 / seconds : 0;
}
BENCHMARK(BM_HeadlessPlayProcess)
    ->ArgNames({"level", "seconds"})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({20, 0})
    ->Args({20, 60})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// What every run of the program pays before it does anything: `fpsgame --version`, from the
// start to the exit (the loader and the libraries the program names, none of the desktop's).
void BM_ProgramStarts(benchmark::State& state) {
    for (auto _ : state) {
        if (RunProgram({"--version"}) != 0) {
            state.SkipWithError("fpsgame --version failed");
            break;
        }
    }
}
BENCHMARK(BM_ProgramStarts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// `fpsgame autoplay` of the twenty levels, two rounds each: wall time of the whole program, the
// report written, on `jobs` jobs (0: one per processor, as the program chooses), in child
// processes or on threads.
void TimeAutoplay(benchmark::State& state, int jobs, bool onThreads) {
    PrivateTempFolder folder("fps_bench_autoplay_");
    std::vector<std::string> arguments = {"autoplay",           "--levels", "1-20",
                                          "--rounds",           "2",        "--jobs",
                                          std::to_string(jobs), "--out",    folder.path().string()};
    if (onThreads) arguments.insert(arguments.end(), {"--isolation", "thread"});
    for (auto _ : state) {
        if (RunProgram(arguments) != 0) {
            state.SkipWithError("fpsgame autoplay failed");
            break;
        }
    }
}

// on one job
void BM_AutoplayProcess(benchmark::State& state) {
    TimeAutoplay(state, 1, false);
}
BENCHMARK(BM_AutoplayProcess)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// on several jobs, in child processes (threads:0) or on threads (threads:1)
void BM_AutoplayProcessOnJobs(benchmark::State& state) {
    TimeAutoplay(state, static_cast<int>(state.range(0)), state.range(1) != 0);
}
BENCHMARK(BM_AutoplayProcessOnJobs)
    ->ArgNames({"jobs", "threads"})
    ->Args({4, 0})
    ->Args({4, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace fps
