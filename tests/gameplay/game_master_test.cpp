/*
 * Runs GameMaster in small scenes and checks its effect on panels, player, time scale and sound.
 * The tests change the state by calling handlers, directly or by name, or by assigning PanelName
 * and stepping the world so that the controller takes it up. They cover a controller whose
 * references are all missing, the revive after a lost game, and the sound switches of pause,
 * resume and restart.
 */
#include "gameplay/game_master.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/level_fixture.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace fps {
namespace {

using test::GameplayWorld;

// Counts error lines, not occurrences: a line that holds the text twice still adds one.
int ErrorsNaming(const GameplayWorld& game, std::string_view what) {
    int count = 0;
    for (const std::string& line : game.Errors())
        count += line.find(what) != std::string::npos;
    return count;
}

TEST(GameMaster, AControllerWithNothingAroundItLogsAndGoesOn) {
    // no player, level set-up, panels, texts, music or ad manager
    GameplayWorld game;
    game.AddScene("Bare",
                  R"({"objects": [{"name": "GM", "components": [{"type": "GameMaster"}]}]})");
    game.Load("Bare");
    EXPECT_TRUE(game.Logged("Assign fps player script to game manager"));

    auto& master = game.Get<GameMaster>("GM");
    // Called by name through CallOperation, which returns false and fills error if a handler
    // cannot be called.
    const char* const handlers[] = {
        "PausedHere",     "Resume",   "SettingClicked", "SettingBackClicked",
        "GameOverResume", "Continue", "RateUS",         "PromoGameOne"};
    for (const char* handler : handlers) {
        std::string error;
        EXPECT_TRUE(game.world().CallOperation(master, handler, {}, error)) << handler << error;
        // Several frames after each handler, so that an error logged anew in each frame would show
        // up in the counts below.
        game.Step(3);
    }
    master.PanelName = GameMaster::kGameOverPanel;
    game.Step(3);
    master.PanelName = GameMaster::kLevelCompletPanel;
    game.Step(3);

    // Time stands still for the completed level even though there is no panel to show.
    EXPECT_EQ(game.world().time().timeScale, 0);
    // Each missing part is reported once in spite of the 30 frames run: 3 for each of the 8
    // handlers and 3 for each of the 2 panels.
    for (const char* missing : {"EnemyManager", "LoadingSplash", "GamePlayPanel", "PausePanel",
                                "GameOverPanel", "LevelCompletPanel", "AdsMgr.ins", "StartPoint"})
        EXPECT_EQ(ErrorsNaming(game, missing), 1) << missing;
    // without the player's vitals nothing was read from it: no loss, no win, no health shown
    EXPECT_EQ(ErrorsNaming(game, "HealthText"), 0);
    EXPECT_EQ(ErrorsNaming(game, "healthimage"), 0);
}

// Start is turned to 90 degrees and the player to 45, so the rotation afterwards tells which one
// was kept: the revive takes only the position from the start point.
TEST(GameMaster, TheReviveHealsAndPutsThePlayerAtTheStartPointFacingAsBefore) {
    GameplayWorld game;
    game.AddScene("Level", R"({"objects": [
        {"name": "GM", "components": [{"type": "GameMaster", "PlayerHealth": "Player:PlayerVitals",
            "StartPoint": "Start", "GameOverPanel": "Over"}]},
        {"name": "Over", "active": false},
        {"name": "Start", "position": [3, 0, 4], "rotation": [0, 90, 0]},
        {"name": "Player", "position": [-7, 0, 1], "rotation": [0, 45, 0],
         "components": [{"type": "PlayerVitals", "hitPoints": 2.5}]}
    ]})");
    game.Load("Level");
    game.Step();
    auto& master = game.Get<GameMaster>("GM");
    master.PanelName = GameMaster::kGameOverPanel;
    game.Step();
    ASSERT_TRUE(game.Object("Over").activeSelf());

    // No step follows before the checks, so health, position, panel and time scale must all change
    // within the call.
    master.GameOverResume();
    const GameObject& player = game.Object("Player");
    EXPECT_FLOAT_EQ(player.GetComponent<PlayerVitals>()->hitPoints, 100);
    EXPECT_LT(math::Distance(player.transform().position(), {3, 0, 4}), 1e-5f);
    EXPECT_LT(math::Angle(player.transform().rotation(), math::FromEuler({0, 45, 0})), 1e-3f);
    EXPECT_EQ(master.PanelName, GameMaster::kGamePlayPanel);
    EXPECT_EQ(game.world().time().timeScale, 1);
}

// What decides is whether the object is active, not whether the component is enabled: "Switched
// off" has disabled components on an active object and is reached, "Hidden" is an inactive object
// and is passed over.
TEST(GameMaster, SoundSwitchesReachEverySourceOnAShownObjectAndEveryListener) {
    GameplayWorld game;
    game.AddScene("Level", R"({"objects": [
        {"name": "GM", "components": [{"type": "GameMaster"}]},
        {"name": "Playing", "components": [{"type": "AudioSource", "playOnAwake": false}]},
        {"name": "Switched off", "components": [
            {"type": "AudioSource", "enabled": false, "playOnAwake": false},
            {"type": "AudioListener", "enabled": false}]},
        {"name": "Hidden", "active": false, "components": [
            {"type": "AudioSource", "playOnAwake": false}, {"type": "AudioListener", "enabled": false}]}
    ]})");
    game.Load("Level");
    game.Step();
    auto& master = game.Get<GameMaster>("GM");

    master.PausedHere();
    EXPECT_TRUE(game.Get<AudioSource>("Playing").mute);
    EXPECT_TRUE(game.Get<AudioSource>("Switched off").mute);
    EXPECT_FALSE(game.Get<AudioSource>("Hidden").mute);
    master.Resume();
    EXPECT_FALSE(game.Get<AudioSource>("Switched off").mute);

    // Both listeners start disabled, so the one found enabled was switched on by this call.
    master.Restart();
    EXPECT_TRUE(game.Get<AudioListener>("Switched off").enabled());
    EXPECT_FALSE(game.Get<AudioListener>("Hidden").enabled());
}

}  // namespace
}  // namespace fps
