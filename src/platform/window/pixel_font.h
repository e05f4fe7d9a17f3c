#pragma once

#include <cstddef>
#include <string_view>

namespace fps {

/// A 5 by 7 pixel font for the window's labels: digits, letters (lower case drawn as upper case)
/// and common punctuation. Anything else, such as the Chinese texts of the screens, draws as a
/// hollow box, so a label still shows where its text is.
namespace pixel_font {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kAdvance = kGlyphWidth + 1;

/// Rows of the glyph for `c`, top first; bit 4 of each row is its leftmost pixel.
const unsigned char* Glyph(char c);

/// Calls `plot(x, y)` for every lit pixel of `text` laid out from (0, 0), one glyph per byte of
/// ASCII and one box per UTF-8 sequence.
template <class Plot>
void Layout(std::string_view text, Plot&& plot) {
    int x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        char c = static_cast<char>(byte);
        if (byte >= 0x80) {
            // skip the continuation bytes of a multi-byte character
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
            c = '\x7f';
        }
        const unsigned char* rows = Glyph(c);
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                if (rows[row] & (0x10 >> column)) plot(x + column, row);
            }
        }
        x += kAdvance;
    }
}

inline int Width(std::string_view text) {
    int glyphs = 0;
    for (unsigned char byte : text)
        glyphs += (byte & 0xC0) != 0x80;
    return glyphs * kAdvance;
}

}  // namespace pixel_font
}  // namespace fps
