// The window's own screens on a virtual display (run by ctest through scripts/with-xvfb): the
// device's exit dialog over a running fight, the radar's map while play is frozen, and the
// touch controls, driven by fingers as SDL reports them. Set FPS_SCREENSHOT_DIR to keep the
// pictures (the README's come from here).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game.h"
#include "gameplay/game_master.h"
#include "platform/app/application.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/scene_subjects.h"
#include "platform/window/game_window.h"
#include "platform/window/touch_controls.h"
#include "platform/window/window_settings.h"
#include "support/screenshot_fixture.h"

namespace fps {
namespace {

namespace fs = std::filesystem;

// The tests' pixel positions are worked out in a window of this size, and Finger divides by it to
// get SDL's touch coordinates.
constexpr int kWidth = 1280, kHeight = 720;

// The plain mean of the channels, so a saturated colour scores low: pure blue (0, 0, 1) gives
// 0.33. A threshold such as 0.8 therefore picks out near-white letters and passes over coloured
// faces.
float Brightness(Color c) {
    return (c.r + c.g + c.b) / 3;
}

// The gameplay scene in a real window, the device showing its dialogs there.
class WindowScreensTest : public fixtures::ScreenshotFixture {
protected:
    // Boots the game, opens the window on it and leaves a drawn frame behind, which Pixel and Get
    // depend on. Each test that uses them must call this first.
    void Open(WindowOptions options = {}) {
        GameOptions gameOptions;
        gameOptions.inMemoryPrefs = true;
        game = std::make_unique<Game>(gameOptions);
        game->device().SetDialogsShown(true);
        std::string error;
        ASSERT_TRUE(game->Boot("GamePlay", error)) << error;
        std::string why;
        window = GameWindow::Open("window screens", kWidth, kHeight, why, options);
        ASSERT_TRUE(window) << why;
        ASSERT_TRUE(window->usesOpenGL()) << window->fallbackReason();
        window->SetSubjectFinder(FindSceneSubjects);
        // These frames run without events or drawing. Play then adds two drawn ones, so a test
        // starts 60 frames into the game with a layout to look widgets up in.
        game->RunFrames(58);
        Play(2);
    }
    // frames as the program plays them: events, a step, a picture; only the last two are
    // drawn (software OpenGL is slow), enough for the window to follow what it showed
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Events are pumped before the step, so input pushed before Play is taken in ahead of
            // its first frame.
            window->PumpEvents(game->world());
            game->RunFrame();
            // Play(10) draws at i = 8 and 9, and Play(1) draws its only frame, so the picture and
            // layout read afterwards belong to the last step.
            if (i >= frames - 2) window->Draw(game->world());
        }
    }
    // The event is only queued here; the window sees it at the next PumpEvents. SDL_PushEvent
    // returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
    // error, hence the test for exactly 1.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Press and release are queued together, so a single pump takes in both.
    void Key(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.keysym.sym = key;
            Push(event);
        }
    }
    // Press and release both land on the rectangle's centre. To click a chosen point, pass a 2 by
    // 2 rectangle that starts one pixel up and left of it: {639, 359, 2, 2} clicks (640, 360).
    void Click(const ScreenRect& rect) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = static_cast<int>(rect.CentreX());
            event.button.y = static_cast<int>(rect.CentreY());
            Push(event);
        }
    }
    // Takes window pixels, as the widgets' rectangles do, and converts them to the 0 to 1 range in
    // which SDL reports fingers: x = 320 becomes 0.25. Different ids stand for fingers that are
    // down at the same time.
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x / kWidth;
        event.tfinger.y = y / kHeight;
        Push(event);
    }
    Color Pixel(float x, float y) {
        Color c;
        EXPECT_TRUE(window->ReadPixel(static_cast<int>(x), static_cast<int>(y), c));
        return c;
    }
    void Save(const char* name) {
        std::string error;
        EXPECT_TRUE(window->SaveScreenshot((folder / name).string(), error)) << error;
    }
    // Finds a widget in the window's last layout, so a Play must come between an action and a
    // lookup that should show its effect. A missing path fails the test but still returns a
    // widget, and the caller can go on without a null check.
    const Widget& Get(std::string_view path) {
        const Widget* widget = window->lastLayout().Find(path);
        EXPECT_TRUE(widget) << path;
        // Static, so the reference returned for a missing widget stays valid after the call.
        static const Widget none;
        return widget ? *widget : none;
    }

    // Members are destroyed in reverse order, so the window goes before the game whose world it
    // draws.
    std::unique_ptr<Game> game;
    std::unique_ptr<GameWindow> window;
};

TEST_F(WindowScreensTest, EscapeAsksWhetherToQuitOverTheRunningGameAndNoGoesBack) {
    Open();
    // The same point is read again once the dialog is up, which makes the shading a comparison
    // with this scene and not with a fixed colour.
    const Color sceneBefore = Pixel(kWidth * 0.75f, kHeight * 0.3f);
    Key(SDLK_ESCAPE);
    Play(3);
    ASSERT_TRUE(game->device().ShowingDialog()) << "the back key reached the device";
    // Taken with the dialog already showing, so the time that passes in the next ten frames can
    // only come from a game that is still running.
    const double time = game->world().time().time;
    Play(10);
    EXPECT_GT(game->world().time().time, time + 0.1) << "the game runs on behind the dialog";
    EXPECT_FALSE(window->isMouseGrabbed());
    Save("exit-dialog.png");

    const Widget& question = Get("device/dialog/question");
    EXPECT_EQ(question.text, "Quit the game?");
    int lit = 0;
    // Every second pixel is read in both directions, about a quarter of the rectangle, so 40 lit
    // samples stand for roughly 160 lit pixels.
    for (float y = question.rect.y; y < question.rect.y + question.rect.h; y += 2) {
        for (float x = question.rect.x; x < question.rect.x + question.rect.w; x += 2)
            lit += Brightness(Pixel(x, y)) > 0.8f;
    }
    EXPECT_GT(lit, 40) << "the question's letters";
    const Widget& yes = Get("device/dialog/Yes");
    // Read near the left edge, since the middle of the button is where its label would be
    // expected.
    const Color face = Pixel(yes.rect.x + 10, yes.rect.CentreY());
    EXPECT_GT(face.b, face.r + 0.15f) << "a button's blue face";
    const Color behind = Pixel(kWidth * 0.75f, kHeight * 0.3f);
    EXPECT_LT(Brightness(behind), Brightness(sceneBefore)) << "the game is shaded behind";
    EXPECT_GT(Brightness(behind), 0.02f) << "and still shows";

    Key(SDLK_w);  // held keys do not reach the game behind the dialog
    Play(2);
    EXPECT_EQ(game->world().input().GetAxis(touch::kMoveY), 0.0f);
    Click(Get("device/dialog/No").rect);
    Play(2);
    EXPECT_FALSE(game->device().ShowingDialog());
    EXPECT_FALSE(game->world().application().IsQuitRequested());
    // No closed the first dialog, so Yes needs a second one. This also shows that Escape still
    // works after a refusal.
    Key(SDLK_ESCAPE);
    Play(3);
    ASSERT_TRUE(game->device().ShowingDialog());
    Click(Get("device/dialog/Yes").rect);
    Play(1);
    EXPECT_TRUE(game->world().application().IsQuitRequested()) << "Yes quits";
}

TEST_F(WindowScreensTest, TheRadarsFreezeShowsTheLevelsMapAndSaysHowToGoOn) {
    Open();
    // The radar is switched on through its own button, so the click, the freeze and the map are
    // tested as one path.
    Click(Get("Canvas/GamePlayPanel/Radar/RadarOnButton").rect);
    Play(5);
    // Play goes on pumping, stepping and drawing with the time scale at 0, which is why the map
    // can be drawn and the later click on the off button still gets through.
    ASSERT_EQ(game->world().time().timeScale, 0);
    Save("radar-map.png");
    const Widget& map = Get("radar/map");
    EXPECT_EQ(map.kind, Widget::Kind::Map);
    EXPECT_NE(Get("radar/stopped").text.find("Close radar"), std::string::npos);
    int walls = 0, ground = 0, white = 0;
    // Starts four pixels inside the map to keep its edge out of the counts, and reads every third
    // pixel each way.
    for (float y = map.rect.y + 4; y < map.rect.y + map.rect.h - 4; y += 3) {
        for (float x = map.rect.x + 4; x < map.rect.x + map.rect.w - 4; x += 3) {
            const Color c = Pixel(x, y);
            // Walls are a middling grey, with red and blue nearly equal: (0.6, 0.6, 0.6) counts,
            // while white fails the upper limit of 0.8. Ground is dark with a slight lean to
            // green, such as (0.05, 0.1, 0.05). No pixel can be both, as one needs red above 0.5
            // and the other needs it below a green of under 0.2.
            walls += c.r > 0.5f && std::abs(c.r - c.b) < 0.12f && c.r < 0.8f;
            ground += c.g > c.r + 0.02f && c.g < 0.2f;
            white += Brightness(c) > 0.9f;
        }
    }
    EXPECT_GT(walls, 100) << "the level's walls in grey";
    EXPECT_GT(ground, walls) << "on the map's ground";
    EXPECT_GT(white, 3) << "the player's arrow";

    Click(Get("Canvas/GamePlayPanel/Radar/RadarOffButton").rect);
    Play(3);
    EXPECT_EQ(game->world().time().timeScale, 1);
    // The time scale alone would not show that the map has gone, so the layout is checked for it
    // too.
    EXPECT_EQ(window->lastLayout().Find("radar/map"), nullptr);
}

TEST_F(WindowScreensTest, APanelLetsTheMouseGoAndPlayTakesItBack) {
    Open();
    Click({kWidth / 2.0f - 1, kHeight / 2.0f - 1, 2, 2});
    Play(2);
    ASSERT_TRUE(window->isMouseGrabbed()) << "a click on the view grabs the mouse";
    // the panel comes up by itself, as the end panels do, while the mouse aims
    std::vector<GameMaster*> masters;
    game->world().FindObjectsOfType(masters);
    ASSERT_EQ(masters.size(), 1u);
    // Set directly on the game master, with no click or key, so the window has to notice the panel
    // by itself and release the mouse.
    masters.front()->PanelName = GameMaster::kPausePanel;
    Play(3);
    EXPECT_FALSE(window->isMouseGrabbed()) << "the panel's buttons take clicks";
    Click(Get("Canvas/PausePanel/ResumeButton").rect);
    Play(3);
    EXPECT_EQ(window->lastLayout().Find("Canvas/PausePanel/ResumeButton"), nullptr) << "resumed";
    // The only click since the panel opened was on Resume, none on the view, so the window must
    // have grabbed the mouse again by itself.
    EXPECT_TRUE(window->isMouseGrabbed()) << "play takes the mouse back";
}

TEST_F(WindowScreensTest, SettingsFromThePausePanelAreKeptAndTurnTheLook) {
    Open();
    Click(Get("Canvas/GamePlayPanel/PauseButton").rect);
    Play(3);
    Click(Get("Canvas/PausePanel/SettingsButton").rect);
    Play(2);
    const Widget& look = Get("settings/look");
    ASSERT_EQ(look.kind, Widget::Kind::Slider);
    // The click lands one pixel inside the slider's right end, at x + w - 1, which should pick the
    // highest step. Steps count from 0, so that is kMostSensitivity - 1.
    Click({look.rect.x + look.rect.w - 2, look.rect.CentreY() - 1, 2, 2});
    Click(Get("settings/invert").rect);
    const Widget& music = Get("settings/music");
    // The rectangle's centre falls a quarter of the way along the slider. Clicks are cut to whole
    // pixels, so the volume below is compared with a tolerance.
    Click({music.rect.x + music.rect.w * 0.25f - 1, music.rect.CentreY() - 1, 2, 2});
    Play(2);
    Save("settings.png");
    EXPECT_NEAR(game->world().audio().musicVolume(), 0.25f, 0.02f) << "the sound output's music";
    EXPECT_EQ(game->world().audio().soundVolume(), 1.0f);
    EXPECT_EQ(window->settings().lookSensitivity, WindowSettings::kMostSensitivity - 1);
    EXPECT_TRUE(window->settings().invertLook);
    Click(Get("settings/close").rect);
    Play(2);
    EXPECT_EQ(window->lastLayout().Find("settings/look"), nullptr);
    // The stored values are compared as well as the window's own, since settings held only in the
    // window would be lost with it.
    EXPECT_EQ(game->prefs().GetInt(WindowSettings::kLookSensitivityKey),
              window->settings().lookSensitivity);
    EXPECT_EQ(game->prefs().GetInt(WindowSettings::kInvertLookKey), 1);

    // back in play the mouse's motion turns three times as far, up and down inverted
    Click(Get("Canvas/PausePanel/ResumeButton").rect);
    Play(2);
    // Unlike in the test above, the mouse was never grabbed before the panel opened, so this click
    // on the view is what grabs it.
    Click({kWidth / 2.0f - 1, kHeight / 2.0f - 1, 2, 2});
    Play(1);
    ASSERT_TRUE(window->isMouseGrabbed());
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 10;
    motion.motion.yrel = 10;
    Push(motion);
    // Pumps without a game step, so the axes are read just as the motion left them. Ten units of
    // motion give 1.0 before scaling, and SDL's yrel grows downwards, so a positive look axis here
    // is the inverted direction.
    window->PumpEvents(game->world());
    const float scale = window->settings().LookScale();
    EXPECT_NEAR(game->world().input().GetAxis(touch::kLookX), 1.0f * scale, 1e-3);
    EXPECT_NEAR(game->world().input().GetAxis(touch::kLookY), 1.0f * scale, 1e-3)
        << "moving down looks up";
}

TEST_F(WindowScreensTest, TouchControlsTakeThreeFingersAtOnce) {
    WindowOptions options;
    options.touchControls = true;
    Open(options);
    ASSERT_TRUE(window->showsTouchControls());
    Save("touch-controls.png");
    const Widget* fire = window->lastLayout().FindControl("touch:Fire");
    const Widget* stick = window->lastLayout().FindControl("touch:stick");
    ASSERT_TRUE(fire && stick);
    int lit = 0;
    for (float y = fire->rect.CentreY() - 10; y < fire->rect.CentreY() + 10; ++y) {
        for (float x = fire->rect.x; x < fire->rect.x + fire->rect.w; ++x)
            lit += Brightness(Pixel(x, y)) > 0.85f;
    }
    EXPECT_GT(lit, 20) << "the fire button's label";

    Finger(SDL_FINGERDOWN, 1, stick->rect.CentreX(), stick->rect.CentreY());
    // A whole stick's width from its centre is well past its edge, so the axis must be held to
    // exactly 1.
    Finger(SDL_FINGERMOTION, 1, stick->rect.CentreX() + stick->rect.w, stick->rect.CentreY());
    Finger(SDL_FINGERDOWN, 2, kWidth * 0.62f, kHeight * 0.3f);
    Finger(SDL_FINGERMOTION, 2, kWidth * 0.62f + 40, kHeight * 0.3f);
    Finger(SDL_FINGERDOWN, 3, fire->rect.CentreX(), fire->rect.CentreY());
    // All five finger events go in with one pump and are followed by one step. Play is not used,
    // so the fire button's press is checked straight after the first step that could see it.
    window->PumpEvents(game->world());
    game->RunFrame();
    Input& input = game->world().input();
    EXPECT_EQ(input.GetAxis(touch::kMoveX), 1.0f) << "the stick pushed right";
    EXPECT_GT(input.GetAxis(touch::kLookX), 0.0f) << "the drag on the right looks";
    EXPECT_TRUE(input.GetButtonDown(touch::kFire));
    window->Draw(game->world());
    Save("touch-controls-held.png");
    // Read below the centre, away from the middle rows where the label's white letters were
    // counted.
    const Color held = Pixel(fire->rect.CentreX(), fire->rect.CentreY() + fire->rect.h * 0.3f);
    EXPECT_GT(held.r, held.b + 0.2f) << "a held control lights up";
}

// As a player starts it: `fpsgame play --touch` draws the controls over the level.
TEST_F(WindowScreensTest, ThePlayProgramDrawsTheTouchControlsWhenAskedTo) {
    const char* program = std::getenv("FPS_GAME_PROGRAM");
    ASSERT_TRUE(program && *program) << "FPS_GAME_PROGRAM names the fpsgame program";
    const fs::path picture = folder / "touch-program.png";
    // The process id in the name keeps test runs going on at the same time from sharing a store.
    const fs::path prefs = fs::temp_directory_path() / ("fps-touch-" + std::to_string(getpid()));
    // A picture left by an earlier run must not pass for this one's.
    fs::remove(picture);
    const std::string command = std::string(program) + " --prefs " + prefs.string() +
                                " play --scene GamePlay --touch --seconds 1 --screenshot " +
                                picture.string() + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    fs::remove(prefs);
    ASSERT_EQ(status, 0) << command;
    int width = 0, height = 0, channels = 0;
    // Asking for 3 channels gives three bytes a pixel whatever the file holds, and the index below
    // relies on it: at a width of 1280, pixel (2, 1) starts at byte (1 * 1280 + 2) * 3 = 3846.
    unsigned char* rgb = stbi_load(picture.string().c_str(), &width, &height, &channels, 3);
    ASSERT_TRUE(rgb) << picture;
    ASSERT_EQ(width, kWidth);
    // the fire button's label, white on its dim face, where the controls place it
    TouchControls controls;
    // The program runs in its own process and its layout cannot be read, so the button's place is
    // worked out here from controls of the same size. This holds only while the program's picture
    // has that size.
    controls.Resize(kWidth, kHeight);
    ScreenLayout layout;
    controls.AddWidgets(layout);
    const Widget* fire = layout.FindControl("touch:Fire");
    ASSERT_TRUE(fire);
    int lit = 0;
    for (int y = static_cast<int>(fire->rect.CentreY()) - 10; y < fire->rect.CentreY() + 10; ++y) {
        for (int x = static_cast<int>(fire->rect.x); x < fire->rect.x + fire->rect.w; ++x) {
            const unsigned char* p = rgb + (static_cast<std::size_t>(y) * width + x) * 3;
            // 215 of 255 is about 0.84, close to the 0.85 used for the label in the test above,
            // but here each channel must pass and not just their mean.
            lit += p[0] > 215 && p[1] > 215 && p[2] > 215;
        }
    }
    stbi_image_free(rgb);
    EXPECT_GT(lit, 20) << "the fire button's label";
}

}  // namespace
}  // namespace fps
