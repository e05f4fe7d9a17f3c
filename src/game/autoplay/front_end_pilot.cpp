/*
 * Drives the menus one press at a time. Each Step works out the current screen afresh, from the
 * active scene's name and from which screen component the world holds, so no list of passed
 * screens is kept. A press stores its time and scene, and Waiting holds back the next one until
 * the screen has had time to react.
 */
#include "game/autoplay/front_end_pilot.h"

#include "frontend/locking_management_mountain.h"
#include "frontend/weapon_switch.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"

namespace fps {

namespace {

// a button press starts a scene load or opens a panel; the next press waits this long for it
constexpr double kPressPause = 0.5;

/// The shown button whose click calls `operation` (with `firstArgument`, when given).
Button* ShownButtonCalling(const World& world, std::string_view operation,
                           std::string_view firstArgument = {}) {
    std::vector<Button*> buttons;
    world.FindObjectsOfType(buttons);
    for (Button* button : buttons) {
        if (!button->isActiveAndEnabled()) continue;
        for (const OperationBinding& binding : button->onClick) {
            if (binding.operation != operation) continue;
            // With a firstArgument given, a binding that has no arguments cannot match; without
            // one, the operation alone decides.
            if (!firstArgument.empty() &&
                (binding.args.empty() || binding.args.front() != firstArgument))
                continue;
            return button;
        }
    }
    return nullptr;
}

Button* ShownButtonOn(const Ref<GameObject>& object) {
    // An empty reference and an object hidden in the hierarchy both count as no button, which is
    // how Step tells a locked level.
    GameObject* shown = object.Get();
    if (!shown || !shown->activeInHierarchy()) return nullptr;
    return shown->GetComponent<Button>();
}

}  // namespace

bool FrontEndPilot::Waiting(const World& world) const {
    // A negative pressedAt_ means nothing was pressed yet. A change of scene ends the pause early,
    // since the old press has then done its work.
    return pressedAt_ >= 0 && pressedIn_ == world.scenes().activeSceneName() &&
           world.time().realtimeSinceStartup - pressedAt_ < kPressPause;
}

FrontEndPilot::Status FrontEndPilot::Step(World& world, std::string& error) {
    const std::string& scene = world.scenes().activeSceneName();
    if (scene == "GamePlay") return Status::InLevel;
    if (Waiting(world)) return Status::OnTheWay;

    Button* press = nullptr;
    if (auto* levels = world.FindObjectOfType<LockingManagementMountain>()) {
        GameObject* panel = levels->LevelSelection.Get();
        // A hidden panel means the main menu is still in front, so the button to press is the one
        // that shows this panel, matched by its path.
        if (panel && !panel->activeInHierarchy()) {
            press = ShownButtonCalling(world, "Show", panel->Path());
            if (!press) {
                error = "the main menu shows no button that opens level selection";
                return Status::Failed;
            }
        } else {
            const int count = static_cast<int>(levels->LevelsNo.size());
            int choice = level_;
            if (choice == 0) {
                // Searches from the top and stops at the first shown button: with only levels 1 to
                // 3 shown, choice becomes 3.
                for (int n = count; n >= 1 && choice == 0; --n) {
                    if (ShownButtonOn(levels->LevelsNo[static_cast<std::size_t>(n - 1)]))
                        choice = n;
                }
            }
            // Zero gets this far only when the search above found nothing; other values out of
            // range were asked for by number. The check also guards the index below.
            if (choice < 1 || choice > count) {
                error = choice == 0 ? "level selection shows no level button"
                                    : "there is no level " + std::to_string(choice);
                return Status::Failed;
            }
            press = ShownButtonOn(levels->LevelsNo[static_cast<std::size_t>(choice - 1)]);
            if (!press) {
                error = "level " + std::to_string(choice) + " is locked";
                return Status::Failed;
            }
            chosenLevel_ = choice;
        }
    } else if (auto* weapons = world.FindObjectOfType<WeaponSwitch>()) {
        // Compared anew on each call: with weapon_ 3 and currentWeapon 1 it presses nextWeapon,
        // and Play only once the two are equal.
        const char* operation = weapons->currentWeapon < weapon_   ? "nextWeapon"
                                : weapons->currentWeapon > weapon_ ? "preWeapon"
                                                                   : "Play";
        press = ShownButtonCalling(world, operation);
        if (!press) {
            error = std::string("weapon selection shows no button for ") + operation;
            return Status::Failed;
        }
    } else {
        return Status::OnTheWay;  // a splash or a loading screen: nothing to press
    }
    // The listener comes first, so it sees the button before the click's operations can change the
    // screen.
    if (clickListener_) clickListener_(*press);
    press->Click();
    pressedAt_ = world.time().realtimeSinceStartup;
    pressedIn_ = scene;
    return Status::OnTheWay;
}

}  // namespace fps
