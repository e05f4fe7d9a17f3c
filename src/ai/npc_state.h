#pragma once

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/raycast_hit.h"

// The NPC agent's state, grouped by what it holds. The fields keep the level designer's names,
// and scene files set them by those names alone (AI::Describe registers each in its group).
// Times are seconds of game time, distances metres, angles degrees.
namespace fps {

class AI;
class Animation;
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
class NPCGun;
class NPCHealth;
class NPCRegistry;
class NPCSpawner;
class PlayerWalker;
class PlayerWeaponSet;
class Weapon;
class WaypointGroup;

/// The player as the NPC found him through the camera rig.
struct NPCPlayerRefs {
    Ref<GameObject> playerObj;
    Ref<GameObject> playerTransform;
    Ref<GameObject> weaponObj;  ///< no behaviour reads it
    Ref<PlayerWalker> playerWalker;
    Ref<PlayerWeaponSet> weaponSetComponent;
    Ref<Weapon> currentWeaponComponent;
};

/// The NPC's own object and the components on it.
struct NPCParts {
    Ref<GameObject> myTransform;
    Ref<NPCGun> gunComponent;
    Ref<NPCHealth> healthComponent;
    Ref<NavMeshAgent> agent;
    std::vector<Ref<Collider>> colliders;
    bool collisionState = false;  ///< the colliders ignore the player's body since this enable
};

/// The "NPC Manager" the NPC registers with, and the spawner that made it.
struct NPCManagerRefs {
    Ref<GameObject> NPCMgrObj;
    Ref<NPCRegistry> registryComponent;
    Ref<NPCSpawner> spawnerComponent;
};

/// The model, its animation or animator, clip speeds and the model's yaw.
struct NPCAnimation {
    Ref<Animation> AnimationComponent;
    Ref<Animator> AnimatorComponent;  ///< on objectWithAnims, driven when useAnimator
    float animSpeed = 0;              ///< no behaviour reads it
    bool useAnimator = false;
    Ref<GameObject> objectWithAnims;
    float walkAnimSpeed = 1;
    float runAnimSpeed = 1;
    float shootAnimSpeed = 1;
    float idleYaw = 0;    ///< degrees, the model's local yaw while standing
    float movingYaw = 0;  ///< degrees, while moving
    float yawAmt = 0;
};

/// How fast the NPC goes.
struct NPCGait {
    float runSpeed = 6;   ///< m/s
    float walkSpeed = 1;  ///< m/s; faster counts as running
    float speedAmt = 1;   ///< m/s of the last travel order (TravelToPoint), or of a stop
    float lastRunTime = 0;
};

/// The hits the NPC took and what they made it do.
struct NPCHurt {
    bool ignoreFriendlyFire = false;
    bool playerAttacked = false;
    float attackedTime = 0;
    bool damaged = false;
    bool damagedState = false;  ///< no behaviour reads or writes it
    float lastDamageTime = 0;   ///< no behaviour reads or writes it
};

/// The route the NPC walks and where it is on it.
struct NPCPatrol {
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    Ref<GameObject> curWayPoint;
    Ref<WaypointGroup> patrolRoute;
    int firstWaypoint = 1;  ///< counted from 1
    bool countBackwards = false;
    float pickNextDestDist = 2.5f;  ///< metres, arrival distance
};

/// A friend's orders from the player, and the post it holds.
struct NPCOrders {
    bool followPlayer = false;
    bool followOnUse = false;
    bool leadPlayer = false;
    bool orderedMove = false;
    bool playerFollow = false;  ///< no behaviour reads it
    float commandedTime = 0;
    bool followed = false;
    Vec3 startPosition{0.0f};
};

/// The voice source, the replies to commands and the joke.
struct NPCVoice {
    Ref<AudioSource> vocalFx;
    float vocalVol = 0.7f;
    AudioClip stayFx1, stayFx2, followFx1, followFx2, moveToFx1, moveToFx2, jokeFx, jokeFx2;
    int jokeActivate = 33;
    float jokePlaying = 0;
    int jokeCount = 0;
    float talkedTime = 0;
};

/// The taunts and alert calls of an attack.
struct NPCTaunts {
    std::vector<AudioClip> tauntSnds;
    bool cancelAttackTaunt = false;
    float lastTauntTime = 0;
    float tauntDelay = 2;
    float tauntChance = 0.5f;
    float tauntVol = 0.7f;
    std::vector<AudioClip> alertSnds;
    float alertVol = 0.7f;
    bool alertTaunt = false;
};

/// The footsteps: their source, clips and rhythm.
struct NPCFootsteps {
    Ref<AudioSource> footstepsFx;
    std::vector<AudioClip> footSteps;
    float footStepVol = 0.5f;
    float walkStepTime = 1;
    float runStepTime = 1;
    float stepInterval = 0;  ///< seconds between footsteps; -1 while standing
    float stepTime = 0;      ///< no behaviour reads it
};

/// How far the NPC sees, hears and searches.
struct NPCRanges {
    float attackRange = 30;
    float listenRange = 30;
    float attackRangeAmt = 30;
    float sneakRangeMod = 0.4f;
};

/// When and how the NPC shoots, and the shot cycle's state.
struct NPCShot {
    float shootRange = 15;
    float shotDuration = 0;
    float shootAngle = 3;
    float delayShootTime = 0.35f;
    float randShotDelay = 0.75f;
    float attackTime = -16;
    bool attackFinished = true;
};

/// The turn routine's state.
struct NPCTurn {
    bool turning = false;
    bool cancelRotate = false;
};

/// Whom the NPC fights, where it last saw them, what it heard and how long it searches.
struct NPCFoe {
    Ref<GameObject> target;
    Ref<AI> TargetAIComponent;
    Ref<NPCHealth> targetHealthComponent;  ///< no behaviour reads it
    float targetEyeHeight = 0;
    bool pursueTarget = false;
    Vec3 lastVisibleTargetPosition{0.0f};
    bool heardPlayer = false;
    bool heardTarget = false;
    float timeout = 0;
};

/// What the last look for the target found.
struct NPCLook {
    // a sight cast meets up to about a dozen colliders: the buffer is grown with the NPC, so
    // that a hunter's first looks mid-fight allocate nothing
    static constexpr std::size_t kHitsKept = 16;
    NPCLook() { hits.reserve(kHitsKept); }

    bool targetVisible = false;
    float lastVisibleTime = 0;  ///< no behaviour reads or writes it
    Vec3 targetPos{0.0f};
    float targetRadius = 0;  ///< no behaviour reads or writes it
    float targetDistance = 0;
    Vec3 targetDirection{0.0f};
    std::vector<RaycastHit> hits;  ///< the last sight cast's hits; the buffer is reused
    bool sightBlocked = false;
    bool playerIsBehind = false;
    LayerMask searchMask = LayerMask::None();
    RaycastHit attackHit;
};

}  // namespace fps
