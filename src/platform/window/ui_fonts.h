#pragma once

#include <set>
#include <vector>

namespace fps {

struct ScreenLayout;

/// The UI's font in Dear ImGui: a Latin face, with the characters beyond it that the screens
/// show (the Chinese names of guns, dialogs) merged in from a CJK face as they first appear, so
/// the font atlas holds only what is used. Needs the ImGui context and its OpenGL backend.
class UiFonts {
public:
    /// Builds the atlas with the Latin face (ImGui's own font when the face is missing).
    void Load();
    /// Adds the characters of the layout's texts that the atlas lacks and rebuilds it; call
    /// before ImGui's new frame. Characters neither face has draw as ImGui's fallback glyph.
    void Cover(const ScreenLayout& layout);

private:
    void Build();

    std::set<unsigned> wanted_;           // code points beyond ASCII seen so far
    std::vector<unsigned short> ranges_;  // kept alive until the atlas is built
};

}  // namespace fps
