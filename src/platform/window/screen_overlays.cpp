/*
 * Adds the window's own widgets to a layout that already holds the scene's UI, and turns clicks on
 * the settings panel back into values. AddWindowOverlays decides which parts show and calls their
 * builders in drawing order, which matters because a panel covers what was added before it. The
 * builders place their widgets through Frame, in reference pixels. ApplySettingsClick reads the
 * same slider table that AddSettingsPanel draws from, so a slider's position and its value convert
 * both ways over one range.
 */
#include "platform/window/screen_overlays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/world.h"
#include "platform/device_bridge.h"
#include "platform/window/touch_controls.h"
#include "platform/window/window_settings.h"

namespace fps {

namespace {

constexpr Color kShade{0.02f, 0.03f, 0.05f, 0.72f};
constexpr Color kBox{0.07f, 0.09f, 0.13f, 0.97f};
constexpr Color kLabel{0.92f, 0.94f, 0.98f, 1};

// the reference screen placed in the window as the scene's UI is: scaled to fit, centred
class Frame {
public:
    // The smaller ratio makes the whole reference screen fit, and the spare room is split evenly.
    // A 1600 by 720 window gives scale 1, left 160 and top 0. The offsets are computed from
    // scale_, so scale_ must stay declared before them.
    Frame(int width, int height, ScreenLayout& out)
        : out_(out),
          scale_(std::min(width / kReferenceWidth, height / kReferenceHeight)),
          left_((width - kReferenceWidth * scale_) * 0.5f),
          top_((height - kReferenceHeight * scale_) * 0.5f),
          width_(static_cast<float>(width)),
          height_(static_cast<float>(height)) {}

    // a widget centred at (x, y) of the reference screen (y down), w by h reference pixels
    Widget& Add(Widget::Kind kind, std::string path, float x, float y, float w, float h) {
        // The returned reference points into the widgets vector, so finish with it before adding
        // another widget, which may move them all.
        Widget& widget = out_.widgets.emplace_back();
        widget.kind = kind;
        widget.path = std::move(path);
        widget.rect = {left_ + (x - w * 0.5f) * scale_, top_ + (y - h * 0.5f) * scale_, w * scale_,
                       h * scale_};
        widget.color = kLabel;
        return widget;
    }
    Widget& Shade(std::string path) {
        Widget& widget = out_.widgets.emplace_back();
        widget.kind = Widget::Kind::Panel;
        widget.path = std::move(path);
        // Takes the real window size, not the scaled reference screen, so the bands beside a
        // centred screen are dimmed and covered too.
        widget.rect = {0, 0, width_, height_};
        widget.color = kShade;
        return widget;
    }
    Widget& Text(std::string path, std::string text, float x, float y, float w, float pixels) {
        // The box is 1.3 times the letters' height, so a 24 pixel text gets 31.2 pixels of room.
        Widget& widget = Add(Widget::Kind::Text, std::move(path), x, y, w, pixels * 1.3f);
        widget.text = std::move(text);
        widget.fontPixels = pixels * scale_;
        return widget;
    }
    Widget& Button(std::string path, std::string label, std::string control, float x, float y,
                   float w, float h) {
        Widget& widget = Add(Widget::Kind::Button, std::move(path), x, y, w, h);
        widget.text = std::move(label);
        widget.control = std::move(control);
        widget.fontPixels = 26 * scale_;
        return widget;
    }

private:
    ScreenLayout& out_;
    float scale_, left_, top_, width_, height_;
};

// One slider's control suffix, label, field and range. The range must not be empty, since the
// panel divides by most minus least.
struct SettingRow {
    const char* name;
    const char* label;
    int WindowSettings::*value;
    int least, most;
};

constexpr SettingRow kSliders[] = {
    {"look", "Look sensitivity", &WindowSettings::lookSensitivity,
     WindowSettings::kLeastSensitivity, WindowSettings::kMostSensitivity},
    {"sound", "Sound volume", &WindowSettings::soundVolume, 0, 100},
    {"music", "Music volume", &WindowSettings::musicVolume, 0, 100},
};

// Gives null for controls that are not sliders, such as "settings:close".
const SettingRow* FindRow(std::string_view control) {
    for (const SettingRow& row : kSliders) {
        if (control == std::string("settings:") + row.name) return &row;
    }
    return nullptr;
}

}  // namespace

bool AddWindowOverlays(const World& world, const WindowOverlays& overlays, int width, int height,
                       ScreenLayout& out) {
    // Must be asked before anything is added here: the settings panel and the dialog bring panels
    // with buttons of their own, which would count as the scene's.
    const bool panel = out.HasPanelWithButtons();
    // Stopped time alone could be some other pause, so an uncovered radar is needed as well. The
    // loop only sets a flag, because adding widgets while walking the vector would invalidate the
    // iteration.
    bool frozen = false;
    if (world.time().timeScale == 0 && !panel) {
        for (const Widget& widget : out.widgets) {
            if (widget.kind == Widget::Kind::Radar && !out.IsCovered(widget)) frozen = true;
        }
    }
    if (frozen) AddRadarFreeze(width, height, out);
    const DeviceBridge* device = world.device();
    const DeviceDialog* dialog = device ? device->ShowingDialog() : nullptr;
    const bool touchShown =
        overlays.touch && overlays.hasCamera && !panel && !frozen && !dialog && !overlays.settings;
    if (touchShown) overlays.touch->AddWidgets(out);
    // Added ahead of the settings and the dialog so that their shades lie over it; the dialog
    // comes last and so covers the settings panel as well.
    if (!overlays.frameLine.empty()) AddFrameTimeLine(overlays.frameLine, width, height, out);
    if (overlays.settings) AddSettingsPanel(*overlays.settings, width, height, out);
    if (dialog) AddDeviceDialog(*dialog, width, height, out);
    return touchShown;
}

void AddDeviceDialog(const DeviceDialog& dialog, int width, int height, ScreenLayout& out) {
    Frame frame(width, height, out);
    frame.Shade("device/dialog");
    frame.Add(Widget::Kind::Panel, "device/dialog/box", 640, 360, 600, 300).color = kBox;
    frame.Text("device/dialog/question", dialog.question, 640, 300, 560, 34);
    const float count = static_cast<float>(dialog.answers.size());
    for (std::size_t i = 0; i < dialog.answers.size(); ++i) {
        // Spreads the answers evenly around the middle, 240 apart, which leaves 40 between buttons
        // 200 wide. One answer sits at 640, two at 520 and 760.
        const float x = 640 + (static_cast<float>(i) - (count - 1) * 0.5f) * 240;
        // The control carries the answer's index, not its text, so a click on the second answer
        // reads "dialog:1" whatever its wording.
        frame.Button("device/dialog/" + dialog.answers[i], dialog.answers[i],
                     "dialog:" + std::to_string(i), x, 420, 200, 64);
    }
}

void AddSettingsPanel(const WindowSettings& settings, int width, int height, ScreenLayout& out) {
    Frame frame(width, height, out);
    frame.Shade("settings");
    frame.Add(Widget::Kind::Panel, "settings/box", 640, 360, 760, 540).color = kBox;
    frame.Text("settings/title", "Settings", 640, 150, 400, 40);
    float y = 240;
    // Captures y by reference, so each label lands on the current row: 240, 320 and 400 for the
    // sliders, then 480 for the switch.
    const auto row = [&](const char* name, std::string label) {
        frame.Text(std::string("settings/") + name + "/label", std::move(label), 470, y, 360, 24);
    };
    for (const SettingRow& slider : kSliders) {
        const int value = settings.*slider.value;
        row(slider.name, std::string(slider.label) + " " + std::to_string(value) + "%");
        Widget& widget = frame.Add(Widget::Kind::Slider, std::string("settings/") + slider.name,
                                   830, y, 280, 28);
        widget.control = std::string("settings:") + slider.name;
        // Where the value lies in its range, not the percentage in the label; the two agree only
        // for a range of 0 to 100.
        widget.fraction = static_cast<float>(value - slider.least) /
                          static_cast<float>(slider.most - slider.least);
        y += 80;
    }
    row("invert", "Invert looking up and down");
    // The label shows the present state, not what a click would change it to.
    frame.Button("settings/invert", settings.invertLook ? "On" : "Off", "settings:invert", 830, y,
                 160, 52);
    frame.Button("settings/close", "Close", "settings:close", 640, 575, 200, 60);
}

bool ApplySettingsClick(const Widget& control, float x, WindowSettings& settings) {
    // The switch has no range, so it is handled before the slider lookup and ignores x.
    if (control.control == "settings:invert") {
        settings.invertLook = !settings.invertLook;
        return true;
    }
    const SettingRow* row = FindRow(control.control);
    // Other controls change nothing, and a slider without width would divide by zero below.
    if (!row || control.rect.w <= 0) return false;
    // Clamping lets a drag past either end settle on the least or most value. At scale 1 the sound
    // slider runs from x 690 to 970, so x 830 gives 0.5 and a volume of 50.
    const float fraction = std::clamp((x - control.rect.x) / control.rect.w, 0.0f, 1.0f);
    const int value =
        row->least + static_cast<int>(std::lround(fraction * (row->most - row->least)));
    // A drag that stays on the same value reports no change.
    if (settings.*row->value == value) return false;
    settings.*row->value = value;
    return true;
}

void AddRadarFreeze(int width, int height, ScreenLayout& out) {
    Frame frame(width, height, out);
    frame.Text("radar/stopped",
               "Play is stopped while the map is open: press Close radar to play on", 750, 110,
               1000, 24);
    // Spans x 250 to 1250 and y 132 to 646, just below the heading, whose box ends at about 126,
    // and leaves the left strip free.
    frame.Add(Widget::Kind::Map, "radar/map", 750, 389, 1000, 514).control = "radar:map";
}

void AddFrameTimeLine(std::string line, int width, int height, ScreenLayout& out) {
    Frame frame(width, height, out);
    // The box is 23.4 high around 706, so it ends at about 718, inside the 720 of the reference
    // screen.
    frame.Text("window/frame-time", std::move(line), 640, 706, 900, 18).color = Color::Yellow();
}

}  // namespace fps
