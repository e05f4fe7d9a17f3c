#include "platform/navigation/navigation.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"

namespace fps {

namespace {

constexpr int kFirstCrowdCapacity = 64;
// Detour slows an agent down in proportion to what is left, so it only creeps towards the very
// end; this close counts as there.
constexpr float kArrivalSlack = 0.05f;
// Further than this from where the stage left it, the object was moved by other code.
constexpr float kMovedByOthers = 1e-4f;

float PlacementReach(const NavMeshAgent& agent) {
    return std::max(2.0f * agent.radius, 0.5f * agent.height);
}

float DestinationReach(const NavMeshAgent& agent) {
    return std::max(2.0f * agent.radius, agent.height);
}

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

Navigation::~Navigation() {
    for (NavMeshAgent* agent : agents_) {
        agent->navigation_ = nullptr;
        agent->slot_ = -1;
    }
}

NavMesh* Navigation::mesh() {
    if (!mesh_ && !bakeTried_) Bake();
    return mesh_.get();
}

void Navigation::Bake() {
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
    NavGeometry geometry = CollectNavGeometry(*world_, surface.layerMask);
    std::string error;
    mesh_ = NavMesh::Build(geometry.vertices, geometry.triangles, surface.Settings(), error);
    const std::string where = "navigation mesh of '" + surface.gameObject().Path() + "'";
    const std::string from = " from " + std::to_string(geometry.colliderCount) + " colliders";
    if (!mesh_) {
        Log::Error(where + from + ": " + error);
        return;
    }
    Log::Info(where + ": " + std::to_string(mesh_->polygonCount()) + " polygons" + from);
}

bool Navigation::SamplePosition(Vec3 position, float maxDistance, NavMeshHit* hit) {
    if (NavMesh* navMesh = mesh()) return navMesh->SamplePosition(position, maxDistance, hit);
    if (hit) *hit = NavMeshHit{};
    return false;
}

NavPathStatus Navigation::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    if (NavMesh* navMesh = mesh()) return navMesh->FindPath(from, to, corners);
    corners.clear();
    return NavPathStatus::Invalid;
}

bool Navigation::Raycast(Vec3 from, Vec3 to, NavMeshHit* hit) {
    if (NavMesh* navMesh = mesh()) return navMesh->Raycast(from, to, hit);
    if (hit) *hit = NavMeshHit{};
    return false;
}

void Navigation::Invalidate() {
    crowd_.reset();
    mesh_.reset();
    bakeTried_ = false;
    placedCount_ = 0;
    for (NavMeshAgent* agent : agents_) {
        agent->slot_ = -1;
        agent->state_ = {};
    }
}

void Navigation::Rebake() {
    Invalidate();
    mesh();
    for (NavMeshAgent* agent : agents_)
        Place(*agent);
}

bool Navigation::EnsureCrowd() {
    if (crowd_) return true;
    if (!mesh()) return false;
    float maxRadius = std::max(mesh_->settings().agentRadius, 0.5f);
    for (const NavMeshAgent* agent : agents_)
        maxRadius = std::max(maxRadius, agent->radius);
    int capacity = kFirstCrowdCapacity;
    while (static_cast<std::size_t>(capacity) < agents_.size())
        capacity *= 2;
    crowd_ = NavCrowd::Create(*mesh_, capacity, maxRadius);
    if (!crowd_) Log::Error("navigation: no memory for a crowd of " + std::to_string(capacity));
    return crowd_ != nullptr;
}

void Navigation::GrowCrowd(const NavMeshAgent& adding) {
    // Detour's crowd has a fixed size: move everyone into a larger one
    const int capacity = crowd_->capacity() * 2;
    const float maxRadius = crowd_->maxRadius();
    crowd_.reset();
    placedCount_ = 0;
    for (NavMeshAgent* agent : agents_)
        agent->slot_ = -1;
    crowd_ = NavCrowd::Create(*mesh_, capacity, maxRadius);
    if (!crowd_) {
        Log::Error("navigation: no memory for a crowd of " + std::to_string(capacity));
        return;
    }
    for (NavMeshAgent* agent : agents_) {
        if (agent != &adding) Place(*agent);
    }
}

bool Navigation::Place(NavMeshAgent& agent) {
    if (!EnsureCrowd()) return false;
    const Vec3 position = agent.transform().position();
    Vec3 onMesh(0.0f);
    if (!mesh_->Nearest(position, PlacementReach(agent), &onMesh)) return false;
    if (placedCount_ >= crowd_->capacity()) GrowCrowd(agent);
    if (!crowd_) return false;
    NavAgentParams params = ParamsOf(agent, agent.isStopped_);
    int slot = crowd_->Add(onMesh, params);
    if (slot < 0) return false;
    ++placedCount_;
    agent.slot_ = slot;
    agent.pushed_ = params;
    agent.placedAt_ = position;
    agent.state_ = crowd_->State(slot);
    if (agent.hasDestination_ && !agent.arrived_) {
        Vec3 target(0.0f);
        NavPolygonId polygon = mesh_->Nearest(agent.destination_, DestinationReach(agent), &target);
        if (polygon && crowd_->RequestMove(slot, polygon, target)) {
            agent.destination_ = target;
            agent.state_ = crowd_->State(slot);
        } else {
            agent.hasDestination_ = false;
        }
    }
    return true;
}

void Navigation::Unplace(NavMeshAgent& agent) {
    if (agent.slot_ < 0) return;
    if (crowd_) crowd_->Remove(agent.slot_);
    agent.slot_ = -1;
    agent.state_ = {};
    --placedCount_;
}

void Navigation::Add(NavMeshAgent& agent) {
    if (agent.navigation_) return;
    agent.navigation_ = this;
    agents_.push_back(&agent);
    Place(agent);
}

void Navigation::Remove(NavMeshAgent& agent) {
    if (agent.navigation_ != this) return;
    Unplace(agent);
    agent.navigation_ = nullptr;
    agent.hasDestination_ = false;
    agent.arrived_ = false;
    std::erase(agents_, &agent);
}

void Navigation::Refresh(NavMeshAgent& agent) {
    if (agent.slot_ >= 0 &&
        glm::distance(agent.transform().position(), agent.placedAt_) > kMovedByOthers) {
        Unplace(agent);
    }
    if (agent.slot_ < 0) {
        Place(agent);
        return;
    }
    NavAgentParams params = ParamsOf(agent, agent.isStopped_);
    if (params != agent.pushed_) {
        crowd_->SetParams(agent.slot_, params);
        agent.pushed_ = params;
    }
}

bool Navigation::SetDestination(NavMeshAgent& agent, Vec3 position) {
    Refresh(agent);
    if (agent.slot_ < 0) return false;
    Vec3 target(0.0f);
    NavPolygonId polygon = mesh_->Nearest(position, DestinationReach(agent), &target);
    if (!polygon || !crowd_->RequestMove(agent.slot_, polygon, target)) return false;
    agent.destination_ = target;
    agent.hasDestination_ = true;
    agent.arrived_ = false;
    agent.state_ = crowd_->State(agent.slot_);
    return true;
}

void Navigation::ResetPath(NavMeshAgent& agent) {
    agent.hasDestination_ = false;
    agent.arrived_ = false;
    if (agent.slot_ < 0) return;
    crowd_->ClearMove(agent.slot_);
    agent.state_ = crowd_->State(agent.slot_);
}

bool Navigation::Warp(NavMeshAgent& agent) {
    Unplace(agent);
    agent.arrived_ = false;
    return Place(agent);
}

void Navigation::Step(float deltaTime) {
    if (agents_.empty() || !EnsureCrowd()) return;
    for (NavMeshAgent* agent : agents_)
        Refresh(*agent);
    if (!(deltaTime > 0)) return;
    crowd_->Update(deltaTime);
    for (NavMeshAgent* agent : agents_) {
        if (agent->slot_ >= 0) Follow(*agent, deltaTime);
    }
}

void Navigation::Follow(NavMeshAgent& agent, float deltaTime) {
    NavAgentState state = crowd_->State(agent.slot_);
    Transform& transform = agent.transform();
    Vec3 position = state.position;
    if (agent.hasDestination_ && !agent.arrived_ && state.move == NavMove::Moving &&
        state.remainingDistance <= std::max(agent.stoppingDistance, kArrivalSlack)) {
        agent.arrived_ = true;
        // short of a stopping distance it stands where it is; otherwise exactly at the end
        if (state.remainingDistance <= kArrivalSlack) position = state.pathEnd;
        crowd_->Halt(agent.slot_, position);
        state = crowd_->State(agent.slot_);
    }
    agent.state_ = state;
    transform.SetPosition(position);
    Vec3 heading(state.velocity.x, 0.0f, state.velocity.z);
    if (agent.updateRotation && glm::length(heading) > 1e-3f) {
        transform.SetRotation(math::RotateTowards(transform.rotation(), math::LookRotation(heading),
                                                  agent.angularSpeed * deltaTime));
    }
    agent.placedAt_ = transform.position();
}

}  // namespace fps
