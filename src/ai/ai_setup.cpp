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
#include "platform/core/component_cast.h"
#include "platform/core/world.h"
#include "platform/core/world_read_context.h"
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
// m/s²: the gait's speeds take hold within a few frames
constexpr float kAgentAcceleration = 60;
constexpr float kVoiceRange = 10;  // metres at which the footsteps and the voice fade out
// a melee blow into the NPC's back: as good as a kill
constexpr float kBlowFromBehind = 32;  // times the weapon's damage
// a hit that leaves the NPC below this share of its first hit points turns it on the attacker
constexpr float kTurnOnAttackerBelow = 0.65f;
// a hunter knows where the player is anywhere in the level
constexpr float kHuntRange = 2048;  // metres
// SpawnNPC writes this over whatever factionNum a hunter was given.
constexpr int kHunterFaction = 2;
// at enable the last joke started this many of its lengths ago: the first presses find none
// playing
constexpr float kJokeLengthsAgo = 2;
// the walk, run and idle clips sit on a layer beneath the shot's, which plays over them
constexpr int kLocomotionLayer = -1;
}  // namespace

// Binds each text name to a member, going through the holding struct first where the value is
// nested, as with foe and then target. PlayFootSteps and UpdateModelYaw are bound to their Start
// forms, which do nothing while the routine already runs, so repeated calls cannot stack copies.
void AI::Describe(Builder<AI>& type) {
    type.Field("spawned", &AI::spawned)
        .Field("playerObj", &AI::playerRefs, &NPCPlayerRefs::playerObj)
        .Field("playerTransform", &AI::playerRefs, &NPCPlayerRefs::playerTransform)
        .Field("NPCMgrObj", &AI::manager, &NPCManagerRefs::NPCMgrObj)
        .Field("weaponObj", &AI::playerRefs, &NPCPlayerRefs::weaponObj)
        .Field("playerWalker", &AI::playerRefs, &NPCPlayerRefs::playerWalker)
        .Field("gunComponent", &AI::parts, &NPCParts::gunComponent)
        .Field("weaponSetComponent", &AI::playerRefs, &NPCPlayerRefs::weaponSetComponent)
        .Field("currentWeaponComponent", &AI::playerRefs, &NPCPlayerRefs::currentWeaponComponent)
        .Field("targetHealthComponent", &AI::foe, &NPCFoe::targetHealthComponent)
        .Field("healthComponent", &AI::parts, &NPCParts::healthComponent)
        .Field("spawnerComponent", &AI::manager, &NPCManagerRefs::spawnerComponent)
        .Field("registryComponent", &AI::manager, &NPCManagerRefs::registryComponent)
        .Field("TargetAIComponent", &AI::foe, &NPCFoe::TargetAIComponent)
        .Field("agent", &AI::parts, &NPCParts::agent)
        .Field("colliders", &AI::parts, &NPCParts::colliders)
        .Field("collisionState", &AI::parts, &NPCParts::collisionState)
        .Field("AnimationComponent", &AI::anim, &NPCAnimation::AnimationComponent)
        .Field("AnimatorComponent", &AI::anim, &NPCAnimation::AnimatorComponent)
        .Field("animSpeed", &AI::anim, &NPCAnimation::animSpeed)
        .Field("useAnimator", &AI::anim, &NPCAnimation::useAnimator)
        .Field("recycleNpcObjOnDeath", &AI::recycleNpcObjOnDeath)
        .Field("objectWithAnims", &AI::anim, &NPCAnimation::objectWithAnims)
        .Field("randomSpawnChance", &AI::randomSpawnChance, Limit::Between(0, 1))
        .Field("runSpeed", &AI::gait, &NPCGait::runSpeed)
        .Field("walkSpeed", &AI::gait, &NPCGait::walkSpeed)
        .Field("walkAnimSpeed", &AI::anim, &NPCAnimation::walkAnimSpeed)
        .Field("runAnimSpeed", &AI::anim, &NPCAnimation::runAnimSpeed)
        .Field("speedAmt", &AI::gait, &NPCGait::speedAmt)
        .Field("lastRunTime", &AI::gait, &NPCGait::lastRunTime)
        .Field("idleYaw", &AI::anim, &NPCAnimation::idleYaw)
        .Field("movingYaw", &AI::anim, &NPCAnimation::movingYaw)
        .Field("yawAmt", &AI::anim, &NPCAnimation::yawAmt)
        .Field("factionNum", &AI::factionNum, Limit::Between(1, 3).KeepPrevious())
        .Field("ignoreFriendlyFire", &AI::hurt, &NPCHurt::ignoreFriendlyFire)
        .Field("playerAttacked", &AI::hurt, &NPCHurt::playerAttacked)
        .Field("attackedTime", &AI::hurt, &NPCHurt::attackedTime)
        .Field("myTransform", &AI::parts, &NPCParts::myTransform)
        .Field("upVec", &AI::upVec)
        .Field("huntPlayer", &AI::huntPlayer)
        .Field("patrolOnce", &AI::patrol, &NPCPatrol::patrolOnce)
        .Field("walkOnPatrol", &AI::patrol, &NPCPatrol::walkOnPatrol)
        .Field("curWayPoint", &AI::patrol, &NPCPatrol::curWayPoint)
        .Field("patrolRoute", &AI::patrol, &NPCPatrol::patrolRoute)
        .Field("firstWaypoint", &AI::patrol, &NPCPatrol::firstWaypoint, Limit::AtLeast(1))
        .Field("standWatch", &AI::standWatch)
        .Field("followPlayer", &AI::orders, &NPCOrders::followPlayer)
        .Field("followOnUse", &AI::orders, &NPCOrders::followOnUse)
        .Field("leadPlayer", &AI::orders, &NPCOrders::leadPlayer)
        .Field("orderedMove", &AI::orders, &NPCOrders::orderedMove)
        .Field("playerFollow", &AI::orders, &NPCOrders::playerFollow)
        .Field("commandedTime", &AI::orders, &NPCOrders::commandedTime)
        .Field("talkedTime", &AI::voice, &NPCVoice::talkedTime)
        .Field("countBackwards", &AI::patrol, &NPCPatrol::countBackwards)
        .Field("pickNextDestDist", &AI::patrol, &NPCPatrol::pickNextDestDist)
        .Field("startPosition", &AI::orders, &NPCOrders::startPosition)
        .Field("spawnTime", &AI::spawnTime)
        .Field("vocalVol", &AI::voice, &NPCVoice::vocalVol, Limit::Between(0, 1))
        .Field("stayFx1", &AI::voice, &NPCVoice::stayFx1)
        .Field("stayFx2", &AI::voice, &NPCVoice::stayFx2)
        .Field("followFx1", &AI::voice, &NPCVoice::followFx1)
        .Field("followFx2", &AI::voice, &NPCVoice::followFx2)
        .Field("moveToFx1", &AI::voice, &NPCVoice::moveToFx1)
        .Field("moveToFx2", &AI::voice, &NPCVoice::moveToFx2)
        .Field("jokeFx", &AI::voice, &NPCVoice::jokeFx)
        .Field("jokeFx2", &AI::voice, &NPCVoice::jokeFx2)
        .Field("jokeActivate", &AI::voice, &NPCVoice::jokeActivate)
        .Field("jokePlaying", &AI::voice, &NPCVoice::jokePlaying)
        .Field("jokeCount", &AI::voice, &NPCVoice::jokeCount)
        .Field("tauntSnds", &AI::taunt, &NPCTaunts::tauntSnds)
        .Field("cancelAttackTaunt", &AI::taunt, &NPCTaunts::cancelAttackTaunt)
        .Field("lastTauntTime", &AI::taunt, &NPCTaunts::lastTauntTime)
        .Field("tauntDelay", &AI::taunt, &NPCTaunts::tauntDelay)
        .Field("tauntChance", &AI::taunt, &NPCTaunts::tauntChance, Limit::Between(0, 1))
        .Field("tauntVol", &AI::taunt, &NPCTaunts::tauntVol)
        .Field("alertSnds", &AI::taunt, &NPCTaunts::alertSnds)
        .Field("alertVol", &AI::taunt, &NPCTaunts::alertVol)
        .Field("alertTaunt", &AI::taunt, &NPCTaunts::alertTaunt)
        .Field("vocalFx", &AI::voice, &NPCVoice::vocalFx)
        .Field("footstepsFx", &AI::steps, &NPCFootsteps::footstepsFx)
        .Field("footSteps", &AI::steps, &NPCFootsteps::footSteps)
        .Field("footStepVol", &AI::steps, &NPCFootsteps::footStepVol)
        .Field("walkStepTime", &AI::steps, &NPCFootsteps::walkStepTime)
        .Field("runStepTime", &AI::steps, &NPCFootsteps::runStepTime)
        .Field("stepInterval", &AI::steps, &NPCFootsteps::stepInterval)
        .Field("stepTime", &AI::steps, &NPCFootsteps::stepTime)
        .Field("shootRange", &AI::shot, &NPCShot::shootRange)
        .Field("attackRange", &AI::range, &NPCRanges::attackRange)
        .Field("listenRange", &AI::range, &NPCRanges::listenRange)
        .Field("shotDuration", &AI::shot, &NPCShot::shotDuration)
        .Field("shootAnimSpeed", &AI::anim, &NPCAnimation::shootAnimSpeed)
        .Field("attackRangeAmt", &AI::range, &NPCRanges::attackRangeAmt)
        .Field("sneakRangeMod", &AI::range, &NPCRanges::sneakRangeMod)
        .Field("shootAngle", &AI::shot, &NPCShot::shootAngle)
        .Field("delayShootTime", &AI::shot, &NPCShot::delayShootTime)
        .Field("randShotDelay", &AI::shot, &NPCShot::randShotDelay)
        .Field("eyeHeight", &AI::eyeHeight)
        .Field("drawDebugGizmos", &AI::drawDebugGizmos)
        .Field("target", &AI::foe, &NPCFoe::target)
        .Field("targetVisible", &AI::look, &NPCLook::targetVisible)
        .Field("lastVisibleTime", &AI::look, &NPCLook::lastVisibleTime)
        .Field("targetPos", &AI::look, &NPCLook::targetPos)
        .Field("targetRadius", &AI::look, &NPCLook::targetRadius)
        .Field("attackTime", &AI::shot, &NPCShot::attackTime)
        .Field("attackFinished", &AI::shot, &NPCShot::attackFinished)
        .Field("turning", &AI::turn, &NPCTurn::turning)
        .Field("cancelRotate", &AI::turn, &NPCTurn::cancelRotate)
        .Field("followed", &AI::orders, &NPCOrders::followed)
        .Field("targetDistance", &AI::look, &NPCLook::targetDistance)
        .Field("targetDirection", &AI::look, &NPCLook::targetDirection)
        .Field("hits", &AI::look, &NPCLook::hits)
        .Field("sightBlocked", &AI::look, &NPCLook::sightBlocked)
        .Field("playerIsBehind", &AI::look, &NPCLook::playerIsBehind)
        .Field("targetEyeHeight", &AI::foe, &NPCFoe::targetEyeHeight)
        .Field("pursueTarget", &AI::foe, &NPCFoe::pursueTarget)
        .Field("lastVisibleTargetPosition", &AI::foe, &NPCFoe::lastVisibleTargetPosition)
        .Field("timeout", &AI::foe, &NPCFoe::timeout)
        .Field("heardPlayer", &AI::foe, &NPCFoe::heardPlayer)
        .Field("heardTarget", &AI::foe, &NPCFoe::heardTarget)
        .Field("damaged", &AI::hurt, &NPCHurt::damaged)
        .Field("damagedState", &AI::hurt, &NPCHurt::damagedState)
        .Field("lastDamageTime", &AI::hurt, &NPCHurt::lastDamageTime)
        .Field("searchMask", &AI::look, &NPCLook::searchMask)
        .Field("attackHit", &AI::look, &NPCLook::attackHit)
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

// The common clock for spawnTime, attackedTime and foe.timeout. Compare those with this value and
// not with another time source, or the windows built on them shift.
float AI::Now() const {
    return static_cast<float>(world().time().time);
}

// The height is added along upVec, which OnEnable sets to the world's up, so a tilted NPC keeps
// its eyes straight above its position. LookForTarget casts from this point and measures its
// ranges from it.
Vec3 AI::EyePosition() const {
    return transform().position() + upVec * eyeHeight;
}

// Runs at every enable, so it resets state as well as filling references. The order matters at the
// end: SpawnNPC needs the agent, the player references, the voice sources and the animation
// objects, so it comes after all of them.
void AI::OnEnable() {
    parts.myTransform = &gameObject();
    upVec = math::kUp;
    hurt.attackedTime = kLongAgo;
    // The spot where the NPC stands when enabled becomes its post. SpawnNPC sends it back there to
    // stand watch, or replaces the value with the first waypoint of its route.
    orders.startPosition = transform().position();
    foe.timeout = 0;
    // A joke clip of 3 s gives jokePlaying = -6, which already lies two clip lengths back when the
    // clock reads 0.
    if (voice.jokeFx) voice.jokePlaying = -kJokeLengthsAgo * voice.jokeFx.length;
    parts.collisionState = false;
    SetUpVoiceSources();
    look.searchMask = kSightMask;
    PrepareAnimation();
    FindPlayer();
    // These lookups may come back null. SpawnNPC gives up without an agent, while OnDeath checks
    // the gun and the agent before using them.
    parts.gunComponent = gameObject().GetComponent<NPCGun>();
    parts.healthComponent = gameObject().GetComponent<NPCHealth>();
    parts.agent = gameObject().GetComponent<NavMeshAgent>();
    if (NavMeshAgent* navAgent = parts.agent.Get()) {
        navAgent->speed = gait.runSpeed;
        navAgent->acceleration = kAgentAcceleration;
    }
    ListColliders();
    // attackRangeAmt is the range the sight test compares against. Each enable starts it again
    // from the configured attackRange, dropping whatever value it held.
    range.attackRangeAmt = range.attackRange;
    IdlePose();
    // An NPC with spawned set gets no mode here, so its SpawnNPC has to be called separately. For
    // the others, old routines are stopped first because the Start helpers skip a routine that is
    // still running.
    if (!spawned) {
        StopAllRoutines();
        SpawnNPC();
    }
}

// Does the costly part of the enable ahead of time: sources, animation set-up and the collider
// list. OnEnable calls the same three helpers again, so each must bear being repeated; the audio
// sources are then reused.
void AI::PrepareWhileStaged() {
    // Must be read before SetUpVoiceSources, which fills both slots and would make this true every
    // time.
    const bool madeBefore = steps.footstepsFx && voice.vocalFx;
    SetUpVoiceSources();
    // on a staged object no override reached the new sources; as made at the enable, they
    // take every override given so far (the later ones come with the spawn)
    if (!madeBefore) {
        // Each source is handled on its own: a failure is logged and the loop goes on to the
        // other. The overrides come after SetUpVoiceSources so that they win over the defaults it
        // writes.
        for (AudioSource* source : {steps.footstepsFx.Get(), voice.vocalFx.Get()}) {
            std::string error;
            if (!world().ApplyOverrides(*source, WorldReadContext(world()), error))
                Log::Error(error);
        }
    }
    PrepareAnimation();
    ListColliders();
}

void AI::ListColliders() {
    // refilled in place, so an enable after the first allocates nothing
    parts.colliders.clear();
    // A lambda has no name to call itself by, so it is passed in as self. The explicit void return
    // is needed too, since the type could not be deduced while the body already calls it.
    auto collect = [this](auto& self, const GameObject& object) -> void {
        for (const auto& component : object.components()) {
            // A destroyed component can still sit in the object's list, and taking it would leave
            // a dead collider among the parts.
            if (component->isDestroyed()) continue;
            if (auto* collider = component_cast::As<Collider>(component.get()))
                parts.colliders.emplace_back(collider);
        }
        for (const GameObject* child : object.children())
            self(self, *child);
    };
    // Starts at the NPC's own object and goes down through all its descendants, so colliders on
    // limbs or a child model are included.
    collect(collect, gameObject());
}

// The settings are written again on each call, not just when a source is made. That undoes changes
// from play, such as the pitch and spatialBlend that PlayVoice sets on the vocal source.
void AI::SetUpVoiceSources() {
    // the sources are made once: a re-enable reuses them instead of piling up new ones
    auto make = [this](Ref<AudioSource>& slot, float volume) {
        // slot is a reference to the member itself, so the new source is stored for later calls.
        // Passing it by value would add another source at every enable.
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
    make(steps.footstepsFx, steps.footStepVol);
    make(voice.vocalFx, voice.vocalVol);
}

void AI::PrepareAnimation() {
    // Without a separate model the NPC animates its own object. SpawnNPC compares this same
    // reference with the NPC's object to decide whether the yaw routine may run.
    if (!anim.objectWithAnims) anim.objectWithAnims = &gameObject();
    GameObject& model = *anim.objectWithAnims;
    // An NPC that uses an Animator is driven by parameters from PickGait, so none of the clip
    // settings below apply to it.
    if (anim.useAnimator) {
        anim.AnimatorComponent = model.GetComponent<Animator>();
        return;
    }
    anim.AnimationComponent = model.GetComponent<Animation>();
    Animation* animation = anim.AnimationComponent.Get();
    // A model without an Animation is accepted: the cross-fade helpers check the same reference
    // and do nothing when it is null.
    if (!animation) return;
    // Looping is the general rule for the component, and shoot is then made the exception so that
    // one shot plays its clip once.
    animation->wrapMode = WrapMode::Loop;
    if (AnimationState* shoot = animation->State("shoot")) {
        shoot->wrapMode = WrapMode::Once;
        shoot->speed = anim.shootAnimSpeed;
    }
    for (const char* locomotion : {"idle", "walk", "run"}) {
        // A clip the model lacks is skipped, so an NPC with only some of the three still gets the
        // others set up.
        if (AnimationState* state = animation->State(locomotion)) state->layer = kLocomotionLayer;
    }
    if (AnimationState* walk = animation->State("walk")) walk->speed = anim.walkAnimSpeed;
    if (AnimationState* run = animation->State("run")) run->speed = anim.runAnimSpeed;
    animation->Stop();
}

// Fills the player references that sight, hearing, targeting and damage scaling share. If there is
// no rig or no player it logs and returns, leaving the references as they were, so callers still
// have to test them for null.
void AI::FindPlayer() {
    CameraRig* rig = CameraRig::Main(world());
    if (!rig || !rig->playerObj) {
        Log::Error("AI on '" + gameObject().Path() + "': no camera rig with a player to fight");
        return;
    }
    playerRefs.playerObj = rig->playerObj;
    playerRefs.playerTransform = rig->playerObj;
    GameObject* holder = rig->weaponObj.Get();
    // the rig takes its weapon holder at its own start, which may come after this NPC's enable
    if (!holder) {
        if (auto* vitals = playerRefs.playerObj->GetComponent<PlayerVitals>())
            holder = vitals->weaponObj.Get();
    }
    // With no holder the weapon set becomes null. The NPC then cannot hear the player's shots, and
    // ScaleDamage adds no bonus from behind, as both ask the set for its current weapon.
    playerRefs.weaponSetComponent =
        holder ? holder->GetComponentInChildren<PlayerWeaponSet>(true) : nullptr;
    playerRefs.playerWalker = playerRefs.playerObj->GetComponent<PlayerWalker>();
}

// Registers the NPC first and only then draws its chance of staying. With randomSpawnChance 0.3 a
// draw of 0.2 keeps it and 0.5 destroys it. A missing registry is logged, but the draw still
// happens.
void AI::Start() {
    manager.NPCMgrObj = world().Find("NPC Manager");
    manager.registryComponent =
        manager.NPCMgrObj ? manager.NPCMgrObj->GetComponent<NPCRegistry>() : nullptr;
    if (NPCRegistry* registry = manager.registryComponent.Get()) {
        registry->Register(*this);
    } else {
        Log::Error("AI on '" + gameObject().Path() +
                   "': the scene has no \"NPC Manager\" with an NPCRegistry");
    }
    // a draw of exactly 0 keeps the NPC even at a chance of 0
    if (world().random().Value() > randomSpawnChance) {
        // A rejected NPC leaves the registry here, and OnDestroy asks again later, so Unregister
        // has to cope with an NPC it no longer holds.
        if (NPCRegistry* registry = manager.registryComponent.Get()) registry->Unregister(*this);
        world().Destroy(&gameObject());
    }
}

// Covers an NPC that is removed without dying, as well as one already handled by OnDeath. Both
// calls therefore may repeat what OnDeath did.
void AI::OnDestroy() {
    if (NPCRegistry* registry = manager.registryComponent.Get()) registry->Unregister(*this);
    if (NPCSpawner* spawner = manager.spawnerComponent.Get()) spawner->Forget(*this);
}

// Picks one mode in a fixed order of precedence: hunting beats a patrol, and a patrol beats
// standing watch. Each of the first two returns as soon as it is under way, so at most one mode is
// started per call.
void AI::SpawnNPC() {
    NavMeshAgent* navAgent = parts.agent.Get();
    // Without an agent on the navigation mesh no travel is possible, so this returns before
    // spawnTime is set or a routine is started.
    if (!navAgent || !navAgent->isOnNavMesh()) {
        Log::Info(
            "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
            "reposition NPC closer to navmesh.");
        return;
    }
    // Starts the grace period in which LookForTarget does nothing.
    spawnTime = Now();
    StartPlayFootSteps();
    // UpdateModelYaw writes the model's local rotation every frame. Run on the NPC's own object,
    // it would keep overwriting the direction the NPC faces.
    if (anim.objectWithAnims.Get() != &gameObject()) StartUpdateModelYaw();

    if (huntPlayer) {
        // Looked up a second time for a hunter whose enable came before the rig had its player. It
        // must precede TargetPlayer, which copies the reference found here.
        FindPlayer();
        factionNum = kHunterFaction;
        TargetPlayer();
        // Null when no player was found. Otherwise the last known position is seeded here, because
        // no sight test has run yet to supply one.
        if (GameObject* player = foe.target.Get()) {
            const Transform& t = player->transform();
            foe.lastVisibleTargetPosition = t.position() + t.up() * foe.targetEyeHeight;
        }
        range.attackRange = kHuntRange;
        StartAttackTarget();
        if (GameObject* player = playerRefs.playerTransform.Get())
            TravelToPoint(player->transform().position(), gait.runSpeed);
        return;
    }
    WaypointGroup* route = patrol.patrolRoute.Get();
    // standWatch wins over an assigned route, so the route is ignored while that flag is set.
    if (!standWatch && route) {
        // firstWaypoint counts from 1 and the route from 0: a value of 1 asks for entry 0, and 3
        // asks for entry 2.
        if (GameObject* waypoint = route->At(patrol.firstWaypoint - 1)) {
            patrol.curWayPoint = waypoint;
            // The waypoint replaces the enable position as the NPC's post, so anything that later
            // uses startPosition leads to the route.
            orders.startPosition = waypoint->transform().position();
            TravelToPoint(orders.startPosition, gait.runSpeed);
            StartPatrol();
            return;
        }
        // the route has no such waypoint: the NPC holds its post instead of failing
        Log::Error("AI on '" + gameObject().Path() + "': firstWaypoint " +
                   std::to_string(patrol.firstWaypoint) + " is not a waypoint of its route");
    }
    // to its post at the speed it was given (the designer's speedAmt)
    TravelToPoint(orders.startPosition, gait.speedAmt);
    // Reached in three cases: standWatch is set, there is no route, or the route has no waypoint
    // of that number.
    StartStandWatch();
}

// The old target is dropped because it may belong to the new side. TargetAIComponent stays set,
// yet TargetIsLiveNPC is false without a target, so it is not attacked through that reference
// alone. The number is stored as given, with no range check here.
void AI::ChangeFaction(int factionChange) {
    foe.target = nullptr;
    LogTargetMissing();
    factionNum = factionChange;
}

void AI::LogTargetMissing() {
    Log::Info("Target missing ");
}

// playerIsBehind is the answer LookForTarget last recorded, not a fresh test at the moment of the
// hit. Only the player's hits can be raised: a melee hit of 20 from behind becomes 640, while the
// same hit from an NPC stays 20.
float AI::ScaleDamage(const NPCDamage& hit) const {
    if (!look.playerIsBehind || hit.source != DamageSource::Player) return hit.amount;
    // The weapon examined is the one the player holds now. A gun counts as well while it is being
    // swung.
    const PlayerWeaponSet* set = playerRefs.weaponSetComponent.Get();
    const Weapon* weapon = set ? set->CurrentWeapon() : nullptr;
    // a melee blow from behind the NPC's back
    if (weapon && (weapon->isMelee || weapon->IsSwinging())) return hit.amount * kBlowFromBehind;
    return hit.amount;
}

// Decides whether a hit changes the target. With initial at 100, a hitPointsBefore of 64 passes
// the threshold and 65 does not. Once damaged is set, later hits no longer switch the target until
// SearchTarget clears it.
void AI::OnHit(const NPCDamage& hit, float hitPointsBefore, float initial) {
    // Recorded before any return, so a hit that does not change the target still counts as recent
    // in LookForTarget: it allows the lean switch and cancels the advantage of being behind.
    hurt.attackedTime = Now();
    if (huntPlayer || hurt.damaged || !(hitPointsBefore < kTurnOnAttackerBelow * initial)) return;
    if (hit.source == DamageSource::Player) {
        // Returning without setting damaged leaves the NPC free to turn on another attacker with
        // the next hit.
        if (hurt.ignoreFriendlyFire || !playerRefs.playerTransform) return;
        TargetPlayer();
        // Lets an NPC on the player's side treat him as an enemy: it opens the hearing and lean
        // checks, and his body no longer counts as an obstacle in SightLineBlocked.
        hurt.playerAttacked = true;
        // A leftover NPC reference would do harm here: once that NPC's AI was disabled,
        // LookForTarget would take the target for vanished and drop the player.
        foe.TargetAIComponent = nullptr;
        hurt.damaged = true;
    } else if (hit.source == DamageSource::NPC) {
        GameObject* shooter = hit.attacker.Get();
        AI* other = shooter ? shooter->GetComponent<AI>() : nullptr;
        // Hits from itself, from its own faction or from an object without an AI do not change the
        // target, and damaged stays false.
        if (!other || other == this || other->factionNum == factionNum) return;
        // These three belong together. TargetIsLiveNPC needs both the object and its AI, and the
        // eye height sets the point on the shooter that the sight ray aims at.
        foe.target = shooter;
        foe.TargetAIComponent = other;
        foe.targetEyeHeight = other->eyeHeight;
        hurt.damaged = true;
    }
}

// Silences and withdraws the NPC in place without destroying the object. Each reference is tested,
// so an NPC lacking a registry, an agent or a gun still goes through the remaining steps.
void AI::OnDeath() {
    if (AudioSource* speaker = voice.vocalFx.Get()) speaker->Stop();
    if (NPCRegistry* registry = manager.registryComponent.Get()) registry->Unregister(*this);
    // On death only a spawned NPC is reported to the spawner, whereas OnDestroy reports whenever a
    // spawner is set.
    if (NPCSpawner* spawner = manager.spawnerComponent.Get(); spawner && spawned)
        spawner->Forget(*this);
    // The agent is halted and its path cleared as well, so no remaining route is left to carry the
    // body onward.
    if (NavMeshAgent* navAgent = parts.agent.Get()) {
        navAgent->Stop();
        navAgent->ResetPath();
    }
    // The gun runs routines of its own, which the AI's StopAllRoutines does not cover, so they are
    // stopped separately.
    if (NPCGun* gun = parts.gunComponent.Get()) gun->StopAllRoutines();
    // Ends the footsteps and yaw loops, which have no exit of their own, along with whichever mode
    // SpawnNPC started.
    StopAllRoutines();
}

}  // namespace fps
