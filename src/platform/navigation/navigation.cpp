/*
 * Makes the scene's mesh on first need, keeps the enabled agents in a Detour crowd on it and
 * writes the crowd's results back to their objects. Queries reach the mesh through MeshFor, which
 * tries to make it once until Invalidate allows another try. Agents enter through Add and Place,
 * which also makes the crowd. Step then refreshes each agent, updates the crowd and lets Follow
 * move the objects. A slot of -1 marks an agent off the mesh and placedCount_ counts the others,
 * so code that drops the crowd must reset both.
 */
#include "platform/navigation/navigation.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_areas.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_file.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {

// EnsureCrowd doubles this until all agents fit: 70 of them get a crowd of 128.
constexpr int kFirstCrowdCapacity = 32;
// Detour slows an agent down in proportion to what is left, so it only creeps towards the very
// end; this close counts as there.
constexpr float kArrivalSlack = 0.05f;
// Further than this from where the stage left it, the object was moved by other code.
constexpr float kMovedByOthers = 1e-4f;

// How far from the mesh an object may stand and still be placed: radius 0.5 and height 2 give 1.
float PlacementReach(const NavMeshAgent& agent) {
    return std::max(2.0f * agent.radius, 0.5f * agent.height);
}

// Wider than for placement, as the full height counts: radius 0.5 and height 2 give 2.
float DestinationReach(const NavMeshAgent& agent) {
    return std::max(2.0f * agent.radius, agent.height);
}

// A stopped agent stays in the crowd at speed zero, so it keeps its slot and destination. Negative
// speeds and accelerations become zero, and a size is at least 0.01.
NavAgentParams ParamsOf(const NavMeshAgent& agent, bool stopped) {
    NavAgentParams params;
    params.radius = std::max(agent.radius, 0.01f);
    params.height = std::max(agent.height, 0.01f);
    params.speed = stopped ? 0.0f : std::max(agent.speed, 0.0f);
    params.acceleration = std::max(agent.acceleration, 0.0f);
    return params;
}

}  // namespace

Navigation::Navigation(World& world) : world_(&world) {}

// Agents are removed as their objects go, and every object goes before the world's systems.
Navigation::~Navigation() = default;

// Has no position to go by, so the first agent's place picks the area, or the last need when there
// are no agents. After a failed try it answers null without trying again.
NavMesh* Navigation::mesh() {
    if (mesh_ || bakeTried_) return mesh_.get();
    return MeshFor(order_.empty() ? lastNeed_ : Get(order_.front())->agent->transform().position());
}

// The need is noted even when the mesh exists, so that a later Rebake without agents picks the
// area last asked about.
NavMesh* Navigation::MeshFor(Vec3 position) {
    if (!mesh_ && !bakeTried_) Make(position);
    lastNeed_ = position;
    return mesh_.get();
}

void Navigation::Make(Vec3 near) {
    // Set before anything can fail, so a scene without a usable surface logs its error once and
    // not at every query.
    bakeTried_ = true;
    std::vector<NavMeshSurface*> surfaces;
    world_->FindObjectsOfType(surfaces);
    auto enabled = std::find_if(surfaces.begin(), surfaces.end(),
                                [](const NavMeshSurface* s) { return s->enabled(); });
    if (enabled == surfaces.end()) {
        Log::Error("navigation: the scene has no active NavMeshSurface, so no mesh to walk on");
        return;
    }
    const NavMeshSurface& surface = **enabled;
    const std::vector<NavArea> areas = FindNavAreas(*world_, surface);
    const std::size_t index = AreaAt(areas, near);
    const NavArea& area = areas[index];
    areaName_ = area.name;
    const NavAreaSource source = CollectAreaSource(*world_, surface, areas, index);
    // The log lines put quotes around this, so the text closes and reopens them: path Level with
    // area Yard reads 'Level', area 'Yard'.
    const std::string where =
        surface.gameObject().Path() + (area.wholeScene() ? std::string() : "', area '" + area.name);
    std::string error;
    // only a scene from the content has baked files; one built in code is baked as it stands
    const SceneManager& scenes = world_->scenes();
    if (!bakeFresh_ && scenes.catalog().fromContentFolder() && !scenes.activeSceneName().empty()) {
        const std::string file =
            NavMeshFilePath(scenes.catalog().contentDir(), scenes.activeSceneName(), area);
        const NavMeshFile::Status status =
            NavMeshFile::Read(file, source.hash, surface.Settings(), mesh_, error);
        if (status == NavMeshFile::Status::Loaded) {
            Log::Info("navigation mesh of '{}': {} polygons from {}", where, mesh_->polygonCount(),
                      file);
            return;
        }
        const std::string why = status == NavMeshFile::Status::Missing ? "is missing"
                                : status == NavMeshFile::Status::Stale
                                    ? "is stale, its level changed since it was baked"
                                    : "cannot be used (" + error + ")";
        // A file that cannot be used is no failure: control goes on to the bake below.
        Log::Error("navigation mesh {} {}: baking '{}' now (`fpsgame bake` makes it anew)", file,
                   why, where);
    }
    bakeFresh_ = false;
    mesh_ = BakeArea(surface, area, source, error);
    if (!mesh_) {
        Log::Error("navigation mesh of '{}' from {} colliders: {}", where,
                   source.geometry.colliderCount, error);
        return;
    }
    Log::Info("navigation mesh of '{}': {} polygons from {} colliders", where,
              mesh_->polygonCount(), source.geometry.colliderCount);
}

bool Navigation::SamplePosition(Vec3 position, float maxDistance, NavMeshHit* hit) {
    if (NavMesh* navMesh = MeshFor(position))
        return navMesh->SamplePosition(position, maxDistance, hit);
    // Without a mesh the result is still reset, so the caller is not left with an earlier hit.
    if (hit) *hit = NavMeshHit{};
    return false;
}

NavPathStatus Navigation::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    if (NavMesh* navMesh = MeshFor(from)) return navMesh->FindPath(from, to, corners);
    corners.clear();
    return NavPathStatus::Invalid;
}

bool Navigation::Raycast(Vec3 from, Vec3 to, NavMeshHit* hit) {
    if (NavMesh* navMesh = MeshFor(from)) return navMesh->Raycast(from, to, hit);
    if (hit) *hit = NavMeshHit{};
    return false;
}

// The crowd goes before the mesh it was created on. Slots are cleared directly, as there is no
// crowd left to remove them from. Destinations stay, and Place asks for them again on the next
// mesh.
void Navigation::Invalidate() {
    crowd_.reset();
    mesh_.reset();
    bakeTried_ = false;
    bakeFresh_ = false;
    areaName_.clear();
    placedCount_ = 0;
    for (NavAgentId id : order_) {
        AgentState& agent = *Get(id);
        agent.slot = -1;
        agent.crowd = {};
    }
}

void Navigation::Rebake() {
    Invalidate();
    // Must follow Invalidate, which clears it, and come before mesh(), which reads it through
    // Make.
    bakeFresh_ = true;
    mesh();
    for (NavAgentId id : order_)
        Place(*Get(id));
}

bool Navigation::EnsureCrowd(Vec3 near) {
    if (crowd_) return true;
    if (!MeshFor(near)) return false;
    // The crowd gets one largest radius when it is created, and GrowCrowd carries it over
    // unchanged.
    float maxRadius = std::max(mesh_->settings().agentRadius, 0.5f);
    for (NavAgentId id : order_)
        maxRadius = std::max(maxRadius, Get(id)->agent->radius);
    int capacity = kFirstCrowdCapacity;
    // Counts every known agent, also those off the mesh, since they may be placed later.
    while (static_cast<std::size_t>(capacity) < order_.size())
        capacity *= 2;
    crowd_ = NavCrowd::Create(*mesh_, capacity, maxRadius);
    if (!crowd_) Log::Error("navigation: no memory for a crowd of {}", capacity);
    return crowd_ != nullptr;
}

// Called from the Place of `adding`, which takes its own slot afterwards; placing it here too
// would give it two. With 32 of 32 slots taken, the new crowd holds 64. If that fails all slots
// stay -1, and the next Step tries for a crowd again.
void Navigation::GrowCrowd(const AgentState& adding) {
    // Detour's crowd has a fixed size: move everyone into a larger one
    const int capacity = crowd_->capacity() * 2;
    const float maxRadius = crowd_->maxRadius();
    crowd_.reset();
    placedCount_ = 0;
    for (NavAgentId id : order_)
        Get(id)->slot = -1;
    crowd_ = NavCrowd::Create(*mesh_, capacity, maxRadius);
    if (!crowd_) {
        Log::Error("navigation: no memory for a crowd of {}", capacity);
        return;
    }
    for (NavAgentId id : order_) {
        AgentState& agent = *Get(id);
        if (&agent != &adding) Place(agent);
    }
}

// Expects a slot of -1, or the old slot would be lost and the agent counted twice. False leaves
// the agent off the mesh, and Refresh tries again at each Step.
bool Navigation::Place(AgentState& state) {
    const NavMeshAgent& agent = *state.agent;
    const Vec3 position = agent.transform().position();
    if (!EnsureCrowd(position)) return false;
    Vec3 onMesh(0.0f);
    if (!mesh_->Nearest(position, PlacementReach(agent), &onMesh)) return false;
    if (placedCount_ >= crowd_->capacity()) GrowCrowd(state);
    // Growing may have failed and left no crowd. If it worked, onMesh still holds, as the mesh was
    // not touched.
    if (!crowd_) return false;
    NavAgentParams params = ParamsOf(agent, agent.isStopped());
    int slot = crowd_->Add(onMesh, params);
    if (slot < 0) return false;
    ++placedCount_;
    state.slot = slot;
    state.pushed = params;
    // The object's own position, not the point on the mesh: an object 0.3 above the mesh would
    // otherwise look moved by other code.
    state.placedAt = position;
    state.crowd = crowd_->State(slot);
    // A walk outlives the loss of its slot, through a rebake, a larger crowd or a move, and is
    // asked for again here. It is dropped if the new place cannot take it up.
    if (state.hasDestination && !state.arrived) {
        Vec3 target(0.0f);
        NavPolygonId polygon = mesh_->Nearest(state.destination, DestinationReach(agent), &target);
        if (polygon && crowd_->RequestMove(slot, polygon, target)) {
            state.destination = target;
            state.crowd = crowd_->State(slot);
        } else {
            state.hasDestination = false;
        }
    }
    return true;
}

// Does nothing for an agent without a slot, so the count drops once for each placement.
void Navigation::Unplace(AgentState& state) {
    if (state.slot < 0) return;
    if (crowd_) crowd_->Remove(state.slot);
    state.slot = -1;
    state.crowd = {};
    --placedCount_;
}

NavAgentId Navigation::Add(NavMeshAgent& agent) {
    AgentState state;
    state.agent = &agent;
    auto key = agents_.Insert(state);
    const NavAgentId id{key.index, key.generation};
    order_.push_back(id);
    // The id is in order_ by now, so a crowd made here allows for this agent's count and radius.
    // The agent gets its id even if it finds no mesh.
    Place(*Get(id));
    return id;
}

void Navigation::Remove(NavAgentId id) {
    AgentState* state = Get(id);
    if (!state) return;
    // Needs the slot kept in the state, so it comes before the erase.
    Unplace(*state);
    agents_.Erase(id.index);
    std::erase(order_, id);
}

const Navigation::AgentState* Navigation::Find(NavAgentId id) const {
    return agents_.Find(id.index, id.generation);
}

void Navigation::Refresh(NavAgentId id) {
    if (AgentState* state = Get(id)) Refresh(*state);
}

// Takes an object moved by other code out of the crowd and places it where it now stands, and
// tries again for one off the mesh. Place sends the settings itself, so only an agent that kept
// its slot has them compared and sent here.
void Navigation::Refresh(AgentState& state) {
    const NavMeshAgent& agent = *state.agent;
    // placedAt was read from the transform at or after putStamp: unchanged since, it is there
    if (state.slot >= 0 && agent.transform().ChangedSince(state.putStamp) &&
        glm::distance(agent.transform().position(), state.placedAt) > kMovedByOthers) {
        Unplace(state);
    }
    if (state.slot < 0) {
        Place(state);
        return;
    }
    NavAgentParams params = ParamsOf(agent, agent.isStopped());
    if (params != state.pushed) {
        crowd_->SetParams(state.slot, params);
        state.pushed = params;
    }
}

bool Navigation::SetDestination(NavAgentId id, Vec3 position) {
    AgentState* state = Get(id);
    if (!state) return false;
    // Catches an object moved since the last Step, so that the walk starts from where it is now.
    Refresh(*state);
    if (state->slot < 0) return false;
    Vec3 target(0.0f);
    NavPolygonId polygon = mesh_->Nearest(position, DestinationReach(*state->agent), &target);
    if (!polygon || !crowd_->RequestMove(state->slot, polygon, target)) return false;
    // Keeps the point found on the mesh, not the one asked for. The failures above return before
    // this, leaving the fields of an earlier destination as they were.
    state->destination = target;
    state->hasDestination = true;
    state->arrived = false;
    state->crowd = crowd_->State(state->slot);
    return true;
}

void Navigation::ResetPath(NavAgentId id) {
    AgentState* state = Get(id);
    if (!state) return;
    // Cleared also for an agent off the mesh, or a later Place would take the old walk up again.
    state->hasDestination = false;
    state->arrived = false;
    if (state->slot < 0) return;
    crowd_->ClearMove(state->slot);
    state->crowd = crowd_->State(state->slot);
}

bool Navigation::Warp(NavAgentId id) {
    AgentState* state = Get(id);
    if (!state) return false;
    Unplace(*state);
    // Lets Place ask for the destination again even if it had been reached, as the object may now
    // stand far from it.
    state->arrived = false;
    return Place(*state);
}

void Navigation::Step(float deltaTime) {
    if (order_.empty()) return;
    // the first agent's place chooses the mesh only until there is a crowd
    if (!crowd_ && !EnsureCrowd(Get(order_.front())->agent->transform().position())) return;
    for (NavAgentId id : order_)
        Refresh(*Get(id));
    // Written this way round so that NaN stops here too. The agents are refreshed by then, so
    // moved objects and new settings reach the crowd even while time stands still.
    if (!(deltaTime > 0)) return;
    crowd_->Update(deltaTime);
    for (NavAgentId id : order_) {
        AgentState& state = *Get(id);
        if (state.slot >= 0) Follow(state, deltaTime);
    }
}

void Navigation::Follow(AgentState& state, float deltaTime) {
    const NavMeshAgent& agent = *state.agent;
    // one the update passed over is as it was when last read
    if (!crowd_->PassedOver(state.slot)) state.crowd = crowd_->State(state.slot);
    // A reference, so after the halt below it shows the halted state, and the heading is taken
    // from that. `position` is a copy made before.
    const NavAgentState& crowd = state.crowd;
    Transform& transform = agent.transform();
    Vec3 position = crowd.position;
    if (state.hasDestination && !state.arrived && crowd.move == NavMove::Moving &&
        crowd.remainingDistance <= std::max(agent.stoppingDistance, kArrivalSlack)) {
        // With a stopping distance of 2 and 1.9 left, the agent halts where it is; with 0 and 0.04
        // left, it is put exactly on the path's end.
        state.arrived = true;
        // short of a stopping distance it stands where it is; otherwise exactly at the end
        if (crowd.remainingDistance <= kArrivalSlack) position = crowd.pathEnd;
        crowd_->Halt(state.slot, position);
        state.crowd = crowd_->State(state.slot);
    }
    // the same point put where nothing has moved since lands where it landed (most agents stand)
    const bool samePlace = std::memcmp(&position, &state.putAt, sizeof(Vec3)) == 0 &&
                           !transform.ChangedSince(state.putStamp);
    // putAt starts as NaN, which matches no real position, so a new agent is written the first
    // time.
    if (!samePlace) transform.SetPosition(position);
    // Height is left out so that a slope does not tilt the object. At almost no speed there is no
    // direction to turn to, and the rotation stays.
    Vec3 heading(crowd.velocity.x, 0.0f, crowd.velocity.z);
    bool turned = false;
    if (agent.updateRotation && glm::length(heading) > 1e-3f) {
        // Turns by a limited step: an angular speed of 120 over 0.02 seconds allows 2.4.
        transform.SetRotation(math::RotateTowards(transform.rotation(), math::LookRotation(heading),
                                                  agent.angularSpeed * deltaTime));
        turned = true;
    }
    // left in the same place and not turned, nothing changed it since the stamp
    if (!samePlace || (turned && transform.ChangedSince(state.putStamp))) {
        // Read back from the transform, as Refresh compares against what the transform reports.
        // The stamp is taken after both writes, so the stage's own changes do not count as other
        // code's.
        state.placedAt = transform.position();
        state.putAt = position;
        state.putStamp = transform.CurrentStamp();
    }
}

}  // namespace fps
