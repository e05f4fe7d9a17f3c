// The mix as a player hears it, rendered by OpenAL Soft to a file with no sound card: a shot is
// heard on its frame, an NPC on the left is heard in the left ear and not beyond 10 m, the
// sound setting silences the game and the music follows its setting.
#include <gtest/gtest.h>

#include <cmath>

#include "game/game.h"
#include "mix_recording.h"
#include "platform/audio/audio_listener.h"
#include "platform/prefs/preferences.h"
#include "support/ai_scene.h"

namespace fps {
namespace {

using test::AiScene;
using test::MixRecording;
using test::StereoMix;

constexpr double kSilent = 1e-4;  // RMS: nothing but rounding

// The scene heard through the recording, by ears at head height on the player (at the origin,
// facing +z: -x is the left).
World& HearThrough(MixRecording& recording, AiScene& scene) {
    World& world = scene.env.world();
    world.SetAudioBackend(recording.output.get());
    GameObject* ears = scene.env.Create("Ears");
    ears->transform().SetPosition({0, 1.6f, 0});
    ears->AddComponent<AudioListener>();
    return world;
}

TEST(AudioMix, APistolShotIsHeardWithin50MsOfItsFrame) {
    MixRecording recording;
    ASSERT_TRUE(recording.output);
    AiScene scene;
    World& world = HearThrough(recording, scene);
    AudioSource* gunSound = scene.pistol->gameObject().AddComponent<AudioSource>();
    gunSound->playOnAwake = false;
    scene.pistol->fireSnd = AudioClip{"PistolShot", 0.45f};
    double shotAt = -1;
    recording.Play(world, 50, [&](int frame) {
        if (frame != 25) return;
        shotAt = recording.Now();
        EXPECT_TRUE(scene.pistol->Fire());
    });
    const StereoMix mix = recording.Finish(world);
    ASSERT_GT(shotAt, 0) << "the device keeps no clock";
    EXPECT_LT(mix.Rms(0.05, shotAt - 0.05), kSilent) << "nothing before the shot";
    const double onset = mix.Onset(shotAt - 0.05, shotAt + 0.3, 0.01);
    ASSERT_GT(onset, 0) << "the shot is not in the mix";
    EXPECT_NEAR(onset, shotAt, 0.05) << "the shot at " << shotAt << " s";
}

// A watcher walks back to its post, 3 m to the player's left or 12 m away, stepping twice a
// second: its footsteps are positional, with a linear roll-off to nothing at 10 m.
TEST(AudioMix, AnNpcIsHeardOnItsSideAndNotBeyondTenMetres) {
    struct Case {
        const char* name;
        float x;
        bool heard;
    };
    for (const Case& c :
         {Case{"3 m to the left", -3, true}, Case{"12 m to the left", -12, false}}) {
        SCOPED_TRACE(c.name);
        MixRecording recording;
        ASSERT_TRUE(recording.output);
        AiScene scene;
        World& world = HearThrough(recording, scene);
        AI& ai = scene.AddNpc("Watcher", {c.x, 0, -3}, 0, [](AI& npc) {
            npc.factionNum = 1;
            npc.steps.walkStepTime = 0.5f;
            npc.steps.footStepVol = 1;
            npc.steps.footSteps = {AudioClip{"Footstep1", 0.3f}, AudioClip{"Footstep2", 0.3f}};
        });
        ai.orders.startPosition = {c.x, 0, 5};
        const double from = recording.Now();
        recording.Play(world, 100);
        const double to = recording.Now();
        const StereoMix mix = recording.Finish(world);
        EXPECT_GT(ai.steps.footstepsFx->oneShotsPlayed(), 2) << "it walked";
        const double left = mix.Rms(mix.left, from, to), right = mix.Rms(mix.right, from, to);
        if (c.heard) {
            EXPECT_GT(left, 0.002);
            EXPECT_GE(20 * std::log10(left / std::max(right, 1e-9)), 6)
                << "left " << left << ", right " << right;
        } else {
            EXPECT_LT(std::max(left, right), kSilent);
        }
    }
}

// The menu's music plays from its start; with the sound off, every listener is disabled. The
// level's music plays as the level starts, when the music is on.
TEST(AudioMix, TheSoundSettingSilencesTheGameAndTheMusicFollowsItsSetting) {
    struct Case {
        const char* name;
        const char* scene;
        const char* soundOn;
        const char* musicOn;
        bool heard;
    };
    const Case cases[] = {
        {"the menu with the sound off", "MainMenu", "False", "True", false},
        {"the level with the music on", "GamePlay", "True", "True", true},
        {"the level with the music off", "GamePlay", "True", "False", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MixRecording recording;
        ASSERT_TRUE(recording.output);
        GameOptions options;
        options.contentDir = FPS_CONTENT_DIR;
        options.inMemoryPrefs = true;
        options.audio = recording.output.get();
        Game game(options);
        game.prefs().SetString("SoundOn", c.soundOn);
        game.prefs().SetString("MusicOn", c.musicOn);
        std::string error;
        ASSERT_TRUE(game.Boot(c.scene, error)) << error;
        const double from = recording.Now();
        recording.Play(game.world(), 45);
        const double to = recording.Now();
        const StereoMix mix = recording.Finish(game.world());
        const double level = mix.Rms(from + 0.25, to);
        if (c.heard) {
            EXPECT_GT(level, 0.003);
        } else {
            EXPECT_LT(level, kSilent);
        }
    }
}

}  // namespace
}  // namespace fps
