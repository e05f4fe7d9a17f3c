#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/window/scene_view.h"

struct SDL_Window;
struct SDL_Renderer;

namespace fps {

class World;

/// The desktop window: shows the running scene (see BuildSceneView) and turns the keyboard and
/// mouse into the touch-input kit's buttons and axes. Clicking the map grabs the mouse for
/// looking and firing; Tab lets it go, so the screen's buttons can be clicked again.
class GameWindow {
public:
    /// Opens a window when the machine has a display (or SDL_VIDEODRIVER names a driver);
    /// otherwise returns null with the reason, and the game runs headless.
    static std::unique_ptr<GameWindow> Open(std::string_view title, int width, int height,
                                            std::string& why);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Finds what the view marks (the camera, players, NPCs) before each Draw; without one the
    /// view shows the map and the controls only.
    using SubjectFinder = std::function<void(const World&, SceneSubjects&)>;
    void SetSubjectFinder(SubjectFinder finder) { findSubjects_ = std::move(finder); }

    /// Feeds the events since the last call into the world's input; clicks on the screen's
    /// buttons press them. False once the window has been closed (the game is asked to quit).
    bool PumpEvents(World& world);
    /// Draws the world and shows it.
    void Present(const World& world) {
        Draw(world);
        Show();
    }
    void Draw(const World& world);
    void Show();

    /// The colour of one pixel of what Draw drew (before Show).
    bool ReadPixel(int x, int y, Color& out) const;
    /// Writes what Draw drew to a BMP file; false with SDL's reason in `error`.
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    const ViewFrame& lastFrame() const { return frame_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GameWindow(SDL_Window* window, SDL_Renderer* renderer, int width, int height);
    void OnMouseButton(World& world, int x, int y, bool left);
    void UpdateMovementAxes(World& world) const;
    void SetGrabbed(bool grabbed);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    int width_, height_;
    SubjectFinder findSubjects_;
    SceneSubjects subjects_;
    ViewFrame frame_;
    bool grabbed_ = false;
    std::vector<bool> axisKeyHeld_;
};

}  // namespace fps
