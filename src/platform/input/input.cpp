/*
 * Queues button presses and releases and turns them into per-frame states in BeginFrame, so what
 * the button queries read changes only there. Axis values skip the queue and can be read as soon
 * as they are set. Sorted name lists map each name to an index into the state arrays; asking for
 * an id adds an unknown name, while the queries leave the lists as they are.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace fps {

namespace {
/// The entry of `name` in a list kept in order of name, or where it would go.
template <class List>
auto PlaceOf(List& list, std::string_view name) {
    return std::lower_bound(list.begin(), list.end(), name,
                            [](const auto& entry, std::string_view key) {
                                return std::string_view(entry.first) < key;
                            });
}

template <class List>
bool IsAt(const List& list, typename List::const_iterator at, std::string_view name) {
    // The search gives the first entry not less than the name, which may be a different name or
    // the end.
    return at != list.end() && at->first == name;
}
}  // namespace

Input::Input() {
    // a frame's presses and releases, whoever gives them (a player, a script, the bot)
    constexpr std::size_t kQueuedAtFirst = 16;
    constexpr std::size_t kNamesAtFirst = 64;
    queued_.reserve(kQueuedAtFirst);
    buttons_.reserve(kNamesAtFirst);
    buttonNames_.reserve(kNamesAtFirst);
    axisValues_.reserve(kNamesAtFirst);
    axisSet_.reserve(kNamesAtFirst);
    axisNames_.reserve(kNamesAtFirst);
}

void Input::QueueButton(std::string_view name, bool down) {
    queued_.push_back({std::string(name), down});
}

void Input::SetAxis(std::string_view name, float value) {
    SetAxis(Axis(name), value);
}

Input::AxisId Input::Axis(std::string_view name) {
    auto at = PlaceOf(axisNames_, name);
    if (!IsAt(axisNames_, at, name)) {
        // The index is the next free place in the values, not the position in the sorted list: "b"
        // then "a" get 0 and 1, though "a" sorts first. Later insertions therefore leave earlier
        // ids good.
        at = axisNames_.emplace(at, std::string(name),
                                static_cast<std::uint32_t>(axisValues_.size()));
        axisValues_.push_back(0.0f);
        axisSet_.push_back(false);
    }
    return {at->second};
}

void Input::BeginFrame() {
    // Edges last one frame; the sweep is skipped when the last frame had no events.
    if (anyEdges_) {
        for (ButtonState& state : buttons_)
            state.down = state.up = false;
        anyEdges_ = false;
    }
    for (const QueuedButton& event : queued_) {
        ButtonState& state = buttons_[Button(event.name).index];
        // Events apply in order, so a press and release queued together leave down and up set with
        // held false. A repeated press of a held button makes no new edge.
        if (event.down && !state.held) state.down = true;
        if (!event.down && state.held) state.up = true;
        state.held = event.down;
        anyEdges_ = true;
    }
    queued_.clear();
}

Input::ButtonId Input::Button(std::string_view name) {
    auto at = PlaceOf(buttonNames_, name);
    if (!IsAt(buttonNames_, at, name)) {
        at = buttonNames_.emplace(at, std::string(name),
                                  static_cast<std::uint32_t>(buttons_.size()));
        buttons_.emplace_back();
    }
    return {at->second};
}

const Input::ButtonState* Input::Find(std::string_view name) const {
    auto at = PlaceOf(buttonNames_, name);
    return IsAt(buttonNames_, at, name) ? &buttons_[at->second] : nullptr;
}

bool Input::GetButton(std::string_view name) const {
    const ButtonState* state = Find(name);
    return state && state->HeldOrDown();
}

bool Input::GetButtonDown(std::string_view name) const {
    const ButtonState* state = Find(name);
    return state && state->down;
}

bool Input::GetButtonUp(std::string_view name) const {
    const ButtonState* state = Find(name);
    return state && state->up;
}

float Input::GetAxis(std::string_view name) const {
    auto at = PlaceOf(axisNames_, name);
    return IsAt(axisNames_, at, name) ? axisValues_[at->second] : 0.0f;
}

}  // namespace fps
