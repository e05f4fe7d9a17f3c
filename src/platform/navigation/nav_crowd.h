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

/// How much of Detour's update the crowd spares the agents whose outcome it knows.
enum class NavCrowdWork {
    Spared,  ///< agents that could not move are passed over; every result is as if they were not
    Whole,   ///< every agent gets the whole update (to check the spared work against)
};

/// Every agent of one mesh, steered together by Detour's crowd (paths, avoidance, separation).
/// Slots are small integers that stay put while the agent is in the crowd. The mesh must
/// outlive the crowd.
class NavCrowd {
public:
    /// Null when Detour cannot allocate the crowd.
    static std::unique_ptr<NavCrowd> Create(NavMesh& mesh, int capacity, float maxRadius,
                                            NavCrowdWork work = NavCrowdWork::Spared);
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
    /// The last update left the agent as it was (its State is what it was before), nobody
    /// having touched it since the update before.
    bool PassedOver(int slot) const { return passedOver_[slot] != 0; }
    /// Detour's own record of the agent, for checks and debug views.
    const dtCrowdAgent& DetourAgent(int slot) const;

private:
    /// What an agent was at the start of an update, to tell whether the update changed it.
    struct Before {
        std::array<float, 3> position;
        std::array<float, 3> pathTarget;
        int pathLength;  ///< -1 when it was not kept (it wanted a velocity, or its path was long)
        unsigned char targetState;
        float replanTime;    ///< since its path was last searched
        float topologyTime;  ///< since its path was last straightened
    };

    /// Agents' places on the floor and how far from each it could reach, laid out for a
    /// look over all of them at once.
    struct Reaches {
        std::vector<float> x, z, reach;
        void Reserve(std::size_t count);
        void Clear();
        void Add(const float* position, float reach);
        /// How many of them reach within `radius` of the point (x, z); one whose reach is not a
        /// number counts as reaching.
        std::size_t Reaching(float x, float z, float radius) const;
    };

    NavCrowd(dtCrowd* crowd, int capacity, float maxRadius, NavCrowdWork work);
    void SpareAvoidance();
    void SetAsideStill(float deltaTime);
    void NoteReaches(float deltaTime);
    bool FarFromOthers(std::size_t index) const;
    void HideFromNeighbourSearch();
    bool AnySearching() const;
    void NoteBefore();
    void NoteStill(float deltaTime);
    void NoteSearches(bool searchingBefore);
    bool Unchanged(const dtCrowdAgent& agent, float deltaTime) const;
    void Touched(int slot) {
        still_[slot] = false;
        passedOver_[slot] = false;
    }
    int SlotOf(const dtCrowdAgent& agent) const;
    NavPolygonId* PathBefore(int slot) { return &pathsBefore_[slot * kPathRoom]; }
    const NavPolygonId* PathBefore(int slot) const { return &pathsBefore_[slot * kPathRoom]; }

    // Detour gives each corridor room for 256 polygons; paths are rarely a tenth as long
    static constexpr int kPathRoom = 64;

    dtCrowd* crowd_;
    int capacity_;
    float maxRadius_;
    NavCrowdWork work_;
    // by slot: the last update changed nothing in the agent, standing, and nobody touched it since
    std::vector<unsigned char> still_;
    std::vector<unsigned char> passedOver_;
    std::vector<Before> before_;
    std::vector<NavPolygonId> pathsBefore_;  // kPathRoom a slot
    const dtCrowdAgent* firstAgent_;         // of the crowd's array: slots count from it
    std::vector<dtCrowdAgent*> active_;      // the agents in the crowd, in slot order
    bool membersChanged_ = true;             // agents came or went since active_ was listed
    std::vector<dtCrowdAgent*> setAside_;    // those the crowd passes over this update
    std::vector<dtCrowdAgent*> hidden_;      // of those, the ones out of every neighbour search
    Reaches reaches_;                        // by active agent: how far it could push another
    Reaches looking_;                        // agents looking for neighbours, by their range
    // the path searches of Detour's queue that may still be running, and how many updates in a
    // row found no agent searching and no search left running
    std::vector<unsigned int> searches_;
    int quietUpdates_ = 0;
};

}  // namespace fps
