/*
 * Runs a whole game without a window and reports it as text. PlayHeadless first alternates pilot
 * steps with frames until the gameplay scene is active, then attaches the bot and hands the same
 * frame function to PlayAttachedRound. Menus and level share one time budget, so what the menus
 * use is taken from the level.
 */
#include "game/autoplay/headless_play.h"

#include <string>

#include "game/autoplay/front_end_pilot.h"
#include "game/game.h"
#include "platform/app/application.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"

namespace fps {

void PrintRoundProgress(const RoundProgress& p, std::FILE* out) {
    std::fprintf(out, "%5.0f s  hit points %3d  enemies left %2d  shots %3d  hits %3d  %s\n",
                 p.seconds, p.hitPoints, p.enemiesLeft, p.shots, p.hits, p.doing.c_str());
}

void PrintRoundSummary(const RoundResult& result, std::FILE* out) {
    // A round without shots prints 0% rather than dividing by zero; 7 hits of 20 shots print 35%.
    const double accuracy = result.shots > 0 ? 100.0 * result.hits / result.shots : 0.0;
    std::fprintf(out,
                 "%s level %d after %.1f s of game time: accuracy %.0f%% (%d of %d shots), "
                 "damage taken %.0f, %d kills\n",
                 OutcomeName(result.outcome), result.level, result.seconds, accuracy, result.hits,
                 result.shots, result.damageTaken, result.kills);
    // Speed is the time the frames stand for over the processor time they took: 30 s of frames in
    // 0.5 s print 60x. With no measured time the line is left out, as the ratio would divide by
    // zero.
    const double realSeconds = static_cast<double>(result.frames) * Game::kFrameSeconds;
    if (result.cpuSeconds > 0)
        std::fprintf(out,
                     "%llu frames (%.1f s of real time headless) in %.3f s of processor "
                     "time: %.0fx real time\n",
                     static_cast<unsigned long long>(result.frames), realSeconds, result.cpuSeconds,
                     realSeconds / result.cpuSeconds);
}

int PlayHeadless(Game& game, const HeadlessPlayOptions& options, std::FILE* out) {
    World& world = game.world();
    FrontEndPilot pilot(options.level, options.weapon);
    pilot.SetClickListener(options.clicked);
    // One function serves menus and level alike, so a caller's wrapper sees the frames of both.
    const std::function<void()> frame =
        options.frame ? options.frame : std::function<void()>([&game] { game.RunFrame(); });
    const int frameLimit = static_cast<int>(options.maxSeconds / Game::kFrameSeconds);
    std::string scene;
    std::string error;
    int frames = 0;
    for (;;) {
        if (world.scenes().activeSceneName() != scene) {
            scene = world.scenes().activeSceneName();
            std::fprintf(out, "screen %s\n", scene.c_str());
        }
        // Step comes before the limit check, so a level reached by the last allowed frame is still
        // played.
        FrontEndPilot::Status status = pilot.Step(world, error);
        if (status == FrontEndPilot::Status::Failed) {
            std::fprintf(out, "cannot reach a level: %s\n", error.c_str());
            return 1;
        }
        if (status == FrontEndPilot::Status::InLevel) break;
        // Running out of time or a request to quit is an ordinary end, hence status 0, unlike a
        // pilot that failed.
        if (frames >= frameLimit || world.application().IsQuitRequested()) {
            std::fprintf(out, "stopped before a level started\n");
            return 0;
        }
        frame();
        ++frames;
    }
    // The player exists only in the gameplay scene, so the bot can be attached no earlier than
    // here.
    if (!AttachAutoPlayer(world)) {
        std::fprintf(out, "cannot play: the gameplay scene has no player\n");
        return 1;
    }
    std::fprintf(out, "the bot plays level %d\n", pilot.chosenLevel());
    // With maxSeconds 600 and menus that took 12 s of frames, the level gets 588.
    const double levelSeconds = options.maxSeconds - frames * Game::kFrameSeconds;
    RoundResult result = PlayAttachedRound(
        world, frame, levelSeconds, [out](const RoundProgress& p) { PrintRoundProgress(p, out); });
    if (!result.error.empty()) std::fprintf(out, "the round stopped: %s\n", result.error.c_str());
    PrintRoundSummary(result, out);
    return 0;
}

}  // namespace fps
