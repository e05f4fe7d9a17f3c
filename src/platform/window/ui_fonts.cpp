#include "platform/window/ui_fonts.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>  // ImTextCharFromUtf8

#include <filesystem>

#include "platform/log/log.h"
#include "platform/window/screen_layout.h"

namespace fps {

namespace {

// Debian's fonts-dejavu-core and fonts-wqy-microhei
constexpr const char* kLatinFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCjkFace = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr float kPixels = 32;  // the atlas size; texts scale from it

bool Exists(const char* path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

}  // namespace

void UiFonts::Load() {
    if (!Exists(kLatinFace)) Log::Info("no UI font at {}: ImGui's own", kLatinFace);
    if (!Exists(kCjkFace)) Log::Info("no CJK font at {}: Chinese texts show as boxes", kCjkFace);
    Build();
}

void UiFonts::Cover(const ScreenLayout& layout) {
    bool grew = false;
    for (const Widget& widget : layout.widgets) {
        const char* text = widget.text.c_str();
        const char* end = text + widget.text.size();
        while (text < end) {
            unsigned codepoint = 0;
            const int length = ImTextCharFromUtf8(&codepoint, text, end);
            if (length <= 0) break;
            text += length;
            // ImGui 1.86 keeps 16-bit glyphs
            if (codepoint >= 0x80 && codepoint <= 0xFFFF && wanted_.insert(codepoint).second)
                grew = true;
        }
    }
    if (!grew) return;
    Build();
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

void UiFonts::Build() {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    ImFont* latin = Exists(kLatinFace) ? atlas.AddFontFromFileTTF(kLatinFace, kPixels) : nullptr;
    if (!latin) atlas.AddFontDefault();
    if (!wanted_.empty() && Exists(kCjkFace)) {
        ranges_.clear();
        for (unsigned codepoint : wanted_) {
            ranges_.push_back(static_cast<unsigned short>(codepoint));
            ranges_.push_back(static_cast<unsigned short>(codepoint));
        }
        ranges_.push_back(0);
        ImFontConfig merge;
        merge.MergeMode = true;
        atlas.AddFontFromFileTTF(kCjkFace, kPixels, &merge, ranges_.data());
    }
    atlas.Build();
}

}  // namespace fps
