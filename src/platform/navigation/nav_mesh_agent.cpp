/*
 * Ties a component to its record in the scene's navigation, which it reaches by id between
 * enabling and disabling. Commands are forwarded under that id, and the getters look the record up
 * afresh on each call instead of keeping a copy. Most getters also need the agent to hold a crowd
 * slot, and fall back to false, zero or the object's own position without one.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation.h"

namespace fps {

NavMeshAgent::~NavMeshAgent() {
    // Disabling clears the pointer, so this removes only an agent destroyed while still registered
    // and never removes it twice.
    if (navigation_) navigation_->Remove(id_);
}

void NavMeshAgent::Describe(Builder<NavMeshAgent>& type) {
    // Zero is allowed for the speeds, acceleration and stopping distance, but not for radius and
    // height, which matches the ranges the crowd's parameters ask for.
    type.Field("speed", &NavMeshAgent::speed, Limit::AtLeast(0))
        .Field("angularSpeed", &NavMeshAgent::angularSpeed, Limit::AtLeast(0))
        .Field("acceleration", &NavMeshAgent::acceleration, Limit::AtLeast(0))
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance, Limit::AtLeast(0))
        .Field("radius", &NavMeshAgent::radius, Limit::Above(0))
        .Field("height", &NavMeshAgent::height, Limit::Above(0))
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .ReadOnly("isOnNavMesh", &NavMeshAgent::isOnNavMesh)
        .ReadOnly("hasPath", &NavMeshAgent::hasPath)
        .ReadOnly("pathPending", &NavMeshAgent::pathPending)
        .ReadOnly("isStopped", &NavMeshAgent::isStopped)
        .ReadOnly("destination", &NavMeshAgent::destination)
        .ReadOnly("remainingDistance", &NavMeshAgent::remainingDistance)
        .ReadOnly("velocity", &NavMeshAgent::velocity)
        .Operation("SetDestination", &NavMeshAgent::SetDestination)
        .Operation("Stop", &NavMeshAgent::Stop)
        .Operation("Resume", &NavMeshAgent::Resume)
        .Operation("ResetPath", &NavMeshAgent::ResetPath)
        .Operation("Warp", &NavMeshAgent::Warp);
}

void NavMeshAgent::OnEnable() {
    // A second enable without a disable between would otherwise register the agent twice and lose
    // the first id.
    if (navigation_) return;
    navigation_ = &world().navigation();
    id_ = navigation_->Add(*this);
}

void NavMeshAgent::OnDisable() {
    if (!navigation_) return;
    navigation_->Remove(id_);
    navigation_ = nullptr;
    id_ = {};
}

const Navigation::AgentState* NavMeshAgent::State() const {
    return navigation_ ? navigation_->Find(id_) : nullptr;
}

const Navigation::AgentState* NavMeshAgent::Placed() const {
    const Navigation::AgentState* state = State();
    // A negative slot marks an agent that is registered but not in the crowd.
    return state && state->slot >= 0 ? state : nullptr;
}

bool NavMeshAgent::SetDestination(Vec3 position) {
    return navigation_ && navigation_->SetDestination(id_, position);
}

void NavMeshAgent::Stop() {
    // The flag is set even while disabled and survives disabling; only the refresh needs a
    // registration.
    isStopped_ = true;
    if (navigation_) navigation_->Refresh(id_);
}

void NavMeshAgent::Resume() {
    isStopped_ = false;
    if (navigation_) navigation_->Refresh(id_);
}

void NavMeshAgent::ResetPath() {
    if (navigation_) navigation_->ResetPath(id_);
}

bool NavMeshAgent::Warp(Vec3 position) {
    // The navigation is given only the id, so the object has to be moved first. It stays at the
    // new position even when the call returns false.
    transform().SetPosition(position);
    return navigation_ && navigation_->Warp(id_);
}

bool NavMeshAgent::isOnNavMesh() const {
    return Placed() != nullptr;
}

bool NavMeshAgent::hasPath() const {
    const Navigation::AgentState* state = Placed();
    return state && state->hasDestination &&
           (state->arrived || state->crowd.move == NavMove::Moving);
}

bool NavMeshAgent::pathPending() const {
    const Navigation::AgentState* state = Placed();
    return state && state->hasDestination && !state->arrived &&
           state->crowd.move == NavMove::Pending;
}

Vec3 NavMeshAgent::destination() const {
    // Uses the record without asking for a slot, so a destination is still reported while the
    // agent is off the mesh.
    const Navigation::AgentState* state = State();
    return state && state->hasDestination ? state->destination : transform().position();
}

float NavMeshAgent::remainingDistance() const {
    const Navigation::AgentState* state = Placed();
    if (!state || !state->hasDestination) return 0;
    // With a target 10 metres away in a straight line and a 14 metre path round a wall, this gives
    // 10 while pending and 14 once moving. After arrival it is the straight distance again, so an
    // agent that stopped 0.4 metres short reports 0.4, not 0.
    if (state->crowd.move == NavMove::Moving && !state->arrived)
        return state->crowd.remainingDistance;
    return glm::distance(transform().position(), state->destination);
}

Vec3 NavMeshAgent::velocity() const {
    const Navigation::AgentState* state = Placed();
    return state ? state->crowd.velocity : Vec3(0.0f);
}

}  // namespace fps
