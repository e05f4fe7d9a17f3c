#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/autoplay/balance_chart.h"
#include "game/autoplay/level_round.h"

namespace fps {

/// A level's area seen from above: the solid boxes under its object in the gameplay scene
/// (walls and cover), where they stand while the level is played.
struct LevelOutline {
    struct Box {
        std::array<GroundPoint, 4> corners;  ///< in turn round the box
        bool low = false;                    ///< lower than a standing player's eyes: cover
    };
    int level = 0;
    std::vector<Box> boxes;
    GroundPoint low, high;  ///< the corners of the area the boxes span

    /// Whether the point lies within the area the boxes span.
    bool Contains(GroundPoint point) const;
};

/// The outline of each level from `first` to `last`, each read from a game booted in memory
/// into that level (the levels put their areas where they are played); false with the reason.
bool ReadLevelOutlines(const std::string& contentDir, int first, int last,
                       std::vector<LevelOutline>& outlines, std::string& error);

/// The level's map with, over all of `rounds` that were played in it, where the player was hit,
/// where it died and where its killers stood, and a legend. The map reaches as far as the
/// points do, so a round played outside the walls shows as such.
RgbImage DrawLevelHeatmap(const LevelOutline& outline, const std::vector<RoundResult>& rounds);

}  // namespace fps
