#include "game/autoplay/balance_chart.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "platform/window/pixel_font.h"

namespace fps {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb kPaper{250, 250, 247};
constexpr Rgb kInk{40, 40, 40};
constexpr Rgb kGrid{215, 215, 210};

constexpr int kBarWidth = 24;
constexpr int kBarGap = 12;
constexpr int kLeft = 48;
constexpr int kTop = 52;
constexpr int kPlotHeight = 240;
constexpr int kBottom = 36;
constexpr int kTextScale = 2;

class Canvas {
public:
    explicit Canvas(RgbImage& image) : image_(image) {}

    void Fill(int x, int y, int w, int h, Rgb colour) {
        for (int py = std::max(0, y); py < std::min(image_.height, y + h); ++py) {
            for (int px = std::max(0, x); px < std::min(image_.width, x + w); ++px) {
                std::uint8_t* pixel =
                    &image_.pixels[static_cast<std::size_t>(py * image_.width + px) * 3];
                pixel[0] = colour.r;
                pixel[1] = colour.g;
                pixel[2] = colour.b;
            }
        }
    }
    /// Text centred on x, its top at y, `scale` pixels a font pixel.
    void Label(int x, int y, const std::string& text, Rgb colour, int scale = kTextScale) {
        int width = static_cast<int>(text.size()) * pixel_font::kAdvance * scale;
        int left = x - width / 2;
        pixel_font::Layout(text, [&](int px, int py) {
            Fill(left + px * scale, y + py * scale, scale, scale, colour);
        });
    }

private:
    RgbImage& image_;
};

Rgb RateColour(double rate) {
    rate = std::clamp(rate, 0.0, 1.0);
    return {static_cast<std::uint8_t>(200 - 160 * rate), static_cast<std::uint8_t>(60 + 120 * rate),
            60};
}

}  // namespace

RgbImage DrawBalanceChart(const BalanceReport& report) {
    RgbImage image;
    const int bars = std::max<int>(1, static_cast<int>(report.levels.size()));
    image.width = kLeft + bars * (kBarWidth + kBarGap) + kBarGap;
    image.height = kTop + kPlotHeight + kBottom;
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height) * 3, 0);
    Canvas canvas(image);
    canvas.Fill(0, 0, image.width, image.height, kPaper);
    canvas.Label(image.width / 2, 12, "WIN RATE PER LEVEL (%)", kInk);
    for (int quarter = 0; quarter <= 4; ++quarter) {
        int y = kTop + kPlotHeight - quarter * kPlotHeight / 4;
        canvas.Fill(kLeft - 4, y, image.width - kLeft, 1, kGrid);
        canvas.Label(kLeft / 2 - 2, y - 7, std::to_string(quarter * 25), kInk);
    }
    canvas.Fill(kLeft - 4, kTop + kPlotHeight, image.width - kLeft, 2, kInk);
    for (std::size_t i = 0; i < report.levels.size(); ++i) {
        const LevelBalance& row = report.levels[i];
        int x = kLeft + kBarGap / 2 + static_cast<int>(i) * (kBarWidth + kBarGap);
        int height = static_cast<int>(std::lround(row.winRate * kPlotHeight));
        // a level never won still shows a sliver, so its place on the chart is plain
        canvas.Fill(x, kTop + kPlotHeight - std::max(height, 2), kBarWidth, std::max(height, 2),
                    RateColour(row.winRate));
        canvas.Label(x + kBarWidth / 2, kTop + kPlotHeight + 8, std::to_string(row.level), kInk);
        canvas.Label(x + kBarWidth / 2, kTop + kPlotHeight - std::max(height, 2) - 10,
                     std::to_string(static_cast<int>(std::lround(row.winRate * 100))), kInk, 1);
    }
    return image;
}

bool WritePng(const RgbImage& image, const std::string& path, std::string& error) {
    if (image.width <= 0 || image.height <= 0) {
        error = "the picture is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.pixels.data(),
                        image.width * 3)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace fps
