#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/native/simulated_device.h"
#include "platform/prefs/preferences.h"

namespace fps {

class AudioBackend;

class TypeRegistry;

/// How a run of the game is set up before it boots.
struct GameOptions {
    std::string contentDir;  ///< folder with scenes.json, settings.json, device.json
    std::string prefsPath;   ///< the preferences file; empty: Preferences::DefaultPath()
    bool inMemoryPrefs = false;
    std::uint32_t seed = 1;
    std::string channel = "xiaomi";  ///< what the device reports as its distribution channel
    bool android = true;             ///< the game believes it runs on the phone
    ReplyMode replies = ReplyMode::Auto;
    AudioBackend* audio = nullptr;  ///< the sound output, outliving the game; silent when null
};

/// Field values given to every component of a type when it is created.
struct FieldOverride {
    std::string typeName;
    std::string field;
    FieldValue value;
};

/// One run of the game: the preferences store, the simulated device and the world, booted
/// from the content folder. Headless runs step fixed frames of 1/60 s.
class Game {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit Game(GameOptions options);
    ~Game();

    GameOptions& options() { return options_; }
    Preferences& prefs() { return *prefs_; }
    SimulatedDevice& device() { return device_; }
    const TypeRegistry& types() const;
    std::vector<FieldOverride>& overrides() { return overrides_; }
    /// The class-wide values of this game (the level to play, the balance, ...): set before
    /// Boot, kept across scene loads, back to their defaults on Restart.
    ClassWideValues& classWide() { return classWide_; }

    /// Loads the scene (the build's first scene when empty) and runs its first frame.
    bool Boot(std::string_view scene, std::string& error);
    bool IsBooted() const { return world_ != nullptr; }
    World& world() { return *world_; }

    void RunFrame() { world_->Step(kFrameSeconds); }
    /// Stops early when the application asks to quit.
    void RunFrames(int frames);
    /// The orderly quit: the world ends and the store is saved.
    void Shutdown();
    /// A restart of the program: orderly quit, class-wide values back to their start, the store
    /// reopened from its file.
    void Restart();

private:
    void OpenPrefs();

    GameOptions options_;
    std::unique_ptr<Preferences> prefs_;
    SimulatedDevice device_;
    std::vector<FieldOverride> overrides_;
    ClassWideValues classWide_;
    std::unique_ptr<World> world_;
};

}  // namespace fps
