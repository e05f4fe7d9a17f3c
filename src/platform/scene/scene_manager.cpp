/*
 * Scene requests, by name or build index, are checked against the catalog and kept in a single
 * pending slot, where a later request replaces the one waiting. ProcessPendingLoads counts an
 * asynchronous request down and then carries it out through SceneLoader; LoadNow takes the same
 * last step at once. Lookups fail softly: an unknown scene is reported and leaves both the running
 * scene and any pending load alone.
 */
#include "platform/scene/scene_manager.h"

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/scene/scene_loader.h"

namespace fps {

std::optional<int> SceneManager::Resolve(std::string_view name) const {
    int index = catalog_.IndexOf(name);
    if (index < 0) {
        Log::Error("scene '{}' is not in the build", name);
        return std::nullopt;
    }
    return index;
}

std::optional<int> SceneManager::Resolve(int buildIndex) const {
    if (!catalog_.At(buildIndex)) {
        Log::Error("no scene has build index {}", buildIndex);
        return std::nullopt;
    }
    return buildIndex;
}

void SceneManager::LoadScene(std::string_view name) {
    // Zero frames left makes the load due at the next ProcessPendingLoads, so the code that asked
    // still finishes its frame in the old scene.
    if (auto index = Resolve(name)) pending_ = Pending{*index, 0, nullptr};
}

void SceneManager::LoadScene(int buildIndex) {
    if (auto index = Resolve(buildIndex)) pending_ = Pending{*index, 0, nullptr};
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    return StartAsync(Resolve(name));
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    return StartAsync(Resolve(buildIndex));
}

std::shared_ptr<AsyncLoad> SceneManager::StartAsync(std::optional<int> index) {
    // asking again for the scene already loading (a key held over several frames) must not
    // restart its countdown, or the load would never finish while the request repeats
    if (index && pending_ && pending_->index == *index && pending_->progress)
        return pending_->progress;
    auto progress = std::make_shared<AsyncLoad>();
    if (index) {
        pending_ = Pending{*index, asyncFrames, progress};
    } else {
        // An unknown scene gives back a handle that is already finished, so a caller polling
        // isDone does not wait for a load that was never queued.
        progress->failed = progress->isDone = true;
    }
    return progress;
}

bool SceneManager::LoadNow(std::string_view name, std::string& error) {
    int index = catalog_.IndexOf(name);
    if (index < 0) {
        error = "scene '" + std::string(name) + "' is not in the build";
        return false;
    }
    return LoadIndex(index, error);
}

GameObject* SceneManager::Instantiate(const std::string& prefab, const std::string& name,
                                      Vec3 position, Vec3 eulerAngles, std::string& error) {
    auto vector = [](Vec3 v) {
        FieldValue list;
        list.kind = FieldValue::Kind::Array;
        for (int i = 0; i < 3; ++i)
            list.items.push_back(FieldValue::Number(v[i]));
        return list;
    };
    // The entry is built in memory in the shape a scene file uses, so a spawned prefab passes
    // through the same checks as one listed in a scene.
    FieldValue entry;
    entry.kind = FieldValue::Kind::Object;
    entry.members = {{"prefab", FieldValue::String(prefab)},
                     {"name", FieldValue::String(name)},
                     {"position", vector(position)},
                     {"rotation", vector(eulerAngles)}};
    return SceneLoader::Instantiate(world_, entry, catalog_.contentDir(), error);
}

bool SceneManager::LoadIndex(int index, std::string& error) {
    // The index must be one the catalog knows, since the entry is used without a test; callers
    // look it up first.
    const SceneEntry* entry = catalog_.At(index);
    // the scene's objects wake while it is installed, and may already ask which scene they are in
    std::string previousName = std::move(activeName_);
    const int previousIndex = activeIndex_;
    activeName_ = entry->name;
    activeIndex_ = index;
    if (!SceneLoader::LoadInto(world_, entry->file, catalog_.contentDir(), error)) {
        activeName_ = std::move(previousName);
        activeIndex_ = previousIndex;
        return false;
    }
    Log::Info("scene loaded: {}", entry->name);
    return true;
}

void SceneManager::ProcessPendingLoads() {
    if (!pending_) return;
    if (pending_->framesLeft > 0) {
        --pending_->framesLeft;
        if (pending_->progress) {
            // With asyncFrames at 2 the first call leaves one frame and reports 0.45, the second
            // leaves none and reports 0.9, and the third loads the scene. The last tenth is kept
            // for the load itself.
            float total = static_cast<float>(std::max(asyncFrames, 1));
            pending_->progress->progress =
                0.9f * (1.0f - static_cast<float>(pending_->framesLeft) / total);
        }
        return;
    }
    // The slot is emptied before the load runs: an object that asks for another scene while it
    // wakes then leaves a new request, which clearing the slot afterwards would lose.
    Pending due = std::move(*pending_);
    pending_.reset();
    std::string error;
    bool loaded = LoadIndex(due.index, error);
    if (!loaded) Log::Error(error);
    if (due.progress) {
        due.progress->progress = 1.0f;
        // A failed load is done as well; only `failed` tells the two apart.
        due.progress->isDone = true;
        due.progress->failed = !loaded;
    }
}

}  // namespace fps
