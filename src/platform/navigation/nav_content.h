#pragma once

#include <string>
#include <vector>

namespace fps {

class World;

/// One area of a loaded scene as the content holds it.
struct NavAreaFile {
    std::string area;    ///< the area's name
    std::string file;    ///< where its baked mesh is kept
    bool fresh = false;  ///< the file holds a mesh baked from the area as it stands
    int polygons = 0;    ///< of the mesh baked (BakeNavMeshFiles only)
};

/// The baked files of every area of the scene just loaded into `world` (by name, from the
/// content of its scene catalog), and whether each is fresh. Empty when the scene has no active
/// NavMeshSurface. Looks at what the scene holds before it runs a frame, as a load does.
std::vector<NavAreaFile> CheckNavMeshFiles(const World& world);

/// Bakes every area of the scene just loaded and writes each one's file (`fpsgame bake`). False
/// with `error` naming the area when one cannot be baked or written; the files written before
/// stay.
bool BakeNavMeshFiles(const World& world, std::vector<NavAreaFile>& written, std::string& error);

}  // namespace fps
