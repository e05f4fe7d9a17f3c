// The sound bank against the content: every clip the content names has a sound, and the
// library's lengths (which time headless play) agree with the files the bank made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/wav_file.h"

namespace fps {
namespace {

namespace fs = std::filesystem;

nlohmann::json ReadJson(const fs::path& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file, nullptr, false);
}

// Clip names as scene and prefab files write them: a string or {"name": ...} under a field
// that holds clips (an audio source's clip, the sounds and voice lines of the kit and the AI;
// an animation's "clip" is no sound).
bool HoldsClips(const std::string& key, const nlohmann::json& owner) {
    for (const char* ending : {"Snd", "Snds", "Fx", "Fx1", "Fx2", "footSteps"}) {
        if (key.ends_with(ending)) return true;
    }
    return key == "clip" && owner.value("type", "") == "AudioSource";
}

void CollectClips(const nlohmann::json& value, std::set<std::string>& out, bool clips = false) {
    if (value.is_object()) {
        if (clips && value.contains("name") && value["name"].is_string()) {
            out.insert(value["name"].get<std::string>());
            return;
        }
        for (const auto& [key, member] : value.items())
            CollectClips(member, out, HoldsClips(key, value));
    } else if (value.is_array()) {
        for (const auto& item : value)
            CollectClips(item, out, clips);
    } else if (clips && value.is_string() && !value.get<std::string>().empty()) {
        out.insert(value.get<std::string>());
    }
}

TEST(SoundBank, EveryClipTheContentNamesIsInTheLibrary) {
    std::string error;
    ASSERT_TRUE(AudioClipLibrary::Load(FPS_CONTENT_DIR "/audio/clips.json", error)) << error;
    std::set<std::string> named;
    for (const auto& entry : fs::recursive_directory_iterator(FPS_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        const nlohmann::json content = ReadJson(entry.path());
        ASSERT_FALSE(content.is_discarded()) << entry.path();
        CollectClips(content, named);
    }
    named.erase("none");
    EXPECT_GT(named.size(), 20u) << "the clip fields were not found";
    for (const std::string& clip : named)
        EXPECT_TRUE(AudioClipLibrary::All().contains(clip)) << clip << " has no sound";
}

// Synthesised clips are made exactly as long as the library says; spoken ones are as long as
// espeak-ng makes them on the machine that builds, which may differ a little from the one that
// measured them.
TEST(SoundBank, TheLibrarysLengthsAgreeWithTheFiles) {
    std::string error;
    ASSERT_TRUE(AudioClipLibrary::Load(FPS_CONTENT_DIR "/audio/clips.json", error)) << error;
    const nlohmann::json bank = ReadJson(fs::path(FPS_SOUND_BANK_DIR) / "bank.json");
    ASSERT_FALSE(bank.is_discarded());
    std::set<std::string> spoken;
    for (const auto& clip : bank["spoken"])
        spoken.insert(clip.get<std::string>());
    EXPECT_TRUE(spoken.contains("FriendJoke1"));
    for (const auto& [name, length] : AudioClipLibrary::All()) {
        SCOPED_TRACE(name);
        PcmSound sound;
        ASSERT_TRUE(
            ReadWavFile(std::string(FPS_SOUND_BANK_DIR) + "/" + name + ".wav", sound, error))
            << error;
        EXPECT_GT(sound.frames(), 0u);
        const double tolerance = spoken.contains(name) ? 0.2 * length : 0.002;
        EXPECT_NEAR(sound.seconds(), length, tolerance);
    }
}

}  // namespace
}  // namespace fps
