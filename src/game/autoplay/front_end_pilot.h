#pragma once

#include <functional>
#include <string>

namespace fps {

class Button;
class World;

/// Goes through the screens before a level the way a person does, by pressing the buttons
/// they show: waits out the splash, opens level selection from the main menu, presses a level's
/// button, steps the weapon-selection screen to the weapon and presses play. Call Step between
/// frames until it reports the gameplay scene.
class FrontEndPilot {
public:
    enum class Status { OnTheWay, InLevel, Failed };

    /// `level` 1 to 20, or 0 for the highest level whose button is shown; `weapon` as on the
    /// selection screen (0 pistol ... 5 sniper rifle).
    FrontEndPilot(int level, int weapon) : level_(level), weapon_(weapon) {}

    /// Told of each button just before the pilot clicks it, as a window tells of a player's.
    void SetClickListener(std::function<void(const Button&)> listener) {
        clickListener_ = std::move(listener);
    }

    /// Presses at most one button; Failed with `error` saying what is missing or locked.
    Status Step(World& world, std::string& error);

    /// The level that was chosen (1 to 20); 0 before the choice.
    int chosenLevel() const { return chosenLevel_; }

private:
    bool Waiting(const World& world) const;

    int level_;
    int weapon_;
    int chosenLevel_ = 0;
    double pressedAt_ = -1;  // real time of the last press
    std::string pressedIn_;  // the scene it was made in
    std::function<void(const Button&)> clickListener_;
};

}  // namespace fps
