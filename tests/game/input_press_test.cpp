// Presses as a player makes them: a click quicker than a frame still fires, and several
// fingers on the touch controls in one frame all reach the touch-input kit together.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"
#include "platform/input/input.h"
#include "platform/input/touch_input.h"
#include "platform/kit/weapon.h"
#include "platform/window/touch_controls.h"

namespace fps {
namespace {

TEST(InputPress, APressLetGoWithinOneFrameWentDownAndHeldForThatFrameOnly) {
    Input input;
    input.QueueButton(touch::kFire, true);
    input.QueueButton(touch::kFire, false);
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown(touch::kFire));
    EXPECT_TRUE(input.GetButton(touch::kFire)) << "a gun that fires while held fires once";
    EXPECT_TRUE(input.GetButtonUp(touch::kFire));
    input.BeginFrame();
    EXPECT_FALSE(input.GetButtonDown(touch::kFire));
    EXPECT_FALSE(input.GetButton(touch::kFire));
    EXPECT_FALSE(input.GetButtonUp(touch::kFire));
}

// A button read by its place reads as by its name, whether it was placed before its first
// press or after other buttons took places around it in the order of names.
TEST(InputPress, AButtonReadByItsPlaceReadsAsByItsName) {
    Input input;
    const Input::ButtonId fire = input.Button(touch::kFire);  // before any press
    EXPECT_FALSE(input.GetButton(fire));
    EXPECT_FALSE(input.GetButtonDown(fire));
    struct Frame {
        std::vector<std::pair<std::string_view, bool>> events;
        bool fireHeld;  // held, or went down in the frame
    };
    const std::vector<Frame> frames = {
        {{{touch::kAim, true}, {touch::kFire, true}}, true},
        {{}, true},
        {{{touch::kFire, false}, {touch::kUse, true}}, false},
        {{{touch::kFire, true}, {touch::kFire, false}, {touch::kAim, false}}, true},
        {{}, false},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        for (const auto& [name, down] : frames[i].events)
            input.QueueButton(name, down);
        input.BeginFrame();
        for (std::string_view name : {touch::kFire, touch::kAim, touch::kUse, touch::kJump}) {
            SCOPED_TRACE(name);
            const Input::ButtonId button = input.Button(name);
            EXPECT_EQ(input.GetButton(button), input.GetButton(name));
            EXPECT_EQ(input.GetButtonDown(button), input.GetButtonDown(name));
        }
        EXPECT_EQ(input.GetButton(fire), frames[i].fireHeld);
    }
    EXPECT_FALSE(input.GetButton(touch::kJump)) << "placing a button presses nothing";
}

// An axis placed by a reader before anyone set it reads 0 and is not listed as set (a recording
// would otherwise write axes nobody moved); set by name or by place, it reads the same both ways,
// and places stand while other names take places around them in the order of names.
TEST(InputPress, AnAxisReadByItsPlaceReadsAsByItsNameAndOnlySetAxesAreListed) {
    Input input;
    const Input::AxisId lookX = input.Axis(touch::kLookX);
    const auto listed = [&] {
        std::vector<std::pair<std::string, float>> set;
        input.ForEachAxisSet([&](std::string_view name, float value) {
            set.emplace_back(std::string(name), value);
        });
        return set;
    };
    EXPECT_EQ(input.GetAxis(lookX), 0.0f);
    EXPECT_TRUE(listed().empty()) << "placing an axis sets nothing";
    struct Step {
        std::string_view name;
        bool byPlace;
        float value;
    };
    const std::vector<Step> steps = {
        {touch::kMoveY, false, 1.0f}, {touch::kLookX, true, -0.5f}, {touch::kMoveX, true, 0.25f},
        {touch::kLookX, false, 2.0f}, {touch::kMoveY, true, -1.0f},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].byPlace) {
            input.SetAxis(input.Axis(steps[i].name), steps[i].value);
        } else {
            input.SetAxis(steps[i].name, steps[i].value);
        }
        EXPECT_EQ(input.GetAxis(steps[i].name), steps[i].value);
        EXPECT_EQ(input.GetAxis(input.Axis(steps[i].name)), steps[i].value);
    }
    EXPECT_EQ(input.GetAxis(lookX), 2.0f) << "the first place still stands";
    const auto set = listed();
    ASSERT_EQ(set.size(), 3u);
    EXPECT_TRUE(std::is_sorted(set.begin(), set.end())) << "in order of name";
    EXPECT_EQ(input.GetAxis(touch::kLookY), 0.0f);
}

// A button named by a field is followed when the field names another one.
TEST(InputPress, ANamedButtonFollowsItsNameWhenTheNameChanges) {
    Input input;
    Input::NamedButton button;
    input.QueueButton(touch::kReload, true);
    input.BeginFrame();
    EXPECT_FALSE(input.GetButtonDown(button.In(input, touch::kFire)));
    EXPECT_TRUE(input.GetButtonDown(button.In(input, touch::kReload)));
    EXPECT_FALSE(input.GetButtonDown(button.In(input, touch::kFire)));
}

TEST(InputPress, AClickShorterThanAFrameFiresTheGunOnce) {
    GameOptions options;
    options.inMemoryPrefs = true;
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Boot("GamePlay", error)) << error;
    game.RunFrames(60);
    Weapon* gun = nullptr;
    std::vector<Weapon*> weapons;
    game.world().FindObjectsOfType(weapons);
    for (Weapon* weapon : weapons) {
        if (weapon->isActiveAndEnabled() && !weapon->isMelee) gun = weapon;
    }
    ASSERT_TRUE(gun);
    const int before = gun->bulletsLeft;
    ASSERT_GT(before, 1);
    game.world().input().QueueButton(touch::kFire, true);
    game.world().input().QueueButton(touch::kFire, false);
    game.RunFrames(60);
    EXPECT_EQ(gun->bulletsLeft, before - 1);
}

// The stick, a look drag and the fire button, each a finger of its own, all in one frame.
TEST(InputPress, MovingLookingAndFiringWithThreeFingersAllReachTheKit) {
    for (const auto& [width, height] : {std::pair{1280, 720}, {2400, 1080}}) {
        SCOPED_TRACE(width);
        TouchControls controls;
        controls.Resize(width, height);
        Input input;
        const float scale = std::min(width / 1280.0f, height / 720.0f);
        const Vec2 origin{(width - 1280 * scale) / 2, (height - 720 * scale) / 2};
        const auto at = [&](Vec2 reference) { return origin + reference * scale; };
        const auto fire = std::find_if(
            TouchControls::Controls().begin(), TouchControls::Controls().end(),
            [](const TouchControls::Control& control) { return control.button == touch::kFire; });
        ASSERT_NE(fire, TouchControls::Controls().end());

        controls.Press(1, at(TouchControls::kStickCentre), input);
        controls.Move(1, at(TouchControls::kStickCentre + Vec2{0, -TouchControls::kStickRadius}));
        controls.Press(2, at({800, 250}), input);
        controls.Move(2, at({830, 240}));
        controls.Press(3, at(fire->centre), input);
        input.BeginFrame();

        const Vec2 stick = controls.Stick();
        EXPECT_NEAR(stick.x, 0, 1e-4);
        EXPECT_NEAR(stick.y, 1, 1e-4) << "pushed fully forward";
        const Vec2 look = controls.TakeLook();
        EXPECT_NEAR(look.x, 30 * scale, 1e-3);
        EXPECT_NEAR(look.y, -10 * scale, 1e-3);
        EXPECT_TRUE(input.GetButtonDown(touch::kFire));
        EXPECT_EQ(controls.TakeLook(), Vec2(0.0f)) << "a drag is looked once";

        controls.Release(3, input);
        controls.Release(1, input);
        input.BeginFrame();
        EXPECT_TRUE(input.GetButtonUp(touch::kFire));
        EXPECT_EQ(controls.Stick(), Vec2(0.0f)) << "the stick springs back";
    }
}

TEST(InputPress, AimTogglesWithATapAndEveryFingerIsLetGoTogether) {
    TouchControls controls;
    controls.Resize(1280, 720);
    Input input;
    for (const TouchControls::Control& control : TouchControls::Controls()) {
        if (control.button != touch::kAim) continue;
        controls.Press(7, control.centre, input);
        controls.Release(7, input);
        input.BeginFrame();
        EXPECT_TRUE(input.GetButton(touch::kAim)) << "still aiming after the tap";
        controls.ReleaseAll(input);
        input.BeginFrame();
        EXPECT_FALSE(input.GetButton(touch::kAim));
        EXPECT_TRUE(input.GetButtonUp(touch::kAim));
    }
}

}  // namespace
}  // namespace fps
