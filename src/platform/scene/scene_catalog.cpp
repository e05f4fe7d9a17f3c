/*
 * Reads the list of scenes from a JSON catalog and looks them up by name or by position. Load
 * checks the entire list before it replaces anything, so a failed load leaves the catalog as it
 * was. Lookups return pointers into the scene list, which a later Load or Add can invalidate.
 */
#include "platform/scene/scene_catalog.h"

#include <filesystem>

#include "platform/core/field_value.h"

namespace fps {

bool SceneCatalog::Load(const std::string& catalogPath, std::string& error) {
    FieldValue root;
    if (!ReadJsonFile(catalogPath, root, error)) return false;
    const FieldValue* list = root.Member("scenes");
    if (!list || list->kind != FieldValue::Kind::Array) {
        error = catalogPath + ": expected a list named \"scenes\"";
        return false;
    }
    std::filesystem::path folder = std::filesystem::path(catalogPath).parent_path();
    std::vector<SceneEntry> scenes;
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        const FieldValue* name = list->items[i].Member("name");
        const FieldValue* file = list->items[i].Member("file");
        if (!name || name->kind != FieldValue::Kind::String || !file ||
            file->kind != FieldValue::Kind::String) {
            error =
                catalogPath + ": scene " + std::to_string(i) + " needs a \"name\" and a \"file\"";
            return false;
        }
        // An absolute `file` replaces the folder instead of being joined to it.
        scenes.push_back({name->text, (folder / file->text).string()});
    }
    // Scenes added earlier are dropped, not merged.
    scenes_ = std::move(scenes);
    // A bare file name has no parent folder; "." keeps `contentDir` + "/" + name from starting at
    // the filesystem root.
    contentDir_ = folder.empty() ? "." : folder.string();
    fromContentFolder_ = true;
    return true;
}

const SceneEntry* SceneCatalog::Find(std::string_view name) const {
    int index = IndexOf(name);
    return index < 0 ? nullptr : &scenes_[static_cast<std::size_t>(index)];
}

const SceneEntry* SceneCatalog::At(int buildIndex) const {
    if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= scenes_.size()) return nullptr;
    return &scenes_[static_cast<std::size_t>(buildIndex)];
}

// A linear search; of duplicate names, the first wins.
int SceneCatalog::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace fps
