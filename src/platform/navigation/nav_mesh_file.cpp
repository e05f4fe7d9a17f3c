/*
 * Stores a baked mesh as a small header followed by the raw Detour tile, and loads it back. Write
 * hashes the tile and moves a finished temporary file into place. Read checks the header, the
 * source hash, the size and the tile hash in that order, and then lets NavMesh::FromTile check the
 * contents. The header code in Write and ReadHeader must keep the same field order and widths.
 */
#include "platform/navigation/nav_mesh_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/navigation/nav_hash.h"

namespace fps {

namespace {

// Eight characters with no terminating zero, so it is compared with memcmp and not as a string.
constexpr char kMagic[8] = {'F', 'P', 'S', 'N', 'A', 'V', 'M', 'S'};

// Working copy of the header, never written as a whole. Its fields add up to 36 bytes, but 8-byte
// alignment typically pads the struct to 40.
struct FileHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t reserved;
    std::uint64_t sourceHash;
    std::uint64_t tileHash;
    std::uint32_t tileSize;
};
// the header as it lies in the file: packed by hand, no padding to carry between builds
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 8 + 8 + 4;

// Fills `header` from the first 36 bytes. The tile size and hashes are left for the caller to
// judge.
bool ReadHeader(const std::vector<unsigned char>& bytes, FileHeader& header, std::string& error) {
    if (bytes.size() < kHeaderBytes) {
        error = "shorter than its header";
        return false;
    }
    const unsigned char* at = bytes.data();
    // Copies a field and steps past it, so the calls below must follow the file's order. For
    // example, the source hash starts at byte 16.
    auto take = [&at](auto& field) {
        std::memcpy(&field, at, sizeof field);
        at += sizeof field;
    };
    take(header.magic);
    take(header.version);
    take(header.reserved);
    take(header.sourceHash);
    take(header.tileHash);
    take(header.tileSize);
    // Tested before the version, so a foreign file is not reported as a mesh of some odd version.
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) {
        error = "not a navigation mesh file";
        return false;
    }
    if (header.version != NavMeshFile::kFormatVersion) {
        error = "format version " + std::to_string(header.version) + ", this build reads " +
                std::to_string(NavMeshFile::kFormatVersion);
        return false;
    }
    return true;
}

// An empty file gives true and no bytes, which ReadHeader then refuses as too short.
bool ReadBytes(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

NavMeshFile::Status NavMeshFile::Read(const std::string& path, std::uint64_t sourceHash,
                                      const NavMeshBuildSettings& settings,
                                      std::unique_ptr<NavMesh>& mesh, std::string& error) {
    // Cleared first, so no result but Loaded leaves the caller with a mesh.
    mesh.reset();
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) return Status::Missing;
    std::vector<unsigned char> bytes;
    if (!ReadBytes(path, bytes)) {
        error = "cannot be read";
        return Status::Damaged;
    }
    FileHeader header;
    if (!ReadHeader(bytes, header, error)) return Status::Damaged;
    // A stale file is turned away before its tile is hashed, and `error` stays as the caller
    // passed it.
    if (header.sourceHash != sourceHash) return Status::Stale;
    // Cannot wrap below zero, as ReadHeader has made sure of at least 36 bytes. A file of 1036
    // bytes must announce a tile of 1000.
    if (bytes.size() - kHeaderBytes != header.tileSize) {
        error = std::to_string(bytes.size() - kHeaderBytes) +
                " bytes of tile where the header says " + std::to_string(header.tileSize);
        return Status::Damaged;
    }
    const std::span<const unsigned char> tile(bytes.data() + kHeaderBytes, header.tileSize);
    if (HashBytes(tile) != header.tileHash) {
        error = "its tile does not match its hash";
        return Status::Damaged;
    }
    // FromTile copies the tile, so `bytes` may go away on return.
    mesh = NavMesh::FromTile(tile, settings, error);
    return mesh ? Status::Loaded : Status::Damaged;
}

// Leaves `sourceHash` untouched on failure. The tile is not checked, so true does not promise that
// Read will load the file.
bool NavMeshFile::ReadSourceHash(const std::string& path, std::uint64_t& sourceHash) {
    std::vector<unsigned char> bytes;
    FileHeader header;
    std::string error;
    if (!ReadBytes(path, bytes) || !ReadHeader(bytes, header, error)) return false;
    sourceHash = header.sourceHash;
    return true;
}

bool NavMeshFile::Write(const std::string& path, std::uint64_t sourceHash, const NavMesh& mesh,
                        std::string& error) {
    const std::span<const unsigned char> tile = mesh.tileData();
    // Zeroing also sets `reserved` to the 0 the format asks for.
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kFormatVersion;
    header.sourceHash = sourceHash;
    header.tileHash = HashBytes(tile);
    header.tileSize = static_cast<std::uint32_t>(tile.size());

    std::error_code failed;
    const std::filesystem::path target(path);
    // A bare file name has no parent, and `failed` then stays clear.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), failed);
    if (failed) {
        error = "cannot make the folder " + target.parent_path().string() + ": " + failed.message();
        return false;
    }
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // Taking the field by reference keeps `magic` an array, so sizeof gives its 8 bytes and
        // not a pointer's size.
        auto put = [&out](const auto& field) {
            out.write(reinterpret_cast<const char*>(&field), sizeof field);
        };
        put(header.magic);
        put(header.version);
        put(header.reserved);
        put(header.sourceHash);
        put(header.tileHash);
        put(header.tileSize);
        out.write(reinterpret_cast<const char*>(tile.data()),
                  static_cast<std::streamsize>(tile.size()));
        // Closing flushes the last buffered bytes, so a full disk may show up only here. The state
        // is tested afterwards for that reason.
        out.close();
        if (!out) {
            error = "cannot write " + temporary;
            std::filesystem::remove(temporary, failed);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, failed);
    if (failed) {
        // The message is built before the clean-up, because remove overwrites `failed`.
        error = "cannot replace " + path + ": " + failed.message();
        std::filesystem::remove(temporary, failed);
        return false;
    }
    return true;
}

}  // namespace fps
