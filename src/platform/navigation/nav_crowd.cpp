#include "platform/navigation/nav_crowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>
#include <DetourProximityGrid.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace fps {

namespace {

// radii within which an agent looks for neighbours to avoid
constexpr float kNeighbourRange = 12;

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

std::unique_ptr<NavCrowd> NavCrowd::Create(NavMesh& mesh, int capacity, float maxRadius,
                                           NavCrowdWork work) {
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
    return std::unique_ptr<NavCrowd>(new NavCrowd(crowd, capacity, maxRadius, work));
}

NavCrowd::NavCrowd(dtCrowd* crowd, int capacity, float maxRadius, NavCrowdWork work)
    : crowd_(crowd),
      capacity_(capacity),
      maxRadius_(maxRadius),
      work_(work),
      still_(capacity, false),
      passedOver_(capacity, false),
      before_(capacity),
      pathsBefore_(static_cast<std::size_t>(capacity) * kPathRoom),
      firstAgent_(crowd->getEditableAgent(0)) {
    active_.reserve(capacity);
    setAside_.reserve(capacity);
    hidden_.reserve(capacity);
    reaches_.Reserve(capacity);
    looking_.Reserve(capacity);
    searches_.reserve(capacity);
}

NavCrowd::~NavCrowd() {
    dtFreeCrowd(crowd_);
}

int NavCrowd::Add(Vec3 position, const NavAgentParams& params) {
    dtCrowdAgentParams detour = DetourParams(params);
    int slot = crowd_->addAgent(Floats(position), &detour);
    if (slot < 0) return -1;
    Touched(slot);
    membersChanged_ = true;
    if (crowd_->getAgent(slot)->state != DT_CROWDAGENT_STATE_WALKING) {
        crowd_->removeAgent(slot);
        return -1;
    }
    return slot;
}

void NavCrowd::Remove(int slot) {
    Touched(slot);
    membersChanged_ = true;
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

// Detour's crowd (DetourCrowd.cpp) searches a path again once it has been followed this long
// and its end, within this many polygons, is not the target's polygon; and straightens a path's
// polygons over this long.
constexpr float kReplanDelay = 1.0f;       // seconds
constexpr int kReplanLookAhead = 10;       // polygons
constexpr float kTopologyInterval = 0.5f;  // seconds
// Its collision pass pushes agents that overlap apart, this many times an update, each time by
// at most this share of their overlap (half of it each), or, for two on one point, by this share
// of the agent's desired velocity.
constexpr int kCollisionIterations = 4;
constexpr float kCollisionPush = 0.7f * 0.5f;
constexpr float kCoincidentPush = 0.01f;
// kept to the bounds of how far another agent could come, against rounding
constexpr float kReachSlack = 1.01f;
constexpr float kReachSlackMetres = 0.01f;
// Its look for an agent's neighbours takes at most this many agents from the neighbour grid, in
// the grid's order, before it measures how far they are.
constexpr std::size_t kNeighbourSearchTake = 32;
// Its path queue keeps a finished search no agent reads for this many further updates.
constexpr int kUnreadSearchKept = 3;

bool SameBits(const float* a, const float* b) {
    return std::memcmp(a, b, 3 * sizeof(float)) == 0;
}

// Nothing asked of it and nothing wanted: no target, no desired velocity.
bool Standing(const dtCrowdAgent& agent) {
    return agent.targetState == DT_CROWDAGENT_TARGET_NONE && agent.dvel[0] == 0 &&
           agent.dvel[2] == 0;
}

// On a path but held at speed nought: the update makes its desired velocity a nought (the
// steering's direction is never degenerate, so scaled by the speed it is nought).
bool HeldOnPath(const dtCrowdAgent& agent) {
    return agent.params.maxSpeed == 0 && agent.targetState != DT_CROWDAGENT_TARGET_NONE &&
           agent.targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

bool WantsNoVelocity(const dtCrowdAgent& agent) {
    return Standing(agent) || HeldOnPath(agent);
}

// Has its path searched, or waits for the search: it may put a search into the crowd's queue.
bool Searching(const dtCrowdAgent& agent) {
    return agent.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Whose path's polygons the crowd's clock for straightening runs for.
bool StraightensTopology(const dtCrowdAgent& agent) {
    return agent.targetState != DT_CROWDAGENT_TARGET_NONE &&
           agent.targetState != DT_CROWDAGENT_TARGET_VELOCITY &&
           (agent.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) != 0;
}

}  // namespace

int NavCrowd::SlotOf(const dtCrowdAgent& agent) const {
    return static_cast<int>(&agent - firstAgent_);
}

void NavCrowd::Update(float deltaTime) {
    if (work_ == NavCrowdWork::Whole) {
        crowd_->update(deltaTime, nullptr);
        return;
    }
    if (membersChanged_) {
        active_.resize(capacity_);
        active_.resize(crowd_->getActiveAgents(active_.data(), capacity_));
        membersChanged_ = false;
    }
    SpareAvoidance();
    SetAsideStill(deltaTime);
    HideFromNeighbourSearch();
    // With every agent out of the list and the path queue empty, Detour's update has nothing to
    // change: its queue's walk over empty places comes back to where it began, and the next
    // update fills the neighbour grid anew.
    if (hidden_.size() == active_.size() && quietUpdates_ > kUnreadSearchKept) {
        NoteStill(deltaTime);
        return;
    }
    const bool searchingBefore = AnySearching();
    NoteBefore();
    crowd_->update(deltaTime, nullptr);
    NoteStill(deltaTime);
    NoteSearches(searchingBefore);
}

bool NavCrowd::AnySearching() const {
    return std::any_of(active_.begin(), active_.end(),
                       [](const dtCrowdAgent* agent) { return Searching(*agent); });
}

void NavCrowd::NoteSearches(bool searchingBefore) {
    // A search begun for an agent can outlive the agent's wish for it (the agent left, or was
    // sent elsewhere): it runs on in the queue, is kept a few updates once done, and only then
    // leaves. Every search an agent is seen waiting for is followed until it is done; the queue
    // is empty once more updates than it keeps a done one have passed with no agent searching
    // and no search followed.
    bool searching = searchingBefore;
    for (const dtCrowdAgent* agent : active_) {
        if (!Searching(*agent)) continue;
        searching = true;
        if (agent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH &&
            std::find(searches_.begin(), searches_.end(), agent->targetPathqRef) == searches_.end())
            searches_.push_back(agent->targetPathqRef);
    }
    if (!searches_.empty()) {
        searching = true;
        const dtPathQueue& queue = *crowd_->getPathQueue();
        // not begun reads as nought; one no longer in the queue reads as failed
        std::erase_if(searches_, [&queue](unsigned int search) {
            const dtStatus status = queue.getRequestStatus(search);
            return status != 0 && !dtStatusInProgress(status);
        });
    }
    quietUpdates_ = searching ? 0 : std::min(quietUpdates_ + 1, kUnreadSearchKept + 1);
}

void NavCrowd::SpareAvoidance() {
    // The avoidance samples velocities in a pattern laid along the desired velocity and scaled
    // by the desired speed; when both are nought, every sample is nought and the sampling only
    // finds the stop that the plain copy of the desired velocity gives (the integration then
    // brakes the same, and rests at a plain nought). Most NPCs of a fight stand (on watch,
    // aiming, held on their path), and this spares them the sampling against every neighbour
    // and wall each frame.
    for (dtCrowdAgent* agent : active_) {
        if (WantsNoVelocity(*agent))
            agent->params.updateFlags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
        else
            agent->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    }
}

void NavCrowd::SetAsideStill(float deltaTime) {
    // An agent that wants no velocity, which the last update left exactly as it found it and
    // nobody touched since, is where this update would leave it too: its corners, its path's
    // shortcut and its walk over the surface start from what they started from and end where
    // they ended. Unless its path is due to be searched again or straightened, or another
    // agent could come near enough to push it, the crowd is told it is off its feet, which
    // every stage of the update passes over (others that could meet it still find it in the
    // neighbour grid and avoid it as before), and its clocks are moved here as the crowd moves
    // them.
    setAside_.clear();
    bool reachesNoted = false;
    for (std::size_t index = 0; index < active_.size(); ++index) {
        dtCrowdAgent* agent = active_[index];
        passedOver_[SlotOf(*agent)] = false;
        if (!still_[SlotOf(*agent)] || agent->state != DT_CROWDAGENT_STATE_WALKING) continue;
        // standing on no path, or held on one that was found
        if (agent->targetState != DT_CROWDAGENT_TARGET_NONE &&
            agent->targetState != DT_CROWDAGENT_TARGET_VALID)
            continue;
        if (agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
            const dtPathCorridor& path = agent->corridor;
            const bool replan = agent->targetReplanTime + deltaTime > kReplanDelay &&
                                path.getPathCount() < kReplanLookAhead &&
                                path.getLastPoly() != agent->targetRef;
            if (replan) continue;
            if (StraightensTopology(*agent) &&
                agent->topologyOptTime + deltaTime >= kTopologyInterval)
                continue;
        }
        if (!reachesNoted) {
            NoteReaches(deltaTime);
            reachesNoted = true;
        }
        if (FarFromOthers(index)) setAside_.push_back(agent);
    }
    for (dtCrowdAgent* agent : setAside_) {
        passedOver_[SlotOf(*agent)] = true;
        agent->state = DT_CROWDAGENT_STATE_INVALID;
        agent->targetReplanTime += deltaTime;
        if (StraightensTopology(*agent)) agent->topologyOptTime += deltaTime;
    }
}

void NavCrowd::NoteReaches(float deltaTime) {
    // An agent that wants no velocity meets others only in the collision pass (it has no
    // steering or avoidance of its own to do). Each agent is given the farthest it could get
    // by then: a step at its speed plus a frame's acceleration, and every iteration of the pass
    // pushing it away from the widest neighbour.
    float widest = 0;
    for (const dtCrowdAgent* agent : active_)
        widest = std::max(widest, agent->params.radius);
    reaches_.Clear();
    for (const dtCrowdAgent* agent : active_) {
        const dtCrowdAgentParams& params = agent->params;
        const float speed = dtVlen(agent->vel) + params.maxAcceleration * deltaTime;
        const float desired = std::max(params.maxSpeed, dtVlen(agent->dvel));
        const float pushed =
            kCollisionIterations *
            std::max(kCollisionPush * (params.radius + widest), kCoincidentPush * desired);
        reaches_.Add(agent->npos, (params.radius + speed * deltaTime + pushed) * kReachSlack);
    }
}

bool NavCrowd::FarFromOthers(std::size_t index) const {
    const float radius = active_[index]->params.radius * kReachSlack + kReachSlackMetres;
    // the agent itself is always within its own reach
    return reaches_.Reaching(reaches_.x[index], reaches_.z[index], radius) == 1;
}

void NavCrowd::Reaches::Reserve(std::size_t count) {
    x.reserve(count);
    z.reserve(count);
    reach.reserve(count);
}

void NavCrowd::Reaches::Clear() {
    x.clear();
    z.clear();
    reach.clear();
}

void NavCrowd::Reaches::Add(const float* position, float reachOf) {
    x.push_back(position[0]);
    z.push_back(position[2]);
    reach.push_back(reachOf);
}

std::size_t NavCrowd::Reaches::Reaching(float atX, float atZ, float radius) const {
    // counted without a branch, so that the compiler can look at several at once
    const float *px = x.data(), *pz = z.data(), *preach = reach.data();
    const int size = static_cast<int>(x.size());
    int count = 0;
    for (int i = 0; i < size; ++i) {
        const float dx = px[i] - atX, dz = pz[i] - atZ;
        const float within = radius + preach[i];
        count += !(dx * dx + dz * dz > within * within) ? 1 : 0;
    }
    return static_cast<std::size_t>(count);
}

void NavCrowd::HideFromNeighbourSearch() {
    // Agents the crowd passes over still stand in its neighbour grid, for the others to steer
    // around and be pushed back by. One farther than every steering agent's neighbour range is
    // measured and dropped by each look for neighbours; taken out of the crowd's list for the
    // update, it costs the grid and every stage nothing and leaves each neighbour list as it
    // was. The looks start from where the agents stand now unless one's polygon is no longer on
    // the mesh (the crowd then moves it first), and a look that took its fill of agents from
    // the grid before measuring them would have let one more in without it.
    hidden_.clear();
    if (setAside_.empty() || active_.size() > kNeighbourSearchTake) return;
    const dtNavMeshQuery& query = *crowd_->getNavMeshQuery();
    looking_.Clear();
    for (const dtCrowdAgent* agent : active_) {
        if (passedOver_[SlotOf(*agent)] || agent->state != DT_CROWDAGENT_STATE_WALKING) continue;
        if (!query.isValidPolyRef(agent->corridor.getFirstPoly(),
                                  crowd_->getFilter(agent->params.queryFilterType)))
            return;
        looking_.Add(agent->npos,
                     agent->params.collisionQueryRange * kReachSlack + kReachSlackMetres);
    }
    for (dtCrowdAgent* agent : setAside_) {
        if (looking_.Reaching(agent->npos[0], agent->npos[2], 0) > 0) continue;
        agent->active = false;
        hidden_.push_back(agent);
    }
}

void NavCrowd::NoteBefore() {
    for (const dtCrowdAgent* agent : active_) {
        const int slot = SlotOf(*agent);
        if (passedOver_[slot]) continue;
        Before& before = before_[slot];
        const dtPathCorridor& path = agent->corridor;
        // only an agent that wants no velocity can be left unchanged
        const bool kept = WantsNoVelocity(*agent) && path.getPathCount() <= kPathRoom;
        before.pathLength = kept ? path.getPathCount() : -1;
        if (!kept) continue;
        std::copy_n(path.getPath(), before.pathLength, PathBefore(slot));
        dtVcopy(before.position.data(), agent->npos);
        dtVcopy(before.pathTarget.data(), path.getTarget());
        before.targetState = agent->targetState;
        before.replanTime = agent->targetReplanTime;
        before.topologyTime = agent->topologyOptTime;
    }
}

void NavCrowd::NoteStill(float deltaTime) {
    for (const dtCrowdAgent* agent : active_) {
        const int slot = SlotOf(*agent);
        if (!passedOver_[slot]) still_[slot] = Unchanged(*agent, deltaTime);
    }
    for (dtCrowdAgent* agent : setAside_)
        agent->state = DT_CROWDAGENT_STATE_WALKING;
    for (dtCrowdAgent* agent : hidden_)
        agent->active = true;
}

bool NavCrowd::Unchanged(const dtCrowdAgent& agent, float deltaTime) const {
    const int slot = SlotOf(agent);
    const Before& before = before_[slot];
    const dtPathCorridor& path = agent.corridor;
    // the update sets a velocity it finds at rest to a plain nought
    static constexpr float kRest[3] = {0, 0, 0};
    // its clocks moved by the update alone: its path was not searched again nor straightened
    const float topologyTime =
        StraightensTopology(agent) ? before.topologyTime + deltaTime : before.topologyTime;
    return before.pathLength >= 0 && agent.state == DT_CROWDAGENT_STATE_WALKING &&
           agent.targetState == before.targetState && WantsNoVelocity(agent) &&
           SameBits(agent.npos, before.position.data()) && SameBits(agent.vel, kRest) &&
           SameBits(path.getTarget(), before.pathTarget.data()) &&
           path.getPathCount() == before.pathLength &&
           std::equal(path.getPath(), path.getPath() + before.pathLength, PathBefore(slot)) &&
           agent.targetReplanTime == before.replanTime + deltaTime &&
           agent.topologyOptTime == topologyTime;
}

const dtCrowdAgent& NavCrowd::DetourAgent(int slot) const {
    return *crowd_->getAgent(slot);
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
