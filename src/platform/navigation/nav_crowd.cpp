#include "platform/navigation/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourProximityGrid.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace fps {

namespace {

// radii within which an agent looks for neighbours to avoid
constexpr float kNeighbourRange = 12;
// how much wider than the crowd's own neighbour test an agent's range is kept clear before it
// is passed over
constexpr float kAloneMargin = 1.1f;

const float* Floats(const Vec3& v) {
    return &v.x;
}
Vec3 ToVec3(const float* p) {
    return {p[0], p[1], p[2]};
}

dtCrowdAgentParams DetourParams(const NavAgentParams& params) {
    dtCrowdAgentParams out{};
    out.radius = params.radius;
    out.height = params.height;
    out.maxSpeed = params.speed;
    out.maxAcceleration = params.acceleration;
    // the ranges Detour's own tuning starts from: neighbours within a dozen radii, the path
    // straightened over thirty
    out.collisionQueryRange = params.radius * kNeighbourRange;
    out.pathOptimizationRange = params.radius * 30.0f;
    out.separationWeight = 2.0f;
    out.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                      DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    out.obstacleAvoidanceType = 0;
    out.queryFilterType = 0;
    return out;
}

}  // namespace

std::unique_ptr<NavCrowd> NavCrowd::Create(NavMesh& mesh, int capacity, float maxRadius) {
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(capacity, maxRadius, &mesh.detourMesh())) {
        dtFreeCrowd(crowd);
        return nullptr;
    }
    // Detour starts every avoidance setting at its finest sampling (7 divisions, 2 rings, 5
    // refinement passes). Measured with BM_NavigationFrame (two rows of agents crossing): 100
    // agents take 0.89 ms an update at that quality and 0.45 ms at 5/2/1, 50 agents 0.37 ms and
    // 0.17 ms. One pass steers NPCs about as well, and only it keeps a hundred within the
    // 0.5 ms a frame can give the crowd.
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    // Detour sizes the cells of its neighbour grid by the agents (three radii), so every agent's
    // look for neighbours visits some eighty cells, nearly all of them empty; cells of half the
    // look's range hold the same agents, found by a tenth of the visits.
    auto* grid = const_cast<dtProximityGrid*>(crowd->getGrid());
    // its init takes new buffers without freeing the crowd's first ones: made anew in place
    grid->~dtProximityGrid();
    new (grid) dtProximityGrid();
    if (!grid->init(capacity * 4, maxRadius * kNeighbourRange / 2)) {
        dtFreeCrowd(crowd);
        return nullptr;
    }
    return std::unique_ptr<NavCrowd>(new NavCrowd(crowd, capacity, maxRadius));
}

NavCrowd::NavCrowd(dtCrowd* crowd, int capacity, float maxRadius)
    : crowd_(crowd),
      capacity_(capacity),
      maxRadius_(maxRadius),
      still_(capacity, false),
      before_(capacity),
      beforePolygon_(capacity, 0),
      firstAgent_(crowd->getEditableAgent(0)) {
    active_.reserve(capacity);
    setAside_.reserve(capacity);
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(crowd_);
}

int NavCrowd::Add(Vec3 position, const NavAgentParams& params) {
    dtCrowdAgentParams detour = DetourParams(params);
    int slot = crowd_->addAgent(Floats(position), &detour);
    if (slot < 0) return -1;
    Touched(slot);
    if (crowd_->getAgent(slot)->state != DT_CROWDAGENT_STATE_WALKING) {
        crowd_->removeAgent(slot);
        return -1;
    }
    return slot;
}

void NavCrowd::Remove(int slot) {
    Touched(slot);
    crowd_->removeAgent(slot);
}

void NavCrowd::SetParams(int slot, const NavAgentParams& params) {
    dtCrowdAgentParams detour = DetourParams(params);
    Touched(slot);
    crowd_->updateAgentParameters(slot, &detour);
}

bool NavCrowd::RequestMove(int slot, NavPolygonId polygon, Vec3 target) {
    Touched(slot);
    return crowd_->requestMoveTarget(slot, polygon, Floats(target));
}

void NavCrowd::ClearMove(int slot) {
    Touched(slot);
    crowd_->resetMoveTarget(slot);
}

void NavCrowd::Halt(int slot, Vec3 position) {
    Touched(slot);
    crowd_->resetMoveTarget(slot);
    dtCrowdAgent* agent = crowd_->getEditableAgent(slot);
    // the corridor follows on the next update, by a walk over the surface from where it was
    dtVcopy(agent->npos, Floats(position));
    dtVset(agent->vel, 0, 0, 0);
    dtVset(agent->nvel, 0, 0, 0);
    dtVset(agent->dvel, 0, 0, 0);
}

namespace {

bool SameBits(const float* a, const float* b) {
    return std::memcmp(a, b, 3 * sizeof(float)) == 0;
}

// Nothing asked of it and nothing wanted: no target, no desired velocity.
bool Standing(const dtCrowdAgent& agent) {
    return agent.targetState == DT_CROWDAGENT_TARGET_NONE && agent.dvel[0] == 0 &&
           agent.dvel[2] == 0;
}

}  // namespace

int NavCrowd::SlotOf(const dtCrowdAgent& agent) const {
    return static_cast<int>(&agent - firstAgent_);
}

void NavCrowd::Update(float deltaTime) {
    active_.resize(capacity_);
    active_.resize(crowd_->getActiveAgents(active_.data(), capacity_));
    // An agent with no move request keeps the desired velocity its request left; once that is
    // nought, every velocity the avoidance samples is nought too (its pattern is laid along the
    // desired velocity and scaled from it), so the sampling would only find the stop that the
    // plain copy of the desired velocity gives. Most NPCs of a fight stand (on watch, aiming),
    // and this spares them the sampling against every neighbour and wall each frame.
    for (dtCrowdAgent* agent : active_) {
        if (Standing(*agent))
            agent->params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
        else
            agent->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    }
    SetAsideStill(deltaTime);
    crowd_->update(deltaTime, nullptr);
    NoteStill();
}

void NavCrowd::SetAsideStill(float deltaTime) {
    // An agent that stood through the last update where it stood before, touched by nobody, is
    // where the update leaves it: its walk over the surface starts and ends at one point, on the
    // mesh's height there. While no other agent comes within its neighbour range (where it
    // would be avoided, or pushed), the crowd is told it is off its feet, which every stage of
    // the update passes over, and its one change (the time since its target was replanned) is
    // made here as the crowd makes it.
    setAside_.clear();
    for (dtCrowdAgent* agent : active_) {
        const int slot = SlotOf(*agent);
        dtVcopy(before_[slot].data(), agent->npos);
        beforePolygon_[slot] = agent->corridor.getFirstPoly();
        if (!still_[slot] || !Standing(*agent) || agent->state != DT_CROWDAGENT_STATE_WALKING)
            continue;
        const auto near = [agent](const dtCrowdAgent* other) {
            // a little wider than the crowd's own test, whoever's range is the larger
            const float range = kAloneMargin * std::max(agent->params.collisionQueryRange,
                                                        other->params.collisionQueryRange);
            return other != agent && dtVdist2DSqr(agent->npos, other->npos) <= range * range;
        };
        if (std::none_of(active_.begin(), active_.end(), near)) setAside_.push_back(agent);
    }
    for (dtCrowdAgent* agent : setAside_) {
        agent->state = DT_CROWDAGENT_STATE_INVALID;
        agent->targetReplanTime += deltaTime;
    }
}

void NavCrowd::NoteStill() {
    for (dtCrowdAgent* agent : setAside_)
        agent->state = DT_CROWDAGENT_STATE_WALKING;
    static constexpr float kRest[3] = {0, 0, 0};
    for (const dtCrowdAgent* agent : active_) {
        const int slot = SlotOf(*agent);
        // the update sets a velocity it finds at rest to a plain nought
        still_[slot] = Standing(*agent) && SameBits(agent->npos, before_[slot].data()) &&
                       agent->corridor.getFirstPoly() == beforePolygon_[slot] &&
                       SameBits(agent->vel, kRest);
    }
}

NavAgentState NavCrowd::State(int slot) {
    const dtCrowdAgent& agent = *crowd_->getAgent(slot);
    NavAgentState state;
    state.position = ToVec3(agent.npos);
    state.velocity = ToVec3(agent.vel);
    switch (agent.targetState) {
        case DT_CROWDAGENT_TARGET_NONE:
        case DT_CROWDAGENT_TARGET_VELOCITY:
            state.move = NavMove::None;
            return state;
        case DT_CROWDAGENT_TARGET_FAILED:
            state.move = NavMove::Failed;
            return state;
        case DT_CROWDAGENT_TARGET_VALID:
            state.move = NavMove::Moving;
            break;
        default:
            state.move = NavMove::Pending;
            return state;
    }
    // the crowd keeps only the next few corners; past the last one the rest is counted straight
    state.pathEnd = ToVec3(agent.corridor.getTarget());
    Vec3 from = state.position;
    float distance = 0;
    bool reachedEnd = false;
    for (int i = 0; i < agent.ncorners; ++i) {
        Vec3 corner = ToVec3(&agent.cornerVerts[i * 3]);
        distance += glm::distance(from, corner);
        from = corner;
        reachedEnd = (agent.cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
    }
    if (!reachedEnd) distance += glm::distance(from, state.pathEnd);
    state.remainingDistance = distance;
    return state;
}

}  // namespace fps
