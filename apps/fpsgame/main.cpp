/*
 * Reads the command line, finds the content folder and passes control to the runner of the chosen
 * subcommand; with none chosen, the game is played. Play builds its parts in the order they depend
 * on one another: log sinks, window, recorder, sound, then the game, which is booted before a
 * frame runs. From there a window is driven by real time, a run without one is played by the bot,
 * and a named scene without one runs for a fixed number of frames. The recorder, when asked for,
 * is fed along the way and written at the end.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "autoplay_command.h"
#include "bake_command.h"
#include "game/autoplay/headless_play.h"
#include "game/content_location.h"
#include "game/game.h"
#include "game/recording/game_recorder.h"
#include "game/scenario/script_runner.h"
#include "platform/app/application.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene_subjects.h"
#include "platform/ui/button.h"
#include "platform/window/desktop_module.h"
#include "replay_command.h"

namespace {

struct CommonOptions {
    std::string content;
    std::string prefs;
};

struct PlayOptions {
    double seconds = 5.0;  ///< headless run length; a window plays until closed unless given
    // Set after the parse from the option's count, since the default of 5 cannot be told from a
    // typed 5.
    bool secondsGiven = false;
    bool headless = false;
    bool openUrls = false;
    bool touch = false;
    std::string scene;
    std::string logFile;
    std::string screenshot;
    int level = 0;       ///< headless: the level the bot plays; 0 the highest unlocked
    int weapon = 0;      ///< headless: the weapon it takes
    std::string record;  ///< the game's recording goes to this file
};

// Real time drives the windowed game; a long stall (a dragged window) counts as one frame's
// worth, so the game never jumps ahead.
void PlayInWindow(fps::Game& game, fps::Window& window, const PlayOptions& play,
                  fps::GameRecorder* recorder) {
    using Clock = std::chrono::steady_clock;
    // One frame at 60 a second, in microseconds. The sleep below counts from the start of the
    // frame, so the time its work took is included.
    constexpr auto kFrame = std::chrono::microseconds(16667);
    fps::World& world = game.world();
    if (recorder)
        window.SetClickListener(
            [recorder](const fps::Button& button) { recorder->Clicked(button.gameObject()); });
    auto last = Clock::now();
    const auto end = last + std::chrono::duration<double>(play.seconds);
    while (window.PumpEvents(world) && !world.application().IsQuitRequested()) {
        auto now = Clock::now();
        if (play.secondsGiven && now >= end) break;
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        // The recorder must get the same capped value as Step: after a stall of 2 s both see 0.1
        // s. It reads the input after the events are pumped and before the step uses it.
        const double frame = std::min(elapsed, 0.1);
        if (recorder) recorder->BeforeFrame(world.input(), frame);
        world.Step(frame);
        if (recorder) recorder->AfterFrame(world);
        window.Present(world);
        std::this_thread::sleep_until(now + kFrame);
    }
    // In Play the window outlives the recorder, so the listener has to go before the pointer it
    // holds dangles.
    window.SetClickListener({});
    if (!play.screenshot.empty()) {
        std::string error;
        // Drawn again without another step, so the picture shows the world as the last frame left
        // it.
        window.Draw(world);
        if (!window.SaveScreenshot(play.screenshot, error))
            std::fprintf(stderr, "cannot save the screenshot %s: %s\n", play.screenshot.c_str(),
                         error.c_str());
    }
}

// Takes the options by value because recording replaces them. Returns 2 when --record and --scene
// clash without a window, 1 when the game does not boot, and the bot's own status when that is not
// 0.
int Play(fps::GameOptions options, const PlayOptions& play) {
    const std::string& logFile = play.logFile;
    fps::TerminalLogSink terminal;
    fps::ScopedLogSink toTerminal(&terminal);
    std::unique_ptr<fps::FileLogSink> file;
    if (!logFile.empty()) {
        file = std::make_unique<fps::FileLogSink>(logFile);
        if (!file->IsOpen())
            std::fprintf(stderr, "cannot write the log file %s\n", logFile.c_str());
    }
    // Declared after the sink it registers, so it is destroyed first and the log is not left with
    // a dead pointer. A log file that does not open costs a message, not the game.
    std::optional<fps::ScopedLogSink> toFile;
    if (file && file->IsOpen()) toFile.emplace(file.get());

    std::unique_ptr<fps::Window> window;
    // The reason printed for headless play. It stays as it is when --headless skips OpenWindow,
    // which is otherwise handed this string for its own reason.
    std::string why = "asked for";
    fps::WindowOptions windowOptions;
    windowOptions.touchControls = play.touch;
    if (!play.headless) window = fps::OpenWindow("fpsgame", 1280, 720, why, windowOptions);
    if (window) window->SetSubjectFinder(fps::FindSceneSubjects);
    if (!window) std::printf("headless (%s)\n", why.c_str());
    std::unique_ptr<fps::GameRecorder> recorder;
    if (!play.record.empty()) {
        // Tests for a window, not for --headless, so a run whose window could not be opened is
        // refused too.
        if (!window && !play.scene.empty()) {
            std::fprintf(stderr,
                         "error: --record with no window keeps the bot's game, which starts at "
                         "the first screen: leave out --scene\n");
            return 2;
        }
        // The options are built anew from the content folder and the seed, so a --prefs file is
        // dropped for a recorded game.
        options = fps::RecordedGameOptions(options.contentDir, options.seed);
        recorder = std::make_unique<fps::GameRecorder>(
            options.seed, fps::HashContentFolder(options.contentDir), FPS_VERSION, play.scene);
        std::printf(
            "recording to %s (from an empty store in memory: saved progress stays as "
            "it is)\n",
            play.record.c_str());
    }

    // the sound card plays only for a window; it outlives the game, whose sources it plays
    std::unique_ptr<fps::AudioBackend> sound;
    if (window) {
        std::string noSound;
        sound = fps::OpenSoundCard(fps::SoundBankDir(options.contentDir), noSound);
        if (!sound) fps::Log::Info("no sound: " + noSound);
    }
    fps::GameOptions withSound = options;
    // Null when there is no window or the sound card did not open; the game is started all the
    // same.
    withSound.audio = sound.get();
    fps::Game game(withSound);
    // the window shows the device's own dialogs (its exit dialog) over the game
    game.device().SetDialogsShown(window != nullptr);
    std::string error;
    if (!game.Boot(play.scene, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    fps::World& world = game.world();
    world.application().SetOpenExternally(play.openUrls);
    if (window) {
        PlayInWindow(game, *window, play, recorder.get());
    } else if (play.scene.empty()) {
        // no window: the bot goes through the menus and plays, so a run shows the game played
        fps::HeadlessPlayOptions bot;
        bot.level = play.level;
        bot.weapon = play.weapon;
        // Without --seconds the bot keeps its own limit; the default of 5 s is meant for --scene
        // alone.
        if (play.secondsGiven) bot.maxSeconds = play.seconds;
        // Hooked up before the play starts, as the whole run happens inside PlayHeadless.
        if (recorder) fps::RecordBotGame(game, *recorder, bot);
        if (int status = fps::PlayHeadless(game, bot, stdout); status != 0) return status;
    } else {
        // Frames of 1/60 s, with the fraction cut off: 5 s gives 300 frames and 0.99 s gives 59.
        game.RunFrames(static_cast<int>(play.seconds * 60.0));
    }
    if (recorder) {
        recorder->Finish(world);
        if (!fps::WriteRecordingFile(play.record, recorder->recording(), error))
            std::fprintf(stderr, "error: %s\n", error.c_str());
        else
            std::printf("recorded %zu frames to %s\n", recorder->recording().frames.size(),
                        play.record.c_str());
    }
    std::printf("played %llu frames (%.1f s of game time) %s; scene '%s'%s\n",
                static_cast<unsigned long long>(world.time().frameCount), world.time().time,
                window ? "in a window" : "headless", world.scenes().activeSceneName().c_str(),
                world.application().IsQuitRequested() ? "; the game asked to quit" : "");
    std::printf("content from %s\n", options.contentDir.c_str());
    std::printf("native calls made: %zu\n",
                game.device().ForgottenCalls() + game.device().Calls().size());
    game.Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"fpsgame: a mission-based first-person shooter"};
    // FPS_VERSION has to be a string literal, as it is joined to the text before it at compile
    // time.
    app.set_version_flag("--version", "fpsgame " FPS_VERSION);
    // None or one: without a subcommand the program goes on to Play with its defaults.
    app.require_subcommand(0, 1);
    CommonOptions common;
    fps::GameOptions options;
    app.add_option("--content", common.content, "folder with the game content (scenes.json, ...)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--prefs", common.prefs, "preferences file (default: the user's data folder)");
    // This seed is for the game itself; autoplay has a --seed of its own, bound to its own
    // options.
    app.add_option("--seed", options.seed, "random seed of the run");

    PlayOptions playOptions;
    CLI::App* play = app.add_subcommand(
        "play",
        "play the game: in a window when there is a display, else headless in fixed "
        "1/60 s frames");
    play->add_option("--seconds", playOptions.seconds,
                     "seconds of real time to play (headless: the level's end or 600 s; with "
                     "--scene 5 s; a window plays until closed)")
        ->check(CLI::Range(0.0, 1.0e6));
    play->add_option("--level", playOptions.level,
                     "headless: the level the bot plays (default: the highest unlocked)")
        ->check(CLI::Range(1, 20));
    play->add_option("--weapon", playOptions.weapon,
                     "headless: the bot's weapon, 0 pistol ... 5 sniper rifle")
        ->check(CLI::Range(0, 5));
    play->add_flag("--headless", playOptions.headless, "never open a window");
    play->add_flag("--touch", playOptions.touch,
                   "in a window, the phone's on-screen controls (the mouse drives them)");
    play->add_flag("--open-urls", playOptions.openUrls,
                   "hand store and web pages to the desktop's browser (otherwise only logged)");
    play->add_option("--scene", playOptions.scene,
                     "start from this scene instead of the first one (headless: no bot)");
    play->add_option("--log", playOptions.logFile, "also write the log to this file");
    play->add_option("--record", playOptions.record,
                     "record the game (seed, content, every frame's input; headless, the "
                     "bot's) to FILE for fpsgame replay FILE");
    play->add_option("--screenshot", playOptions.screenshot,
                     "in a window, save the last frame to this BMP file");

    std::string scriptFile;
    bool verbose = false;
    CLI::App* script =
        app.add_subcommand("script", "run a scenario script against the game content");
    script->add_option("file", scriptFile, "the script")->required();
    script->add_flag("--verbose", verbose, "echo the game's log while the script runs");

    AutoplayOptions autoplayOptions;
    CLI::App* autoplayMerge = nullptr;
    CLI::App* autoplay = AddAutoplayCommand(app, autoplayOptions, autoplayMerge);
    ReplayOptions replayOptions;
    CLI::App* replay = AddReplayCommand(app, replayOptions);

    CLI::App* bake = app.add_subcommand(
        "bake", "bake every level area's navigation mesh into the content (after level edits)");

    // The macro returns from main on a parse error and also for --help and --version, so nothing
    // below runs then.
    CLI11_PARSE(app, argc, argv);
    std::string contentError;
    options.contentDir = fps::FindContentDir(common.content, contentError);
    // The content is looked for before the subcommands part, so a missing folder stops whichever
    // was chosen.
    if (options.contentDir.empty()) {
        std::fprintf(stderr, "error: %s\n", contentError.c_str());
        return 1;
    }
    options.prefsPath = common.prefs;

    if (*script) {
        fps::ScriptRunner runner(options, std::cout);
        runner.SetVerbose(verbose);
        return runner.RunFile(scriptFile);
    }
    // An App is true when the command line named it. Merge is asked first because naming it makes
    // autoplay true as well.
    if (*autoplayMerge) return RunAutoplayMerge(autoplayOptions, common.content);
    if (*autoplay) return RunAutoplay(autoplayOptions, common.content);
    if (*replay) return RunReplay(replayOptions, options.contentDir, FPS_VERSION);
    if (*bake) return RunBake(options);
    playOptions.secondsGiven = play->count("--seconds") > 0;
    return Play(options, playOptions);
}
