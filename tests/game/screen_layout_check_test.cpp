// Every screen and panel of every scene, laid out at a laptop's, a phone's (20:9) and an old
// 4:3 screen's size and measured in the real font: nothing a player presses lies over another
// thing, no text spills out of its element, nothing is cut by the window's edge.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "gameplay/game_master.h"
#include "platform/app/application.h"
#include "platform/core/game_object.h"
#include "platform/scene_subjects.h"
#include "platform/ui/button.h"
#include "platform/window/screen_layout.h"
#include "platform/window/screen_layout_check.h"
#include "platform/window/screen_overlays.h"
#include "platform/window/touch_controls.h"
#include "platform/window/ui_fonts.h"
#include "platform/window/window_settings.h"

namespace fps {
namespace {

struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kSizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};

// One screen as a player reaches it: the scene, then steps ("press PATH" clicks a button,
// "panel NAME" puts the gameplay controller in that panel's state, "escape" presses the back
// key, "settings" opens the window's settings panel, "points N" and "unlock" set the store
// before the scene boots), each followed by the frames the screen needs to settle (a panel's
// slide, a shop page's turn). The window's own parts are laid over it as the window lays them:
// the touch controls and F3's line always, the device's dialog when it shows.
struct ScreenCase {
    const char* name;
    const char* scene;
    std::vector<std::string> steps;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) {
    *out << screen.name;
}

const ScreenCase kScreens[] = {
    {"splash", "Splash", {}},
    {"loading", "Loading", {}},
    {"arena", "Arena", {}},
    {"weapon selection", "Inventory", {}},
    {"weapon selection, next gun", "Inventory", {"press Canvas/NextButton"}},
    {"main menu", "MainMenu", {}},
    {"level selection", "MainMenu", {"press Canvas/Menu/Buttons/PlayButton"}},
    {"level selection, all open", "MainMenu", {"unlock", "press Canvas/Menu/Buttons/PlayButton"}},
    {"settings", "MainMenu", {"press Canvas/Menu/Buttons/SettingsButton"}},
    {"exit dialog", "MainMenu", {"press Canvas/Menu/Buttons/ExitButton"}},
    {"bonus", "MainMenu", {"press Canvas/Menu/Buttons/BonusButton"}},
    {"shop", "MainMenu", {"press Canvas/Menu/Buttons/ShopButton"}},
    {"shop, second gun",
     "MainMenu",
     {"press Canvas/Menu/Buttons/ShopButton", "press Canvas/Shop/NextButton"}},
    {"shop, not enough points",
     "MainMenu",
     {"press Canvas/Menu/Buttons/ShopButton", "press Canvas/Shop/NextButton",
      "press Canvas/Shop/Panels/Panel2/BuyButton"}},
    {"shop, bought",
     "MainMenu",
     {"points 100000", "press Canvas/Menu/Buttons/ShopButton", "press Canvas/Shop/NextButton",
      "press Canvas/Shop/Panels/Panel2/BuyButton"}},
    {"shop, the gun before first",
     "MainMenu",
     {"points 100000", "press Canvas/Menu/Buttons/ShopButton", "press Canvas/Shop/NextButton",
      "press Canvas/Shop/NextButton", "press Canvas/Shop/Panels/Panel3/BuyButton"}},
    {"shop, last gun",
     "MainMenu",
     {"press Canvas/Menu/Buttons/ShopButton", "press Canvas/Shop/NextButton",
      "press Canvas/Shop/NextButton", "press Canvas/Shop/NextButton",
      "press Canvas/Shop/NextButton"}},
    {"main menu, device exit dialog", "MainMenu", {"escape"}},
    {"main menu, window settings",
     "MainMenu",
     {"press Canvas/Menu/Buttons/SettingsButton", "settings"}},
    {"hud", "GamePlay", {}},
    {"hud, device exit dialog", "GamePlay", {"escape"}},
    {"hud, radar on", "GamePlay", {"press Canvas/GamePlayPanel/Radar/RadarOnButton"}},
    {"pause", "GamePlay", {"press Canvas/GamePlayPanel/PauseButton"}},
    {"pause, window settings", "GamePlay", {"press Canvas/GamePlayPanel/PauseButton", "settings"}},
    {"game over", "GamePlay", {"panel GameOverPanel"}},
    {"level complete", "GamePlay", {"panel LevelCompletPanel"}},
};

class ScreenLayoutCheck : public ::testing::TestWithParam<ScreenCase> {
protected:
    static void SetUpTestSuite() {
        fonts = new UiFonts;
        fonts->LoadStandalone();
    }
    static void TearDownTestSuite() {
        delete fonts;
        fonts = nullptr;
    }

    // boots the scene and takes the steps; false with the reason when a step cannot be taken
    bool Reach(const ScreenCase& screen, std::string& why) {
        GameOptions options;
        options.inMemoryPrefs = true;
        game = std::make_unique<Game>(options);
        for (const std::string& step : screen.steps) {
            if (step.starts_with("points "))
                game->prefs().SetInt("HightScore", std::stoi(step.substr(7)));
            if (step == "unlock") {
                for (int level = 2; level <= 21; ++level)
                    game->prefs().SetInt("ML" + std::to_string(level), 1);
                game->prefs().SetInt("JungleLevels", 1);
                game->prefs().SetInt("MountLevels", 1);
            }
        }
        game->device().SetDialogsShown(true);
        if (!game->Boot(screen.scene, why)) return false;
        game->RunFrames(30);
        for (const std::string& step : screen.steps) {
            if (step.starts_with("press ")) {
                const std::string path = step.substr(6);
                ScreenLayout layout;
                BuildScreenLayout(game->world(), 1280, 720, layout);
                const Widget* widget = layout.Find(path);
                if (!widget || !widget->button) {
                    why = "no button " + path;
                    return false;
                }
                widget->button->Click();
            } else if (step.starts_with("panel ")) {
                std::vector<GameMaster*> masters;
                game->world().FindObjectsOfType(masters);
                if (masters.empty()) {
                    why = "no gameplay controller";
                    return false;
                }
                masters.front()->PanelName = step.substr(6);
            } else if (step == "escape") {
                game->world().input().QueueButton("Escape", true);
                game->RunFrame();
                game->world().input().QueueButton("Escape", false);
                if (!game->device().ShowingDialog()) {
                    why = "the back key opened no dialog";
                    return false;
                }
            } else if (step == "settings") {
                settingsOpen = true;
            }
            game->RunFrames(90);
        }
        return true;
    }

    // the window's parts as the window adds them
    void AddWindowParts(int width, int height, ScreenLayout& layout) {
        SceneSubjects subjects;
        FindSceneSubjects(game->world(), subjects);
        TouchControls touch;
        touch.Resize(width, height);
        WindowSettings settings;
        WindowOverlays overlays;
        overlays.touch = &touch;
        overlays.hasCamera = subjects.camera != nullptr;
        overlays.settings = settingsOpen ? &settings : nullptr;
        overlays.frameLine = "16.7 ms a frame (60 fps), 48 draw calls";
        AddWindowOverlays(game->world(), overlays, width, height, layout);
    }

    static UiFonts* fonts;
    std::unique_ptr<Game> game;
    bool settingsOpen = false;
};

UiFonts* ScreenLayoutCheck::fonts = nullptr;

TEST_P(ScreenLayoutCheck, NothingOverlapsSpillsOrIsCut) {
    const ScreenCase& screen = GetParam();
    std::string why;
    ASSERT_TRUE(Reach(screen, why)) << why;
    for (const ScreenSize size : kSizes) {
        ScreenLayout layout;
        BuildScreenLayout(game->world(), size.width, size.height, layout, fonts);
        AddWindowParts(size.width, size.height, layout);
        std::ostringstream faults;
        for (const std::string& fault : CheckScreenLayout(layout, size.width, size.height, *fonts))
            faults << "\n  " << fault;
        EXPECT_TRUE(faults.str().empty())
            << screen.name << " at " << size.width << "x" << size.height << ":" << faults.str();
    }
}

std::string CaseName(const ::testing::TestParamInfo<ScreenCase>& info) {
    std::string name;
    for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayoutCheck, ::testing::ValuesIn(kScreens), CaseName);

// The window's parts come and go with the game's state: the touch controls in play, the map
// while the radar holds play frozen, neither under the pause panel, the exit dialog over all.
TEST_F(ScreenLayoutCheck, TheWindowsPartsFollowTheGame) {
    struct Step {
        const char* press;  // null: the back key
        bool touch, map, dialog;
    };
    const Step steps[] = {
        {"Canvas/GamePlayPanel/Radar/RadarOnButton", false, true, false},
        {"Canvas/GamePlayPanel/Radar/RadarOffButton", true, false, false},
        {"Canvas/GamePlayPanel/PauseButton", false, false, false},
        {"Canvas/PausePanel/ResumeButton", true, false, false},
        {nullptr, false, false, true},
    };
    std::string why;
    ASSERT_TRUE(Reach({"play", "GamePlay", {}}, why)) << why;
    ScreenLayout layout;
    const auto lay = [&] {
        BuildScreenLayout(game->world(), 1280, 720, layout, fonts);
        AddWindowParts(1280, 720, layout);
    };
    lay();
    EXPECT_TRUE(layout.FindControl("touch:Fire"));
    EXPECT_FALSE(layout.Find("radar/map"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.press ? step.press : "back key");
        if (step.press) {
            const Widget* button = layout.Find(step.press);
            ASSERT_TRUE(button && button->button);
            button->button->Click();
        } else {
            game->world().input().QueueButton("Escape", true);
        }
        game->RunFrames(2);
        lay();
        EXPECT_EQ(layout.FindControl("touch:Fire") != nullptr, step.touch);
        EXPECT_EQ(layout.Find("radar/map") != nullptr, step.map);
        EXPECT_EQ(layout.FindControl("dialog:0") != nullptr, step.dialog);
    }
    EXPECT_EQ(game->world().time().timeScale, 1) << "the game runs on behind the exit dialog";
    EXPECT_FALSE(game->world().application().IsQuitRequested());
    game->device().AnswerDialog(0);
    EXPECT_TRUE(game->world().application().IsQuitRequested()) << "Yes ends the game";
}

}  // namespace
}  // namespace fps
