#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/render_scene.h"
#include "platform/window/combat_feedback.h"
#include "platform/window/level_map.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/scene_view.h"
#include "platform/window/screen_layout.h"
#include "platform/window/touch_controls.h"
#include "platform/window/ui_fonts.h"
#include "platform/window/window.h"
#include "platform/window/window_settings.h"

struct SDL_Window;
struct SDL_Renderer;
typedef struct _SDL_GameController SDL_GameController;

namespace fps {

class GlRenderer;
class Input;
class World;

/// The desktop window. With OpenGL 3.3 it shows the scene shaded from the main camera (see
/// SceneRenderer) under the screen's UI as the scene places it (see BuildScreenLayout), drawn
/// with Dear ImGui; without, it falls back to the outline view (see BuildSceneView) with a line
/// saying why. Keyboard, mouse, a game controller and the on-screen touch controls feed the
/// touch-input kit's buttons and axes. Clicking the view grabs the mouse for looking and
/// firing; Tab lets it go, and a panel with buttons (pause, the end panels, a dialog) lets it go
/// until play comes back. The device's dialogs (its exit dialog) show over the running game and
/// hold the keys and clicks until answered. While the radar holds play frozen the level's map
/// shows. The settings panel (look sensitivity, inverted looking, volumes) opens from a button
/// the scene marks for it. F3 shows the frame time, F4 the debug drawing.
class GameWindow final : public Window {
public:
    /// Opens a window when the machine has a display; otherwise returns null with the reason,
    /// and the game runs headless.
    static std::unique_ptr<GameWindow> Open(std::string_view title, int width, int height,
                                            std::string& why, WindowOptions options = {});
    ~GameWindow() override;
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    void SetSubjectFinder(SubjectFinder finder) override { findSubjects_ = std::move(finder); }
    void SetClickListener(ClickListener listener) override { clickListener_ = std::move(listener); }
    bool PumpEvents(World& world) override;
    bool PumpWatchingEvents() override;
    void Draw(const World& world) override;
    void Show() override;
    bool SaveScreenshot(const std::string& path, std::string& error) const override;

    /// The colour of one pixel of what Draw drew (before Show).
    bool ReadPixel(int x, int y, Color& out) const;

    bool usesOpenGL() const { return gl_ != nullptr; }
    bool showsTouchControls() const { return touchMode_; }
    bool isMouseGrabbed() const { return grabbed_; }
    const WindowSettings& settings() const { return settings_; }
    /// Why the outline view is shown; empty with OpenGL.
    const std::string& fallbackReason() const { return fallbackReason_; }
    /// The outline view's last frame (empty with OpenGL).
    const ViewFrame& lastFrame() const { return frame_; }
    /// The UI of the last frame drawn with OpenGL.
    const ScreenLayout& lastLayout() const { return layout_; }
    const RenderScene& lastScene() const { return scene_; }
    std::size_t lastDrawCalls() const { return drawCalls_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GameWindow(SDL_Window* window, int width, int height);
    bool StartOpenGL(std::string& why, bool vsync);
    bool StartOutline(std::string& why, bool vsync);
    void DrawShaded(const World& world);
    void DrawOutline(const World& world);
    void PaintUi(const World& world);
    void PaintRadar(const World& world, const ScreenRect& rect);
    void PaintLevelMap(const World& world, const ScreenRect& rect);
    void PaintControl(const Widget& widget);
    void AddWindowWidgets(const World& world);
    bool ReadFrame(std::vector<std::uint8_t>& rgba) const;
    void OnPointerDown(World& world, std::int64_t pointer, float x, float y);
    void OnControl(World& world, const Widget& widget, float x);
    void OnKey(World& world, int key, bool down);
    void FollowPanels(World& world);
    void OnClick(int x, int y);
    void ClickButton(Button& button);
    void UpdateMovementAxes(World& world) const;
    void ReadController(World& world, float& lookX, float& lookY);
    void OnControllerButton(World& world, int button, bool down);
    void SetGrabbed(bool grabbed, Input* input = nullptr);
    bool HoldsPlayer(const World& world) const;

    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;  // the outline view
    void* glContext_ = nullptr;
    std::unique_ptr<GlRenderer> gl_;
    SDL_GameController* controller_ = nullptr;
    int width_, height_;
    std::string fallbackReason_;
    bool ownsSubsystems_ = false;  // the window that Open returns quits SDL's systems at the end
    SubjectFinder findSubjects_;
    ClickListener clickListener_;
    SceneSubjects subjects_;
    ViewFrame frame_;
    SceneRenderer sceneRenderer_;
    CombatFeedback feedback_;
    RenderScene scene_;
    ScreenLayout layout_;
    UiFonts fonts_;
    std::size_t drawCalls_ = 0;
    bool grabbed_ = false;
    bool regrabAfterPanel_ = false;              // a panel let the mouse go: play takes it back
    bool mouseFire_ = false, mouseAim_ = false;  // held through the grabbed mouse
    bool mouseDown_ = false;                     // the left button, as a finger in touch mode
    bool touchMode_ = false;
    bool touchShown_ = false;  // the touch controls were on the last frame drawn
    TouchControls touch_;
    WindowSettings settings_;
    bool settingsLoaded_ = false, settingsOpen_ = false, settingsChanged_ = false;
    std::string dragging_;  // the settings slider the mouse holds
    LevelMap levelMap_;
    bool showFrameTime_ = false;
    float frameSeconds_ = 0;  // smoothed real time between frames, for F3
    std::uint64_t lastFrameTicks_ = 0;
    std::vector<bool> axisKeyHeld_;
    Vec2 controllerMove_{0.0f};
    bool triggerFire_ = false, triggerAim_ = false;
};

}  // namespace fps
