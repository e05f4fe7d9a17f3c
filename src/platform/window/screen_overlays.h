#pragma once

#include <string>

#include "platform/window/screen_layout.h"

namespace fps {

struct DeviceDialog;
class TouchControls;
class World;
struct WindowSettings;

/// What the window has on besides the scene.
struct WindowOverlays {
    const TouchControls* touch = nullptr;      ///< the touch controls, when they are on
    bool hasCamera = false;                    ///< the scene is played from a camera
    const WindowSettings* settings = nullptr;  ///< the settings panel, while it is open
    std::string frameLine;                     ///< F3's figures; empty while F3 is off
};

/// The window's own parts over the scene's UI, topmost last: the radar's map while it holds
/// play frozen, the touch controls in play (not under a panel with buttons, the map, a dialog
/// or the settings), F3's line, the settings panel, the device's dialog. True when the touch
/// controls show.
bool AddWindowOverlays(const World& world, const WindowOverlays& overlays, int width, int height,
                       ScreenLayout& out);

/// What the window puts on the screen besides the scene's UI, as widgets of the same layout (so
/// the painter draws them and the layout check measures them like the rest). Places are in the
/// reference screen's pixels, scaled and centred as the scene's UI is.

/// A dialog of the device's native layer over everything, the game going on dimmed behind it:
/// its question and one button per answer (control "dialog:N").
void AddDeviceDialog(const DeviceDialog& dialog, int width, int height, ScreenLayout& out);

/// The window's settings panel over everything: look sensitivity, inverted looking, sound and
/// music volume as sliders and a switch ("settings:look", "settings:invert", "settings:sound",
/// "settings:music"), and "settings:close".
void AddSettingsPanel(const WindowSettings& settings, int width, int height, ScreenLayout& out);
/// A click at `x` on one of the settings panel's controls: a slider takes the value there, the
/// switch flips. True when a setting changed.
bool ApplySettingsClick(const Widget& control, float x, WindowSettings& settings);

/// While the radar holds play frozen: the level's map (Kind::Map, control "radar:map") beside
/// the radar's buttons, headed by a line that says play is stopped and how to go on.
void AddRadarFreeze(int width, int height, ScreenLayout& out);

/// F3's line of frame figures, along the bottom edge, below the HUD and every screen's buttons.
void AddFrameTimeLine(std::string line, int width, int height, ScreenLayout& out);

}  // namespace fps
