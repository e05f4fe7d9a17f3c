// Every screen and panel of every scene, laid out at a laptop's, a phone's (20:9) and an old
// 4:3 screen's size and measured in the real font: nothing a player presses lies over another
// thing, no text spills out of its element, nothing is cut by the window's edge.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "gameplay/game_master.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/window/screen_layout.h"
#include "platform/window/screen_layout_check.h"
#include "platform/window/ui_fonts.h"

namespace fps {
namespace {

struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kSizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};

// One screen as a player reaches it: the scene, then steps ("press PATH" clicks a button,
// "panel NAME" puts the gameplay controller in that panel's state, "points N" gives the
// player a balance before the scene boots), each followed by the frames the screen needs to
// settle (a panel's slide, a shop page's turn).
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
    {"hud", "GamePlay", {}},
    {"hud, radar on", "GamePlay", {"press Canvas/GamePlayPanel/Radar/RadarOnButton"}},
    {"pause", "GamePlay", {"press Canvas/GamePlayPanel/PauseButton"}},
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
            }
            game->RunFrames(90);
        }
        return true;
    }

    static UiFonts* fonts;
    std::unique_ptr<Game> game;
};

UiFonts* ScreenLayoutCheck::fonts = nullptr;

TEST_P(ScreenLayoutCheck, NothingOverlapsSpillsOrIsCut) {
    const ScreenCase& screen = GetParam();
    std::string why;
    ASSERT_TRUE(Reach(screen, why)) << why;
    for (const ScreenSize size : kSizes) {
        ScreenLayout layout;
        BuildScreenLayout(game->world(), size.width, size.height, layout, fonts);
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

}  // namespace
}  // namespace fps
