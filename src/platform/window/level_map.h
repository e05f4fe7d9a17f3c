#pragma once

#include <array>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/math.h"
#include "platform/window/screen_layout.h"

namespace fps {

struct SceneSubjects;
class World;

/// How far the radar sees, metres from the player: the corner radar's edge and the NPCs the map
/// shows.
inline constexpr float kRadarMetres = 40;

/// The level seen from above, north up, fitted to a rectangle of the screen: the player's area
/// (between the nearest long walls on his four sides; the radar's reach round him where a side
/// is open) with the footprints of its walls and cover, where he stands and faces, and the NPCs
/// within the radar's reach in their side's colour. Kept apart from the painter,
/// so it can be checked without a display.
struct LevelMap {
    struct Block {
        std::array<Vec2, 4> corners;  ///< window pixels, in order round the footprint
        bool cover = false;           ///< lower than a man: crates, waist-high walls
    };
    struct Dot {
        Vec2 at;
        Color colour;
    };
    ScreenRect area;
    Vec2 origin{0.0f};  ///< the ground point (x, z) at the area's centre
    float pixelsPerMetre = 1;
    std::vector<Block> blocks;
    bool hasPlayer = false;
    Vec2 player{0.0f};
    Vec2 facing{0.0f, -1.0f};  ///< the player's forward on screen, unit length
    std::vector<Dot> npcs;

    /// A point of the level's ground (x, z) on the screen.
    Vec2 ToScreen(Vec3 position) const;
};

void BuildLevelMap(const World& world, const SceneSubjects& subjects, const ScreenRect& area,
                   LevelMap& out);

}  // namespace fps
