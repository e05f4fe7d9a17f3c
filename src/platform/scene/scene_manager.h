#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/scene/scene_catalog.h"

namespace fps {

class GameObject;
class World;

/// Progress of an asynchronous scene load; shared between the loader and whoever asked.
struct AsyncLoad {
    float progress = 0;  ///< [0, 1]
    bool isDone = false;
    bool failed = false;
};

/// Loads scenes by name or build index, replacing the running one and carrying the objects
/// kept across loads over.
class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    SceneCatalog& catalog() { return catalog_; }
    const SceneCatalog& catalog() const { return catalog_; }

    /// Replaces the scene at the end of this frame. An unknown scene is logged and ignored.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    /// Replaces the scene on a later frame (after `asyncFrames` frames of loading). Asking again
    /// for the scene that is already loading returns the load under way.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
    /// Loads at once, outside the frame loop (boot). False with the reason in `error`.
    bool LoadNow(std::string_view name, std::string& error);

    /// Instantiates a prefab file (a path under the content folder, "prefabs/Enemy.json") as a
    /// root object of the running scene named `name`, at `position` with `eulerAngles` (degrees),
    /// and wakes it. Null with the reason in `error` when the prefab cannot be read or is at
    /// fault; nothing is added then.
    GameObject* Instantiate(const std::string& prefab, const std::string& name, Vec3 position,
                            Vec3 eulerAngles, std::string& error);

    const std::string& activeSceneName() const { return activeName_; }
    /// -1 before any scene is loaded.
    int activeSceneIndex() const { return activeIndex_; }

    /// The scene stage of a frame: a load that is due replaces the scene.
    void ProcessPendingLoads();

    int asyncFrames = 2;  ///< frames an asynchronous load takes, >= 1

private:
    struct Pending {
        int index = -1;
        int framesLeft = 0;
        std::shared_ptr<AsyncLoad> progress;
    };
    std::optional<int> Resolve(std::string_view name) const;
    std::optional<int> Resolve(int buildIndex) const;
    std::shared_ptr<AsyncLoad> StartAsync(std::optional<int> index);
    bool LoadIndex(int index, std::string& error);

    World& world_;
    SceneCatalog catalog_;
    std::optional<Pending> pending_;
    std::string activeName_;
    int activeIndex_ = -1;
};

}  // namespace fps
