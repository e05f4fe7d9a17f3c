/*
 * Turns a balance report into two pictures held in memory, a bar chart of win rate per level and a
 * grid of win rate by level and weapon, and saves a picture as a PNG. Each drawing function sizes
 * its picture from the report first, then paints through a canvas bound to that picture and
 * returns it. Later strokes cover earlier ones, so grid lines come before bars, and bars before
 * whiskers and numbers. The drawing and the writing share no state: a caller passes the returned
 * picture on to be written, and only that last step reports failure.
 */
#include "game/autoplay/balance_chart.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "game/autoplay/chart_canvas.h"

namespace fps {

namespace {

using Layout = BalanceChartLayout;

constexpr Rgb kWhisker{30, 30, 90};
constexpr int kNoPngFilter = 0;        // stb's filter 0: each row as it is
constexpr int kQuickestPngSearch = 5;  // stb's compression levels below 5 read as 5
// The lowest item is the legend, which starts 78 pixels under the base line and is 14 high, so 20
// pixels stay free beneath it.
constexpr int kBelowPlot = 112;        // level numbers, round counts, the axis title, the legend

// Rounds to the nearest whole percent, halves upwards for a rate: 0.125 gives "13".
std::string Percent(double rate) {
    return std::to_string(static_cast<int>(std::lround(rate * 100)));
}

// the interval as a whisker with caps, from the low to the high rate
void Whisker(Canvas& canvas, int centre, double low, double high) {
    // Picture rows count downwards, so a higher rate gives a smaller y: rate 0 lies on the base
    // line and rate 1 at the top of the plot.
    const int base = Layout::kTop + Layout::kPlotHeight;
    const int top = base - static_cast<int>(std::lround(high * Layout::kPlotHeight));
    const int bottom = base - static_cast<int>(std::lround(low * Layout::kPlotHeight));
    // When both ends round to the same row the stem would have no height; one pixel is kept.
    canvas.Fill(centre - 1, top, 2, std::max(1, bottom - top), kWhisker);
    canvas.Fill(centre - 5, top, 10, 2, kWhisker);
    canvas.Fill(centre - 5, bottom - 1, 10, 2, kWhisker);
}

}  // namespace

RgbImage DrawBalanceChart(const BalanceReport& report) {
    RgbImage image;
    const int bars = static_cast<int>(report.levels.size());
    const int width =
        std::max(Layout::kMinWidth, Layout::kLeft + bars * Layout::kPitch + Layout::kBarGap);
    const int base = Layout::kTop + Layout::kPlotHeight;
    Canvas canvas(image, width, base + kBelowPlot);
    canvas.Label(width / 2, 14, "WIN RATE PER LEVEL", kInk);
    canvas.LabelUpwards(10, Layout::kTop + Layout::kPlotHeight / 2, "WIN RATE (%)", kInk);
    for (int quarter = 0; quarter <= 4; ++quarter) {
        // Multiplying before dividing keeps the rounding from adding up, so the fourth quarter
        // lands exactly on the top of the plot.
        const int y = base - quarter * Layout::kPlotHeight / 4;
        canvas.Fill(Layout::kLeft - 4, y, width - Layout::kLeft, 1, kGrid);
        const std::string tick = std::to_string(quarter * 25);
        canvas.LabelFrom(Layout::kLeft - 8 - Canvas::TextWidth(tick), y - 7, tick, kInk);
    }
    canvas.Fill(Layout::kLeft - 4, base, width - Layout::kLeft, 2, kInk);
    for (int i = 0; i < bars; ++i) {
        const LevelBalance& row = report.levels[static_cast<std::size_t>(i)];
        const int x = Layout::kLeft + Layout::kBarGap / 2 + i * Layout::kPitch;
        const int centre = x + Layout::kBarWidth / 2;
        // a level never won still shows a sliver, so its place on the chart is plain
        const int height =
            std::max(2, static_cast<int>(std::lround(row.winRate * Layout::kPlotHeight)));
        canvas.Fill(x, base - height, Layout::kBarWidth, height, RateColour(row.winRate));
        Whisker(canvas, centre, row.winRateLow, row.winRateHigh);
        // The number sits above the upper end of the whisker, not above the bar, so the whisker
        // never runs through it.
        const int above =
            base - static_cast<int>(std::lround(row.winRateHigh * Layout::kPlotHeight));
        canvas.Label(centre, above - 10, Percent(row.winRate), kInk, 1);
        canvas.Label(centre, base + 8, std::to_string(row.level), kInk);
        canvas.Label(centre, base + 28, std::to_string(row.rounds), kInk, 1);
    }
    canvas.Label(width / 2, base + 44, "LEVEL (ROUNDS PLAYED UNDER EACH)", kInk);
    // the legend: what a bar, a whisker and the small number mean
    const int legend = base + 78;
    int x = Layout::kLeft;
    canvas.Fill(x, legend, 16, 14, RateColour(0.75));
    canvas.LabelFrom(x + 22, legend, "WIN RATE", kInk);
    x += 22 + Canvas::TextWidth("WIN RATE") + 28;
    // The whisker takes rates, not pixels, so the legend's rows are turned back into rates. They
    // lie under the base line and come out negative: the upper one is -78 / kPlotHeight, which the
    // helper maps back to the row `legend`.
    Whisker(canvas, x + 6,
            1 - static_cast<double>(legend + 14 - Layout::kTop) / Layout::kPlotHeight,
            1 - static_cast<double>(legend - Layout::kTop) / Layout::kPlotHeight);
    canvas.LabelFrom(x + 18, legend, "95 % WILSON INTERVAL", kInk);
    return image;
}

// Only levels and weapons that occur in the report get a row or column. A pair without an entry
// keeps the bare background.
RgbImage DrawWeaponGrid(const BalanceReport& report) {
    std::set<int> levels, weapons;
    for (const WeaponBalance& cell : report.weapons) {
        levels.insert(cell.level);
        weapons.insert(cell.weapon);
    }
    constexpr int kCellWidth = 72, kCellHeight = 26, kLeft = 110, kTop = 84;
    // An empty report still gets room for one cell.
    const int columns = std::max<int>(1, static_cast<int>(weapons.size()));
    const int rows = std::max<int>(1, static_cast<int>(levels.size()));
    const int width = std::max(560, kLeft + columns * kCellWidth + 20);
    RgbImage image;
    Canvas canvas(image, width, kTop + rows * kCellHeight + 48);
    canvas.Label(width / 2, 14, "WIN RATE BY LEVEL AND WEAPON (%)", kInk);
    canvas.Label(kLeft + columns * kCellWidth / 2, 40, "WEAPON (0 PISTOL ... 5 SNIPER RIFLE)",
                 kInk);
    canvas.LabelUpwards(10, kTop + rows * kCellHeight / 2, "LEVEL", kInk);
    // The set is sorted and free of duplicates, so a weapon's place in it is its column: weapons
    // 0, 2 and 5 take columns 0, 1 and 2 with no gaps.
    auto column = [&](int weapon) {
        return static_cast<int>(std::distance(weapons.begin(), weapons.find(weapon)));
    };
    auto row = [&](int level) {
        return static_cast<int>(std::distance(levels.begin(), levels.find(level)));
    };
    for (int weapon : weapons)
        canvas.Label(kLeft + column(weapon) * kCellWidth + kCellWidth / 2, kTop - 20,
                     std::to_string(weapon), kInk);
    for (int level : levels) {
        const std::string name = std::to_string(level);
        canvas.LabelFrom(kLeft - 12 - Canvas::TextWidth(name), kTop + row(level) * kCellHeight + 6,
                         name, kInk);
    }
    for (const WeaponBalance& cell : report.weapons) {
        // The cast keeps the fraction: 3 wins in 4 rounds give 0.75, shown as 75.
        const double rate = static_cast<double>(cell.wins) / cell.rounds;
        const int x = kLeft + column(cell.weapon) * kCellWidth;
        const int y = kTop + row(cell.level) * kCellHeight;
        // One pixel is left free on each side, which parts neighbouring cells by two.
        canvas.Fill(x + 1, y + 1, kCellWidth - 2, kCellHeight - 2, RateColour(rate));
        canvas.Label(x + kCellWidth / 2, y + 6, Percent(rate), kPaper);
        canvas.LabelFrom(x + kCellWidth - 4 - Canvas::TextWidth(std::to_string(cell.rounds), 1),
                         y + kCellHeight - 10, std::to_string(cell.rounds), kPaper, 1);
    }
    canvas.LabelFrom(kLeft, kTop + rows * kCellHeight + 16,
                     "SMALL NUMBER: ROUNDS PLAYED IN THE CELL", kInk, 1);
    return image;
}

// `error` is written only on failure and keeps its old text on success.
bool WritePng(const RgbImage& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "the picture is empty";
        return false;
    }
    // stb tries five filters on every row and searches long chains of repeats; on these flat
    // colours that took about 28 ms a picture, and a sweep writes 22 of them. Rows as they are
    // and its shortest search take a third of it, for a file about a tenth larger.
    const int filter = std::exchange(stbi_write_force_png_filter, kNoPngFilter);
    const int level = std::exchange(stbi_write_png_compression_level, kQuickestPngSearch);
    // Three bytes a pixel and rows with no padding: the buffer must hold width * height * 3 bytes.
    const bool written = stbi_write_png(path.c_str(), image.width, image.height, 3,
                                        image.pixels.data(), image.width * 3) != 0;
    // These settings are global to stb, so they are put back before the result is looked at, after
    // a failed write too.
    stbi_write_force_png_filter = filter;
    stbi_write_png_compression_level = level;
    if (!written) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace fps
