#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/recording/game_recording.h"

namespace fps {

class GameObject;
struct HeadlessPlayOptions;
class Input;
class World;

/// A hash of every file of a content folder, names and bytes, in name order: a recording
/// names the content it was played on.
std::uint64_t HashContentFolder(const std::string& folder);

/// Keeps a recording of a game as it is played, at the level of the touch-input kit: the
/// presses and releases queued for each frame, the axes that changed, the on-screen buttons
/// clicked, and each frame's length; a state hash after each second of frames and at the end.
class GameRecorder {
public:
    GameRecorder(std::uint32_t seed, std::uint64_t contentHash, std::string build,
                 std::string scene);

    /// An on-screen button about to be clicked, between frames.
    void Clicked(const GameObject& button);
    /// Just before the world steps `seconds`, with the input the frame will sample.
    void BeforeFrame(const Input& input, double seconds);
    /// Just after the step.
    void AfterFrame(World& world);
    /// Closes the recording with the state as the game stopped.
    void Finish(World& world);

    const Recording& recording() const { return recording_; }

private:
    Recording recording_;
    std::map<std::string, float, std::less<>> lastAxes_;
    std::vector<std::uint16_t> clicks_;
    double sinceCheck_ = 0;
};

/// Makes `PlayHeadless` with `bot` record the bot's game as a player's is recorded: each click
/// of its pilot on the menus, and each frame the input the bot left for it. Played back, that
/// input drives the player without the bot.
void RecordBotGame(Game& game, GameRecorder& recorder, HeadlessPlayOptions& bot);

/// How a played-back recording compared with the game it was recorded from.
struct PlaybackResult {
    bool refused = false;  ///< of another content or build: nothing was played
    bool same = false;     ///< every state hash matched, the last one included
    std::uint64_t framesPlayed = 0;
    std::uint64_t firstDifferentFrame = 0;  ///< 0 when none: the first check that differed
    std::string message;                    ///< why it was refused, or where it went its own way
};

/// A game of the content in `contentDir`, from an empty store in memory with the recording's
/// seed and first scene, played back frame by frame and its state hashes checked. A recording
/// of other content or another build is refused. `afterFrame` is called after each frame (a
/// window shows it) and stops the playback when it returns false.
PlaybackResult PlayRecording(const Recording& recording, const std::string& contentDir,
                             const std::string& build,
                             const std::function<bool(World&)>& afterFrame = {});

/// A recorded game starts as a first run does, from an empty store in memory, so that its
/// playback starts from the same place; the player's saved progress is neither read nor
/// changed.
GameOptions RecordedGameOptions(const std::string& contentDir, std::uint32_t seed);

}  // namespace fps
