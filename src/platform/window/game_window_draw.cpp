/*
 * Draws one frame of the game window and reads drawn pixels back. Draw refreshes the shared
 * subjects and the smoothed frame time, then takes one of two paths: with OpenGL the 3D scene goes
 * first and the UI widgets are painted over it through ImGui, otherwise a list of 2D commands is
 * replayed on the SDL renderer. The layout, scene, subjects and combat feedback are members that
 * each step fills for the next, so the order inside a frame matters. Show then presents the
 * result, while the pixel readers work on what Draw left behind.
 */
#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/device_bridge.h"
#include "platform/window/combat_feedback_draw.h"
#include "platform/window/game_window.h"
#include "platform/window/gl_renderer.h"
#include "platform/window/gun_icon.h"
#include "platform/window/pixel_font.h"
#include "platform/window/screen_overlays.h"

namespace fps {

namespace {

// The extra alpha multiplies the colour's own instead of replacing it: kRadarRing has 0.6, so
// passing 0.5 gives 0.3.
ImU32 ToImGui(Color color, float alpha = 1) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, color.a * alpha));
}

constexpr Color kButtonFace{0.16f, 0.36f, 0.62f, 0.95f};
// Also the fill of a slider's track, so a change here shows on the settings sliders as well as on
// hovered buttons.
constexpr Color kButtonHover{0.24f, 0.48f, 0.78f, 0.97f};
constexpr Color kButtonOff{0.3f, 0.31f, 0.34f, 0.9f};
constexpr Color kButtonEdge{0.75f, 0.85f, 1.0f, 0.6f};
constexpr Color kTrack{0.05f, 0.06f, 0.08f, 0.8f};
constexpr Color kRadarGround{0.05f, 0.12f, 0.08f, 0.85f};
// Shared by the radar's rings, the level map's border and the circle that marks the radar's reach
// on that map.
constexpr Color kRadarRing{0.3f, 0.8f, 0.45f, 0.6f};
constexpr Color kTextShadow{0, 0, 0, 0.7f};
constexpr Color kMapGround{0.05f, 0.1f, 0.07f, 0.92f};
constexpr Color kMapWall{0.62f, 0.64f, 0.68f, 1};
constexpr Color kMapCover{0.62f, 0.45f, 0.25f, 1};
constexpr Color kControlFace{0.1f, 0.12f, 0.16f, 0.45f};
constexpr Color kControlHeld{0.95f, 0.75f, 0.25f, 0.6f};
constexpr Color kControlEdge{1, 1, 1, 0.55f};

// Clamps before scaling, so values outside 0 to 1 cannot wrap round in the byte; the added half
// rounds to nearest, as 0.5 becomes 128.
std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(value <= 0 ? 0 : value >= 1 ? 255 : value * 255.0f + 0.5f);
}

bool EndsWith(const std::string& text, std::string_view end) {
    // The size test has to come first: for a text shorter than the ending the unsigned subtraction
    // would wrap and compare would throw. The match is case-sensitive.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Centres on the rectangle but neither wraps nor clips, so long text runs out evenly on both
// sides.
void CentredText(ImDrawList& draw, const ScreenRect& rect, const std::string& text, float pixels,
                 Color color) {
    ImFont* font = ImGui::GetFont();
    // Measuring stops at four times the rectangle's width, so only text longer than that would sit
    // off centre.
    const ImVec2 size = font->CalcTextSizeA(pixels, rect.w * 4, 0, text.c_str());
    const ImVec2 at(rect.CentreX() - size.x * 0.5f, rect.CentreY() - size.y * 0.5f);
    // The shadow goes down first, 1.5 pixels right and below, so that the text covers it.
    draw.AddText(font, pixels, ImVec2(at.x + 1.5f, at.y + 1.5f), ToImGui(kTextShadow),
                 text.c_str());
    draw.AddText(font, pixels, at, ToImGui(color), text.c_str());
}

}  // namespace

void GameWindow::Draw(const World& world) {
    if (findSubjects_) {
        findSubjects_(world, subjects_);
    } else {
        // Without a finder the list is emptied, so the drawing code below works with no players,
        // NPCs or camera subject.
        subjects_.Clear();
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // Zero means no frame has been drawn yet; the first call only stores the counter, since there
    // is no interval to measure.
    if (lastFrameTicks_ != 0) {
        const float seconds = static_cast<float>(now - lastFrameTicks_) /
                              static_cast<float>(SDL_GetPerformanceFrequency());
        // The first interval is taken whole, then each new one moves the value a tenth of the way:
        // from 16 ms, a 26 ms frame gives 17 ms. This keeps the F3 line readable.
        frameSeconds_ =
            frameSeconds_ == 0 ? seconds : frameSeconds_ + (seconds - frameSeconds_) * 0.1f;
    }
    lastFrameTicks_ = now;
    if (gl_) {
        DrawShaded(world);
    } else {
        DrawOutline(world);
    }
}

void GameWindow::DrawShaded(const World& world) {
    // The scene is built first because the feedback needs its view. The draw-call count must be
    // stored before AddWindowWidgets prints it, and the layout must be complete before PaintUi
    // walks it.
    sceneRenderer_.Build(world, subjects_, scene_);
    feedback_.Update(subjects_, scene_.view, world.time().time);
    drawCalls_ = gl_->Draw(scene_, width_, height_);
    BuildScreenLayout(world, width_, height_, layout_, &fonts_);
    AddWindowWidgets(world);
    PaintUi(world);
}

// Adds the window's own widgets to the layout that BuildScreenLayout has just filled. What is not
// in use stays unset in the overlays, and the pointers refer to members of this window.
void GameWindow::AddWindowWidgets(const World& world) {
    WindowOverlays overlays;
    if (touchMode_) {
        touch_.Resize(width_, height_);
        overlays.touch = &touch_;
    }
    overlays.hasCamera = subjects_.camera != nullptr;
    if (settingsOpen_) overlays.settings = &settings_;
    if (showFrameTime_) {
        char line[96];
        // At 0.0167 seconds this reads 16.7 ms and 60 fps. Until an interval has been measured the
        // time is zero, and the test avoids dividing by it.
        std::snprintf(line, sizeof line, "%.1f ms a frame (%.0f fps), %zu draw calls",
                      frameSeconds_ * 1000.0f, frameSeconds_ > 0 ? 1.0f / frameSeconds_ : 0.0f,
                      drawCalls_);
        overlays.frameLine = line;
    }
    touchShown_ = AddWindowOverlays(world, overlays, width_, height_, layout_);
}

void GameWindow::PaintUi(const World& world) {
    // When Cover returns true the font texture is recreated from the atlas. This has to happen
    // before NewFrame, because ImGui locks the atlas from there until the frame ends.
    if (fonts_.Cover(layout_)) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    // The two backends go before ImGui::NewFrame, which uses the display size and input they
    // supply; the mouse position read below depends on it too.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Everything goes into the one background list, where later shapes cover earlier ones, so the
    // order of the layout's widgets is their stacking order.
    ImDrawList& draw = *ImGui::GetBackgroundDrawList();
    const float s = layout_.scale;
    // A panel or map counts as covering the view when it contains the window's centre, (640, 360)
    // at 1280 by 720. A small panel in a corner therefore leaves the combat effects on.
    const bool panelOverView =
        std::any_of(layout_.widgets.begin(), layout_.widgets.end(), [&](const Widget& widget) {
            return (widget.kind == Widget::Kind::Panel || widget.kind == Widget::Kind::Map) &&
                   widget.rect.Contains(width_ * 0.5f, height_ * 0.5f);
        });
    const bool fightShown = scene_.hasCamera && !panelOverView;
    // View effects lie under the widgets, while the combat feedback painted after the loop lies
    // over them.
    if (fightShown) PaintViewEffects(draw, feedback_.frame(), width_, height_);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (const Widget& widget : layout_.widgets) {
        const ScreenRect& r = widget.rect;
        const ImVec2 min(r.x, r.y), max(r.x + r.w, r.y + r.h);
        switch (widget.kind) {
            case Widget::Kind::Panel: {
                // a backdrop that fills the window keeps its corners square
                const bool whole =
                    r.w >= static_cast<float>(width_) && r.h >= static_cast<float>(height_);
                draw.AddRectFilled(min, max, ToImGui(widget.color), whole ? 0 : 10 * s);
                break;
            }
            case Widget::Kind::Icon:
                draw.AddRectFilled(min, max, ToImGui(widget.color), 4 * s);
                if (!widget.text.empty())
                    CentredText(draw, r, widget.text, widget.fontPixels, Color::White());
                break;
            case Widget::Kind::Bar:
            case Widget::Kind::Slider: {
                draw.AddRectFilled(min, max, ToImGui(kTrack), r.h * 0.5f);
                const Color fill = widget.kind == Widget::Kind::Bar ? widget.color : kButtonHover;
                // At zero the fill is skipped, but a slider still gets its knob at the left end. A
                // 200 pixel track at 0.25 is filled for 50 pixels.
                if (widget.fraction > 0)
                    draw.AddRectFilled(min, ImVec2(r.x + r.w * widget.fraction, max.y),
                                       ToImGui(fill), r.h * 0.5f);
                // The knob's radius is 0.7 of the track's height, so it stands out above and
                // below: 14 pixels across on a track 10 high.
                if (widget.kind == Widget::Kind::Slider)
                    draw.AddCircleFilled(ImVec2(r.x + r.w * widget.fraction, r.CentreY()),
                                         r.h * 0.7f, ToImGui(Color::White()));
                break;
            }
            case Widget::Kind::Button: {
                // A grabbed mouse is steering the view, so its position must not light up buttons.
                const bool hover = widget.interactable && !grabbed_ && r.Contains(mouse.x, mouse.y);
                const Color face = !widget.interactable ? kButtonOff
                                   : hover              ? kButtonHover
                                                        : kButtonFace;
                draw.AddRectFilled(min, max, ToImGui(face), 12 * s);
                draw.AddRect(min, max, ToImGui(kButtonEdge), 12 * s, 0, 2 * s);
                // Button text is never smaller than 26 pixels times the layout's scale, whatever
                // size the widget asks for.
                CentredText(draw, r, widget.text, std::max(widget.fontPixels, 26 * s),
                            widget.color);
                break;
            }
            case Widget::Kind::Text:
                CentredText(draw, r, widget.text, widget.fontPixels, widget.color);
                break;
            case Widget::Kind::Radar:
                PaintRadar(world, r);
                break;
            case Widget::Kind::Map:
                PaintLevelMap(world, r);
                break;
            case Widget::Kind::Control:
                PaintControl(widget);
                break;
        }
    }
    if (fightShown) PaintCombatFeedback(draw, feedback_.frame(), width_, height_, s);
    if (!scene_.hasCamera) PaintShownGuns(draw, world, layout_);
    // Render closes the frame and finishes the draw lists; only then can the backend turn them
    // into OpenGL calls.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Shows living NPCs around the first player, seen from above. Without a player only the ground and
// rings appear.
void GameWindow::PaintRadar(const World& world, const ScreenRect& rect) {
    ImDrawList& draw = *ImGui::GetBackgroundDrawList();
    const ImVec2 centre(rect.CentreX(), rect.CentreY());
    const float radius = std::min(rect.w, rect.h) * 0.5f;
    draw.AddCircleFilled(centre, radius, ToImGui(kRadarGround), 40);
    draw.AddCircle(centre, radius, ToImGui(kRadarRing), 40, 2);
    draw.AddCircle(centre, radius * 0.5f, ToImGui(kRadarRing, 0.5f), 40, 1);
    if (subjects_.players.empty()) return;
    // the radar turns with the player: ahead is up
    const Transform& player = *subjects_.players.front();
    const Vec3 origin = player.position();
    const Vec3 forward = player.forward();
    // The angle is 0 when facing +z and a quarter turn when facing +x.
    const float heading = std::atan2(forward.x, forward.z);
    // Scales the radar's reach to exactly the outer ring's radius.
    const float perMetre = radius / kRadarMetres;
    for (const SceneSubjects::Npc& npc : subjects_.npcs) {
        if (!npc.alive) continue;
        const Vec3 offset = npc.transform->position() - origin;
        // Turns the offset into the player's frame, x to the right and z ahead. Facing +x, an NPC
        // 10 metres along +x comes out as x 0, z 10: straight ahead.
        const float x = offset.x * std::cos(heading) - offset.z * std::sin(heading);
        const float z = offset.x * std::sin(heading) + offset.z * std::cos(heading);
        // Distance is horizontal only, so an NPC on another floor still shows.
        if (std::hypot(x, z) > kRadarMetres) continue;
        const Color dot = FactionColour(FactionOf(world, npc.transform->gameObject()));
        // Screen y grows downwards, so ahead is subtracted. The dot stays at least 3 pixels in
        // radius on a small radar.
        draw.AddCircleFilled(ImVec2(centre.x + x * perMetre, centre.y - z * perMetre),
                             std::max(3.0f, radius * 0.05f), ToImGui(dot));
    }
    const float tip = std::max(6.0f, radius * 0.09f);
    // The player's arrow is fixed pointing up, since the dots turn around it instead.
    draw.AddTriangleFilled(
        ImVec2(centre.x, centre.y - tip), ImVec2(centre.x - tip * 0.7f, centre.y + tip * 0.7f),
        ImVec2(centre.x + tip * 0.7f, centre.y + tip * 0.7f), ToImGui(Color::White()));
}

void GameWindow::PaintLevelMap(const World& world, const ScreenRect& rect) {
    ImDrawList& draw = *ImGui::GetBackgroundDrawList();
    const float s = layout_.scale;
    const ImVec2 min(rect.x, rect.y), max(rect.x + rect.w, rect.y + rect.h);
    draw.AddRectFilled(min, max, ToImGui(kMapGround), 10 * s);
    draw.AddRect(min, max, ToImGui(kRadarRing), 10 * s, 0, 2 * s);
    // Fills levelMap_ with positions already in window pixels, placed within this rectangle, so
    // the shapes below need no further conversion.
    BuildLevelMap(world, subjects_, rect, levelMap_);
    // Keeps blocks, dots and the reach circle inside the map. It must be matched by the
    // PopClipRect at the end, or the widgets painted later would be clipped too.
    draw.PushClipRect(min, max, true);
    const auto at = [](Vec2 point) { return ImVec2(point.x, point.y); };
    for (const LevelMap::Block& block : levelMap_.blocks) {
        draw.AddQuadFilled(at(block.corners[0]), at(block.corners[1]), at(block.corners[2]),
                           at(block.corners[3]), ToImGui(block.cover ? kMapCover : kMapWall));
    }
    if (levelMap_.hasPlayer) {
        // the radar's reach: the NPCs shown are those within it
        draw.AddCircle(at(levelMap_.player), kRadarMetres * levelMap_.pixelsPerMetre,
                       ToImGui(kRadarRing, 0.6f), 64, 1.5f * s);
    }
    for (const LevelMap::Dot& npc : levelMap_.npcs)
        draw.AddCircleFilled(at(npc.at), std::max(4.0f, 7 * s), ToImGui(npc.colour));
    if (levelMap_.hasPlayer) {
        // The side vector is the facing turned a quarter: facing up the screen (0, -1) gives (1,
        // 0). With a tip of 14 the nose is 14 pixels ahead and the rear corners are 8.4 behind and
        // 9.8 to each side. Unlike on the radar, the arrow turns and the map stays still.
        const Vec2 f = levelMap_.facing, side{-f.y, f.x};
        const float tip = std::max(7.0f, 14 * s);
        const Vec2 p = levelMap_.player;
        draw.AddTriangleFilled(at(p + f * tip), at(p - f * tip * 0.6f + side * tip * 0.7f),
                               at(p - f * tip * 0.6f - side * tip * 0.7f), ToImGui(Color::White()));
    }
    draw.PopClipRect();
}

// Paints a round touch control whose radius comes from the rectangle's width alone. A fraction
// above zero means it is held.
void GameWindow::PaintControl(const Widget& widget) {
    ImDrawList& draw = *ImGui::GetBackgroundDrawList();
    const ScreenRect& r = widget.rect;
    const ImVec2 centre(r.CentreX(), r.CentreY());
    const float radius = r.w * 0.5f;
    const bool held = widget.fraction > 0;
    draw.AddCircleFilled(centre, radius, ToImGui(held ? kControlHeld : kControlFace), 40);
    draw.AddCircle(centre, radius, ToImGui(kControlEdge), 40, std::max(1.5f, 2 * layout_.scale));
    // The stick shows a knob at the position touch_ reports instead of a label, hence the early
    // return.
    if (widget.control == "touch:stick") {
        const Vec2 knob = touch_.KnobCentre();
        draw.AddCircleFilled(ImVec2(knob.x, knob.y), TouchControls::kKnobRadius * layout_.scale,
                             ToImGui(Color::White(), held ? 0.8f : 0.5f), 32);
        return;
    }
    CentredText(draw, r, widget.text, widget.fontPixels, widget.color);
}

void GameWindow::DrawOutline(const World& world) {
    // Fills frame_ with the scene's commands. The dialog and fallback lines are appended after
    // them, so they are drawn on top and also appear in lastFrame().
    BuildSceneView(world, subjects_, width_, height_, frame_);
    const DeviceBridge* device = world.device();
    if (const DeviceDialog* dialog = device ? device->ShowingDialog() : nullptr) {
        // no buttons to click here: Enter gives the first answer, Escape the second
        DrawCommand& line = frame_.commands.emplace_back();
        line.kind = DrawCommand::Kind::Text;
        line.scale = 3;
        line.text = dialog->question;
        // With answers Yes and No the line ends in "Enter: Yes, Escape: No"; a single answer names
        // only Enter.
        if (!dialog->answers.empty()) line.text += " Enter: " + dialog->answers[0];
        if (dialog->answers.size() > 1) line.text += ", Escape: " + dialog->answers[1];
        // The font's sizes are in unscaled pixels, so the factor 3 must match line.scale.
        line.rect = {16, height_ / 2, pixel_font::Width(line.text) * 3,
                     pixel_font::kGlyphHeight * 3};
        line.color = Color::Yellow();
    }
    if (!fallbackReason_.empty()) {
        DrawCommand& line = frame_.commands.emplace_back();
        line.kind = DrawCommand::Kind::Text;
        line.scale = 2;
        line.text = fallbackReason_;
        // Starts three text rows above the bottom edge, a row being a glyph at scale 2 plus 8
        // pixels.
        line.rect = {8, height_ - 3 * (pixel_font::kGlyphHeight * 2 + 8),
                     pixel_font::Width(line.text) * 2, pixel_font::kGlyphHeight * 2};
        line.color = Color::Yellow();
    }
    // Kept outside the loop so that the text commands reuse one buffer.
    std::vector<SDL_Rect> pixels;
    for (const DrawCommand& command : frame_.commands) {
        SDL_SetRenderDrawColor(renderer_, Channel(command.color.r), Channel(command.color.g),
                               Channel(command.color.b), Channel(command.color.a));
        const SDL_Rect rect{command.rect.x, command.rect.y, command.rect.w, command.rect.h};
        switch (command.kind) {
            case DrawCommand::Kind::Fill:
                SDL_RenderFillRect(renderer_, &rect);
                break;
            case DrawCommand::Kind::Outline:
                SDL_RenderDrawRect(renderer_, &rect);
                break;
            case DrawCommand::Kind::Line:
                // For a line, w and h are the offset to its end point, not a size.
                SDL_RenderDrawLine(renderer_, rect.x, rect.y, rect.x + rect.w, rect.y + rect.h);
                break;
            case DrawCommand::Kind::Clip:
                // A clip holds for the commands after it until the next Clip; one without a
                // positive width lifts it.
                SDL_RenderSetClipRect(renderer_, rect.w > 0 ? &rect : nullptr);
                break;
            case DrawCommand::Kind::Text:
                pixels.clear();
                pixel_font::Layout(command.text, [&](int px, int py) {
                    // Each font pixel becomes a square of the command's scale: at scale 3, pixel
                    // (2, 3) is a 3 by 3 square, 6 right and 9 down from the text's corner.
                    pixels.push_back({rect.x + px * command.scale, rect.y + py * command.scale,
                                      command.scale, command.scale});
                });
                SDL_RenderFillRects(renderer_, pixels.data(), static_cast<int>(pixels.size()));
                break;
        }
    }
}

// Once presented, the back buffer's contents are undefined, so read pixels after Draw and before
// this call.
void GameWindow::Show() {
    if (gl_) {
        SDL_GL_SwapWindow(window_);
    } else {
        SDL_RenderPresent(renderer_);
    }
}

bool GameWindow::ReadFrame(std::vector<std::uint8_t>& rgba) const {
    if (gl_) {
        gl_->ReadPixels(width_, height_, rgba);
        return true;
    }
    // The cast makes the product a size_t calculation, so it cannot overflow int.
    rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
    // ABGR8888 names the packed order; on a little-endian machine the bytes lie as R, G, B, A,
    // which the callers index. SDL returns 0 on success.
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(),
                                width_ * 4) == 0;
}

bool GameWindow::ReadPixel(int x, int y, Color& out) const {
    // Outside the window the result is false and out is left untouched.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    std::uint8_t rgba[4];
    if (gl_) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // OpenGL counts rows from the bottom, so y 0 in a window 720 high is row 719.
        glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        const SDL_Rect rect{x, y, 1, 1};
        if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ABGR8888, rgba, 4) != 0)
            return false;
    }
    out = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
    return true;
}

bool GameWindow::SaveScreenshot(const std::string& path, std::string& error) const {
    std::vector<std::uint8_t> rgba;
    if (!ReadFrame(rgba)) {
        // Only the outline path can fail in ReadFrame, so SDL holds the reason.
        error = SDL_GetError();
        return false;
    }
    // the picture is opaque whatever the UI's blending left in the alpha channel
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    bool saved = false;
    // Any ending other than a lower-case .bmp is written as PNG, even if the path names another
    // format.
    if (EndsWith(path, ".bmp")) {
        saved = stbi_write_bmp(path.c_str(), width_, height_, 4, rgba.data()) != 0;
    } else {
        saved = stbi_write_png(path.c_str(), width_, height_, 4, rgba.data(), width_ * 4) != 0;
    }
    // The error text is set only on failure; after success it keeps what the caller had in it.
    if (!saved) error = "cannot write " + path;
    return saved;
}

}  // namespace fps
