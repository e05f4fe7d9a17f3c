#pragma once

#include "gameplay/enemy_manager.h"
#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Keeps the revive point (`GameMaster.StartPoint`) inside the level being played. The twenty
/// levels of the gameplay scene lie in walled areas of their own, so one fixed point would put a
/// revived player outside every level but one: when the level starts, this moves its object to
/// the chosen level's spawn point of the level set-up (position only).
class LevelStartPoint final : public Component {
public:
    Ref<EnemyManager> levelSetUp;  ///< the level set-up whose spawn points it follows

    static void Describe(Builder<LevelStartPoint>& type);

    void Start() override;
};

}  // namespace fps
