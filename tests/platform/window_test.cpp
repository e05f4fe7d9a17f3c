/*
 * Runs a GameWindow on SDL's dummy video driver and checks what it draws and how it turns SDL
 * events into button presses, world input and a request to quit. The fixture builds a small scene,
 * steps the world once and then opens the window. Drawing tests call Draw and look at pixels, draw
 * commands or click targets; input tests push events, call PumpEvents and, where input state is
 * read, step the world before reading it. The last two tests use no window and check point
 * projection and the pixel font directly.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "platform/app/application.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/scene_subjects.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/window/first_person_view.h"
#include "platform/window/game_window.h"
#include "platform/window/pixel_font.h"
#include "support/test_world.h"

namespace fps {
namespace {

// Describe makes Bump callable by name, which is how the fixture's button reaches it; the count
// shows how often that happened.
class Counter : public Component {
public:
    int presses = 0;
    void Bump() { ++presses; }
    static void Describe(Builder<Counter>& type) { type.Operation("Bump", &Counter::Bump); }
};

// The tolerance leaves room for rounding to eight bits: 0.25 becomes 64/255, about 0.251. Alpha is
// not compared.
bool Near(Color a, Color b) {
    auto close = [](float x, float y) { return x > y - 0.02f && x < y + 0.02f; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// A player at the origin, an NPC two metres east, and a screen with one button.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // the dummy driver renders in software with no display at all
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        w.types.Register<PlayerVitals>("PlayerVitals");
        w.types.Register<NPCHealth>("NPCHealth");
        w.types.Register<Button>("Button");
        w.types.Register<Text>("Text");
        w.types.Register<Counter>("Counter");
        w.Create("Player")->AddComponent<PlayerVitals>();
        GameObject* npc = w.Create("Enemy");
        npc->AddComponent<NPCHealth>();
        npc->transform().SetPosition({2, 0, 0});
        counter = w.Create("Counter")->AddComponent<Counter>();
        GameObject* play = w.Create("PlayButton");
        Button* button = play->AddComponent<Button>();
        // The target is a component reference plus an operation name, so this string must match
        // the one registered in Counter::Describe.
        button->onClick.push_back({Ref<Component>(counter), "Bump", {}});
        w.Create("Label", play)->AddComponent<Text>()->text = "Play";
        w.Step();
        std::string why;
        window = GameWindow::Open("test", 640, 360, why);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use window
        // without checking it.
        ASSERT_TRUE(window) << why;
        window->SetSubjectFinder(FindSceneSubjects);
    }

    test::TestWorld w;
    Counter* counter = nullptr;
    // Declared after the world, so it is destroyed before it.
    std::unique_ptr<GameWindow> window;
};

TEST_F(WindowTest, WithoutOpenGLTheOutlineViewSaysWhy) {
    EXPECT_FALSE(window->usesOpenGL()) << "the dummy driver has no OpenGL";
    EXPECT_NE(window->fallbackReason().find("OpenGL 3.3"), std::string::npos)
        << window->fallbackReason();
    window->Draw(w.world());
    const auto& commands = window->lastFrame().commands;
    // The reason must also reach the user: it has to appear whole as one text command in the drawn
    // frame.
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [&](const DrawCommand& command) {
        return command.kind == DrawCommand::Kind::Text && command.text == window->fallbackReason();
    }));
}

TEST_F(WindowTest, MapShowsThePlayerAtTheCentreAndNpcsToScale) {
    window->Draw(w.world());
    // The map fills the left three fifths of the 640 pixels, 384 wide, so its centre is at x 192;
    // half of the height of 360 gives y 180.
    const int mapCentreX = 640 * 3 / 5 / 2, mapCentreY = 180;
    Color player, npc;
    ASSERT_TRUE(window->ReadPixel(mapCentreX, mapCentreY, player));
    ASSERT_TRUE(
        window->ReadPixel(mapCentreX + static_cast<int>(2 * kMapPixelsPerMetre), mapCentreY, npc));
    EXPECT_TRUE(Near(player, {0.25f, 0.9f, 0.35f, 1}));
    EXPECT_TRUE(Near(npc, {0.95f, 0.25f, 0.2f, 1}));
}

TEST_F(WindowTest, ClickingAButtonPressesItAndClickingElsewhereDoesNot) {
    window->Draw(w.world());
    ASSERT_EQ(window->lastFrame().targets.size(), 1u);
    const ViewRect rect = window->lastFrame().targets[0].rect;
    EXPECT_GT(rect.x, 640 * 3 / 5) << "controls sit right of the map";

    auto click = [&](int x, int y) {
        // A press takes both events, queued in this order and handled by one PumpEvents call.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
            SDL_PushEvent(&event);
        }
        return window->PumpEvents(w.world());
    };
    EXPECT_TRUE(click(rect.x + rect.w / 2, rect.y + rect.h / 2));
    EXPECT_EQ(counter->presses, 1);
    // Forty pixels below the button's lower edge is a miss. PumpEvents still returns true, since
    // its result tells whether to go on and not whether something was hit.
    EXPECT_TRUE(click(rect.x + rect.w / 2, rect.y + rect.h + 40));
    EXPECT_EQ(counter->presses, 1);
}

TEST_F(WindowTest, KeysPressTouchButtonsAndMoveAxesAndClosingAsksToQuit) {
    auto key = [&](SDL_Keycode code, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = code;
        SDL_PushEvent(&event);
    };
    key(SDLK_t, true);
    key(SDLK_w, true);
    key(SDLK_a, true);
    ASSERT_TRUE(window->PumpEvents(w.world()));
    // Input is read after a step that follows the pump; GetButtonDown and GetButtonUp report the
    // change seen in that step.
    w.Step();
    EXPECT_TRUE(w.world().input().GetButtonDown("Toggle Camera"));
    EXPECT_EQ(w.world().input().GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(w.world().input().GetAxis("Horizontal"), -1.0f);

    // W and T are released while A stays down, so the vertical axis must return to 0 without help
    // from the other key.
    key(SDLK_w, false);
    key(SDLK_t, false);
    ASSERT_TRUE(window->PumpEvents(w.world()));
    w.Step();
    EXPECT_TRUE(w.world().input().GetButtonUp("Toggle Camera"));
    EXPECT_EQ(w.world().input().GetAxis("Vertical"), 0.0f);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Closing shows up in two places: PumpEvents returns false for the loop, and the application
    // records the request for the game.
    EXPECT_FALSE(window->PumpEvents(w.world()));
    EXPECT_TRUE(w.world().application().IsQuitRequested());
}

TEST_F(WindowTest, ControllerButtonsPressTheirTouchButtons) {
    struct Case {
        SDL_GameControllerButton button;
        const char* touchButton;
    };
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, "Jump"},
                          {SDL_CONTROLLER_BUTTON_START, "Escape"},
                          {SDL_CONTROLLER_BUTTON_Y, "Toggle Camera"},
                          {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Next Weapon"}};
    auto push = [&](SDL_GameControllerButton button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.button = static_cast<Uint8>(button);
        SDL_PushEvent(&event);
        // A failed ASSERT in a lambda leaves just the lambda, so the checks after the call still
        // run; SCOPED_TRACE then names the button concerned.
        ASSERT_TRUE(window->PumpEvents(w.world()));
        w.Step();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touchButton);
        push(c.button, true);
        EXPECT_TRUE(w.world().input().GetButtonDown(c.touchButton));
        push(c.button, false);
        EXPECT_TRUE(w.world().input().GetButtonUp(c.touchButton));
    }
}

TEST(FirstPersonView, ProjectsAheadToTheCentreRightToTheRightAndNothingBehind) {
    const ViewRect area{0, 0, 400, 300};
    const ViewCamera camera{{0, 1, 0}, math::FromEuler({0, 90, 0}), 90};  // looking down +x
    float x = 0, y = 0;
    ASSERT_TRUE(ProjectPoint(camera, area, {5, 1, 0}, x, y));
    EXPECT_NEAR(x, 200, 1e-3);
    EXPECT_NEAR(y, 150, 1e-3);
    // at 90 degrees the top edge of the view is as far up as the point is ahead
    ASSERT_TRUE(ProjectPoint(camera, area, {5, 6, 0}, x, y));
    // The point is 5 metres ahead and 6 - 1 = 5 above the eye. Half of 90 degrees has a tangent of
    // 1, so it lands exactly on the top edge, y 0.
    EXPECT_NEAR(y, 0, 1e-3);
    ASSERT_TRUE(ProjectPoint(camera, area, {5, 1, -1}, x, y));
    EXPECT_GT(x, 200) << "-z is to the right when looking down +x";
    EXPECT_FALSE(ProjectPoint(camera, area, {-5, 1, 0}, x, y));
}

TEST(PixelFont, LowerCaseDrawsAsUpperCaseAndUnknownCharactersAsOneBoxEach) {
    auto same = [](char a, char b) {
        return std::equal(pixel_font::Glyph(a), pixel_font::Glyph(a) + pixel_font::kGlyphHeight,
                          pixel_font::Glyph(b));
    };
    EXPECT_TRUE(same('a', 'A'));
    EXPECT_FALSE(same('A', 'B'));
    // Neither character has a glyph of its own, so both get the same box.
    EXPECT_TRUE(same('~', '\x7f'));
    int lit = 0;
    // The three bytes are one UTF-8 character. Counting stops at the first cell's width, and the
    // Width check below shows that no further cells are taken: "a" and this character make two
    // advances.
    pixel_font::Layout("\xe6\x89\x8b", [&](int x, int) { lit += x < pixel_font::kAdvance; });
    // The top and bottom rows light 5 pixels each, and the two sides light the 5 rows between
    // them: 20 in total.
    EXPECT_EQ(lit, 5 + 5 + 2 * 5) << "a hollow 5 by 7 box for a three-byte character";
    EXPECT_EQ(pixel_font::Width("a\xe6\x89\x8b"), 2 * pixel_font::kAdvance);
}

}  // namespace
}  // namespace fps
