/*
 * Paints rectangles and pixel-font text into an RgbImage that the canvas holds by reference, so
 * the image must outlive it. Text reaches the pixels through Fill, which does the clipping.
 */
#include "game/autoplay/chart_canvas.h"

#include <algorithm>

#include "platform/window/pixel_font.h"

namespace fps {

Canvas::Canvas(RgbImage& image, int width, int height) : image_(image) {
    image_.width = width;
    image_.height = height;
    image_.pixels.assign(static_cast<std::size_t>(width * height) * 3, 0);
    Fill(0, 0, width, height, kPaper);
}

void Canvas::Fill(int x, int y, int w, int h, Rgb colour) {
    // Clamped bounds keep the index inside the buffer: x = -2 with w = 5 paints columns 0 to 2.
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

int Canvas::TextWidth(const std::string& text, int scale) {
    return static_cast<int>(text.size()) * pixel_font::kAdvance * scale;
}

void Canvas::Label(int x, int y, const std::string& text, Rgb colour, int scale) {
    LabelFrom(x - TextWidth(text, scale) / 2, y, text, colour, scale);
}

void Canvas::LabelFrom(int x, int y, const std::string& text, Rgb colour, int scale) {
    pixel_font::Layout(
        text, [&](int px, int py) { Fill(x + px * scale, y + py * scale, scale, scale, colour); });
}

void Canvas::LabelUpwards(int x, int y, const std::string& text, Rgb colour, int scale) {
    const int bottom = y + TextWidth(text, scale) / 2;
    pixel_font::Layout(text, [&](int px, int py) {
        // Font x runs up the picture and font y to the right. The + 1 is there because Fill takes
        // a block's top edge, not its bottom.
        Fill(x + py * scale, bottom - (px + 1) * scale, scale, scale, colour);
    });
}

Rgb RateColour(double rate) {
    // The clamp keeps the casts within a byte: 0 gives 200, 60, 60 and 1 gives 40, 180, 60.
    rate = std::clamp(rate, 0.0, 1.0);
    return {static_cast<std::uint8_t>(200 - 160 * rate), static_cast<std::uint8_t>(60 + 120 * rate),
            60};
}

}  // namespace fps
