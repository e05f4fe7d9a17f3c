#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/private_temp_folder.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/scene_manager.h"

namespace fps::test {

/// Lifecycle calls of every Recorder, in call order, as "<object name>.<event>".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

inline void Note(std::string line) {
    Journal().push_back(std::move(line));
}

/// The journal lines of one object, without the object's name.
inline std::vector<std::string> JournalOf(std::string_view object) {
    std::vector<std::string> lines;
    std::string prefix = std::string(object) + ".";
    for (const std::string& line : Journal()) {
        if (line.starts_with(prefix)) lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

inline bool Journaled(std::string_view line) {
    for (const std::string& entry : Journal()) {
        if (entry == line) return true;
    }
    return false;
}

/// Records every lifecycle call under its object's name. The object's name rather than a
/// field labels it, because Awake runs before code could set a field on an added component.
class Recorder : public Component {
public:
    void Awake() override { Note(Label() + ".Awake"); }
    void OnEnable() override { Note(Label() + ".OnEnable"); }
    void Start() override { Note(Label() + ".Start"); }
    void Update() override { Note(Label() + ".Update"); }
    void LateUpdate() override { Note(Label() + ".LateUpdate"); }
    void OnDisable() override { Note(Label() + ".OnDisable"); }
    void OnDestroy() override { Note(Label() + ".OnDestroy"); }

    std::string Label() const { return gameObject().name(); }

    static void Describe(Builder<Recorder>&) {}
};

/// A registry, a store, a captured log and a world, plus scene files written to a private
/// temporary folder. Register the test's component types before loading scenes.
class TestWorld {
public:
    explicit TestWorld(DeviceBridge* device = nullptr)
        : prefs_(Preferences::InMemory()), logGuard_(&log) {
        Journal().clear();
        types.Register<Recorder>("Recorder");
        world_ = std::make_unique<World>(types, *prefs_, device);
    }
    ~TestWorld() {
        world_.reset();
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    World& world() { return *world_; }

    /// Frames of exactly representable length, so waits end on a predictable frame.
    void Step(int frames = 1, double seconds = 0.25) {
        for (int i = 0; i < frames; ++i)
            world_->Step(seconds);
    }

    GameObject* Create(std::string name, GameObject* parent = nullptr) {
        return world_->CreateObject(std::move(name), parent);
    }

    /// Writes a scene file and puts it in the build under `name`; returns the file's path.
    std::string AddScene(const std::string& name, std::string_view json) {
        std::string path = (folder_.path() / (name + ".json")).string();
        std::ofstream(path) << json;
        world_->scenes().catalog().Add(name, path);
        return path;
    }

    /// Loads a scene of the build outside the frame loop; fails the test when it does not load.
    void Load(const std::string& name) {
        std::string error;
        ASSERT_TRUE(world_->scenes().LoadNow(name, error)) << error;
    }

    std::vector<std::string> Errors() const {
        std::vector<std::string> lines;
        for (const CapturedLine& line : log.Lines()) {
            if (line.level == LogLevel::Error) lines.push_back(line.text);
        }
        return lines;
    }
    bool Logged(std::string_view text) const {
        for (const CapturedLine& line : log.Lines()) {
            if (line.text == text) return true;
        }
        return false;
    }

    TypeRegistry types;
    CaptureLogSink log;

private:
    std::unique_ptr<Preferences> prefs_;
    ScopedLogSink logGuard_;
    PrivateTempFolder folder_{"fps_test_"};
    std::unique_ptr<World> world_;
};

}  // namespace fps::test
