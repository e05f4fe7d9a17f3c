#pragma once

#include <memory>
#include <string>

#include "game/content_location.h"
#include "game/game.h"
#include "gameplay/cross_scene_state.h"

namespace fps::bench {

/// The real "GamePlay" scene booted at `level` (1 to 20) from a fresh store in memory; null
/// with `error` when the content cannot be found or booted.
inline std::unique_ptr<Game> BootShippedLevel(int level, std::string& error) {
    GameOptions options;
    options.contentDir = FindContentDir("", error);
    options.inMemoryPrefs = true;
    auto game = std::make_unique<Game>(options);
    CrossSceneState::Of(game->classWide()).levelNumberM = level - 1;
    if (options.contentDir.empty() || !game->Boot("GamePlay", error)) return nullptr;
    return game;
}

}  // namespace fps::bench
