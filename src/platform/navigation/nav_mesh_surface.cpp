/*
 * Connects the scene's navigation settings to the reflection system and to the baker. The
 * component keeps no mesh itself: the world's navigation does the baking.
 */
#include "platform/navigation/nav_mesh_surface.h"

#include "platform/core/world.h"
#include "platform/navigation/navigation.h"

namespace fps {

// The strings are the names the reflection system sees. The slope carries no limit here, but
// NavMeshBuildSettings::Check refuses values outside [0, 90) before a bake.
void NavMeshSurface::Describe(Builder<NavMeshSurface>& type) {
    type.Field("cellSize", &NavMeshSurface::cellSize, Limit::Above(0))
        .Field("cellHeight", &NavMeshSurface::cellHeight, Limit::Above(0))
        .Field("agentRadius", &NavMeshSurface::agentRadius, Limit::AtLeast(0))
        .Field("agentHeight", &NavMeshSurface::agentHeight, Limit::Above(0))
        .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb, Limit::AtLeast(0))
        .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope)
        .Field("layerMask", &NavMeshSurface::layerMask)
        .Field("areas", &NavMeshSurface::areas)
        .Field("joinedAreas", &NavMeshSurface::joinedAreas)
        .Field("areaMargin", &NavMeshSurface::areaMargin)
        .Operation("BuildNavMesh", &NavMeshSurface::BuildNavMesh);
}

// Copies the values as they stand, without checking them. A new build setting has to be added here
// too.
NavMeshBuildSettings NavMeshSurface::Settings() const {
    NavMeshBuildSettings settings;
    settings.cellSize = cellSize;
    settings.cellHeight = cellHeight;
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.agentMaxClimb = agentMaxClimb;
    settings.agentMaxSlope = agentMaxSlope;
    return settings;
}

void NavMeshSurface::BuildNavMesh() {
    world().navigation().Rebake();
}

}  // namespace fps
