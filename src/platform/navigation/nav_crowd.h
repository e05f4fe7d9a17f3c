#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_mesh.h"

class dtCrowd;
struct dtCrowdAgent;

namespace fps {

/// How one agent moves, as the crowd steers it.
struct NavAgentParams {
    float radius = 0.5f;        ///< metres, > 0
    float height = 2.0f;        ///< metres, > 0
    float speed = 3.5f;         ///< metres a second, >= 0
    float acceleration = 8.0f;  ///< metres a second squared, >= 0

    friend bool operator==(const NavAgentParams&, const NavAgentParams&) = default;
};

enum class NavMove {
    None,     ///< no destination: the agent coasts to a stop
    Pending,  ///< the path is being searched
    Moving,   ///< following a path (perhaps a partial one)
    Failed,   ///< no path could be found
};

/// Where an agent of the crowd stands after the last update.
struct NavAgentState {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Vec3 pathEnd{0.0f};           ///< where its path ends (short of the target if partial)
    float remainingDistance = 0;  ///< metres along the path to its end; 0 without one
    NavMove move = NavMove::None;
};

/// Every agent of one mesh, steered together by Detour's crowd (paths, avoidance, separation).
/// Slots are small integers that stay put while the agent is in the crowd. The mesh must
/// outlive the crowd.
class NavCrowd {
public:
    /// Null when Detour cannot allocate the crowd.
    static std::unique_ptr<NavCrowd> Create(NavMesh& mesh, int capacity, float maxRadius);
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    int capacity() const { return capacity_; }
    /// The widest agent the crowd was sized for: its neighbour grid and the box in which it
    /// looks for the mesh under an agent are scaled by it.
    float maxRadius() const { return maxRadius_; }

    /// Puts an agent at `position` (a point on the mesh); its slot, or -1 when the crowd is full
    /// or the point is not on the mesh.
    int Add(Vec3 position, const NavAgentParams& params);
    void Remove(int slot);
    void SetParams(int slot, const NavAgentParams& params);
    /// Sends the agent to `target` on `polygon`; the path is searched during the next updates.
    bool RequestMove(int slot, NavPolygonId polygon, Vec3 target);
    /// Drops the agent's target; it brakes by its acceleration.
    void ClearMove(int slot);
    /// Drops the target and stands the agent still at once, at `position` (on the mesh, near
    /// where it is).
    void Halt(int slot, Vec3 position);

    /// Moves every agent by `deltaTime` seconds, > 0.
    void Update(float deltaTime);
    NavAgentState State(int slot);

private:
    NavCrowd(dtCrowd* crowd, int capacity, float maxRadius);
    void SetAsideStill(float deltaTime);
    void NoteStill();
    void Touched(int slot) { still_[slot] = false; }
    int SlotOf(const dtCrowdAgent& agent) const;

    dtCrowd* crowd_;
    int capacity_;
    float maxRadius_;
    // by slot: the agent stood through the last update, untouched, where it stood before it
    std::vector<bool> still_;
    std::vector<std::array<float, 3>> before_;  // where each agent stood before this update
    std::vector<NavPolygonId> beforePolygon_;   // and on which polygon
    const dtCrowdAgent* firstAgent_;            // of the crowd's array: slots count from it
    std::vector<dtCrowdAgent*> active_;         // the agents in the crowd at this update
    std::vector<dtCrowdAgent*> setAside_;       // those the crowd passes over this update
};

}  // namespace fps
