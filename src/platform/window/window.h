#pragma once

#include <functional>
#include <string>

namespace fps {

class Button;
class World;
struct SceneSubjects;

/// How a window is opened.
struct WindowOptions {
    bool allowOpenGL = true;  ///< false: the outline view, as where OpenGL 3.3 cannot be had
    bool vsync = true;        ///< frames wait for the display's refresh
    /// The phone's on-screen controls, driven by fingers or the mouse; also on when the
    /// machine has a touch device.
    bool touchControls = false;
};

/// Whether there is a display to open a window on: DISPLAY or WAYLAND_DISPLAY set and not
/// empty, or SDL_VIDEODRIVER naming a driver.
bool HasDisplay();

/// The desktop window as the program drives it. The one backend is GameWindow (SDL2 and
/// OpenGL), which the program reaches through the desktop module (desktop_module.h).
class Window {
public:
    virtual ~Window() = default;

    /// Finds what the window shows of the kit's components (the camera, players, NPCs, the
    /// weapon in hand) before each Draw; without one only the screen's UI shows.
    using SubjectFinder = std::function<void(const World&, SceneSubjects&)>;
    virtual void SetSubjectFinder(SubjectFinder finder) = 0;

    /// Told of every on-screen button the player clicks, just before it is clicked (a
    /// recording of the game keeps the clicks beside the input).
    using ClickListener = std::function<void(const Button&)>;
    virtual void SetClickListener(ClickListener listener) = 0;

    /// Feeds the events since the last call into the world's input; clicks on the screen's
    /// buttons press them. False once the window has been closed (the game is asked to quit).
    virtual bool PumpEvents(World& world) = 0;
    /// The window's own events only (close, F3, F4), none fed to the game: for watching a game
    /// that plays itself, as a replay does. False once the window has been closed.
    virtual bool PumpWatchingEvents() = 0;
    /// Draws the world and shows it.
    void Present(const World& world) {
        Draw(world);
        Show();
    }
    virtual void Draw(const World& world) = 0;
    virtual void Show() = 0;

    /// Writes what Draw drew to a PNG file (a BMP when the name ends in ".bmp"); false with
    /// the reason in `error`.
    virtual bool SaveScreenshot(const std::string& path, std::string& error) const = 0;
};

}  // namespace fps
