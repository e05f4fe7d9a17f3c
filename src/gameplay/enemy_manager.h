#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/kit/npc_health.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Turns the one gameplay scene into the chosen level when it starts: shows that level's enemy
/// group and hides the others, counts the group's enemies (its direct children) and places the
/// player at the level's spawn point. Afterwards it only keeps the count, which each enemy's
/// death lowers by one and the gameplay controller reads every frame.
class EnemyManager final : public Component, public EnemyCounter {
public:
    std::vector<Ref<GameObject>> enemylevelObj;     ///< one enemy group per level index
    std::vector<Ref<GameObject>> playerSpwanpoint;  ///< one spawn point per level index
    Ref<GameObject> playerTrans;                    ///< the player, moved to the spawn point
    Ref<GameObject> Health;                         ///< shown only for level indices 16 and up
    int level = 0;                                  ///< level index of this run
    int totalEnemy = 0;                             ///< enemies of this level still alive

    static void Describe(Builder<EnemyManager>& type);

    void Awake() override { EnemyCounter::Announce(*this); }
    void Start() override;

    void EnableLevel();
    void playerSpawn();

    void LowerEnemyCount() override { --totalEnemy; }
};

}  // namespace fps
