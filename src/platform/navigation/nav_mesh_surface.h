#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/layer_mask.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The layers whose colliders are level geometry by default: everything but the bodies that
/// move about (the player, NPCs) and the items lying around.
inline constexpr LayerMask kDefaultNavLayers = LayerMask::All()
                                                   .Without(layers::kPlayer)
                                                   .Without(layers::kPlayerLean)
                                                   .Without(layers::kNPC)
                                                   .Without(layers::kPickup);

/// The scene's navigation settings: which colliders are walkable geometry and how the mesh is
/// cut from them. The mesh is made from the enabled solid colliders of `layerMask` the first
/// time anything needs it after the scene loaded. A scene without a surface has no mesh, and
/// its agents stay off it. When a scene has several surfaces, the first active one in scene
/// order counts.
///
/// A scene of several levels names their parent in `areas`: each active child is an area with
/// a mesh of its own, and only the area where navigation is first needed after a load (where
/// the level's agents stand) is made and walked. A scene loaded from the content reads each
/// area's mesh from its baked file (`fpsgame bake`, see NavMeshFile); a missing or stale file
/// is baked at once instead, with an error naming it.
class NavMeshSurface final : public Component {
public:
    float cellSize = 0.2f;        ///< metres across a voxel, > 0; at most half the agent radius
    float cellHeight = 0.1f;      ///< metres, > 0
    float agentRadius = 0.5f;     ///< metres, >= 0: the mesh keeps this far from walls
    float agentHeight = 2.0f;     ///< metres, > 0: the clearance under overhangs
    float agentMaxClimb = 0.4f;   ///< metres, >= 0: the highest step
    float agentMaxSlope = 45.0f;  ///< degrees, [0, 90)
    LayerMask layerMask = kDefaultNavLayers;
    /// The parent of the scene's level areas; none: the scene is one area.
    Ref<GameObject> areas;
    /// Areas open to one another (levels of one compound): walked as one area, one mesh.
    std::vector<Ref<GameObject>> joinedAreas;
    /// Metres an area's mesh reaches beyond its own colliders, over the ground between areas
    /// (where the late levels' med station stands), >= 0.
    float areaMargin = 2.5f;

    static void Describe(Builder<NavMeshSurface>& type);

    NavMeshBuildSettings Settings() const;
    /// Bakes the mesh again now, from the colliders as they stand (after moving level geometry
    /// in code), whatever the baked files hold; agents on the mesh are placed on the new one.
    void BuildNavMesh();
};

}  // namespace fps
