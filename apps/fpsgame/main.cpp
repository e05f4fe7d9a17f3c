#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "game/game.h"
#include "game/scenario/script_runner.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"

namespace {

struct CommonOptions {
    std::string content;
    std::string prefs;
};

int Play(const fps::GameOptions& options, double seconds, const std::string& scene,
         const std::string& logFile) {
    fps::TerminalLogSink terminal;
    fps::ScopedLogSink toTerminal(&terminal);
    std::unique_ptr<fps::FileLogSink> file;
    if (!logFile.empty()) {
        file = std::make_unique<fps::FileLogSink>(logFile);
        if (!file->IsOpen())
            std::fprintf(stderr, "cannot write the log file %s\n", logFile.c_str());
    }
    std::optional<fps::ScopedLogSink> toFile;
    if (file && file->IsOpen()) toFile.emplace(file.get());

    fps::Game game(options);
    std::string error;
    if (!game.Boot(scene, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    int frames = static_cast<int>(seconds * 60.0);
    game.RunFrames(frames);
    fps::World& world = game.world();
    std::printf("played %llu frames (%.1f s of game time) headless; scene '%s'%s\n",
                static_cast<unsigned long long>(world.time().frameCount), world.time().time,
                world.scenes().activeSceneName().c_str(),
                world.application().IsQuitRequested() ? "; the game asked to quit" : "");
    std::printf("native calls made: %zu\n", game.device().Calls().size());
    game.Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"fpsgame: a mission-based first-person shooter"};
    app.require_subcommand(0, 1);
    CommonOptions common;
    fps::GameOptions options;
    app.add_option("--content", common.content, "folder with the game content (scenes.json, ...)")
        ->check(CLI::ExistingDirectory);
    app.add_option("--prefs", common.prefs, "preferences file (default: the user's data folder)");
    app.add_option("--seed", options.seed, "random seed of the run");

    double seconds = 5.0;
    std::string scene;
    std::string logFile;
    CLI::App* play = app.add_subcommand("play", "play the game (headless: fixed 1/60 s frames)");
    play->add_option("--seconds", seconds, "seconds of real time to run headless")
        ->check(CLI::NonNegativeNumber);
    play->add_option("--scene", scene, "start from this scene instead of the first one");
    play->add_option("--log", logFile, "also write the log to this file");

    std::string scriptFile;
    bool verbose = false;
    CLI::App* script =
        app.add_subcommand("script", "run a scenario script against the game content");
    script->add_option("file", scriptFile, "the script")->required();
    script->add_flag("--verbose", verbose, "echo the game's log while the script runs");

    CLI11_PARSE(app, argc, argv);
    options.contentDir = common.content;
    options.prefsPath = common.prefs;

    if (*script) {
        fps::ScriptRunner runner(options, std::cout);
        runner.SetVerbose(verbose);
        return runner.RunFile(scriptFile);
    }
    return Play(options, seconds, scene, logFile);
}
