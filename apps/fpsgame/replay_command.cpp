#include "replay_command.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "game/autoplay/headless_play.h"
#include "game/autoplay/level_round.h"
#include "platform/app/application.h"
#include "platform/core/world.h"
#include "platform/scene_subjects.h"
#include "platform/window/game_window.h"

CLI::App* AddReplayCommand(CLI::App& app, ReplayOptions& options) {
    CLI::App* command = app.add_subcommand(
        "replay", "play one autoplay round again exactly: headless, or in a window to watch");
    command->add_option("--level", options.level, "the round's level, 1-20")
        ->check(CLI::Range(1, 20));
    command->add_option("--seed", options.seed, "the round's own seed, as the report names it");
    command
        ->add_option("--weapon", options.weapon,
                     "weapon as on the selection screen: 0 pistol ... 5 sniper rifle")
        ->check(CLI::Range(0, 5));
    command->add_option("--skill", options.skill, "the bot's skill: novice, average or expert");
    command
        ->add_option("--max-seconds", options.maxSeconds,
                     "game seconds after which an undecided level counts as lost")
        ->check(CLI::Range(1.0, 3600.0));
    command->add_flag("--headless", options.headless, "never open a window");
    return command;
}

int RunReplay(const ReplayOptions& options, const std::string& contentDir) {
    fps::RoundSetup setup;
    if (!fps::ParseSkill(options.skill, setup.skill)) {
        std::fprintf(stderr, "error: --skill: '%s' is none of novice, average, expert\n",
                     options.skill.c_str());
        return 2;
    }
    setup.level = options.level;
    setup.seed = options.seed;
    setup.weapon = options.weapon;
    setup.maxSeconds = options.maxSeconds;
    setup.contentDir = contentDir;

    std::unique_ptr<fps::GameWindow> window;
    std::string why = "asked for";
    if (!options.headless) window = fps::GameWindow::Open("fpsgame replay", 1280, 720, why);
    if (window) window->SetSubjectFinder(fps::FindSceneSubjects);
    std::printf("replay of level %d seed %u weapon %d skill %s%s\n", setup.level, setup.seed,
                setup.weapon, fps::SkillName(setup.skill), window ? " in a window" : "");

    // the round runs in the same fixed frames either way; the window only shows each one, at
    // the pace of real time
    fps::RoundFrameFn show;
    auto nextFrame = std::chrono::steady_clock::now();
    if (window) {
        show = [&window, &nextFrame](fps::World& world) {
            if (!window->PumpWatchingEvents()) world.application().Quit();
            window->Present(world);
            nextFrame += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(nextFrame);
        };
    }
    const fps::RoundResult result = fps::PlayRound(setup, {}, show);
    if (!result.error.empty()) {
        std::fprintf(stderr, "the round stopped: %s\n", result.error.c_str());
        if (result.outcome == fps::RoundOutcome::Failed) return 1;
    }
    fps::PrintRoundSummary(result, stdout);
    std::printf("final state hash %016llx\n", static_cast<unsigned long long>(result.stateHash));
    return 0;
}
