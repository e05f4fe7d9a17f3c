/*
 * Boots the game with its preferences in memory, loads the scenes of the catalog one after another
 * and bakes the navigation meshes of each. The log sink is in place before the boot, so loading
 * prints errors alone. The first scene that fails to load or bake ends the run with 1, and nothing
 * here removes the meshes written before it.
 */
#include "bake_command.h"

#include <cstdio>
#include <vector>

#include "game/game.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_content.h"
#include "platform/scene/scene_manager.h"

int RunBake(const fps::GameOptions& options) {
    // the scenes' own chatter while they load is not the bake's; faults still show
    struct ErrorsOnly final : fps::LogSink {
        void Write(fps::LogLevel level, std::string_view line) override {
            // The view need not end in a zero byte, so its length goes along, as the int that
            // printf expects.
            if (level == fps::LogLevel::Error)
                std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        }
    } errors;
    fps::ScopedLogSink toTerminal(&errors);

    fps::GameOptions bakeOptions = options;
    bakeOptions.inMemoryPrefs = true;  // baking leaves the player's progress alone
    fps::Game game(bakeOptions);
    std::string error;
    if (!game.Boot("", error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    fps::World& world = game.world();
    fps::SceneManager& scenes = world.scenes();
    int written = 0;
    // The loop ends at the first index for which At gives null, so no count is needed.
    for (int index = 0; scenes.catalog().At(index); ++index) {
        const std::string name = scenes.catalog().At(index)->name;
        // loaded, not run: the areas as the scene file lays them out
        if (!scenes.LoadNow(name, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
        std::vector<fps::NavAreaFile> files;
        const bool baked = fps::BakeNavMeshFiles(world, files, error);
        // Listed before the failure is handled, so files finished ahead of an error are still
        // named.
        for (const fps::NavAreaFile& file : files)
            std::printf("%s: %s, %d polygons\n", name.c_str(), file.file.c_str(), file.polygons);
        written += static_cast<int>(files.size());
        if (!baked) {
            std::fprintf(stderr, "error: scene %s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
    }
    std::printf("baked %d navigation meshes into %s/navmesh\n", written,
                options.contentDir.c_str());
    game.Shutdown();
    return 0;
}
