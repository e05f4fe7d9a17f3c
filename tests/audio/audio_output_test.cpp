// The sound output's own rules: which voice a new sound takes, a clip that cannot be read, the
// bounded voices, and world sounds held while game time stands still.
#include <gtest/gtest.h>

#include <vector>

#include "mix_recording.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/voice_choice.h"
#include "support/test_world.h"

namespace fps {
namespace {

using test::MixRecording;
using test::StereoMix;

TEST(VoiceChoice, AFreeVoiceElseTheWeakestGivesWayToASoundThatRanksAtLeastAsHigh) {
    struct Case {
        const char* name;
        // Each voice reads as busy, priority, starting order and clip. A smaller order is older,
        // and a smaller priority number ranks higher, which is why 200 gives way before 50.
        std::vector<VoiceState> voices;
        int priority;
        // An index into voices, or -1 when the sound is dropped.
        int chosen;
    };
    const Case cases[] = {
        {"a free voice first", {{true, 0, 1}, {false, 0, 0}, {true, 0, 2}}, 200, 1},
        {"a free voice that holds the clip before other free ones",
         {{false, 0, 0, 4}, {true, 0, 1, 7}, {false, 0, 0, 7}},
         200,
         2},
        {"the lowest priority gives way", {{true, 10, 1}, {true, 200, 2}, {true, 50, 3}}, 128, 1},
        {"among equals the oldest", {{true, 128, 5}, {true, 128, 2}, {true, 128, 9}}, 128, 1},
        {"among equals one playing the same clip, then the oldest",
         {{true, 128, 1, 3}, {true, 128, 8, 7}, {true, 128, 4, 7}, {true, 100, 0, 7}},
         128,
         2},
        {"a lower-ranked sound is dropped", {{true, 10, 1}, {true, 20, 2}}, 30, -1},
        {"no voices at all", {}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new sound's clip is 7. In the same-clip case the voices at 1 and 2 both play it at
        // priority 128, and order 4 is older than 8, so 2 gives way. The last voice is older still
        // and has the clip too, but its priority of 100 protects it.
        EXPECT_EQ(ChooseVoice(c.voices, c.priority, 7), c.chosen);
    }
}

struct OutputScene {
    OutputScene() {
        // A constructor cannot stop a test with ASSERT, so a missing output is passed over here
        // and each test using the scene asserts it first.
        if (recording.output) env.world().SetAudioBackend(recording.output.get());
        GameObject* ears = env.Create("Ears");
        ears->AddComponent<AudioListener>();
    }
    AudioSource& AddSource(const char* name, Vec3 position, float spatialBlend) {
        GameObject* object = env.Create(name);
        object->transform().SetPosition(position);
        auto* source = object->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = spatialBlend;
        return *source;
    }

    // Declared before env so that it is destroyed after it: the world holds a plain pointer to
    // this output and must go first.
    MixRecording recording;
    test::TestWorld env;
};

TEST(AudioOutput, AClipThatCannotBeReadIsReportedOnceAndLeavesItsSourceSilent) {
    OutputScene scene;
    ASSERT_TRUE(scene.recording.output);
    AudioSource& source = scene.AddSource("Radio", {0, 0, 1}, 0);
    // Three plays of the same missing clip, so a report made at each play would be counted as 3
    // below.
    for (int i = 0; i < 3; ++i)
        source.PlayOneShot(AudioClip{"NoSuchClip", 1}, 1);
    int reports = 0;
    for (const CapturedLine& line : scene.env.log.Lines())
        reports += line.text.find("'NoSuchClip'") != std::string::npos &&
                   line.text.find("NoSuchClip.wav") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(scene.recording.output->voicesPlaying(), 0);
}

TEST(AudioOutput, WhenEveryVoiceIsBusyTheLowestPriorityGivesWay) {
    OutputScene scene;
    ASSERT_TRUE(scene.recording.output);
    OpenAlOutput& output = *scene.recording.output;
    AudioSource& crowd = scene.AddSource("Crowd", {0, 0, 2}, 1);
    crowd.priority = 200;
    // Eight more than there are voices. They share one priority, so each extra play replaces an
    // equal instead of being dropped, and the count stays at kVoices.
    for (int i = 0; i < OpenAlOutput::kVoices + 8; ++i)
        crowd.PlayOneShot(AudioClip{"Reload", 1.2f}, 1);
    EXPECT_EQ(output.voicesPlaying(), OpenAlOutput::kVoices);

    AudioSource& music = scene.AddSource("Music", {0, 0, 0}, 0);
    music.priority = 0;
    music.clip = AudioClip{"LevelMusic", 96};
    music.Play();
    AudioSource& whisper = scene.AddSource("Whisper", {0, 0, 2}, 1);
    // A larger number than the crowd's 200, so it ranks below every busy voice and finds none to
    // take.
    whisper.priority = 256;
    whisper.PlayOneShot(AudioClip{"Reload", 1.2f}, 1);
    scene.recording.Play(scene.env.world(), 1);
    EXPECT_EQ(output.voicesPlaying(), OpenAlOutput::kVoices);
    // The count stays at kVoices whether the music replaced a voice or was dropped, so its own
    // handle has to show that it got one.
    EXPECT_GE(music.outputHandle, 0) << "the music took a voice";
}

// A loop 2 m ahead sounds, falls silent while the game's time stands still, sounds again once
// it runs, and falls silent when its source is muted (as the game's panels mute every source).
TEST(AudioOutput, ALoopHoldsWhileTimeStandsStillAndFallsSilentWhenMuted) {
    OutputScene scene;
    ASSERT_TRUE(scene.recording.output);
    World& world = scene.env.world();
    AudioSource& loop = scene.AddSource("Engine", {0, 0, 2}, 1);
    loop.loop = true;
    loop.clip = AudioClip{"LevelMusic", 96};
    loop.Play();
    // The recording's clock is noted at each change, and these marks later cut the finished mix
    // into its four phases.
    const double start = scene.recording.Now();
    scene.recording.Play(world, 20);
    const double paused = scene.recording.Now();
    world.time().timeScale = 0;
    // Rendering goes on while the game's time scale is 0, so this phase records real output in
    // which a loop that failed to hold would be heard.
    scene.recording.Play(world, 20);
    const double resumed = scene.recording.Now();
    world.time().timeScale = 1;
    scene.recording.Play(world, 20);
    const double muted = scene.recording.Now();
    loop.SetMute(true);
    scene.recording.Play(world, 20);
    const double end = scene.recording.Now();
    const StereoMix mix = scene.recording.Finish(world);
    // Each measurement starts 0.1 s after its change, which leaves the switch between sound and
    // silence out of the level.
    EXPECT_GT(mix.Rms(start + 0.1, paused), 0.003);
    EXPECT_LT(mix.Rms(paused + 0.1, resumed), 1e-4);
    EXPECT_GT(mix.Rms(resumed + 0.1, muted), 0.003);
    EXPECT_LT(mix.Rms(muted + 0.1, end), 1e-4);
}

}  // namespace
}  // namespace fps
