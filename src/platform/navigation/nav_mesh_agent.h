#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/navigation/nav_agent_id.h"
#include "platform/navigation/navigation.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Walks its object over the scene's navigation mesh to a destination, steered with every other
/// agent (paths, avoidance, keeping apart). The object's position is the agent's feet. Once a
/// frame, after the routines and before LateUpdate, the navigation stage moves the object by the
/// frame's game time and turns it towards its velocity; at time scale 0 nothing moves.
///
/// The agent is put on the mesh when it is enabled, when it is warped and when other code moves
/// its object; if no point of the mesh lies near, it is not on the mesh: it does nothing, and
/// isOnNavMesh says so. Field changes (speed, acceleration, radius, height) reach the crowd by
/// the next navigation stage.
///
/// The crowd always slows down over the last two radii of a path, so autoBraking off changes
/// nothing yet. Arriving (within stoppingDistance) stands the agent still at once; its path is
/// kept, so hasPath stays true until ResetPath or a new destination.
class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;          ///< top speed, metres a second, >= 0
    float angularSpeed = 120;    ///< degrees a second, >= 0
    float acceleration = 8;      ///< metres a second squared, >= 0
    float stoppingDistance = 0;  ///< metres short of the destination where it stops, >= 0
    float radius = 0.5f;         ///< metres, > 0: other agents keep out of it
    float height = 2;            ///< metres, > 0
    bool autoBraking = true;
    bool updateRotation = true;  ///< turn the object towards the way it moves

    ~NavMeshAgent() override;
    static void Describe(Builder<NavMeshAgent>& type);

    void OnEnable() override;
    void OnDisable() override;

    /// Sends the agent to the point of the mesh nearest to `position`; false (and nothing
    /// changes) when the agent is not on the mesh or no point of it lies near `position`.
    bool SetDestination(Vec3 position);
    /// Holds the agent on its path; it brakes by its acceleration.
    void Stop();
    void Resume();
    /// Forgets the destination; the agent brakes.
    void ResetPath();
    /// Moves the object to `position` and puts the agent on the mesh there, keeping its
    /// destination; false when no point of the mesh lies near.
    bool Warp(Vec3 position);

    bool isOnNavMesh() const;
    bool hasPath() const;
    /// True while the path to a new destination is being searched.
    bool pathPending() const;
    bool isStopped() const { return isStopped_; }
    /// The point on the mesh it walks to; its own position when it has none.
    Vec3 destination() const;
    /// Metres left along the path; while the path is pending, the straight distance.
    float remainingDistance() const;
    Vec3 velocity() const;

private:
    /// Its state in the navigation while enabled; null otherwise.
    const Navigation::AgentState* State() const;
    /// Its state while on the mesh (in the crowd); null otherwise.
    const Navigation::AgentState* Placed() const;

    Navigation* navigation_ = nullptr;  // while enabled: holds its state under `id_`
    NavAgentId id_;
    bool isStopped_ = false;
};

}  // namespace fps
