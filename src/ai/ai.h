#pragma once

#include <random>
#include <vector>

#include "ai/npc_state.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/kit/faction.h"
#include "platform/kit/npc_brain.h"
#include "platform/kit/npc_orders.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/raycast_hit.h"
#include "platform/reflect/type_info.h"
#include "platform/render/debug_draw.h"

namespace fps {

/// What a look for the target found: the designer's targetVisible, sightBlocked and
/// playerIsBehind as CanSeeTarget left them.
struct Sight {
    bool visible = false;  ///< the target is in range and nothing else stands on the line to it
    bool blocked = false;  ///< out of range, behind the back, or something in the way
    bool behind = false;   ///< the player stands behind the NPC's back, unheard
};

/// One NPC's mind, enemy or friend: it holds a post or patrols a route, perceives the player and
/// other NPCs, picks targets by faction, closes in, turns and shoots. Its behaviour is a set of
/// timed routines (watch, patrol, attack, shot, turn, footsteps, model yaw) that pass every
/// 0.3 s, and flags that carry state between them. The object also carries the kit's NPC health
/// (which tells this component of hits and of the death), the NPC gun and a navigation agent.
/// A friend takes the player's orders through the kit's use action and move triggers
/// (OrderableNPC), and every NPC draws its senses for the window's debug view.
///
/// Times are seconds of game time (`Now()`), distances metres, angles degrees. "Transforms" are
/// held as object references. The level designer's fields keep their names; most sit in groups
/// named for what they hold (npc_state.h: `voice.stayFx1`, `shot.delayShootTime`, ...), the
/// modes, the faction and the eye stand alone. Scene files name every field flat.
class AI final : public Component,
                 public NPCBrain,
                 public OrderableNPC,
                 public DebugDrawSource,
                 public FactionMember {
public:
    bool spawned = false;  ///< made by a spawner, which starts it itself
    bool huntPlayer = false;
    bool standWatch = false;
    int factionNum = 1;           ///< 1 the player's side; 2 and 3 hostile to each other and to 1
    float randomSpawnChance = 1;  ///< [0, 1]
    bool recycleNpcObjOnDeath = false;  ///< no behaviour reads it
    float spawnTime = 0;
    Vec3 upVec{0.0f};
    float eyeHeight = 0.4f;
    bool drawDebugGizmos = false;

    NPCPlayerRefs playerRefs;
    NPCParts parts;
    NPCManagerRefs manager;
    NPCAnimation anim;
    NPCGait gait;
    NPCHurt hurt;
    NPCPatrol patrol;
    NPCOrders orders;
    NPCVoice voice;
    NPCTaunts taunt;
    NPCFootsteps steps;
    NPCRanges range;
    NPCShot shot;
    NPCTurn turn;
    NPCFoe foe;
    NPCLook look;

    /// Layers 0, 10, 11, 13 and 20: level geometry, the player's body, NPC bodies, the lean
    /// collider.
    static constexpr LayerMask kSightMask{1059841u};
    static_assert(kSightMask == LayerMask::Of(layers::kDefault)
                                    .With(layers::kGeometry)
                                    .With(layers::kPlayer)
                                    .With(layers::kNPC)
                                    .With(layers::kPlayerLean));
    /// Seconds of game time long before the level began: every "in the last seconds" test of a
    /// time set to it is false.
    static constexpr float kLongAgo = -16;
    static constexpr float kGraceSeconds = 1;
    static constexpr float kSearchWindow = 6;
    static constexpr float kHitMemory = 6;
    static constexpr float kPassSeconds = 0.3f;

    static void Describe(Builder<AI>& type);

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // set-up, spawn and modes (ai_setup.cpp)
    /// What the first enable would make mid-fight (the voice sources, the animation's states,
    /// the list of colliders), made while the NPC waits staged for its spawner, at the level's
    /// wake. The enable then finds them made.
    void PrepareWhileStaged();
    void SpawnNPC();
    void ChangeFaction(int factionChange);

    // perception (ai_perception.cpp)
    /// Looks for the target (after the grace second): drops one that vanished, hears the
    /// player's gunfire, switches between the player and his lean point, and tests the line of
    /// sight. Records what it found in the designer's fields and returns it.
    Sight CanSeeTarget();
    void SearchTarget();

    // watch and patrol (ai_watch_patrol.cpp)
    GameObject* PickNextWaypoint(GameObject* currentWaypoint, int curWaypointNumber);
    void GoToPosition(Vec3 position, bool runToPos) override;

    // travel, gait, footsteps, model yaw and voice (ai_travel.cpp)
    /// Sends the NPC to `position` at `speed` m/s (kept in speedAmt) in the gait the speed
    /// picks; nothing moves while a shot cycle runs.
    void TravelToPoint(Vec3 position, float speed);
    void SetSpeed(float speed);

    /// The routines, started by name (scripts, the move trigger). Each starts only when it does
    /// not already run; the turn starts only when no turn runs.
    void StartStandWatch();
    void StartPatrol();
    void StartAttackTarget();
    void StartRotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
    void StartPlayFootSteps();
    void StartUpdateModelYaw();

    // commands (ai_commands.cpp)
    /// A press of the use button aimed at this NPC: for a friend of faction 1 with followOnUse,
    /// toggles following and staying at most once per 0.5 s, turns it to the player, answers,
    /// and counts rapid presses towards a joke.
    void CommandNPC() override;
    bool AcceptsCommands() const override;
    void StopFollowing() override { orders.followPlayer = false; }
    Vec3 Post() const override { return orders.startPosition; }
    float ArrivalDistance() const override { return patrol.pickNextDestDist; }
    void SetFollowed(bool isFollowed) override { orders.followed = isFollowed; }
    void TurnTowards(Vec3 position, float rotationSpeed, float turnTimer) override;
    /// A joke line is still playing (jokeFx set and its length not yet past since jokePlaying).
    bool JokePlaying() const;
    /// The answer to a move order (moveToFx1 or moveToFx2), not positional; false when it has
    /// none.
    bool PlayMoveReply();

    // debug drawing (ai_debug_draw.cpp)
    /// Appends the senses in the order they are drawn: spheres at the position (yellow), at eye
    /// height (red), at the last known aim point (red when a line cast from the eye to it meets
    /// anything but this NPC, else green) and ahead of the eye (green); lines from the eye to
    /// the aim point (its colour likewise) and, with a target, to the target (yellow). Spheres
    /// have a radius of 0.2 m.
    void DrawGizmos(DebugDrawList& out) const;
    /// The window's debug view: the same shapes, whatever drawDebugGizmos says.
    void DrawDebug(DebugDrawList& out) const override;
    /// What this frame drew while drawDebugGizmos is set (empty otherwise), after LateUpdate.
    const DebugDrawList& gizmos() const { return gizmos_; }

    // NPCBrain: the kit's NPC health reports hits and the death here (ai_setup.cpp)
    float ScaleDamage(const NPCDamage& hit) const override;
    void OnHit(const NPCDamage& hit, float hitPointsBefore, float initial) override;
    void OnDeath() override;

    // FactionMember: the bot and the kit read the side here
    int Faction() const override { return factionNum; }

    /// Game time as the routines count it.
    float Now() const;
    /// This NPC's eye: its position raised by eyeHeight along upVec.
    Vec3 EyePosition() const;
    /// Aim height on the player: a quarter of the body capsule's height (0 without a capsule).
    float PlayerAimHeight() const;
    /// The player's lean point, or null.
    GameObject* LeanPoint() const;
    bool TargetIsPlayer() const;
    bool TargetIsLeanPoint() const;
    /// The target is an NPC whose AI exists and is enabled.
    bool TargetIsLiveNPC() const;
    /// Makes the player the target, aimed at a quarter of the body's height.
    void TargetPlayer();
    /// Game time the player last dropped an item.
    double PlayerDropTime() const;
    const Collider* PlayerLeanCollider() const;

private:
    // the routines (ai_watch_patrol.cpp, ai_attack.cpp, ai_travel.cpp)
    Routine StandWatch();
    Routine Patrol();
    Routine AttackTarget();
    Routine Shoot();
    Routine RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
    Routine PlayFootSteps();
    Routine UpdateModelYaw();

    void FindPlayer();
    void PrepareAnimation();
    void SetUpVoiceSources();
    void ListColliders();
    void IdlePose();
    void StandStill();
    /// The range for this pass, the collision set-up once per enable, then CanSeeTarget.
    Sight Perceive();
    /// The registry's closest-target search, which may set the target for the next pass.
    void AskRegistryForATarget();
    /// SetSpeed's gait, animation and footstep interval, with `hasPath` saying whether the
    /// agent is on its way.
    void PickGait(float speed, bool hasPath);
    /// A moving gait's animator parameters: `on` on, `off`, "Idle" and "Attacking" off.
    void MovingPose(const char* on, const char* off);
    /// The target is seen, or the player or the target NPC was heard.
    bool Engaged(const Sight& sight) const;
    /// The body of CanSeeTarget, recording into the designer's fields.
    void LookForTarget();
    /// Whether anything but the target (under `targetRoot`) and this NPC stands on the sight
    /// cast's line, nearest first; a friend's line through the player counts as blocked. The
    /// hit on the target goes to attackHit.
    bool SightLineBlocked(const GameObject& targetRoot);
    void UpdateRange();
    void IgnorePlayerCollisions();
    void MoveOnWatch();
    bool FollowThePlayer();
    void Taunt();
    void PlayVoice(const AudioClip& clip, bool positional = true);
    /// One of two replies at even chance (a random number above 0.5 picks `first`); the one
    /// that is set when the other is not.
    const AudioClip& PickReply(const AudioClip& first, const AudioClip& second);
    void CountTowardsJoke();
    void SetAnimatorBool(const char* parameter, bool value);
    void CrossFade(const char* clip, float fadeLength);
    void CrossFadeDefault(const char* clip);
    void StopAgent();
    /// Speed 0 (speedAmt too), the standing gait, the agent stopped.
    void StopMoving();
    void LogTargetMissing();
    bool Waiting(RoutineId id) const { return IsRoutineRunning(id); }

    RoutineId watch_{}, patrol_{}, attack_{}, turn_{}, footsteps_{}, modelYaw_{};
    // Picks the footstep clips apart from the run's generator: a step that plays must not shift
    // every later draw of the game (aim, spread, choices) away from what its seed replays.
    std::minstd_rand footstepPicks_;
    DebugDrawList gizmos_;                       // capacity kept from frame to frame
    mutable std::vector<RaycastHit> gizmoHits_;  // the gizmo line cast's buffer, reused
};

}  // namespace fps
