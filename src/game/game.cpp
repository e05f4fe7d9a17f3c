/*
 * Starts, steps, ends and restarts one run of the game. The constructor settles the content
 * folder, the preferences store and the device's policy; Boot builds the world on top of them,
 * loads a scene and steps one frame, and RunFrames steps the following ones. Shutdown ends the
 * world and saves the store, and Restart goes on from there to a fresh state from which Boot can
 * be called again.
 */
#include "game/game.h"

#include "game/content_location.h"
#include "game/game_types.h"

#include <filesystem>

#include "platform/app/application.h"
#include "platform/app/build_settings.h"
#include "platform/audio/audio_clip.h"
#include "platform/log/log.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/scene_manager.h"

namespace fps {

Game::Game(GameOptions options) : options_(std::move(options)) {
    if (options_.contentDir.empty()) {
        std::string error;
        options_.contentDir = FindContentDir({}, error);
        if (!error.empty()) Log::Error(error);
    }
    OpenPrefs();
    device_.LoadPolicy(options_.contentDir + "/device.json");
}

Game::~Game() {
    Shutdown();
}

const TypeRegistry& Game::types() const {
    return GameTypes();
}

void Game::OpenPrefs() {
    if (options_.inMemoryPrefs) {
        prefs_ = Preferences::InMemory();
    } else {
        prefs_ = Preferences::Open(options_.prefsPath.empty() ? Preferences::DefaultPath()
                                                              : options_.prefsPath);
    }
}

bool Game::Boot(std::string_view scene, std::string& error) {
    if (world_) {
        error = "the game is already running";
        return false;
    }
    device_.SetChannel(options_.channel);
    device_.SetReplyMode(options_.replies);
    world_ = std::make_unique<World>(types(), *prefs_, &device_, &classWide_);
    World& world = *world_;
    if (options_.audio) world.SetAudioBackend(options_.audio);
    world.random().Seed(options_.seed);
    world.application().SetPlatform(options_.android ? RuntimePlatform::Android
                                                     : RuntimePlatform::Desktop);
    // The handler holds a reference to the world, so Shutdown clears it before it destroys the
    // world.
    device_.SetExitHandler([&world] { world.application().Quit(); });
    // These must be in place before the scene loads, as they take effect when a component is
    // created. An entry whose type name is not registered is skipped.
    for (const FieldOverride& entry : overrides_) {
        const TypeInfo* type = types().Find(entry.typeName);
        if (type) world.AddOverride(*type, entry.field, entry.value);
    }
    std::string clipsError;
    std::string clipLibrary = options_.contentDir + "/audio/clips.json";
    if (std::filesystem::exists(clipLibrary) && !AudioClipLibrary::Load(clipLibrary, clipsError))
        Log::Error(clipsError);
    std::string settingsError;
    if (!world.settings().Load(options_.contentDir + "/settings.json", settingsError))
        Log::Error(settingsError);
    SceneManager& scenes = world.scenes();
    if (!scenes.catalog().Load(options_.contentDir + "/scenes.json", error)) return false;
    std::string name(scene);
    if (name.empty()) {
        const SceneEntry* first = scenes.catalog().At(0);
        if (!first) {
            error = "the build has no scenes";
            return false;
        }
        name = first->name;
    }
    if (!scenes.LoadNow(name, error)) return false;
    RunFrame();
    return true;
}

void Game::RunFrames(int frames) {
    // The quit request is looked at before each step, so one made during a frame lets that frame
    // finish and stops the next.
    for (int i = 0; i < frames && !world_->application().IsQuitRequested(); ++i)
        RunFrame();
}

void Game::Shutdown() {
    if (world_) {
        device_.SetExitHandler(nullptr);
        world_.reset();
    }
    if (prefs_) prefs_->Save();
}

void Game::Restart() {
    Shutdown();
    classWide_.Reset();
    // A new device has lost the policy the constructor loaded, so it is loaded again. The options
    // and the overrides stay as they were.
    device_ = SimulatedDevice();
    device_.LoadPolicy(options_.contentDir + "/device.json");
    OpenPrefs();
}

}  // namespace fps
