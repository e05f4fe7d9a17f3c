// The game in a real window on a virtual display (run by ctest through scripts/with-xvfb), its
// frames saved as pictures and checked where the camera and the screen layout put things.
// Set FPS_SCREENSHOT_DIR to keep the pictures somewhere (the README's come from here).
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "game/game.h"
#include "platform/animation/animation.h"
#include "platform/core/world.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/weapon.h"
#include "platform/physics/collider.h"
#include "platform/render/gun_models.h"
#include "platform/scene_subjects.h"
#include "platform/window/first_person_view.h"
#include "platform/window/game_window.h"
#include "platform/window/scene_renderer.h"
#include "support/screenshot_fixture.h"

namespace fps {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    Color At(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    std::size_t DistinctColours() const {
        std::set<unsigned> colours;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3 * 7)
            colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
        return colours.size();
    }
    // pixels in the rectangle brighter than `level` in every channel
    int BrightIn(const ScreenRect& r, float level) const {
        int count = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                const Color c = At(x, y);
                count += c.r > level && c.g > level && c.b > level;
            }
        }
        return count;
    }
};

std::string Describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

// Pixels of two pictures' same rectangle that differ by more than a trace in some channel.
int DifferingPixels(const Picture& a, const Picture& b, const ScreenRect& r) {
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            const Color p = a.At(x, y), q = b.At(x, y);
            count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.15f;
        }
    }
    return count;
}

// Pixels in the rectangle that are plainly red.
int RedIn(const Picture& shot, const ScreenRect& r) {
    int count = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            const Color c = shot.At(x, y);
            count += c.r > 0.6f && c.g < 0.3f && c.b < 0.3f;
        }
    }
    return count;
}

// Runs `fpsgame play --scene SCENE --seconds S --screenshot PICTURE` on a fresh store, with
// `environment` ("NAME=VALUE ...") before it; false when it fails. `output` gets what it printed.
bool PlayAndShoot(const std::string& environment, const std::string& scene, double seconds,
                  const fs::path& picture, std::string& output) {
    const char* program = std::getenv("FPS_GAME_PROGRAM");
    if (!program || !*program) {
        output = "FPS_GAME_PROGRAM names the fpsgame program";
        return false;
    }
    const fs::path prefs =
        fs::temp_directory_path() / ("fps-shot-" + scene + "-" + std::to_string(getpid()));
    const fs::path log = prefs.string() + ".log";
    fs::remove(picture);
    fs::remove(prefs);
    const std::string command = environment + " " + program + " --prefs " + prefs.string() +
                                " play --scene " + scene + " --seconds " + std::to_string(seconds) +
                                " --screenshot " + picture.string() + " > " + log.string() +
                                " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logFile(log);
    output.assign(std::istreambuf_iterator<char>(logFile), {});
    fs::remove(prefs);
    fs::remove(log);
    if (status != 0) output = command + " failed:\n" + output;
    return status == 0;
}

using ScreenshotTest = fixtures::ScreenshotFixture;

TEST_F(ScreenshotTest, MainMenuFromTheGameProgramShowsItsButtonsWithTheirText) {
    const fs::path picture = folder / "main-menu.png";
    std::string output;
    ASSERT_TRUE(PlayAndShoot("", "MainMenu", 1.5, picture, output)) << output;
    Picture shot;
    ASSERT_TRUE(shot.Load(picture.string())) << picture;
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_GT(shot.DistinctColours(), 8u) << "the picture is blank";

    // where the screen layout puts the Play button, the picture shows a button with text
    GameOptions options;
    options.inMemoryPrefs = true;
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Boot("MainMenu", error)) << error;
    game.RunFrames(30);
    ScreenLayout layout;
    BuildScreenLayout(game.world(), 1280, 720, layout);
    const Widget* play = layout.Find("Canvas/Menu/Buttons/PlayButton");
    ASSERT_TRUE(play);
    const Color face =
        shot.At(static_cast<int>(play->rect.x + 12), static_cast<int>(play->rect.CentreY()));
    EXPECT_GT(face.b, face.r + 0.15f) << "the button's face is blue: " << Describe(face);
    const int lit = shot.BrightIn(play->rect, 0.85f);
    EXPECT_GT(lit, 60) << "the label's letters";
    EXPECT_LT(lit, play->rect.w * play->rect.h / 3) << "letters, not a white box";
    const Color beside =
        shot.At(static_cast<int>(play->rect.x - 40), static_cast<int>(play->rect.CentreY()));
    EXPECT_LT(beside.r + beside.g + beside.b, 0.9f) << "the menu's dark backdrop beside the button";
}

TEST_F(ScreenshotTest, WithoutOpenGL33TheGameShowsTheOutlineViewAndSaysWhy) {
    const fs::path picture = folder / "outline.png";
    std::string output;
    // Mesa offers no more than OpenGL 3.0 when told so
    ASSERT_TRUE(PlayAndShoot("MESA_GL_VERSION_OVERRIDE=3.0", "GamePlay", 0.5, picture, output))
        << output;
    EXPECT_NE(output.find("outline view: OpenGL 3.3"), std::string::npos) << output;
    Picture shot;
    ASSERT_TRUE(shot.Load(picture.string())) << picture;
    EXPECT_GT(shot.DistinctColours(), 4u) << "the outline view is drawn";
    // the reason's line, in yellow, near the bottom left
    int yellow = 0;
    for (int y = shot.height - 80; y < shot.height; ++y) {
        for (int x = 0; x < shot.width / 2; ++x) {
            const Color c = shot.At(x, y);
            yellow += c.r > 0.8f && c.g > 0.8f && c.b < 0.2f;
        }
    }
    EXPECT_GT(yellow, 100);
}

// The level in a window at 960×540, a second into the game.
class GamePlayWindowTest : public ScreenshotTest {
protected:
    static constexpr int kWidth = 960, kHeight = 540;

    void SetUp() override {
        ScreenshotTest::SetUp();
        if (IsSkipped()) return;
        options.inMemoryPrefs = true;
        game = std::make_unique<Game>(options);
        std::string error;
        ASSERT_TRUE(game->Boot("GamePlay", error)) << error;
        std::string why;
        window = GameWindow::Open("screenshots", kWidth, kHeight, why);
        ASSERT_TRUE(window) << why;
        ASSERT_TRUE(window->usesOpenGL()) << window->fallbackReason();
        window->SetSubjectFinder(FindSceneSubjects);
        game->RunFrames(60);
        world().FindObjectsOfType(npcs);
        ASSERT_GE(npcs.size(), 2u);
        window->Draw(world());
        const RenderView view = window->lastScene().view;
        eye = view.position;
        forward = glm::normalize(
            Vec3{(view.rotation * math::kForward).x, 0, (view.rotation * math::kForward).z});
        right = Vec3{forward.z, 0, -forward.x};
        ground = Vec3{view.position.x, 0, view.position.z};
    }

    World& world() { return game->world(); }

    // draws the world and saves the picture as NAME.png in the output folder
    Picture Shoot(const std::string& name) {
        window->Draw(world());
        const std::string path = (folder / (name + ".png")).string();
        std::string error;
        EXPECT_TRUE(window->SaveScreenshot(path, error)) << error;
        Picture shot;
        EXPECT_TRUE(shot.Load(path)) << path;
        return shot;
    }

    std::pair<int, int> Project(Vec3 point) const {
        const RenderView& view = window->lastScene().view;
        const ViewCamera camera{view.position, view.rotation, view.verticalFov};
        float x = 0, y = 0;
        EXPECT_TRUE(ProjectPoint(camera, ViewRect{0, 0, kWidth, kHeight}, point, x, y));
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    // An NPC that only stands where it is put: its behaviour and agent switched off, its
    // health, body and animation left on.
    void Puppet(NPCHealth& npc) {
        for (const auto& component : npc.gameObject().components()) {
            Component* c = component.get();
            if (c != &npc && !dynamic_cast<Collider*>(c) && !dynamic_cast<Animation*>(c))
                c->SetEnabled(false);
        }
    }

    GameOptions options;
    std::unique_ptr<Game> game;
    std::unique_ptr<GameWindow> window;
    std::vector<NPCHealth*> npcs;
    Vec3 eye{0.0f}, forward{0.0f}, right{0.0f}, ground{0.0f};
};

// A player's view of a level: the level under the sky, the HUD, then a fight.
TEST_F(GamePlayWindowTest, GameplayShowsTheLevelWhereTheCameraPutsItAndAFight) {
    std::string error;
    // two enemies ahead of the camera: one in the crosshair, one a little to the right
    npcs[0]->transform().SetPosition(ground + forward * 8.0f);
    npcs[1]->transform().SetPosition(ground + forward * 12.0f + right * 3.0f);
    for (NPCHealth* npc : npcs)
        npc->transform().SetRotation(math::LookRotation(-forward));
    const Picture shot = Shoot("gameplay");
    EXPECT_GT(shot.DistinctColours(), 32u) << "the picture is blank";
    auto project = [&](Vec3 point) { return Project(point); };

    // the horizon where the floor's far edge meets the sky
    const auto [hx, hy] = project(ground + forward * 150.0f);
    ASSERT_GT(hy, 60);
    ASSERT_LT(hy, kHeight - 60);
    const Color sky = shot.At(kWidth * 62 / 100, hy - 60);
    EXPECT_GT(sky.b, sky.r + 0.1f) << "sky above the horizon: " << Describe(sky);
    const Color floor = shot.At(kWidth * 40 / 100, hy + 90);
    EXPECT_GT(floor.g, floor.r) << "floor below it: " << Describe(floor);
    EXPECT_GT(floor.g, floor.b) << Describe(floor);
    // the barrier across the way, right of the enemy in front of it
    const auto [bx, by] = project({1.7f, 0.5f, 36.2f});
    const Color barrier = shot.At(bx, by);
    EXPECT_GT(barrier.r, barrier.b + 0.1f) << "the barrier's brown: " << Describe(barrier);
    EXPECT_GT(barrier.r, barrier.g) << Describe(barrier);
    // the enemy in the crosshair, in the hostile red
    const auto [ex, ey] = project(ground + forward * 8.0f + Vec3{0, 0.9f, 0});
    const Color enemy = shot.At(ex, ey);
    EXPECT_GT(enemy.r, enemy.g + 0.2f) << "the enemy's red: " << Describe(enemy);
    // the HUD: a full red health bar and the pause button's label
    const ScreenLayout& layout = window->lastLayout();
    const Widget* health = layout.Find("Canvas/GamePlayPanel/HealthBar");
    ASSERT_TRUE(health);
    const Color bar = shot.At(static_cast<int>(health->rect.x + health->rect.w - 12),
                              static_cast<int>(health->rect.CentreY()));
    EXPECT_GT(bar.r, 0.6f) << Describe(bar);
    EXPECT_LT(bar.g, 0.3f) << Describe(bar);
    const Widget* pause = layout.Find("Canvas/GamePlayPanel/PauseButton");
    ASSERT_TRUE(pause);
    EXPECT_GT(shot.BrightIn(pause->rect, 0.85f), 30) << "the pause button's text";

    // hold the trigger until a round goes off, and look at that very frame
    const Weapon* gun = nullptr;
    std::vector<Weapon*> weapons;
    world().FindObjectsOfType(weapons);
    for (const Weapon* weapon : weapons) {
        if (weapon->isActiveAndEnabled() && !weapon->isMelee) gun = weapon;
    }
    ASSERT_TRUE(gun);
    world().input().QueueButton("Fire", true);
    for (int frame = 0; frame < 60 && gun->shootStartTime != world().time().time; ++frame)
        game->RunFrame();
    world().input().QueueButton("Fire", false);
    ASSERT_EQ(gun->shootStartTime, world().time().time) << "the gun fired";
    EXPECT_LT(npcs[0]->hitPoints, npcs[0]->initialHitPoints) << "the shot struck the enemy";
    const Picture fought = Shoot("fight");
    const Color struck = fought.At(ex, ey);
    EXPECT_GT(struck.g, enemy.g + 0.3f) << "the struck enemy flashes: " << Describe(struck);
    // the hit marker: white strokes on the diagonals round the crosshair
    const float s = window->lastLayout().scale;
    const float cx = kWidth * 0.5f, cy = kHeight * 0.5f;
    int marked = 0;
    for (const auto& [dx, dy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
        const ScreenRect corner{cx + dx * 10 * s - (dx < 0 ? 6 * s : 0),
                                cy + dy * 10 * s - (dy < 0 ? 6 * s : 0), 6 * s, 6 * s};
        marked += fought.BrightIn(corner, 0.85f) > 0;
        EXPECT_EQ(shot.BrightIn(corner, 0.85f), 0) << "no marker before the shot";
    }
    EXPECT_EQ(marked, 4) << "the hit marker's four strokes";
    EXPECT_GT(window->lastDrawCalls(), 3u);
    EXPECT_LE(window->lastDrawCalls(), 50u);
}

// A soldier walking across the view moves its legs: two pictures a quarter of a second apart
// differ about its legs, where one standing beside it looks the same in both.
TEST_F(GamePlayWindowTest, AWalkingNpcsLegsAreElsewhereAQuarterOfASecondLater) {
    NPCHealth& walker = *npcs[0];
    NPCHealth& stander = *npcs[1];
    for (NPCHealth* npc : npcs) {
        Puppet(*npc);
        if (npc != &walker && npc != &stander)
            npc->transform().SetPosition(ground - forward * 50.0f);
    }
    // the walker crosses the view from left to right at a walking pace, side on
    const Vec3 start = ground + forward * 7.0f - right * 1.5f;
    const Vec3 standing = ground + forward * 7.0f + right * 2.0f;
    walker.transform().SetRotation(math::LookRotation(right));
    stander.transform().SetRotation(math::LookRotation(right));
    stander.transform().SetPosition(standing);
    if (auto* animation = walker.gameObject().GetComponent<Animation>()) animation->Play("walk");
    constexpr float kPace = 1.6f;  // metres a second
    int frame = 0;
    auto walkTo = [&](int until) {
        for (; frame < until; ++frame) {
            walker.transform().SetPosition(start + right * (kPace * frame / 60.0f));
            game->RunFrame();
            window->Draw(world());  // the window sees every frame, as when playing
        }
    };
    walkTo(30);
    const Vec3 firstAt = walker.transform().position();
    const Picture first = Shoot("walking-1");
    walkTo(45);  // 15 frames: a quarter of a second
    const Vec3 secondAt = walker.transform().position();
    const Picture second = Shoot("walking-2");

    // each picture's leg box, from the hips down, round where the walker then was
    auto legs = [&](Vec3 base) {
        const auto [lx, top] = Project(base - right * 0.6f + Vec3{0, 0.95f, 0});
        const auto [rx, bottom] = Project(base + right * 0.6f + Vec3{0, 0.0f, 0});
        return ScreenRect{static_cast<float>(lx), static_cast<float>(top),
                          static_cast<float>(rx - lx), static_cast<float>(bottom - top + 4)};
    };
    const ScreenRect before = legs(firstAt), after = legs(secondAt);
    ASSERT_GT(before.w, 20);
    ASSERT_GT(before.h, 20);
    // the same box moved with the walker, laid over the first picture's
    Picture moved = first;
    for (int y = 0; y < static_cast<int>(after.h); ++y) {
        for (int x = 0; x < static_cast<int>(after.w); ++x) {
            const int fx = static_cast<int>(before.x) + x, fy = static_cast<int>(before.y) + y;
            const int sx = static_cast<int>(after.x) + x, sy = static_cast<int>(after.y) + y;
            for (int channel = 0; channel < 3; ++channel)
                moved.rgb[(static_cast<std::size_t>(sy) * moved.width + sx) * 3 + channel] =
                    first.rgb[(static_cast<std::size_t>(fy) * first.width + fx) * 3 + channel];
        }
    }
    const int walkerChanged = DifferingPixels(moved, second, after);
    EXPECT_GT(walkerChanged, static_cast<int>(after.w * after.h) / 30)
        << "the legs swung between the pictures";
    const ScreenRect still = legs(standing);
    EXPECT_LT(DifferingPixels(first, second, still), walkerChanged / 4)
        << "the standing soldier's legs stay put";
}

// A shot from the player's left: the wedge round the crosshair points left.
TEST_F(GamePlayWindowTest, TheDamageIndicatorPointsAtAShooterOnThePlayersLeft) {
    NPCHealth& shooter = *npcs[0];
    for (NPCHealth* npc : npcs) {
        if (npc != &shooter) npc->gameObject().SetActive(false);
    }
    // a little ahead of square: an aim along a world axis ends the NPC's turn at once, and the
    // player may well look along one
    const Vec3 onTheLeft = ground - right * 6.0f + forward * 0.5f;
    shooter.transform().SetPosition(onTheLeft);
    shooter.transform().SetRotation(math::LookRotation(right));
    std::vector<PlayerVitals*> players;
    world().FindObjectsOfType(players);
    ASSERT_EQ(players.size(), 1u);
    const float full = players[0]->hitPoints;
    for (int frame = 0; frame < 600 && players[0]->hitPoints == full; ++frame) {
        // the shooter stays where it was put; the player holds still, looking ahead
        shooter.transform().SetPosition(onTheLeft);
        game->RunFrame();
    }
    ASSERT_LT(players[0]->hitPoints, full) << "the NPC on the left shot the player";
    const Picture shot = Shoot("damage-from-left");
    const float s = window->lastLayout().scale;
    const float cx = kWidth * 0.5f, cy = kHeight * 0.5f;
    const ScreenRect left{cx - 150 * s, cy - 40 * s, 50 * s, 80 * s};
    const ScreenRect right{cx + 100 * s, cy - 40 * s, 50 * s, 80 * s};
    const ScreenRect ahead{cx - 40 * s, cy - 150 * s, 80 * s, 50 * s};
    EXPECT_GT(RedIn(shot, left), 100) << "the wedge on the left";
    EXPECT_LT(RedIn(shot, right), RedIn(shot, left) / 10) << "nothing on the right";
    EXPECT_LT(RedIn(shot, ahead), RedIn(shot, left) / 10) << "nor ahead";
}

// Each of the six guns in hand has its own look.
TEST_F(GamePlayWindowTest, TheSixGunsInHandEachLookTheirOwn) {
    for (NPCHealth* npc : npcs)
        npc->gameObject().SetActive(false);
    constexpr const char* kGuns[] = {"Pistol", "Shotgun", "AK47", "MP5", "M4", "Sniper"};
    std::vector<Picture> pictures;
    for (const char* name : kGuns) {
        window->SetSubjectFinder([name](const World& world, SceneSubjects& subjects) {
            FindSceneSubjects(world, subjects);
            if (subjects.weapon) subjects.weapon->name = name;
        });
        pictures.push_back(Shoot(std::string("gun-") + name));
    }
    // the lower right of the view, where the gun is held
    const ScreenRect hand{kWidth * 0.5f, kHeight * 0.5f, kWidth * 0.5f, kHeight * 0.5f};
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            EXPECT_GT(DifferingPixels(pictures[a], pictures[b], hand), 2000)
                << kGuns[a] << " and " << kGuns[b] << " look alike";
        }
    }

    // at the sights the view narrows; through the sniper's scope the view is a black-rimmed
    // circle with nothing held in front of it
    for (const char* name : {"M4", "Sniper"}) {
        window->SetSubjectFinder([name](const World& world, SceneSubjects& subjects) {
            FindSceneSubjects(world, subjects);
            if (!subjects.weapon) return;
            subjects.weapon->name = name;
            subjects.weapon->aimFraction = 1;
        });
        const Picture aimed = Shoot(std::string("aimed-") + name);
        EXPECT_NEAR(window->lastScene().view.verticalFov,
                    ShapeOf(GunModelFor(name, false, 100)).aimFov, 0.01f);
        const bool scoped = std::string(name) == "Sniper";
        const Color corner = aimed.At(kWidth - 30, kHeight - 30);
        const Color centre = aimed.At(kWidth / 2 + 40, kHeight / 2 + 40);
        EXPECT_EQ(corner.r + corner.g + corner.b < 0.05f, scoped) << name << Describe(corner);
        EXPECT_GT(centre.r + centre.g + centre.b, 0.3f) << name << " the view inside";
        EXPECT_EQ(window->lastScene().viewModel.empty() ||
                      std::all_of(window->lastScene().viewModel.begin(),
                                  window->lastScene().viewModel.end(),
                                  [](const Batch& b) { return b.instances.empty(); }),
                  scoped)
            << name << ": the gun in hand";
    }
}

}  // namespace
}  // namespace fps
