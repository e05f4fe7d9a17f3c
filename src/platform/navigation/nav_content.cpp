/*
 * Compares the baked mesh files of a loaded scene with its present geometry, or bakes them anew.
 * Both entry points go through ForEachArea, which finds the surface, collects each area's source
 * and works out its file path, then hands these to a visitor. The source hash links the two:
 * baking stores it in the file, and checking compares it with a newly computed one.
 */
#include "platform/navigation/nav_content.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "platform/core/world.h"
#include "platform/navigation/nav_areas.h"
#include "platform/navigation/nav_mesh_file.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {

const NavMeshSurface* ActiveSurface(const World& world) {
    std::vector<NavMeshSurface*> surfaces;
    world.FindObjectsOfType(surfaces);
    // The first enabled surface in the order the world gives them is used; others are ignored.
    auto enabled = std::find_if(surfaces.begin(), surfaces.end(),
                                [](const NavMeshSurface* s) { return s->enabled(); });
    return enabled == surfaces.end() ? nullptr : *enabled;
}

/// Calls `visit(area, source, file)` for each area of the loaded scene's surface.
template <class Visit>
bool ForEachArea(const World& world, Visit visit) {
    const NavMeshSurface* surface = ActiveSurface(world);
    // No surface means nothing to visit, which counts as success.
    if (!surface) return true;
    const SceneManager& scenes = world.scenes();
    const std::vector<NavArea> areas = FindNavAreas(world, *surface);
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const NavAreaSource source = CollectAreaSource(world, *surface, areas, i);
        const std::string file =
            NavMeshFilePath(scenes.catalog().contentDir(), scenes.activeSceneName(), areas[i]);
        // A visitor returning false ends the walk, so later areas are neither collected nor
        // visited.
        if (!visit(*surface, areas[i], source, file)) return false;
    }
    return true;
}

}  // namespace

std::vector<NavAreaFile> CheckNavMeshFiles(const World& world) {
    std::vector<NavAreaFile> files;
    ForEachArea(world, [&](const NavMeshSurface&, const NavArea& area, const NavAreaSource& source,
                           const std::string& file) {
        std::uint64_t baked = 0;
        // A file whose hash cannot be read counts as stale, whatever `baked` holds.
        const bool fresh = NavMeshFile::ReadSourceHash(file, baked) && baked == source.hash;
        files.push_back({area.name, file, fresh, 0});
        return true;
    });
    return files;
}

bool BakeNavMeshFiles(const World& world, std::vector<NavAreaFile>& written, std::string& error) {
    // The caller's list may already hold entries; those from this index on belong to this call.
    const std::size_t before = written.size();
    const bool baked =
        ForEachArea(world, [&](const NavMeshSurface& surface, const NavArea& area,
                               const NavAreaSource& source, const std::string& file) {
            std::string why;
            std::unique_ptr<NavMesh> mesh = BakeArea(surface, area, source, why);
            // Both steps report through `why`, so the message below fits whichever failed.
            if (!mesh || !NavMeshFile::Write(file, source.hash, *mesh, why)) {
                error = "area '" + area.name + "' (" + file + "): " + why;
                return false;
            }
            written.push_back({area.name, file, true, mesh->polygonCount()});
            return true;
        });
    // A failed bake leaves the old files alone, and with nothing written there is no entry to take
    // the folder from.
    if (!baked || written.size() == before) return baked;
    // the meshes of areas the scene no longer has (renamed, joined) would only mislead
    namespace fs = std::filesystem;
    std::error_code failed;
    // The folder depends on the scene alone, so the first file's parent holds every area's mesh.
    const fs::path folder = fs::path(written[before].file).parent_path();
    // The error code keeps a folder that cannot be opened from throwing; the loop then has no
    // entries.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed)) {
        if (entry.path().extension() != ".navmesh") continue;
        const bool current = std::any_of(
            written.begin() + static_cast<std::ptrdiff_t>(before), written.end(),
            [&](const NavAreaFile& file) { return fs::path(file.file) == entry.path(); });
        // The result of the removal is not looked at, so a file that cannot be deleted does not
        // fail the bake.
        if (!current) fs::remove(entry.path(), failed);
    }
    return true;
}

}  // namespace fps
