#pragma once

#include <cstdint>
#include <string>

#include "game/autoplay/balance_chart.h"

namespace fps {

struct Rgb {
    std::uint8_t r, g, b;
};

inline constexpr Rgb kPaper{250, 250, 247};
inline constexpr Rgb kInk{40, 40, 40};
inline constexpr Rgb kGrid{215, 215, 210};
inline constexpr int kTextScale = 2;  ///< pixels a font pixel in labels

/// Drawing on an RgbImage for the report's pictures; everything is clipped to the picture.
class Canvas {
public:
    /// Makes `image` a picture of the size, painted with paper.
    Canvas(RgbImage& image, int width, int height);

    void Fill(int x, int y, int w, int h, Rgb colour);
    /// Text centred on x, its top at y, `scale` pixels a font pixel.
    void Label(int x, int y, const std::string& text, Rgb colour, int scale = kTextScale);
    /// Text from x to the right, its top at y.
    void LabelFrom(int x, int y, const std::string& text, Rgb colour, int scale = kTextScale);
    /// Text upwards, centred on y, its left at x (for a vertical axis' title).
    void LabelUpwards(int x, int y, const std::string& text, Rgb colour, int scale = kTextScale);
    /// Pixels `scale` wide that `text` takes.
    static int TextWidth(const std::string& text, int scale = kTextScale);

private:
    RgbImage& image_;
};

/// From red (0) to green (1).
Rgb RateColour(double rate);

}  // namespace fps
