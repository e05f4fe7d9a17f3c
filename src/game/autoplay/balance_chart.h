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

/// Where the balance chart puts its bars, in pixels: bar i spans
/// [kLeft + kBarGap / 2 + i * kPitch, + kBarWidth) and stands on the row kTop + kPlotHeight.
struct BalanceChartLayout {
    static constexpr int kBarWidth = 24;
    static constexpr int kBarGap = 12;
    static constexpr int kPitch = kBarWidth + kBarGap;
    static constexpr int kLeft = 76;
    static constexpr int kTop = 52;
    static constexpr int kPlotHeight = 240;
    static constexpr int kMinWidth = 720;  ///< wide enough for the title and the legend
};

/// The report as a bar chart: a bar per level, as tall as its win rate, coloured from red
/// (never won) to green (always won), with its 95 % interval as an error bar, its rate above,
/// the level's number and count of rounds under it, both axes titled and a legend.
RgbImage DrawBalanceChart(const BalanceReport& report);

/// The level by weapon grid: a cell per level (row) and weapon (column) coloured by its win
/// rate, with the rate and the count of rounds written in it.
RgbImage DrawWeaponGrid(const BalanceReport& report);

/// Writes the picture as a PNG file; false with the reason.
bool WritePng(const RgbImage& image, const std::string& path, std::string& error);

}  // namespace fps
