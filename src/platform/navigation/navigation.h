#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/slot_map.h"
#include "platform/navigation/nav_agent_id.h"
#include "platform/navigation/nav_crowd.h"
#include "platform/navigation/nav_mesh.h"

namespace fps {

class NavMeshAgent;
class World;

/// The navigation of the running scene: its mesh, made from the scene's NavMeshSurface the
/// first time anything needs it after the scene loaded (read from the area's baked file when
/// the scene came from the content and the file is fresh, baked otherwise), and the crowd that
/// moves the enabled NavMeshAgents over it. In a scene of several areas the first need picks
/// the area: the one where it was asked about (an agent's place, a query's start). World::Step runs
/// Step once a frame, after the routines and before LateUpdate. Main thread only.
///
/// Every enabled agent's state on the mesh (its crowd slot, destination, last crowd state) is
/// held here, reached by the agent's NavAgentId; the agent keeps only its settings.
///
/// The mesh is the level as it stood at the bake: colliders added or moved later change it only
/// through Rebake (NavMeshSurface.BuildNavMesh). A failed bake is logged once, naming the
/// surface's object, and the scene then has no mesh until the next load or rebake.
class Navigation {
public:
    explicit Navigation(World& world);
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    /// The scene's mesh, made now if this is the first need since the scene loaded (for the
    /// area of the first agent, or of the last query); null when the scene has none.
    NavMesh* mesh();
    /// The name of the area the mesh was made for; empty before.
    const std::string& areaName() const { return areaName_; }
    /// The on-mesh test: the point of the mesh nearest to `position` within `maxDistance`.
    bool SamplePosition(Vec3 position, float maxDistance, NavMeshHit* hit = nullptr);
    /// The corners of the walk from `from` to `to` (see NavMesh::FindPath).
    NavPathStatus CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners);
    /// Whether an edge of the mesh lies on the straight walk from `from` to `to`.
    bool Raycast(Vec3 from, Vec3 to, NavMeshHit* hit = nullptr);

    /// Drops the mesh and takes every agent off it; the next need bakes again. Run when a scene
    /// is installed.
    void Invalidate();
    /// Bakes again now and puts the agents on the new mesh.
    void Rebake();

    /// The frame stage: moves the agents on the mesh by `deltaTime` seconds of game time,
    /// writes their positions to their objects and turns them. Nothing moves when it is 0.
    void Step(float deltaTime);

    std::size_t agentCount() const { return order_.size(); }

    /// What the navigation keeps of one enabled agent.
    struct AgentState {
        NavMeshAgent* agent = nullptr;
        int slot = -1;          ///< in the crowd, while on the mesh
        NavAgentParams pushed;  ///< what the crowd was last told
        /// Where the stage last put the object, to notice other code moving it.
        Vec3 placedAt{0.0f};
        /// The crowd's point it was put at then, and the transform's stamp after.
        Vec3 putAt{std::numeric_limits<float>::quiet_NaN()};
        std::uint64_t putStamp = 0;
        NavAgentState crowd;  ///< the crowd's last word on it
        Vec3 destination{0.0f};
        bool hasDestination = false;
        bool arrived = false;
    };

    // Used by NavMeshAgent: an enabled agent is added, and reached by its id until removed.
    // Calls with an id that reads as none do nothing (and answer false).
    NavAgentId Add(NavMeshAgent& agent);
    void Remove(NavAgentId id);
    /// The agent's state; null for an id that reads as none. Valid until the next Add.
    const AgentState* Find(NavAgentId id) const;
    bool SetDestination(NavAgentId id, Vec3 position);
    void ResetPath(NavAgentId id);
    bool Warp(NavAgentId id);
    /// Takes the agent's fields and its stop state to the crowd now.
    void Refresh(NavAgentId id);

private:
    AgentState* Get(NavAgentId id) { return agents_.Find(id.index, id.generation); }
    NavMesh* MeshFor(Vec3 position);
    void Make(Vec3 near);
    bool EnsureCrowd(Vec3 near);
    void GrowCrowd(const AgentState& adding);
    bool Place(AgentState& agent);
    void Unplace(AgentState& agent);
    void Refresh(AgentState& agent);
    void Follow(AgentState& agent, float deltaTime);

    World* world_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavCrowd> crowd_;  // after the mesh: it must go first
    bool bakeTried_ = false;
    bool bakeFresh_ = false;  // the next make bakes, whatever the files hold
    Vec3 lastNeed_{0.0f};     // where a need was last asked about, for a make without a place
    std::string areaName_;
    int placedCount_ = 0;
    SlotMap<AgentState> agents_;
    std::vector<NavAgentId> order_;  // as added: the stage refreshes and moves them in this order
};

}  // namespace fps
