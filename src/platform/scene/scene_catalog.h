#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

struct SceneEntry {
    std::string name;
    std::string file;  ///< absolute path of the scene's JSON file
};

/// The scenes of the build, by name and build index (their order in content/scenes.json).
class SceneCatalog {
public:
    /// Reads the catalog file: {"scenes": [{"name": "...", "file": "scenes/X.json"}, ...]}, file
    /// paths relative to the catalog's folder. False with the reason in `error`.
    bool Load(const std::string& catalogPath, std::string& error);
    void Add(std::string name, std::string file) {
        scenes_.push_back({std::move(name), std::move(file)});
    }

    const SceneEntry* Find(std::string_view name) const;
    const SceneEntry* At(int buildIndex) const;
    /// -1 when there is no scene of that name.
    int IndexOf(std::string_view name) const;
    const std::vector<SceneEntry>& scenes() const { return scenes_; }
    /// The folder of the catalog file, which prefab paths are relative to.
    const std::string& contentDir() const { return contentDir_; }
    /// Whether the catalog was read from a content folder (rather than scenes added in code),
    /// which then also holds what is baked from them.
    bool fromContentFolder() const { return fromContentFolder_; }

private:
    std::vector<SceneEntry> scenes_;
    std::string contentDir_ = ".";
    bool fromContentFolder_ = false;
};

}  // namespace fps
