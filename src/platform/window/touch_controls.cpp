/*
 * Turns pointers into button events, a stick push and look movement. Press gives a finger its
 * role, which it keeps until Release wherever it slides, and Move only updates its position.
 * Button changes are queued into Input as they happen, while Stick and TakeLook are there to be
 * polled. Hit tests and drawn widgets both go through ToWindow, so Resize must follow the window's
 * size for touches to land where the controls appear.
 */
#include "platform/window/touch_controls.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/input/input.h"
#include "platform/input/touch_input.h"

namespace fps {

namespace {

// clear of the HUD: the ammo count at the bottom right, the radar's buttons at the left, the
// pause button at the top right
constexpr TouchControls::Control kControls[] = {
    {touch::kFire, "Fire", {1130, 490}, 70, false},
    {touch::kAim, "Aim", {990, 570}, 46, true},
    {touch::kReload, "Reload", {980, 430}, 42, false},
    {touch::kJump, "Jump", {1210, 330}, 42, false},
    {touch::kCrouch, "Crouch", {1090, 320}, 42, false},
    {touch::kUse, "Use", {860, 610}, 42, false},
    {touch::kToggleCamera, "Camera", {1210, 210}, 42, false},
};
constexpr float kLabelPixels = 16;

}  // namespace

// One flag per entry of kControls, under the same index, which Held relies on without checking.
TouchControls::TouchControls() : toggled_(std::size(kControls), false) {}

std::span<const TouchControls::Control> TouchControls::Controls() {
    return kControls;
}

void TouchControls::Resize(int width, int height) {
    // A 640 by 480 window gives scale 0.5 and an origin of (0, 60).
    scale_ = std::min(width / kReferenceWidth, height / kReferenceHeight);
    origin_ = {(width - kReferenceWidth * scale_) * 0.5f,
               (height - kReferenceHeight * scale_) * 0.5f};
    // Kept unscaled because the looking half is measured on the window itself.
    width_ = static_cast<float>(width);
}

Vec2 TouchControls::ToWindow(Vec2 reference) const {
    return origin_ + reference * scale_;
}

// The result points into fingers_, so it holds only until a finger is added or removed.
TouchControls::Finger* TouchControls::Find(std::int64_t pointer) {
    for (Finger& finger : fingers_) {
        if (finger.pointer == pointer) return &finger;
    }
    return nullptr;
}

bool TouchControls::Held(int control) const {
    if (toggled_[control]) return true;
    return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) {
        return f.role == Role::Button && f.control == control;
    });
}

void TouchControls::Press(std::int64_t pointer, Vec2 at, Input& input) {
    if (Find(pointer)) return;  // a second down without an up: the first still holds
    // Buttons are tried first, in table order, and the first hit ends the search; otherwise a
    // touch on Fire would count as a look on the right half.
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const Control& control = kControls[i];
        if (glm::distance(at, ToWindow(control.centre)) > control.radius * scale_) continue;
        const int index = static_cast<int>(i);
        if (control.toggles) {
            // A toggle changes on touching down, and lifting the finger sends nothing.
            toggled_[i] = !toggled_[i];
            input.QueueButton(control.button, toggled_[i]);
        } else {
            // Asked before this finger is recorded, or the button would already count as held and
            // no press would go out. A second finger on a held button sends nothing.
            if (!Held(index)) input.QueueButton(control.button, true);
        }
        fingers_.push_back({pointer, Role::Button, index, at, at});
        return;
    }
    // The stick catches touches up to 143 reference pixels from its centre, 30 percent beyond its
    // rim; Stick still caps the push at 1.
    if (glm::distance(at, ToWindow(kStickCentre)) <= kStickRadius * 1.3f * scale_) {
        fingers_.push_back({pointer, Role::Stick, -1, at, at});
    } else if (at.x >= width_ * 0.5f) {
        // A touch that matches no case is not stored, so its later Move and Release do nothing.
        fingers_.push_back({pointer, Role::Look, -1, at, at});
    }
}

void TouchControls::Move(std::int64_t pointer, Vec2 at) {
    Finger* finger = Find(pointer);
    if (!finger) return;
    // the fire button looks as it drags, so a player can aim and fire with one thumb
    const bool looks =
        finger->role == Role::Look ||
        (finger->role == Role::Button && kControls[finger->control].button == touch::kFire);
    // Adds up the steps of all looking fingers until TakeLook collects them.
    if (looks) look_ += at - finger->last;
    finger->last = at;
}

void TouchControls::Release(std::int64_t pointer, Input& input) {
    const auto it = std::find_if(fingers_.begin(), fingers_.end(),
                                 [&](const Finger& f) { return f.pointer == pointer; });
    if (it == fingers_.end()) return;
    // Copied because erasing invalidates the iterator. The finger must be gone before Held is
    // asked below, so that only others count: with two fingers on Fire, the first to lift sends
    // nothing and the second sends the release.
    const Finger finger = *it;
    fingers_.erase(it);
    if (finger.role != Role::Button || kControls[finger.control].toggles) return;
    if (!Held(finger.control)) input.QueueButton(kControls[finger.control].button, false);
}

void TouchControls::ReleaseAll(Input& input) {
    // Each Release removes one finger, so the loop ends, and held buttons get their release events
    // on the way.
    while (!fingers_.empty())
        Release(fingers_.back().pointer, input);
    // Release passes over toggles, so those still on are let go here.
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        if (!toggled_[i]) continue;
        toggled_[i] = false;
        input.QueueButton(kControls[i].button, false);
    }
    // Drops movement not yet collected, so the view does not jump when play goes on.
    look_ = Vec2{0.0f};
}

Vec2 TouchControls::Stick() const {
    for (const Finger& finger : fingers_) {
        if (finger.role != Role::Stick) continue;
        // At scale 1 a finger 55 pixels right of the centre gives 0.5. Longer pushes are cut to
        // length 1 with their direction kept, so a diagonal is no stronger than a straight push.
        Vec2 push = (finger.last - ToWindow(kStickCentre)) / (kStickRadius * scale_);
        if (glm::length(push) > 1) push = glm::normalize(push);
        return {push.x, -push.y};
    }
    return Vec2{0.0f};
}

// Reading empties the sum, so each movement is handed out once.
Vec2 TouchControls::TakeLook() {
    const Vec2 look = look_;
    look_ = Vec2{0.0f};
    return look;
}

Vec2 TouchControls::KnobCentre() const {
    const Vec2 push = Stick();
    // Flips y back to window direction. The capped push keeps the knob's centre within the stick's
    // radius even when the finger goes beyond it.
    return ToWindow(kStickCentre) + Vec2{push.x, -push.y} * kStickRadius * scale_;
}

void TouchControls::AddWidgets(ScreenLayout& layout) const {
    // The returned reference lasts only until the next add, so each widget is completed before
    // another is made.
    const auto add = [&](Vec2 centre, float radius, std::string_view name) -> Widget& {
        Widget& widget = layout.widgets.emplace_back();
        widget.kind = Widget::Kind::Control;
        const Vec2 at = ToWindow(centre);
        widget.rect = {at.x - radius * scale_, at.y - radius * scale_, 2 * radius * scale_,
                       2 * radius * scale_};
        widget.control = "touch:" + std::string(name);
        widget.path = "touch/" + std::string(name);
        widget.fontPixels = kLabelPixels * scale_;
        widget.color = Color::White();
        return widget;
    };
    Widget& stick = add(kStickCentre, kStickRadius, "stick");
    // The bool becomes 0 or 1, matching the buttons' held fraction.
    stick.fraction = std::any_of(fingers_.begin(), fingers_.end(),
                                 [](const Finger& f) { return f.role == Role::Stick; });
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        Widget& widget = add(kControls[i].centre, kControls[i].radius, kControls[i].button);
        widget.text = kControls[i].label;
        widget.fraction = Held(static_cast<int>(i)) ? 1.0f : 0.0f;
    }
}

}  // namespace fps
