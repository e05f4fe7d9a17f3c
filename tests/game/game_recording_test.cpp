// A player's game recorded at the touch-input kit's level and played back: the same game frame
// by frame, and a damaged or foreign recording refused or caught, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/autoplay/game_state_hash.h"
#include "game/autoplay/headless_play.h"
#include "game/autoplay/round_tally.h"
#include "game/content_location.h"
#include "game/game.h"
#include "game/recording/game_recorder.h"
#include "platform/input/touch_input.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/kit/weapon.h"
#include "platform/prefs/private_temp_folder.h"

namespace fps {
namespace {

constexpr const char* kBuild = "test-build";

std::string Content() {
    std::string error;
    return FindContentDir({}, error);
}

struct PlayedGame {
    Recording recording;
    int shotsFired = 0;  // of the pistol, so the game is known to have done something
};

/// Level 1 played by hand for `seconds`: the view turning to and fro, the trigger pulled in
/// bursts, a reload, the pause opened and closed, the camera toggled; the frames alternate
/// between 1/60 and 1/45 s, as a window's do.
PlayedGame PlayByHand(double seconds) {
    const std::string content = Content();
    Game game(RecordedGameOptions(content, 5));
    std::string error;
    EXPECT_TRUE(game.Boot("GamePlay", error)) << error;
    World& world = game.world();
    GameRecorder recorder(5, HashContentFolder(content), kBuild, "GamePlay");
    Input& input = world.input();
    const Weapon* pistol = world.FindObjectOfType<PlayerWeaponSet>()->CurrentWeapon();
    const int startAmmo = pistol ? pistol->bulletsLeft + pistol->ammo : 0;
    double played = 0;
    int frame = 0;
    auto at = [&](double when) { return played < when && played + 1.0 / 45.0 >= when; };
    while (played < seconds) {
        const double length = frame % 2 == 0 ? 1.0 / 60.0 : 1.0 / 45.0;
        input.SetAxis(touch::kLookX, 0.6f * static_cast<float>(std::sin(played * 0.8)));
        input.SetAxis(touch::kLookY, 0.2f * static_cast<float>(std::sin(played * 1.3)));
        input.SetAxis(touch::kMoveY, played < 8 ? 0.5f : 0.0f);
        if (frame % 40 == 0) input.QueueButton(touch::kFire, true);
        if (frame % 40 == 6) input.QueueButton(touch::kFire, false);
        if (at(20)) input.QueueButton(touch::kReload, true);
        if (at(20.2)) input.QueueButton(touch::kReload, false);
        for (double when : {30.0, 33.0}) {
            if (at(when)) input.QueueButton(touch::kEscape, true);
            if (at(when + 0.1)) input.QueueButton(touch::kEscape, false);
        }
        if (at(40)) input.QueueButton(touch::kToggleCamera, true);
        if (at(40.1)) input.QueueButton(touch::kToggleCamera, false);
        recorder.BeforeFrame(input, length);
        world.Step(length);
        recorder.AfterFrame(world);
        played += length;
        ++frame;
    }
    recorder.Finish(world);
    PlayedGame result{recorder.recording(), 0};
    if (pistol) result.shotsFired = startAmmo - (pistol->bulletsLeft + pistol->ammo);
    game.Shutdown();
    return result;
}

TEST(GameRecording, AGamePlayedByHandReplaysToTheSameStateEverySecond) {
    const PlayedGame played = PlayByHand(60);
    EXPECT_GT(played.shotsFired, 3);
    EXPECT_GE(played.recording.checks.size(), 59u);
    Recording back;
    std::string error;
    ASSERT_TRUE(DecodeRecording(EncodeRecording(played.recording), back, error)) << error;
    const PlaybackResult result = PlayRecording(back, Content(), kBuild);
    EXPECT_TRUE(result.same) << result.message;
    EXPECT_EQ(result.framesPlayed, played.recording.frames.size());
    EXPECT_EQ(result.firstDifferentFrame, 0u);
}

// The bot's headless game, menus and all, played back without the bot: its pilot's clicks and
// the input it leaves each frame are the whole of what it did to the game.
TEST(GameRecording, TheBotsHeadlessGameReplaysToTheSameStateEverySecond) {
    const std::string content = Content();
    Game game(RecordedGameOptions(content, 5));
    std::string error;
    ASSERT_TRUE(game.Boot({}, error)) << error;
    GameRecorder recorder(5, HashContentFolder(content), kBuild, {});
    HeadlessPlayOptions bot;
    bot.level = 1;
    bot.maxSeconds = 10;  // the menus and the first fight
    RecordBotGame(game, recorder, bot);
    std::FILE* nowhere = std::tmpfile();
    ASSERT_EQ(PlayHeadless(game, bot, nowhere), 0);
    std::fclose(nowhere);
    recorder.Finish(game.world());
    const int shots = game.world().FindObjectOfType<RoundTally>()->shots;
    game.Shutdown();
    const Recording& recording = recorder.recording();
    EXPECT_GT(shots, 3);
    const auto& input = recording.inputs;
    EXPECT_GE(std::count_if(input.begin(), input.end(),
                            [](const RecordedInput& each) {
                                return each.kind == RecordedInput::Kind::Click;
                            }),
              3);  // level selection, level 1, play
    const PlaybackResult result = PlayRecording(recording, content, kBuild);
    EXPECT_TRUE(result.same) << result.message;
    EXPECT_EQ(result.framesPlayed, recording.frames.size());
}

TEST(GameRecording, AnotherBuildOrContentIsRefusedBeforeAnythingPlays) {
    Recording recording;
    recording.build = "0.0.1";
    PlaybackResult result = PlayRecording(recording, Content(), kBuild);
    EXPECT_TRUE(result.refused);
    EXPECT_NE(result.message.find("build 0.0.1"), std::string::npos) << result.message;
    recording.build = kBuild;
    recording.contentHash = HashContentFolder(Content()) + 1;
    result = PlayRecording(recording, Content(), kBuild);
    EXPECT_TRUE(result.refused);
    EXPECT_NE(result.message.find("other content"), std::string::npos) << result.message;
    EXPECT_EQ(result.framesPlayed, 0u);
}

// The content's hash names the files and their bytes, whatever the folder was called on the
// command line: a recording made with --content replays with the content found beside the program.
TEST(GameRecording, TheContentHashSeesEveryEditButNotHowTheFolderIsNamed) {
    const PrivateTempFolder temp("fps_content_hash_");
    ASSERT_FALSE(temp.path().empty());
    namespace fs = std::filesystem;
    const fs::path root = temp.path() / "content";
    auto write = [&](const std::map<std::string, std::string>& files) {
        fs::remove_all(root);
        for (const auto& [name, bytes] : files) {
            fs::create_directories((root / name).parent_path());
            std::ofstream(root / name, std::ios::binary) << bytes;
        }
        return HashContentFolder(root.string());
    };
    // longer than a few words, so that a byte anywhere in it counts
    const std::string scene(1000, 'x');
    const std::map<std::string, std::string> original{
        {"scenes/a.json", scene}, {"scenes/b.json", "yz"}, {"settings.json", "{}"}};
    const std::uint64_t hash = write(original);
    EXPECT_EQ(HashContentFolder(root.string() + "/"), hash);
    EXPECT_EQ(HashContentFolder((root / ".." / "content").string()), hash);

    struct Edit {
        const char* what;
        std::map<std::string, std::string> files;
    };
    std::string late = scene;
    late[997] = 'w';
    const Edit edits[] = {
        {"a byte near the end of a file",
         {{"scenes/a.json", late}, {"scenes/b.json", "yz"}, {"settings.json", "{}"}}},
        {"a byte moved to the next file",
         {{"scenes/a.json", scene + "y"}, {"scenes/b.json", "z"}, {"settings.json", "{}"}}},
        {"a file renamed",
         {{"scenes/a.json", scene}, {"scenes/c.json", "yz"}, {"settings.json", "{}"}}},
        {"a file moved to another folder",
         {{"scenes/a.json", scene}, {"b.json", "yz"}, {"settings.json", "{}"}}},
        {"an empty file added",
         {{"scenes/a.json", scene},
          {"scenes/b.json", "yz"},
          {"scenes/c.json", ""},
          {"settings.json", "{}"}}},
        {"a byte appended",
         {{"scenes/a.json", scene},
          {"scenes/b.json", std::string("yz\0", 3)},
          {"settings.json", "{}"}}},
    };
    for (const Edit& edit : edits)
        EXPECT_NE(write(edit.files), hash) << edit.what;
    EXPECT_EQ(write(original), hash);
}

TEST(GameRecording, ARecordingEditedByOneByteIsRefusedOrCaughtAtAFrame) {
    const PlayedGame played = PlayByHand(4);
    const std::string bytes = EncodeRecording(played.recording);
    // every kind of byte: the magic, the version, the seed, the hashes, names, frame lengths,
    // axis values, button states, counts, the state checks, the end record
    for (std::size_t offset = 0; offset < bytes.size(); offset += 1 + bytes.size() / 23) {
        std::string edited = bytes;
        edited[offset] = static_cast<char>(edited[offset] ^ 0x5a);
        Recording recording;
        std::string error;
        if (!DecodeRecording(edited, recording, error)) {
            EXPECT_EQ(error.rfind("byte ", 0), 0u) << offset << ": " << error;
            continue;
        }
        const PlaybackResult result = PlayRecording(recording, Content(), kBuild);
        EXPECT_FALSE(result.same) << "the edit at byte " << offset << " went unnoticed";
    }
    // a frame whose input differs from what was played (as a build that reads input otherwise
    // would make it) is caught at the first state check after it
    Recording changed = played.recording;
    ASSERT_GT(changed.frames.size(), 100u);
    changed.AddInput(100, {.kind = RecordedInput::Kind::Axis,
                           .name = changed.NameIndex(touch::kLookX),
                           .value = 1.0f});
    const PlaybackResult result = PlayRecording(changed, Content(), kBuild);
    EXPECT_FALSE(result.same);
    EXPECT_GT(result.firstDifferentFrame, 100u);
    EXPECT_LE(result.firstDifferentFrame, 101u + 60u);
    EXPECT_EQ(result.message.rfind("frame ", 0), 0u) << result.message;

    Recording cut;
    std::string error;
    EXPECT_FALSE(DecodeRecording(bytes.substr(0, bytes.size() - 3), cut, error));
    EXPECT_NE(error.find("byte "), std::string::npos) << error;
}

// A name too long for the file's 16-bit lengths is cut, not written as a file that cannot be read
TEST(GameRecording, ATextTooLongForTheFileIsCutAndTheFileStillReads) {
    Recording recording;
    recording.build = kBuild;
    recording.scene = std::string(70000, 's');
    const std::string bytes = EncodeRecording(recording);
    Recording back;
    std::string error;
    ASSERT_TRUE(DecodeRecording(bytes, back, error)) << error;
    EXPECT_EQ(back.scene, std::string(65535, 's'));
    EXPECT_EQ(back.build, kBuild);
}

}  // namespace
}  // namespace fps
