#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "game/autoplay/headless_play.h"
#include "game/content_location.h"
#include "game/game.h"
#include "game/recording/game_recorder.h"
#include "platform/input/touch_input.h"

namespace fps {
namespace {

constexpr double kSeconds = 30;  // of level 1, turning and firing

// A player's input for one frame: the view swept to and fro, the trigger pulled in bursts.
void HandsFor(Input& input, int frame) {
    const double played = frame / 60.0;
    input.SetAxis(touch::kLookX, 0.6f * static_cast<float>(std::sin(played * 0.8)));
    if (frame % 40 == 0) input.QueueButton(touch::kFire, true);
    if (frame % 40 == 6) input.QueueButton(touch::kFire, false);
}

std::string Content() {
    std::string error;
    return FindContentDir({}, error);
}

double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// The game played headless with the player's input given frame by frame, and the same game
// played back from its recording. Both time the same run of a game, made, booted, played for
// 30 s and ended; the playback adds only what it must: the build's and the content's checks
// and a state hash each second. It should cost no more than the game itself.
// The game of level 1 played for kSeconds with the hands above, from its boot to its end,
// each frame recorded when a recorder is given; false with `error` when it does not boot.
bool PlayWithHands(const std::string& content, std::string& error,
                   GameRecorder* recorder = nullptr) {
    Game game(RecordedGameOptions(content, 5));
    if (!game.Boot("GamePlay", error)) return false;
    for (int frame = 0; frame < static_cast<int>(kSeconds * 60); ++frame) {
        HandsFor(game.world().input(), frame);
        if (recorder) recorder->BeforeFrame(game.world().input(), Game::kFrameSeconds);
        game.RunFrame();
        if (recorder) recorder->AfterFrame(game.world());
    }
    if (recorder) recorder->Finish(game.world());
    return true;
}

// The game above played once, its recording kept; false, the benchmark skipped, when it does
// not boot.
bool RecordTheGame(benchmark::State& state, const std::string& content, Recording& recording) {
    GameRecorder recorder(5, HashContentFolder(content), "bench", "GamePlay");
    std::string error;
    if (!PlayWithHands(content, error, &recorder)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    recording = recorder.recording();
    return true;
}

void BM_HeadlessGameWithInput(benchmark::State& state) {
    const std::string content = Content();
    double cpu = 0, frames = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        std::string error;
        if (!PlayWithHands(content, error)) {  // the game's end timed too, as the playback's is
            state.SkipWithError(error.c_str());
            break;
        }
        cpu += CpuSeconds() - start;
        frames += kSeconds * 60;
    }
    state.counters["x real time"] = cpu > 0 ? frames / 60.0 / cpu : 0;
}
BENCHMARK(BM_HeadlessGameWithInput)->Unit(benchmark::kMillisecond);

void BM_ReplayOfARecordedGame(benchmark::State& state) {
    const std::string content = Content();
    Recording recording;
    if (!RecordTheGame(state, content, recording)) return;
    double cpu = 0, frames = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        const PlaybackResult result = PlayRecording(recording, content, "bench");
        cpu += CpuSeconds() - start;
        if (!result.same) {
            state.SkipWithError(result.message.c_str());
            break;
        }
        frames += static_cast<double>(result.framesPlayed);
    }
    state.counters["x real time"] = cpu > 0 ? frames / 60.0 / cpu : 0;
}
BENCHMARK(BM_ReplayOfARecordedGame)->Unit(benchmark::kMillisecond);

// Plays the game with `play` and plays its recording back in pairs where this machine's load
// cannot come between them: each iteration plays, plays back twice and plays again (one order
// and then the other), so that a load that comes and goes falls on both alike. "play / replay"
// is the time of playing over the time of playing back: 1 or more, the replay is at least as
// fast.
void TimePlayAgainstReplay(benchmark::State& state, const std::string& content,
                           const Recording& recording,
                           const std::function<bool(std::string&)>& play) {
    std::string error;
    double played = 0, replayed = 0;
    for (auto _ : state) {
        for (int turn = 0; turn < 4; ++turn) {
            const bool playing = turn == 0 || turn == 3;
            const double start = CpuSeconds();
            const bool ran =
                playing ? play(error) : PlayRecording(recording, content, "bench").same;
            (playing ? played : replayed) += CpuSeconds() - start;
            if (!ran) {
                state.SkipWithError(playing ? error.c_str() : "the replay went its own way");
                return;
            }
        }
    }
    state.counters["play / replay"] = replayed > 0 ? played / replayed : 0;
}

// The game with the hands above against its replay.
void BM_ReplayAgainstPlay(benchmark::State& state) {
    const std::string content = Content();
    Recording recording;
    if (!RecordTheGame(state, content, recording)) return;
    TimePlayAgainstReplay(state, content, recording,
                          [&content](std::string& error) { return PlayWithHands(content, error); });
}
BENCHMARK(BM_ReplayAgainstPlay)->Unit(benchmark::kMillisecond)->Iterations(30);

// `fpsgame play --headless` as a user runs it: the game booted, the bot's pilot through the
// menus to level 1, the bot playing it to its end or kBotSeconds, the game ended; its output
// thrown away. Recorded when a recorder is given.
constexpr double kBotSeconds = 30;

bool PlayTheBot(const std::string& content, std::string& error, GameRecorder* recorder = nullptr) {
    Game game(RecordedGameOptions(content, 5));
    if (!game.Boot({}, error)) return false;
    HeadlessPlayOptions bot;
    bot.level = 1;
    bot.maxSeconds = kBotSeconds;
    if (recorder) RecordBotGame(game, *recorder, bot);
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    const int status = PlayHeadless(game, bot, nowhere ? nowhere : stdout);
    if (nowhere) std::fclose(nowhere);
    if (recorder) recorder->Finish(game.world());
    game.Shutdown();
    if (status != 0) error = "the bot could not reach level 1";
    return status == 0;
}

// The bot's headless game against the replay of its recording (made once, untimed), which
// plays the same game without the bot.
void BM_ReplayOfABotGame(benchmark::State& state) {
    const std::string content = Content();
    GameRecorder recorder(5, HashContentFolder(content), "bench", {});
    std::string error;
    if (!PlayTheBot(content, error, &recorder)) {
        state.SkipWithError(error.c_str());
        return;
    }
    TimePlayAgainstReplay(state, content, recorder.recording(),
                          [&content](std::string& why) { return PlayTheBot(content, why); });
}
BENCHMARK(BM_ReplayOfABotGame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace fps
