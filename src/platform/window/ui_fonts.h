#pragma once

#include <memory>
#include <set>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace fps {

struct ScreenLayout;

/// The UI's font in Dear ImGui: a Latin face, with the characters beyond it that the screens
/// show (the Chinese names of guns, dialogs) merged in from a CJK face as they first appear, so
/// the font atlas holds only what is used. The window's fonts live in its ImGui context; a
/// standalone set (for checks without a display) builds an atlas of its own and only measures.
class UiFonts {
public:
    UiFonts();
    ~UiFonts();
    UiFonts(const UiFonts&) = delete;
    UiFonts& operator=(const UiFonts&) = delete;

    /// Builds the context's atlas with the Latin face (ImGui's own font when the face is
    /// missing). Needs the ImGui context.
    void Load();
    /// Builds an atlas of its own, needing no ImGui context: for measuring texts only.
    void LoadStandalone();
    /// Adds the characters of the layout's texts that the atlas lacks and rebuilds it; true when
    /// the atlas was rebuilt since the last call, here or by a measure (the window then uploads
    /// it again). Characters neither face has draw as ImGui's fallback glyph.
    bool Cover(const ScreenLayout& layout);
    /// Adds the characters of one text the atlas lacks.
    void Cover(std::string_view text);

    /// Width of a text drawn at `pixels` high, as the painter draws it (its characters covered
    /// first, so the measure is of the glyphs that will show).
    float TextWidth(std::string_view text, float pixels);

private:
    void Build();
    ImFontAtlas& Atlas() const;

    std::unique_ptr<ImFontAtlas> own_;    // the standalone atlas; null in the window
    std::set<unsigned> wanted_;           // code points beyond ASCII seen so far
    std::vector<unsigned short> ranges_;  // kept alive until the atlas is built
    bool rebuilt_ = false;
};

}  // namespace fps
