/*
 * Adds the replay subcommand and carries it out, by one of two paths chosen in RunReplay. A named
 * recording file is read and played back with its result checked against the recorded game;
 * otherwise the options describe a round, which is played afresh and summed up. Both paths share
 * OpenWatchWindow, whose null result means headless, and WatchPace, which shows each frame and
 * holds it to real time. AddReplayCommand has to run before the command line is parsed, and
 * RunReplay after it, since parsing is what fills the options.
 */
#include "replay_command.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "game/autoplay/headless_play.h"
#include "game/autoplay/level_round.h"
#include "game/recording/game_recorder.h"
#include "platform/app/application.h"
#include "platform/core/world.h"
#include "platform/scene_subjects.h"
#include "platform/window/desktop_module.h"

// The parser keeps references to the fields of options, so that object has to outlive parsing. A
// field whose option isn't given keeps its default from the struct.
CLI::App* AddReplayCommand(CLI::App& app, ReplayOptions& options) {
    CLI::App* command = app.add_subcommand(
        "replay", "play one autoplay round again exactly: headless, or in a window to watch");
    command->add_option("file", options.file,
                        "a recording made by fpsgame play --record (instead of a round)");
    command->add_option("--level", options.level, "the round's level, 1-20")
        ->check(CLI::Range(1, 20));
    command->add_option("--seed", options.seed, "the round's own seed, as the report names it");
    command
        ->add_option("--weapon", options.weapon,
                     "weapon as on the selection screen: 0 pistol ... 5 sniper rifle")
        ->check(CLI::Range(0, 5));
    // Unlike the level and the weapon, the skill has no check here: a wrong word passes parsing
    // and is turned down by RunReplay with exit code 2.
    command->add_option("--skill", options.skill, "the bot's skill: novice, average or expert");
    command
        ->add_option("--max-seconds", options.maxSeconds,
                     "game seconds after which an undecided level counts as lost")
        ->check(CLI::Range(1.0, 3600.0));
    command->add_flag("--headless", options.headless, "never open a window");
    return command;
}

namespace {

// Real time paces what a window shows; the game's own frames are the recorded ones.
class WatchPace {
public:
    // Holds the window by reference, so the window has to outlive every copy of the pace.
    explicit WatchPace(fps::Window& window) : window_(window) {}
    bool operator()(fps::World& world) {
        // False ends the watching, and that frame is neither shown nor waited for.
        if (!window_.PumpWatchingEvents()) return false;
        window_.Present(world);
        // The deadline moves on by a fixed step, about 60 frames a second, and not from the
        // present moment. A frame that takes 20 ms is thus followed by a wait about 3 ms shorter,
        // and the average pace holds; after a long stall, frames run without waiting until they
        // have caught up.
        next_ += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next_);
        return true;
    }

private:
    fps::Window& window_;
    // The clock starts when the object is made, so make it just before playing: time lost in
    // between would be caught up by a rush of first frames.
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

// Null when headless was asked for or when no window could be opened. Only the second case prints
// the reason, and the replay then goes on without a window.
std::unique_ptr<fps::Window> OpenWatchWindow(bool headless) {
    std::string why = "asked for";
    std::unique_ptr<fps::Window> window;
    if (!headless) window = fps::OpenWindow("fpsgame replay", 1280, 720, why);
    if (window) window->SetSubjectFinder(fps::FindSceneSubjects);
    if (!headless && !window) std::printf("headless (%s)\n", why.c_str());
    return window;
}

int ReplayRecording(const ReplayOptions& options, const std::string& contentDir,
                    const std::string& build) {
    fps::Recording recording;
    std::string error;
    if (!fps::ReadRecordingFile(options.file, recording, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<fps::Window> window = OpenWatchWindow(options.headless);
    std::printf("replay of %s: %zu frames, seed %u%s\n", options.file.c_str(),
                recording.frames.size(), recording.seed, window ? " in a window" : "");
    // Stays empty without a window, which tells the playback that there is nothing to show.
    std::function<bool(fps::World&)> show;
    if (window) show = WatchPace(*window);
    const fps::PlaybackResult result = fps::PlayRecording(recording, contentDir, build, show);
    if (result.refused) {
        std::fprintf(stderr, "error: %s\n", result.message.c_str());
        return 1;
    }
    if (!result.same) {
        // Not the same, yet no frame differed: the playback ended early, as when the watcher
        // closes the window. That counts as success, while a real difference returns 1.
        if (result.firstDifferentFrame == 0) {
            std::printf("stopped after %llu of %zu frames\n",
                        static_cast<unsigned long long>(result.framesPlayed),
                        recording.frames.size());
            return 0;
        }
        std::printf("the replay differs from the recorded game at %s\n", result.message.c_str());
        return 1;
    }
    std::printf("played %llu frames: the same game, every state hash as recorded (final %016llx)\n",
                static_cast<unsigned long long>(result.framesPlayed),
                static_cast<unsigned long long>(recording.finalHash));
    return 0;
}

}  // namespace

int RunReplay(const ReplayOptions& options, const std::string& contentDir,
              const std::string& build) {
    if (!options.file.empty()) return ReplayRecording(options, contentDir, build);
    fps::RoundSetup setup;
    fps::BotSkill skill = fps::BotSkill::Average;
    // Checked before a window opens, so a mistyped skill fails at once.
    if (!fps::ParseSkill(options.skill, skill)) {
        std::fprintf(stderr, "error: --skill: '%s' is none of novice, average, expert\n",
                     options.skill.c_str());
        return 2;
    }
    setup.skill = fps::SkillName(skill);
    setup.level = options.level;
    setup.seed = options.seed;
    setup.weapon = options.weapon;
    setup.maxSeconds = options.maxSeconds;
    setup.contentDir = contentDir;

    std::unique_ptr<fps::Window> window = OpenWatchWindow(options.headless);
    std::printf("replay of level %d seed %u weapon %d skill %s%s\n", setup.level, setup.seed,
                setup.weapon, setup.skill.c_str(), window ? " in a window" : "");

    // the round runs in the same fixed frames either way; the window only shows each one, at
    // the pace of real time
    fps::RoundFrameFn show;
    if (window) {
        // The lambda owns its pace and is mutable because each call moves the deadline on. A
        // round's frame function returns nothing, so the end of watching is passed on by telling
        // the application to quit.
        show = [pace = WatchPace(*window)](fps::World& world) mutable {
            if (!pace(world)) world.application().Quit();
        };
    }
    const fps::RoundResult result = fps::PlayRound(
        setup, [](const fps::RoundProgress& p) { fps::PrintRoundProgress(p, stdout); }, show);
    if (!result.error.empty()) {
        std::fprintf(stderr, "the round stopped: %s\n", result.error.c_str());
        // Only a failed round ends here. With another outcome the message is printed and the
        // summary and hash still follow, with exit code 0.
        if (result.outcome == fps::RoundOutcome::Failed) return 1;
    }
    fps::PrintRoundSummary(result, stdout);
    std::printf("final state hash %016llx\n", static_cast<unsigned long long>(result.stateHash));
    return 0;
}
