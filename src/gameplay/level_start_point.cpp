#include "gameplay/level_start_point.h"

#include "gameplay/cross_scene_state.h"
#include "platform/core/game_object.h"

namespace fps {

void LevelStartPoint::Describe(Builder<LevelStartPoint>& type) {
    type.Field("levelSetUp", &LevelStartPoint::levelSetUp);
}

void LevelStartPoint::Start() {
    const EnemyManager* setUp = levelSetUp.Get();
    if (!setUp) {
        ReportMissing("levelSetUp");
        return;
    }
    // the set-up reads the level in its own start, which may come after this one
    const int level = CrossSceneState::Of(world()).levelNumberM;
    if (level < 0 || level >= static_cast<int>(setUp->playerSpwanpoint.size())) return;
    const GameObject* spawn = setUp->playerSpwanpoint[static_cast<std::size_t>(level)].Get();
    if (!spawn) {
        ReportMissing("the level's spawn point");
        return;
    }
    transform().SetPosition(spawn->transform().position());
}

}  // namespace fps
