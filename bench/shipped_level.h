#pragma once

#include <memory>
#include <string>

#include "game/content_location.h"
#include "game/game.h"
#include "gameplay/cross_scene_state.h"
#include "platform/scene/scene_manager.h"

namespace fps::bench {

/// The real "GamePlay" scene at `level` (1 to 20) from a fresh store in memory, reached as a
/// player reaches it: the game starts at its first scene, whose ad manager is set up and
/// survives every load (its float-icon request 3 s after set-up and the device's replies are
/// over before any level), then "GamePlay" is loaded with the level chosen. Booting "GamePlay"
/// first would set the manager up in the level and put that exchange into its fight. Null with
/// `error` when the content cannot be found or booted.
inline std::unique_ptr<Game> BootShippedLevel(int level, std::string& error) {
    GameOptions options;
    options.contentDir = FindContentDir("", error);
    options.inMemoryPrefs = true;
    if (options.contentDir.empty()) return nullptr;
    auto game = std::make_unique<Game>(options);
    if (!game->Boot("", error)) return nullptr;
    constexpr int kFrontEndFrames = 4 * 60;
    game->RunFrames(kFrontEndFrames);
    CrossSceneState::Of(game->classWide()).levelNumberM = level - 1;
    if (!game->world().scenes().LoadNow("GamePlay", error)) return nullptr;
    game->RunFrame();
    return game;
}

}  // namespace fps::bench
