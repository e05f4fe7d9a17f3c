#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fps {

/// Keys and the touch-input kit's named buttons and axes ("Escape", "Toggle Camera",
/// "Mouse Scroll Wheel", ...). Events queued between frames are applied when the next frame
/// samples its input, so "went down this frame" holds for exactly one frame. A press is kept
/// apart from the held state: a tap pressed and let go between two frames still went down, and
/// reads as held for that one frame, so a gun that fires while its button is held fires once.
class Input {
public:
    Input();

    /// Queues a press or release; applied at the next BeginFrame.
    void QueueButton(std::string_view name, bool down);
    /// Sets an axis value; it holds until set again.
    void SetAxis(std::string_view name, float value);

    /// Samples the queued events; the frame loop calls it first in every frame.
    void BeginFrame();

    bool GetButton(std::string_view name) const;      ///< held, or went down in this frame
    bool GetButtonDown(std::string_view name) const;  ///< went down in this frame
    bool GetButtonUp(std::string_view name) const;    ///< went up in this frame
    float GetAxis(std::string_view name) const;

    /// A button's place, for a reader that asks for the same buttons every frame and would
    /// otherwise search for their names each time: it stands as long as this input does.
    struct ButtonId {
        std::uint32_t index = 0;
    };
    /// The place of `name`, made (not pressed) if the button was never pressed.
    ButtonId Button(std::string_view name);
    bool GetButton(ButtonId button) const { return buttons_[button.index].HeldOrDown(); }
    bool GetButtonDown(ButtonId button) const { return buttons_[button.index].down; }

    /// An axis's place, found once in the same way: it stands as long as this input does.
    struct AxisId {
        std::uint32_t index = 0;
    };
    /// The place of `name`, made (reading 0, not set) if the axis was never set.
    AxisId Axis(std::string_view name);
    void SetAxis(AxisId axis, float value) {
        axisValues_[axis.index] = value;
        axisSet_[axis.index] = true;
    }
    float GetAxis(AxisId axis) const { return axisValues_[axis.index]; }

    /// A press or release waiting for the next frame.
    struct QueuedButton {
        std::string name;
        bool down;
    };
    /// What the next frame will sample, for a recording of the game's input to read.
    const std::vector<QueuedButton>& queuedButtons() const { return queued_; }
    /// Every axis set so far with its value, in order of name.
    template <class F>
    void ForEachAxisSet(const F& visit) const {
        for (const auto& [name, index] : axisNames_) {
            if (axisSet_[index]) visit(std::string_view(name), axisValues_[index]);
        }
    }

    bool GetKey(std::string_view name) const { return GetButton(name); }
    bool GetKeyDown(std::string_view name) const { return GetButtonDown(name); }

    /// The place of a button named by a field that may change: looked up again only when the
    /// name differs from the one of the last look, so a reader pays a compare, not a search.
    class NamedButton {
    public:
        ButtonId In(Input& input, std::string_view name) {
            if (!found_ || name != name_) {
                name_.assign(name);
                id_ = input.Button(name);
                found_ = true;
            }
            return id_;
        }

    private:
        std::string name_;
        ButtonId id_;
        bool found_ = false;
    };

private:
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
        bool HeldOrDown() const { return held || down; }
    };
    const ButtonState* Find(std::string_view name) const;

    // the buttons in the order they were first named, which their ids hold; the names in order
    // of name with each one's place. Lists with room for a game's names from the start, so that
    // the first press of a button or the first value of an axis mid-fight allocates nothing.
    std::vector<ButtonState> buttons_;
    std::vector<std::pair<std::string, std::uint32_t>> buttonNames_;
    // the axes the same way: values and whether each was ever set, by place; names by name
    std::vector<float> axisValues_;
    std::vector<bool> axisSet_;
    std::vector<std::pair<std::string, std::uint32_t>> axisNames_;
    std::vector<QueuedButton> queued_;
    bool anyEdges_ = false;
};

}  // namespace fps
