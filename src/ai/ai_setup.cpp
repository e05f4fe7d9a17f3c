// The AI's set-up when it is enabled and started, SpawnNPC and its three modes, factions, and
// what the kit's NPC health reports (hits and the death).
#include <string>

#include "ai/ai.h"
#include "ai/npc_gun.h"
#include "ai/npc_registry.h"
#include "ai/npc_spawner.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_walker.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/kit/waypoint_group.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace fps {

namespace {
// a hit this long before the level began: every "hit in the last seconds" test starts false
constexpr float kNeverHit = -16;  // seconds of game time
// m/s²: the gait's speeds take hold within a few frames
constexpr float kAgentAcceleration = 60;
constexpr float kVoiceRange = 10;  // metres at which the footsteps and the voice fade out
// a melee blow into the NPC's back: as good as a kill
constexpr float kBlowFromBehind = 32;  // times the weapon's damage
// a hit that leaves the NPC below this share of its first hit points turns it on the attacker
constexpr float kTurnOnAttackerBelow = 0.65f;
// a hunter knows where the player is anywhere in the level
constexpr float kHuntRange = 2048;  // metres
constexpr int kHunterFaction = 2;
}  // namespace

void AI::Describe(Builder<AI>& type) {
    type.Field("spawned", &AI::spawned)
        .Field("playerObj", &AI::playerObj)
        .Field("playerTransform", &AI::playerTransform)
        .Field("NPCMgrObj", &AI::NPCMgrObj)
        .Field("weaponObj", &AI::weaponObj)
        .Field("playerWalker", &AI::playerWalker)
        .Field("gunComponent", &AI::gunComponent)
        .Field("weaponSetComponent", &AI::weaponSetComponent)
        .Field("currentWeaponComponent", &AI::currentWeaponComponent)
        .Field("targetHealthComponent", &AI::targetHealthComponent)
        .Field("healthComponent", &AI::healthComponent)
        .Field("spawnerComponent", &AI::spawnerComponent)
        .Field("registryComponent", &AI::registryComponent)
        .Field("TargetAIComponent", &AI::TargetAIComponent)
        .Field("agent", &AI::agent)
        .Field("colliders", &AI::colliders)
        .Field("collisionState", &AI::collisionState)
        .Field("AnimationComponent", &AI::AnimationComponent)
        .Field("AnimatorComponent", &AI::AnimatorComponent)
        .Field("animSpeed", &AI::animSpeed)
        .Field("useAnimator", &AI::useAnimator)
        .Field("recycleNpcObjOnDeath", &AI::recycleNpcObjOnDeath)
        .Field("objectWithAnims", &AI::objectWithAnims)
        .Field("randomSpawnChance", &AI::randomSpawnChance, Limit::Between(0, 1))
        .Field("runSpeed", &AI::runSpeed)
        .Field("walkSpeed", &AI::walkSpeed)
        .Field("walkAnimSpeed", &AI::walkAnimSpeed)
        .Field("runAnimSpeed", &AI::runAnimSpeed)
        .Field("speedAmt", &AI::speedAmt)
        .Field("lastRunTime", &AI::lastRunTime)
        .Field("idleYaw", &AI::idleYaw)
        .Field("movingYaw", &AI::movingYaw)
        .Field("yawAmt", &AI::yawAmt)
        .Field("factionNum", &AI::factionNum, Limit::Between(1, 3).KeepPrevious())
        .Field("ignoreFriendlyFire", &AI::ignoreFriendlyFire)
        .Field("playerAttacked", &AI::playerAttacked)
        .Field("attackedTime", &AI::attackedTime)
        .Field("myTransform", &AI::myTransform)
        .Field("upVec", &AI::upVec)
        .Field("huntPlayer", &AI::huntPlayer)
        .Field("patrolOnce", &AI::patrolOnce)
        .Field("walkOnPatrol", &AI::walkOnPatrol)
        .Field("curWayPoint", &AI::curWayPoint)
        .Field("patrolRoute", &AI::patrolRoute)
        .Field("firstWaypoint", &AI::firstWaypoint, Limit::AtLeast(1))
        .Field("standWatch", &AI::standWatch)
        .Field("followPlayer", &AI::followPlayer)
        .Field("followOnUse", &AI::followOnUse)
        .Field("leadPlayer", &AI::leadPlayer)
        .Field("orderedMove", &AI::orderedMove)
        .Field("playerFollow", &AI::playerFollow)
        .Field("commandedTime", &AI::commandedTime)
        .Field("talkedTime", &AI::talkedTime)
        .Field("countBackwards", &AI::countBackwards)
        .Field("pickNextDestDist", &AI::pickNextDestDist)
        .Field("startPosition", &AI::startPosition)
        .Field("spawnTime", &AI::spawnTime)
        .Field("vocalVol", &AI::vocalVol, Limit::Between(0, 1))
        .Field("stayFx1", &AI::stayFx1)
        .Field("stayFx2", &AI::stayFx2)
        .Field("followFx1", &AI::followFx1)
        .Field("followFx2", &AI::followFx2)
        .Field("moveToFx1", &AI::moveToFx1)
        .Field("moveToFx2", &AI::moveToFx2)
        .Field("jokeFx", &AI::jokeFx)
        .Field("jokeFx2", &AI::jokeFx2)
        .Field("jokeActivate", &AI::jokeActivate)
        .Field("jokePlaying", &AI::jokePlaying)
        .Field("jokeCount", &AI::jokeCount)
        .Field("tauntSnds", &AI::tauntSnds)
        .Field("cancelAttackTaunt", &AI::cancelAttackTaunt)
        .Field("lastTauntTime", &AI::lastTauntTime)
        .Field("tauntDelay", &AI::tauntDelay)
        .Field("tauntChance", &AI::tauntChance, Limit::Between(0, 1))
        .Field("tauntVol", &AI::tauntVol)
        .Field("alertSnds", &AI::alertSnds)
        .Field("alertVol", &AI::alertVol)
        .Field("alertTaunt", &AI::alertTaunt)
        .Field("vocalFx", &AI::vocalFx)
        .Field("footstepsFx", &AI::footstepsFx)
        .Field("footSteps", &AI::footSteps)
        .Field("footStepVol", &AI::footStepVol)
        .Field("walkStepTime", &AI::walkStepTime)
        .Field("runStepTime", &AI::runStepTime)
        .Field("stepInterval", &AI::stepInterval)
        .Field("stepTime", &AI::stepTime)
        .Field("shootRange", &AI::shootRange)
        .Field("attackRange", &AI::attackRange)
        .Field("listenRange", &AI::listenRange)
        .Field("shotDuration", &AI::shotDuration)
        .Field("shootAnimSpeed", &AI::shootAnimSpeed)
        .Field("attackRangeAmt", &AI::attackRangeAmt)
        .Field("sneakRangeMod", &AI::sneakRangeMod)
        .Field("shootAngle", &AI::shootAngle)
        .Field("delayShootTime", &AI::delayShootTime)
        .Field("randShotDelay", &AI::randShotDelay)
        .Field("eyeHeight", &AI::eyeHeight)
        .Field("drawDebugGizmos", &AI::drawDebugGizmos)
        .Field("target", &AI::target)
        .Field("targetVisible", &AI::targetVisible)
        .Field("lastVisibleTime", &AI::lastVisibleTime)
        .Field("targetPos", &AI::targetPos)
        .Field("targetRadius", &AI::targetRadius)
        .Field("attackTime", &AI::attackTime)
        .Field("attackFinished", &AI::attackFinished)
        .Field("turning", &AI::turning)
        .Field("cancelRotate", &AI::cancelRotate)
        .Field("followed", &AI::followed)
        .Field("targetDistance", &AI::targetDistance)
        .Field("targetDirection", &AI::targetDirection)
        .Field("hits", &AI::hits)
        .Field("sightBlocked", &AI::sightBlocked)
        .Field("playerIsBehind", &AI::playerIsBehind)
        .Field("targetEyeHeight", &AI::targetEyeHeight)
        .Field("pursueTarget", &AI::pursueTarget)
        .Field("lastVisibleTargetPosition", &AI::lastVisibleTargetPosition)
        .Field("timeout", &AI::timeout)
        .Field("heardPlayer", &AI::heardPlayer)
        .Field("heardTarget", &AI::heardTarget)
        .Field("damaged", &AI::damaged)
        .Field("damagedState", &AI::damagedState)
        .Field("lastDamageTime", &AI::lastDamageTime)
        .Field("searchMask", &AI::searchMask)
        .Field("attackHit", &AI::attackHit)
        .Operation("SpawnNPC", &AI::SpawnNPC)
        .Operation("ChangeFaction", &AI::ChangeFaction)
        .Operation("CanSeeTarget", &AI::LookForTarget)  // scripts read the fields it records
        .Operation("SearchTarget", &AI::SearchTarget)
        .Operation("GoToPosition", &AI::GoToPosition)
        .Operation("TravelToPoint", &AI::TravelToPoint)
        .Operation("SetSpeed", &AI::SetSpeed)
        .Operation("StandWatch", &AI::StartStandWatch)
        .Operation("Patrol", &AI::StartPatrol)
        .Operation("AttackTarget", &AI::StartAttackTarget)
        .Operation("RotateTowards", &AI::StartRotateTowards)
        .Operation("PlayFootSteps", &AI::StartPlayFootSteps)
        .Operation("UpdateModelYaw", &AI::StartUpdateModelYaw)
        .Operation("CommandNPC", &AI::CommandNPC);
}

float AI::Now() const {
    return static_cast<float>(world().time().time);
}

Vec3 AI::EyePosition() const {
    return transform().position() + upVec * eyeHeight;
}

void AI::OnEnable() {
    myTransform = &gameObject();
    upVec = math::kUp;
    attackedTime = kNeverHit;
    startPosition = transform().position();
    timeout = 0;
    if (jokeFx) jokePlaying = -2 * jokeFx.length;
    collisionState = false;
    SetUpVoiceSources();
    searchMask = kSightMask;
    PrepareAnimation();
    FindPlayer();
    gunComponent = gameObject().GetComponent<NPCGun>();
    healthComponent = gameObject().GetComponent<NPCHealth>();
    agent = gameObject().GetComponent<NavMeshAgent>();
    if (NavMeshAgent* navAgent = agent.Get()) {
        navAgent->speed = runSpeed;
        navAgent->acceleration = kAgentAcceleration;
    }
    std::vector<Collider*> found;
    gameObject().GetComponentsInChildren(found, true);
    colliders.assign(found.begin(), found.end());
    attackRangeAmt = attackRange;
    IdlePose();
    if (!spawned) {
        StopAllRoutines();
        SpawnNPC();
    }
}

void AI::SetUpVoiceSources() {
    // the sources are made once: a re-enable reuses them instead of piling up new ones
    auto make = [this](Ref<AudioSource>& slot, float volume) {
        if (!slot) slot = gameObject().AddComponent<AudioSource>();
        AudioSource& source = *slot;
        source.playOnAwake = false;
        source.spatialBlend = 1;
        source.pitch = 1;
        source.dopplerLevel = 0;
        source.bypassEffects = true;
        source.bypassListenerEffects = true;
        source.bypassReverbZones = true;
        source.maxDistance = kVoiceRange;
        source.rolloffMode = AudioRolloffMode::Linear;
        source.volume = volume;
    };
    make(footstepsFx, footStepVol);
    make(vocalFx, vocalVol);
}

void AI::PrepareAnimation() {
    if (!objectWithAnims) objectWithAnims = &gameObject();
    GameObject& model = *objectWithAnims;
    if (useAnimator) {
        AnimatorComponent = model.GetComponent<Animator>();
        return;
    }
    AnimationComponent = model.GetComponent<Animation>();
    Animation* animation = AnimationComponent.Get();
    if (!animation) return;
    animation->wrapMode = WrapMode::Loop;
    if (AnimationState* shoot = animation->State("shoot")) {
        shoot->wrapMode = WrapMode::Once;
        shoot->speed = shootAnimSpeed;
    }
    for (const char* locomotion : {"idle", "walk", "run"}) {
        if (AnimationState* state = animation->State(locomotion)) state->layer = -1;
    }
    if (AnimationState* walk = animation->State("walk")) walk->speed = walkAnimSpeed;
    if (AnimationState* run = animation->State("run")) run->speed = runAnimSpeed;
    animation->Stop();
}

void AI::FindPlayer() {
    CameraRig* rig = CameraRig::Main(world());
    if (!rig || !rig->playerObj) {
        Log::Error("AI on '" + gameObject().Path() + "': no camera rig with a player to fight");
        return;
    }
    playerObj = rig->playerObj;
    playerTransform = rig->playerObj;
    GameObject* holder = rig->weaponObj.Get();
    // the rig takes its weapon holder at its own start, which may come after this NPC's enable
    if (!holder) {
        if (auto* vitals = playerObj->GetComponent<PlayerVitals>())
            holder = vitals->weaponObj.Get();
    }
    weaponSetComponent = holder ? holder->GetComponentInChildren<PlayerWeaponSet>(true) : nullptr;
    playerWalker = playerObj->GetComponent<PlayerWalker>();
}

void AI::Start() {
    NPCMgrObj = world().Find("NPC Manager");
    registryComponent = NPCMgrObj ? NPCMgrObj->GetComponent<NPCRegistry>() : nullptr;
    if (NPCRegistry* registry = registryComponent.Get()) {
        registry->Register(*this);
    } else {
        Log::Error("AI on '" + gameObject().Path() +
                   "': the scene has no \"NPC Manager\" with an NPCRegistry");
    }
    // a draw of exactly 0 keeps the NPC even at a chance of 0
    if (world().random().Value() > randomSpawnChance) {
        if (NPCRegistry* registry = registryComponent.Get()) registry->Unregister(*this);
        world().Destroy(&gameObject());
    }
}

void AI::OnDestroy() {
    if (NPCRegistry* registry = registryComponent.Get()) registry->Unregister(*this);
    if (NPCSpawner* spawner = spawnerComponent.Get()) spawner->Forget(*this);
}

void AI::SpawnNPC() {
    NavMeshAgent* navAgent = agent.Get();
    if (!navAgent || !navAgent->isOnNavMesh()) {
        Log::Info(
            "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
            "reposition NPC closer to navmesh.");
        return;
    }
    spawnTime = Now();
    StartPlayFootSteps();
    if (objectWithAnims.Get() != &gameObject()) StartUpdateModelYaw();

    if (huntPlayer) {
        FindPlayer();
        factionNum = kHunterFaction;
        TargetPlayer();
        if (GameObject* player = target.Get()) {
            const Transform& t = player->transform();
            lastVisibleTargetPosition = t.position() + t.up() * targetEyeHeight;
        }
        attackRange = kHuntRange;
        StartAttackTarget();
        if (GameObject* player = playerTransform.Get())
            TravelToPoint(player->transform().position(), runSpeed);
        return;
    }
    WaypointGroup* route = patrolRoute.Get();
    if (!standWatch && route) {
        if (GameObject* waypoint = route->At(firstWaypoint - 1)) {
            curWayPoint = waypoint;
            startPosition = waypoint->transform().position();
            TravelToPoint(startPosition, runSpeed);
            StartPatrol();
            return;
        }
        // the route has no such waypoint: the NPC holds its post instead of failing
        Log::Error("AI on '" + gameObject().Path() + "': firstWaypoint " +
                   std::to_string(firstWaypoint) + " is not a waypoint of its route");
    }
    // to its post at the speed it was given (the designer's speedAmt)
    TravelToPoint(startPosition, speedAmt);
    StartStandWatch();
}

void AI::ChangeFaction(int factionChange) {
    target = nullptr;
    LogTargetMissing();
    factionNum = factionChange;
}

void AI::LogTargetMissing() {
    Log::Info("Target missing ");
}

float AI::ScaleDamage(const NPCDamage& hit) const {
    if (!playerIsBehind || hit.source != DamageSource::Player) return hit.amount;
    const PlayerWeaponSet* set = weaponSetComponent.Get();
    const Weapon* weapon = set ? set->CurrentWeapon() : nullptr;
    // a melee blow from behind the NPC's back
    if (weapon && (weapon->isMelee || weapon->IsSwinging())) return hit.amount * kBlowFromBehind;
    return hit.amount;
}

void AI::OnHit(const NPCDamage& hit, float hitPointsBefore, float initial) {
    attackedTime = Now();
    if (huntPlayer || damaged || !(hitPointsBefore < kTurnOnAttackerBelow * initial)) return;
    if (hit.source == DamageSource::Player) {
        if (ignoreFriendlyFire || !playerTransform) return;
        TargetPlayer();
        playerAttacked = true;
        TargetAIComponent = nullptr;
        damaged = true;
    } else if (hit.source == DamageSource::NPC) {
        GameObject* shooter = hit.attacker.Get();
        AI* other = shooter ? shooter->GetComponent<AI>() : nullptr;
        if (!other || other == this || other->factionNum == factionNum) return;
        target = shooter;
        TargetAIComponent = other;
        targetEyeHeight = other->eyeHeight;
        damaged = true;
    }
}

void AI::OnDeath() {
    if (AudioSource* voice = vocalFx.Get()) voice->Stop();
    if (NPCRegistry* registry = registryComponent.Get()) registry->Unregister(*this);
    if (NPCSpawner* spawner = spawnerComponent.Get(); spawner && spawned) spawner->Forget(*this);
    if (NavMeshAgent* navAgent = agent.Get()) {
        navAgent->Stop();
        navAgent->ResetPath();
    }
    if (NPCGun* gun = gunComponent.Get()) gun->StopAllRoutines();
    StopAllRoutines();
}

}  // namespace fps
