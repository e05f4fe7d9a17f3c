/*
 * Records a game as it is played, and plays a recording back to see whether the game takes the
 * same course. While recording, clicks gather between frames, BeforeFrame stores them with the
 * frame's length and input, and AfterFrame hashes the state about once per second of frame time.
 * Playback refuses another build or other content, boots a game, feeds in each frame's input
 * before stepping it, and compares hashes at the recorded frames until the first difference.
 */
#include "game/recording/game_recorder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "game/autoplay/game_state_hash.h"
#include "game/autoplay/headless_play.h"
#include "platform/core/file_bytes.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace fps {

namespace {

constexpr double kCheckEverySeconds = 1;  // of frame time between two state hashes

// The content is hashed before every playback, half a megabyte of it: FNV-1a's step taken over
// eight bytes at a time, with the high half folded down after each multiply so that every byte
// reaches every bit. A step gives another lane for another word, and the steps after it and the
// final fold are one-to-one, so a change within one word always changes the hash. The words go
// round eight lanes, kept in registers while a file is hashed: one lane's multiplies wait on
// each other, eight lanes' keep the multiplier busy. Words are read little-endian, so a machine
// of either order agrees.
class ContentHash {
public:
    void Add(std::string_view bytes) {
        std::uint64_t lanes[kLanes];
        std::copy(std::begin(lanes_), std::end(lanes_), lanes);
        // The length tells apart texts that fill the same words: "a" and "a" followed by a zero
        // byte are both padded with zeros to one equal word.
        Mix(lanes[0], bytes.size());
        const char* data = bytes.data();
        std::size_t at = 0;
        for (; at + 8 * kLanes <= bytes.size(); at += 8 * kLanes) {
#pragma GCC unroll 8
            for (std::size_t lane = 0; lane < kLanes; ++lane)
                Mix(lanes[lane], Word(data + at + 8 * lane, 8));
        }
        // Fewer than 64 bytes are left, so at most eight words, and the lane stays in range. Of
        // 100 bytes, the loop above takes 64; the other 36 go as four words of 8 bytes and one of
        // 4, into lanes 0 to 4.
        for (std::size_t lane = 0; at < bytes.size(); at += 8, ++lane)
            Mix(lanes[lane], Word(data + at, std::min<std::size_t>(8, bytes.size() - at)));
        std::copy(std::begin(lanes), std::end(lanes), lanes_);
    }
    std::uint64_t value() const {
        std::uint64_t hash = lanes_[0];
        for (std::size_t lane = 1; lane < kLanes; ++lane)
            Mix(hash, lanes_[lane]);
        return hash;
    }

private:
    static constexpr std::size_t kLanes = 8;
    static constexpr std::uint64_t kStart = 14695981039346656037ull;
    // Takes 1 to 8 bytes and leaves the missing high ones zero: the two bytes 1 and 2 give 0x0201
    // on either branch.
    static std::uint64_t Word(const char* bytes, std::size_t count) {
        std::uint64_t word = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&word, bytes, count);
        } else {
            for (std::size_t i = 0; i < count; ++i)
                word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
        }
        return word;
    }
    static void Mix(std::uint64_t& hash, std::uint64_t word) {
        hash = (hash ^ word) * 1099511628211ull;
        hash ^= hash >> 32;
    }
    // Each lane has its own start, so equal words fed to two lanes do not leave them equal.
    std::uint64_t lanes_[kLanes] = {kStart,     kStart ^ 1, kStart ^ 2, kStart ^ 3,
                                    kStart ^ 4, kStart ^ 5, kStart ^ 6, kStart ^ 7};
};

}  // namespace

std::uint64_t HashContentFolder(const std::string& folder) {
    const FolderFiles files(folder);
    ContentHash hash;
    std::string bytes;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Name and contents are added separately, so renaming a file changes the hash even when
        // its bytes stay the same.
        hash.Add(files.name(i));
        files.Read(i, bytes);  // empty when unreadable
        hash.Add(bytes);
    }
    return hash.value();
}

GameOptions RecordedGameOptions(const std::string& contentDir, std::uint32_t seed) {
    // A recording keeps the seed but none of the other options, so the game to be recorded has to
    // start from these same ones. Fields not set here stay at their defaults in playback.
    GameOptions options;
    options.contentDir = contentDir;
    options.inMemoryPrefs = true;
    options.seed = seed;
    return options;
}

GameRecorder::GameRecorder(std::uint32_t seed, std::uint64_t contentHash, std::string build,
                           std::string scene) {
    recording_.seed = seed;
    recording_.contentHash = contentHash;
    recording_.build = std::move(build);
    recording_.scene = std::move(scene);
}

void GameRecorder::Clicked(const GameObject& button) {
    // The frame this click belongs to does not exist yet, so the click waits here for the next
    // BeforeFrame. It is kept by path because playback looks the button up by path.
    clicks_.push_back(recording_.NameIndex(button.Path()));
}

void GameRecorder::BeforeFrame(const Input& input, double seconds) {
    recording_.AddFrame(seconds);
    const std::size_t frame = recording_.frames.size() - 1;
    for (const Input::QueuedButton& queued : input.queuedButtons()) {
        recording_.AddInput(frame, {.kind = RecordedInput::Kind::Button,
                                    .down = queued.down,
                                    .name = recording_.NameIndex(queued.name)});
    }
    // An axis is stored when first seen and then only when its value changes: one held at 0.5 for
    // three frames gives a single entry, in the first of them.
    input.ForEachAxisSet([&](std::string_view name, float value) {
        auto last = lastAxes_.find(name);
        if (last != lastAxes_.end() && last->second == value) return;
        recording_.AddInput(frame, {.kind = RecordedInput::Kind::Axis,
                                    .name = recording_.NameIndex(name),
                                    .value = value});
        if (last != lastAxes_.end()) {
            last->second = value;
        } else {
            lastAxes_.emplace(std::string(name), value);
        }
    });
    for (std::uint16_t click : clicks_)
        recording_.AddInput(frame, {.kind = RecordedInput::Kind::Click, .name = click});
    clicks_.clear();
}

void GameRecorder::AfterFrame(World& world) {
    // Time past the full second is dropped, not carried over: with frames of 0.3 s a check comes
    // after the fourth, at 1.2 s, and the next one four frames later.
    sinceCheck_ += recording_.frames.empty() ? 0 : recording_.frames.back().seconds;
    if (sinceCheck_ < kCheckEverySeconds) return;
    sinceCheck_ = 0;
    // The size counts the frame just stepped, so checks number frames from 1, as PlayRecording
    // does.
    recording_.checks.push_back({recording_.frames.size(), HashGameState(world)});
}

void GameRecorder::Finish(World& world) {
    recording_.finalHash = HashGameState(world);
}

void RecordBotGame(Game& game, GameRecorder& recorder, HeadlessPlayOptions& bot) {
    // Both callbacks keep references, so the game and the recorder must outlive the use of `bot`.
    // The frame callback steps the game itself, which puts the two recorder calls directly around
    // the step.
    bot.clicked = [&recorder](const Button& button) { recorder.Clicked(button.gameObject()); };
    bot.frame = [&game, &recorder] {
        recorder.BeforeFrame(game.world().input(), Game::kFrameSeconds);
        game.RunFrame();
        recorder.AfterFrame(game.world());
    };
}

namespace {

// Puts one recorded frame's input where the window would have put it: the clicks first, as
// the window hands them to the buttons before the frame; false when a click names a button the
// scene does not have.
bool ApplyFrame(const Recording& recording, const RecordedFrame& frame, World& world,
                std::string& why) {
    const std::span<const RecordedInput> input = recording.InputOf(frame);
    for (const RecordedInput& click : input) {
        if (click.kind != RecordedInput::Kind::Click) continue;
        const std::string& path = recording.names[click.name];
        // Each path is looked up only when its turn comes, so a click meets the scene as the
        // earlier clicks of the frame left it. When one fails, those before it have already taken
        // effect.
        GameObject* object = world.FindByPath(path);
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        if (!button) {
            why = "the recorded click on " + path + " finds no button";
            return false;
        }
        button->Click();
    }
    Input& into = world.input();
    for (const RecordedInput& each : input) {
        if (each.kind == RecordedInput::Kind::Button) {
            into.QueueButton(recording.names[each.name], each.down);
        } else if (each.kind == RecordedInput::Kind::Axis) {
            into.SetAxis(recording.names[each.name], each.value);
        }
    }
    return true;
}

}  // namespace

PlaybackResult PlayRecording(const Recording& recording, const std::string& contentDir,
                             const std::string& build,
                             const std::function<bool(World&)>& afterFrame) {
    PlaybackResult result;
    if (recording.build != build) {
        result.refused = true;
        result.message = "the recording was made by build " + recording.build + ", this is " +
                         build + ": it would not play the same game";
        return result;
    }
    if (recording.contentHash != HashContentFolder(contentDir)) {
        result.refused = true;
        result.message = "the recording was made on other content than " + contentDir +
                         ": it would not play the same game";
        return result;
    }
    Game game(RecordedGameOptions(contentDir, recording.seed));
    std::string error;
    // Boot runs a frame of its own, which framesPlayed does not count: the first recorded frame is
    // the one after it.
    if (!game.Boot(recording.scene, error)) {
        result.refused = true;
        result.message = error;
        return result;
    }
    World& world = game.world();
    GameStateHasher stateHash(world);
    std::size_t nextCheck = 0;
    auto differs = [&](std::uint64_t frame, std::string why) {
        result.firstDifferentFrame = frame;
        result.message = "frame " + std::to_string(frame) + ": " + std::move(why);
    };
    for (const RecordedFrame& frame : recording.frames) {
        // Frames count from 1 because 0 in firstDifferentFrame means that none differed.
        const std::uint64_t number = result.framesPlayed + 1;
        std::string why;
        if (!ApplyFrame(recording, frame, world, why)) {
            // This frame is never stepped: a click that fails in frame 5 leaves
            // firstDifferentFrame at 5 and framesPlayed at 4.
            differs(number, why);
            break;
        }
        // The step takes the recorded length, not kFrameSeconds, so uneven frames are repeated as
        // they were.
        world.Step(frame.seconds);
        result.framesPlayed = number;
        // The checks are in rising order of frame, so one cursor is enough and frames without a
        // check pass straight through.
        if (nextCheck < recording.checks.size() && recording.checks[nextCheck].frame == number) {
            if (recording.checks[nextCheck].hash != stateHash()) {
                differs(number, "the game's state differs from the recorded one");
                break;
            }
            ++nextCheck;
        }
        if (afterFrame && !afterFrame(world)) break;
    }
    // When `afterFrame` stops the playback early, the final hash is not compared: `same` stays
    // false with no different frame and no message. A stop on the last frame still counts as
    // played out.
    const bool playedOut = result.framesPlayed == recording.frames.size();
    if (playedOut && result.firstDifferentFrame == 0) {
        if (stateHash() == recording.finalHash) {
            result.same = true;
        } else {
            differs(result.framesPlayed,
                    "the game's state at the end differs from the recorded one");
        }
    }
    game.Shutdown();
    return result;
}

}  // namespace fps
