#include "platform/navigation/nav_mesh_agent.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation.h"

namespace fps {

NavMeshAgent::~NavMeshAgent() {
    if (navigation_) navigation_->Remove(*this);
}

void NavMeshAgent::Describe(Builder<NavMeshAgent>& type) {
    type.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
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
    world().navigation().Add(*this);
}

void NavMeshAgent::OnDisable() {
    if (navigation_) navigation_->Remove(*this);
}

bool NavMeshAgent::SetDestination(Vec3 position) {
    return navigation_ && navigation_->SetDestination(*this, position);
}

void NavMeshAgent::Stop() {
    isStopped_ = true;
    if (navigation_) navigation_->Refresh(*this);
}

void NavMeshAgent::Resume() {
    isStopped_ = false;
    if (navigation_) navigation_->Refresh(*this);
}

void NavMeshAgent::ResetPath() {
    if (navigation_) navigation_->ResetPath(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
    transform().SetPosition(position);
    return navigation_ && navigation_->Warp(*this);
}

bool NavMeshAgent::hasPath() const {
    return slot_ >= 0 && hasDestination_ && (arrived_ || state_.move == NavMove::Moving);
}

bool NavMeshAgent::pathPending() const {
    return slot_ >= 0 && hasDestination_ && !arrived_ && state_.move == NavMove::Pending;
}

Vec3 NavMeshAgent::destination() const {
    return hasDestination_ ? destination_ : transform().position();
}

float NavMeshAgent::remainingDistance() const {
    if (slot_ < 0 || !hasDestination_) return 0;
    if (state_.move == NavMove::Moving && !arrived_) return state_.remainingDistance;
    return glm::distance(transform().position(), destination_);
}

}  // namespace fps
