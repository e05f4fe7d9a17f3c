#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/navigation/nav_mesh.h"

namespace fps {

/// A baked navigation mesh kept as content: one file per level area, written by `fpsgame bake`
/// and read when the level is played. The file holds the hash of what the mesh was baked from
/// (the area's geometry, the bake settings and the baker's version), so a level whose geometry
/// changed since is seen to be stale instead of walked wrongly.
///
/// Layout (little-endian): the 8 bytes "FPSNAVMS", a uint32 format version, a uint32 left 0,
/// the uint64 source hash, the uint64 hash of the tile, the uint32 tile size, then the Detour
/// tile itself.
struct NavMeshFile {
    static constexpr std::uint32_t kFormatVersion = 1;

    enum class Status {
        Loaded,   ///< `mesh` is the file's mesh
        Missing,  ///< no such file
        Stale,    ///< baked from other geometry or settings than asked for
        Damaged,  ///< unreadable, of another version, or failing its checks; `error` says how
    };

    /// Reads `path` for a mesh baked from `sourceHash` with `settings`.
    static Status Read(const std::string& path, std::uint64_t sourceHash,
                       const NavMeshBuildSettings& settings, std::unique_ptr<NavMesh>& mesh,
                       std::string& error);
    /// Writes `mesh` to `path` (through a temporary file beside it, so a reader never meets half
    /// a file), making its folder when missing. False with `error` on failure.
    static bool Write(const std::string& path, std::uint64_t sourceHash, const NavMesh& mesh,
                      std::string& error);
    /// The source hash a file at `path` was baked from; false when it holds none readable.
    static bool ReadSourceHash(const std::string& path, std::uint64_t& sourceHash);
};

}  // namespace fps
