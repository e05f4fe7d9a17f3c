#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/autoplay/balance_report.h"

namespace fps {

/// An RGB picture, rows top first, 3 bytes a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

/// The report as a bar chart: a bar per level, as tall as its win rate, coloured from red
/// (never won) to green (always won), the level's number under it and its rate above.
RgbImage DrawBalanceChart(const BalanceReport& report);

/// Writes the picture as a PNG file; false with the reason.
bool WritePng(const RgbImage& image, const std::string& path, std::string& error);

}  // namespace fps
