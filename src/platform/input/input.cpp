#include "platform/input/input.h"

namespace fps {

void Input::QueueButton(std::string_view name, bool down) {
    queued_.push_back({std::string(name), down});
}

void Input::SetAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        axes_.emplace(std::string(name), value);
    } else {
        it->second = value;
    }
}

void Input::BeginFrame() {
    if (anyEdges_) {
        for (auto& [name, state] : buttons_)
            state.down = state.up = false;
        anyEdges_ = false;
    }
    for (const QueuedButton& event : queued_) {
        auto it = buttons_.find(event.name);
        if (it == buttons_.end()) it = buttons_.emplace(event.name, ButtonState{}).first;
        ButtonState& state = it->second;
        if (event.down && !state.held) state.down = true;
        if (!event.down && state.held) state.up = true;
        state.held = event.down;
        anyEdges_ = true;
    }
    queued_.clear();
}

const Input::ButtonState* Input::Find(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

bool Input::GetButton(std::string_view name) const {
    const ButtonState* state = Find(name);
    return state && (state->held || state->down);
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
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

}  // namespace fps
