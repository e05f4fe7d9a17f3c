/*
 * Builds small trees of UI objects in a test world, lays them out for a window size and checks the
 * widgets that result. The fixture tests create objects, call Layout to fill the shared
 * ScreenLayout, then look widgets up by slash-separated path; later changes to the objects need
 * another Layout call. The last test stands apart: it drives HasDisplay through environment
 * variables, which belong to the whole process and are put back at the end.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/platform_types.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/window/game_window.h"
#include "platform/window/screen_layout.h"
#include "support/test_world.h"

namespace fps {
namespace {

class ScreenLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterPlatformTypes(w.types); }

    // The position is in layout units with y up; the layout scales it and flips y into window
    // pixels.
    GameObject* Make(std::string name, GameObject* parent, Vec2 position = {0, 0}) {
        GameObject* object = w.Create(std::move(name), parent);
        object->transform().SetLocalPosition({position.x, position.y, 0});
        return object;
    }
    Button* MakeButton(std::string name, GameObject* parent, std::string label, Vec2 at = {0, 0}) {
        GameObject* object = Make(std::move(name), parent, at);
        Button* button = object->AddComponent<Button>();
        object->AddComponent<Text>()->text = std::move(label);
        return button;
    }
    // A missing path fails the test through EXPECT, which does not stop it, so a blank widget is
    // returned to keep the caller's field reads off a null pointer.
    const Widget& Get(std::string_view path) const {
        const Widget* widget = layout.Find(path);
        EXPECT_TRUE(widget) << path;
        // Static, because the returned reference has to outlive this call.
        static const Widget none;
        return widget ? *widget : none;
    }
    void Layout(int width = 1280, int height = 720) {
        w.Step();
        BuildScreenLayout(w.world(), width, height, layout);
    }

    test::TestWorld w;
    ScreenLayout layout;
};

TEST_F(ScreenLayoutTest, PositionsAreFromTheScreenCentreYUpAndScaleWithTheWindow) {
    GameObject* canvas = Make("Canvas", nullptr);
    MakeButton("Pause", canvas, "Pause", {540, 316});
    Make("Score", canvas, {-400, -300})->AddComponent<Text>()->text = "1200";
    struct Case {
        int width, height;
        float scale;
    };
    // The scale is the smaller of width / 1280 and height / 720. For 640x720 the ratios are 0.5
    // and 1, so 0.5 wins and the Pause button is centred at x = 320 + 270 = 590, y = 360 - 158 =
    // 202.
    for (const Case& c : {Case{1280, 720, 1}, Case{1920, 1080, 1.5f}, Case{640, 720, 0.5f}}) {
        SCOPED_TRACE(c.width);
        Layout(c.width, c.height);
        EXPECT_FLOAT_EQ(layout.scale, c.scale);
        const Widget& pause = Get("Canvas/Pause");
        EXPECT_EQ(pause.kind, Widget::Kind::Button);
        EXPECT_EQ(pause.text, "Pause");
        EXPECT_NEAR(pause.rect.CentreX(), c.width / 2.0f + 540 * c.scale, 0.01);
        EXPECT_NEAR(pause.rect.CentreY(), c.height / 2.0f - 316 * c.scale, 0.01) << "up is up";
        EXPECT_NEAR(pause.rect.w, 260 * c.scale, 0.01) << "a button's own size";
        const Widget& score = Get("Canvas/Score");
        EXPECT_EQ(score.kind, Widget::Kind::Text);
        EXPECT_GT(score.rect.CentreY(), c.height / 2.0f);
    }
}

TEST_F(ScreenLayoutTest, AnchorsStretchWithTheParentAndSizesAddToTheSpan) {
    GameObject* canvas = Make("Canvas", nullptr);
    GameObject* panel = Make("Panel", canvas, {0, 100});
    UIRect* panelRect = panel->AddComponent<UIRect>();
    panelRect->size = {400, 300};
    panel->AddComponent<Image>();
    GameObject* header = Make("Header", panel);
    UIRect* headerRect = header->AddComponent<UIRect>();
    // Anchors are fractions of the parent, with y up. These span its full width but collapse onto
    // its top edge, so the size gives 400 - 20 = 380 across and 0 + 40 = 40 in height.
    headerRect->anchorMin = {0, 1};
    headerRect->anchorMax = {1, 1};
    headerRect->size = {-20, 40};
    header->AddComponent<Image>()->color = {0.2f, 0.2f, 0.8f, 1};
    Make("Backdrop", canvas)->AddComponent<Image>();
    Layout();
    const ScreenRect p = Get("Canvas/Panel").rect;
    EXPECT_FLOAT_EQ(p.x, 640 - 200);
    EXPECT_FLOAT_EQ(p.y, 360 - 100 - 150);
    EXPECT_FLOAT_EQ(p.w, 400);
    const ScreenRect h = Get("Canvas/Panel/Header").rect;
    EXPECT_FLOAT_EQ(h.w, 380) << "the panel's width less 20";
    EXPECT_FLOAT_EQ(h.h, 40);
    EXPECT_FLOAT_EQ(h.CentreY(), p.y) << "centred on the panel's top edge";
    const Widget& backdrop = Get("Canvas/Backdrop");
    EXPECT_EQ(backdrop.kind, Widget::Kind::Panel);
    EXPECT_FLOAT_EQ(backdrop.rect.w, 1280) << "an image without a size fills its parent";
    EXPECT_EQ(Get("Canvas/Panel/Header").color, (Color{0.2f, 0.2f, 0.8f, 1}));
}

TEST_F(ScreenLayoutTest, LayoutsGiveEachChildACellAndHiddenChildrenKeepTheirs) {
    GameObject* canvas = Make("Canvas", nullptr);
    GameObject* column = Make("Menu", canvas);
    UIRect* columnRect = column->AddComponent<UIRect>();
    // Three cells of 60 with gaps of 10 make a block 200 high. Centred on 360 it starts at 260, so
    // the cells begin at 260, 330 and 400, which is where the steps of 70 below come from.
    columnRect->layout = UILayout::Column;
    columnRect->cellSize = {300, 60};
    columnRect->spacing = {0, 10};
    for (const char* name : {"Play", "Shop", "Exit"})
        MakeButton(name, column, name);
    GameObject* grid = Make("Levels", canvas, {0, -200});
    UIRect* gridRect = grid->AddComponent<UIRect>();
    gridRect->layout = UILayout::Grid;
    gridRect->columns = 2;
    gridRect->cellSize = {100, 50};
    gridRect->spacing = {20, 20};
    // Cells count from 0, so this leaves the first one empty: L2 takes cell 1, L3 cell 2 and L4
    // cell 3.
    gridRect->firstCell = 1;
    for (const char* name : {"L2", "L3", "L4"})
        MakeButton(name, grid, name);
    // L4 would move into cell 2 if a hidden child gave up its place.
    w.world().Find("L3")->SetActive(false);
    Layout();

    const ScreenRect play = Get("Canvas/Menu/Play").rect, shop = Get("Canvas/Menu/Shop").rect,
                     exit = Get("Canvas/Menu/Exit").rect;
    EXPECT_FLOAT_EQ(play.w, 300) << "a cell's size";
    EXPECT_FLOAT_EQ(shop.y - play.y, 70);
    EXPECT_FLOAT_EQ(exit.y - shop.y, 70);
    EXPECT_FLOAT_EQ(shop.CentreY(), 360) << "the column is centred on its container";
    EXPECT_FLOAT_EQ(play.x, shop.x);

    EXPECT_EQ(layout.Find("Canvas/Levels/L3"), nullptr);
    // A row is 100 + 20 + 100 = 220 wide and starts at 640 - 110 = 530, so the second column
    // begins at 650, 10 right of the centre.
    const ScreenRect l2 = Get("Canvas/Levels/L2").rect, l4 = Get("Canvas/Levels/L4").rect;
    // cells: (empty) L2 / L3 L4
    EXPECT_FLOAT_EQ(l2.x - 640, 10) << "the second cell of the first row";
    EXPECT_FLOAT_EQ(l4.x, l2.x) << "L3's cell stays empty beside it";
    EXPECT_FLOAT_EQ(l4.y - l2.y, 70);
}

TEST_F(ScreenLayoutTest, ClicksFindTheTopmostInteractableButton) {
    GameObject* canvas = Make("Canvas", nullptr);
    Button* under = MakeButton("Under", canvas, "Under");
    // Both buttons sit at the window's centre; the later sibling, Over, lies on top.
    Button* over = MakeButton("Over", canvas, "Over");
    MakeButton("Elsewhere", canvas, "x", {400, 0});
    GameObject* hidden = Make("Hidden", canvas);
    MakeButton("Inside", hidden, "Inside", {400, 0});
    hidden->SetActive(false);
    Layout();
    const Widget* hit = layout.ButtonAt(640, 360);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->button.Get(), over);
    over->interactable = false;
    Layout();
    hit = layout.ButtonAt(640, 360);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->button.Get(), under) << "a button that cannot be pressed lets clicks through";
    EXPECT_EQ(layout.ButtonAt(10, 10), nullptr);
    EXPECT_EQ(layout.Find("Canvas/Hidden/Inside"), nullptr);

    // a dialog's backdrop takes the clicks meant for what lies under it
    GameObject* dialog = Make("Dialog", canvas);
    // The dialog spans x 490 to 790 and y 260 to 460. Under is 260 wide, 510 to 770, and so lies
    // behind it, while Elsewhere, centred on 1040, starts at 910 and stays clear.
    dialog->AddComponent<UIRect>()->size = {300, 200};
    dialog->AddComponent<Image>();
    Layout();
    // Unlike a button that is not interactable, an image with no Button stops the search, so Under
    // is not reached.
    EXPECT_EQ(layout.ButtonAt(640, 360), nullptr);
    EXPECT_TRUE(layout.IsCovered(*layout.Find("Canvas/Under")));
    EXPECT_FALSE(layout.IsCovered(*layout.Find("Canvas/Elsewhere")));
    ASSERT_TRUE(layout.ButtonAt(640 + 400, 360));
}

TEST_F(ScreenLayoutTest, BarsShowTheirFillAndIconsSitInsideTheirButton) {
    GameObject* canvas = Make("Canvas", nullptr);
    GameObject* health = Make("Health", canvas);
    health->AddComponent<UIRect>()->size = {300, 20};
    Image* bar = health->AddComponent<Image>();
    // isFilled is what makes this a Bar; the kind must not depend on the fill amount, which starts
    // at 1.
    bar->isFilled = true;
    bar->color = Color::Red();
    Button* sound = MakeButton("Sound", canvas, "Sound", {0, -200});
    // An Image placed under a Button becomes an Icon in the button's right half, though no
    // position is given.
    Make("On", &sound->gameObject())->AddComponent<Image>();
    Layout();
    EXPECT_EQ(Get("Canvas/Health").kind, Widget::Kind::Bar);
    EXPECT_FLOAT_EQ(Get("Canvas/Health").fraction, 1) << "a full bar is still a bar";
    bar->SetFillAmount(0.25f);
    Layout();
    EXPECT_FLOAT_EQ(Get("Canvas/Health").fraction, 0.25f);
    const Widget& icon = Get("Canvas/Sound/On");
    const ScreenRect button = Get("Canvas/Sound").rect;
    EXPECT_EQ(icon.kind, Widget::Kind::Icon);
    EXPECT_GT(icon.rect.x, button.CentreX());
    EXPECT_LE(icon.rect.x + icon.rect.w, button.x + button.w);
    EXPECT_EQ(layout.Find("Canvas/Sound")->text, "Sound");
}

// One non-empty value among the three variables is enough; a variable set to the empty string
// counts as unset.
TEST(Display, OnlyANonEmptyDisplayVariableCounts) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool has;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", nullptr, nullptr, false},
        {"", "", "", false},
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {"", nullptr, "dummy", true},
    };
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // The values are copied because setenv and unsetenv may invalidate the pointers getenv
    // returned. wasSet tells an unset variable from an empty one, which the string alone cannot.
    std::string saved[3];
    bool wasSet[3];
    for (int i = 0; i < 3; ++i) {
        const char* value = getenv(names[i]);
        wasSet[i] = value != nullptr;
        if (value) saved[i] = value;
    }
    for (const Case& c : cases) {
        const char* values[] = {c.display, c.wayland, c.driver};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        // EXPECT rather than ASSERT, since an ASSERT would return from the test before the
        // variables are restored.
        EXPECT_EQ(HasDisplay(), c.has)
            << (c.display ? c.display : "(unset)") << " / " << (c.wayland ? c.wayland : "(unset)");
    }
    for (int i = 0; i < 3; ++i) {
        if (wasSet[i]) {
            setenv(names[i], saved[i].c_str(), 1);
        } else {
            unsetenv(names[i]);
        }
    }
}

}  // namespace
}  // namespace fps
