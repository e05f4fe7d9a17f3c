/*
 * Boots a scene, lets it run until it settles, lays its widgets out at one fixed window size and
 * checks the resulting rectangles and texts. Tests move between screens by clicking buttons found
 * by path in the current layout, after which frames are run and the layout is built again. The
 * layout is a snapshot: whatever changes in the game shows in the checks only after a refresh.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "platform/ui/button.h"
#include "platform/window/screen_layout.h"

namespace fps {
namespace {

// The layout is built at this size and both rectangle tests below measure against it, so the two
// must stay the same.
constexpr int kWidth = 1280, kHeight = 720;

// True if any part shows. With x = -50 and w = 60 the right edge is at 10, so it counts; a
// rectangle starting at x = 1280 does not.
bool OnScreen(const ScreenRect& r) {
    return r.x < kWidth && r.y < kHeight && r.x + r.w > 0 && r.y + r.h > 0;
}
// Touching the edge is allowed: x = 1180 with w = 100 ends at 1280 and still passes. The rectangle
// at x = -50 above fails here.
bool Inside(const ScreenRect& r) {
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= kWidth && r.y + r.h <= kHeight;
}

class ScreensTest : public ::testing::Test {
protected:
    // Can be called again within a test: the new game replaces the old one, with preferences held
    // in memory, so nothing is carried over through saved settings.
    void Boot(const char* scene) {
        GameOptions options;
        options.inMemoryPrefs = true;
        game = std::make_unique<Game>(options);
        std::string error;
        ASSERT_TRUE(game->Boot(scene, error)) << error;
        game->RunFrames(30);
        Refresh();
    }
    void Refresh() { BuildScreenLayout(game->world(), kWidth, kHeight, layout); }
    // The button must be in the latest layout. Its click handler is called directly, with no
    // pointer position involved, and the 90 frames give panels time to slide in before the layout
    // is taken again.
    void Press(const char* path) {
        const Widget* widget = layout.Find(path);
        ASSERT_TRUE(widget && widget->button) << path;
        widget->button->Click();
        game->RunFrames(90);
        Refresh();
    }

    // every button that shows (on screen and under no panel) is wholly on screen and clear of the
    // others, and every named one is among them
    void ExpectScreen(const std::vector<std::string>& buttons) {
        std::vector<const Widget*> shown;
        // Buttons that are partly off screen stay in the list on purpose, so that the check below
        // can report them as cut; those wholly outside or covered are left out.
        for (const Widget& widget : layout.widgets) {
            if (widget.kind == Widget::Kind::Button && OnScreen(widget.rect) &&
                !layout.IsCovered(widget))
                shown.push_back(&widget);
        }
        for (const Widget* widget : shown) {
            EXPECT_TRUE(Inside(widget->rect)) << widget->path << " is cut by the screen's edge";
            EXPECT_FALSE(widget->text.empty()) << widget->path;
            for (const Widget* other : shown) {
                // A rectangle overlaps itself, so the button is not compared with itself.
                if (other != widget) {
                    EXPECT_FALSE(Overlap(widget->rect, other->rect))
                        << widget->path << " overlaps " << other->path;
                }
            }
        }
        for (const std::string& path : buttons) {
            const Widget* widget = layout.Find(path);
            EXPECT_TRUE(widget && OnScreen(widget->rect)) << path << " is not on screen";
        }
    }

    std::unique_ptr<Game> game;
    ScreenLayout layout;
};

TEST_F(ScreensTest, MainMenuLevelSelectionAndSettingsLookLikeScreens) {
    Boot("MainMenu");
    const std::string menu = "Canvas/Menu/Buttons/";
    ExpectScreen({menu + "PlayButton", menu + "WeaponsButton", menu + "ShopButton",
                  menu + "BonusButton", menu + "SettingsButton", menu + "ExitButton"});

    Press("Canvas/Menu/Buttons/PlayButton");
    // A hidden widget is expected to be absent from the layout, not merely moved away.
    EXPECT_EQ(layout.Find(menu + "PlayButton"), nullptr) << "the main buttons are hidden";
    ExpectScreen(
        {"Canvas/Menu/LevelSelection/Levels/Level1", "Canvas/Menu/LevelSelection/BackButton"});
    // Going back comes first because the settings button belongs to the main buttons, which level
    // selection hides.
    Press("Canvas/Menu/LevelSelection/BackButton");
    Press("Canvas/Menu/Buttons/SettingsButton");
    ExpectScreen(
        {"Canvas/Menu/SettingsPanel/SoundButton", "Canvas/Menu/SettingsPanel/CloseButton"});
    // The helper looks at buttons only, so the panel's own rectangle is checked separately.
    const Widget* panel = layout.Find("Canvas/Menu/SettingsPanel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Inside(panel->rect)) << "the panel has slid in";
}

TEST_F(ScreensTest, ShopAndWeaponSelectionLookLikeScreens) {
    Boot("MainMenu");
    Press("Canvas/Menu/Buttons/ShopButton");
    ExpectScreen({"Canvas/Shop/NextButton", "Canvas/Shop/BackButton",
                  "Canvas/Shop/Panels/Panel1/EquipButton"});
    Boot("Inventory");
    ExpectScreen({"Canvas/PlayButton", "Canvas/BackButton", "Canvas/NextButton"});
    int sliders = 0;
    // Each slider that lies wholly on screen adds one; a slider cut by the edge would lower the
    // count and fail the test.
    for (const Widget& widget : layout.widgets)
        sliders += widget.kind == Widget::Kind::Slider && Inside(widget.rect);
    EXPECT_EQ(sliders, 4) << "the gun's four figures";
}

TEST_F(ScreensTest, GameplayHudShowsHealthEnemiesAmmoRadarAndPause) {
    Boot("GamePlay");
    const std::string hud = "Canvas/GamePlayPanel/";
    ExpectScreen({hud + "PauseButton", hud + "Radar/RadarOnButton", hud + "Radar/RadarOffButton"});
    struct Expected {
        std::string path;
        Widget::Kind kind;
    };
    // Kind is listed beside path because the match needs both: a widget at the right path but of
    // another kind doesn't count.
    const Expected parts[] = {{hud + "HealthBar", Widget::Kind::Bar},
                              {hud + "HealthText", Widget::Kind::Text},
                              {hud + "EnemyLeft", Widget::Kind::Text},
                              {hud + "AmmoText", Widget::Kind::Text},
                              {hud + "Radar", Widget::Kind::Radar}};
    std::vector<const Widget*> found;
    for (const Expected& part : parts) {
        const Widget* widget = nullptr;
        for (const Widget& candidate : layout.widgets) {
            if (candidate.path == part.path && candidate.kind == part.kind) widget = &candidate;
        }
        ASSERT_TRUE(widget) << part.path;
        EXPECT_TRUE(Inside(widget->rect)) << part.path;
        // Each part is compared with those found before it, which covers every pair once.
        for (const Widget* other : found)
            EXPECT_FALSE(Overlap(widget->rect, other->rect)) << part.path << " / " << other->path;
        found.push_back(widget);
    }
    const Widget* ammo = layout.Find(hud + "AmmoText");
    EXPECT_NE(ammo->text.find('/'), std::string::npos) << "rounds over reserve: " << ammo->text;

    // Comes last, since pausing replaces the screen that the checks above measure.
    Press("Canvas/GamePlayPanel/PauseButton");
    ExpectScreen({"Canvas/PausePanel/ResumeButton", "Canvas/PausePanel/MenuButton"});
}

}  // namespace
}  // namespace fps
