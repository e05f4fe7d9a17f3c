#pragma once

#include <cstdint>
#include <vector>

namespace fps {

/// The surfaces the level's blocks are textured with; the number is the texture's layer + 1
/// (0: a plain colour).
enum class Surface : std::uint8_t { Plain = 0, FloorTiles = 1, Concrete = 2, Wood = 3 };
inline constexpr int kSurfaceLayers = 3;
inline constexpr int kSurfaceTextureSize = 256;  ///< pixels a side, a power of two

/// Metres of the world one copy of a surface's texture covers: 2 m of floor (four tiles), 4 m
/// of concrete, 1 m of planks.
float SurfaceRepeatMetres(Surface surface);

/// A surface's texture made by our own code, kSurfaceTextureSize square, rows of RGBA bytes.
/// Light detail round a mean of about 0.8 that the block's own colour tints, so the level
/// keeps its colours; each wraps without a seam, so it repeats across any block.
std::vector<std::uint8_t> MakeSurfaceTexture(Surface surface);

}  // namespace fps
