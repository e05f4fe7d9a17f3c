/*
 * Builds a font atlas from a Latin face plus exactly those non-ASCII characters that texts have
 * asked for. Covering a text records its new code points in a set, and the atlas is built afresh
 * when that set grows. Measuring covers its text first. A flag carries the news of a rebuild to
 * the next caller of the layout overload, and the load that ran decides which atlas is used.
 */
#include "platform/window/ui_fonts.h"

#include <imgui.h>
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

UiFonts::UiFonts() = default;
UiFonts::~UiFonts() = default;

ImFontAtlas& UiFonts::Atlas() const {
    return own_ ? *own_ : *ImGui::GetIO().Fonts;
}

void UiFonts::Load() {
    if (!Exists(kLatinFace)) Log::Info("no UI font at {}: ImGui's own", kLatinFace);
    if (!Exists(kCjkFace)) Log::Info("no CJK font at {}: Chinese texts show as boxes", kCjkFace);
    Build();
}

void UiFonts::LoadStandalone() {
    own_ = std::make_unique<ImFontAtlas>();
    Build();
}

void UiFonts::Cover(std::string_view text) {
    bool grew = false;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        unsigned codepoint = 0;
        const int length = ImTextCharFromUtf8(&codepoint, at, end);
        // Stopping here keeps the loop from standing still on one byte; characters collected
        // before it still count.
        if (length <= 0) break;
        at += length;
        // ImGui 1.86 keeps 16-bit glyphs
        if (codepoint >= 0x80 && codepoint <= 0xFFFF && wanted_.insert(codepoint).second)
            grew = true;
    }
    if (grew) Build();
}

bool UiFonts::Cover(const ScreenLayout& layout) {
    for (const Widget& widget : layout.widgets)
        Cover(widget.text);
    // Reading and clearing go together, so a rebuild made by Load or TextWidth is reported once.
    const bool rebuilt = rebuilt_;
    rebuilt_ = false;
    return rebuilt;
}

float UiFonts::TextWidth(std::string_view text, float pixels) {
    Cover(text);
    // Fetched after Cover, because a rebuild destroys the earlier fonts.
    ImFont* font = Atlas().Fonts.empty() ? nullptr : Atlas().Fonts.front();
    if (!font) return 0;
    return font->CalcTextSizeA(pixels, 1e9f, 0, text.data(), text.data() + text.size()).x;
}

void UiFonts::Build() {
    ImFontAtlas& atlas = Atlas();
    atlas.Clear();
    ImFont* latin = Exists(kLatinFace) ? atlas.AddFontFromFileTTF(kLatinFace, kPixels) : nullptr;
    if (!latin) atlas.AddFontDefault();
    if (!wanted_.empty() && Exists(kCjkFace)) {
        ranges_.clear();
        for (unsigned codepoint : wanted_) {
            // First and last of a one-character range: 0x4E2D gives the pair 0x4E2D, 0x4E2D.
            ranges_.push_back(static_cast<unsigned short>(codepoint));
            ranges_.push_back(static_cast<unsigned short>(codepoint));
        }
        ranges_.push_back(0);
        ImFontConfig merge;
        // Merges into the font added just before, so the Latin or default font has to go in first.
        merge.MergeMode = true;
        atlas.AddFontFromFileTTF(kCjkFace, kPixels, &merge, ranges_.data());
    }
    atlas.Build();
    rebuilt_ = true;
}

}  // namespace fps
