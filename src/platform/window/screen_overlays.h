#pragma once

#include <string>

#include "platform/window/screen_layout.h"

namespace fps {

struct DeviceDialog;
struct WindowSettings;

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

/// F3's line of frame figures, at the top of the screen below the HUD's first row.
void AddFrameTimeLine(std::string line, int width, int height, ScreenLayout& out);

}  // namespace fps
