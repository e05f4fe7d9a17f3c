#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/reflect/limit_check.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/prefab_cache.h"

namespace fps {

namespace {

/// Inside a prefab, paths that start with the prefab's own root name lead into the instance,
/// wherever it sits and whatever it is called.
struct PrefabAlias {
    std::string prefabName;    // the root name in the prefab file
    std::string instancePath;  // the instance's path in the scene
};

/// The prefab files an object stands in, innermost first ("prefabs/A.json in prefabs/B.json"):
/// a link per file, the rest of the chain shared with the objects around it.
struct PrefabChain {
    std::string_view file;
    const PrefabChain* outer;

    /// The files from this link up to (not including) `until`.
    static std::string Text(const PrefabChain* chain, const PrefabChain* until = nullptr) {
        std::string text;
        for (; chain != until; chain = chain->outer)
            text.append(text.empty() ? "" : " in ").append(chain->file);
        return text;
    }
};

/// An object, or one of its components, as a fault names it ("object 'A/B' (prefab
/// prefabs/X.json), component 'T'"): put into words only when something is said of it, which
/// a file without faults never needs.
struct Place {
    const std::string* path;
    const PrefabChain* prefabs = nullptr;
    const TypeInfo* component = nullptr;

    std::string Text() const {
        std::string text = "object '" + *path + "'";
        if (prefabs) text += " (prefab " + PrefabChain::Text(prefabs) + ")";
        if (component) text += ", component '" + component->name + "'";
        return text;
    }
};

struct PendingField {
    Component* component;
    const FieldInfo* field;
    const FieldValue* value;
    const Place* where;  // the component's, shared by its fields
    int alias = -1;      // index into the stager's aliases, for fields of a prefab's objects
};

/// Where a value read from a scene file stands, for the line that reports it outside its
/// field's limit.
struct ValuePlace {
    const std::string* file;
    const Place* where;
    std::set<std::string, std::less<>>* said;  // a prefab's value is said once, not per instance
};

/// "an object" at the top of the file, else "a child of 'A/B'".
std::string ChildOf(const std::string& parentPath) {
    return parentPath.empty() ? "an object" : "a child of '" + parentPath + "'";
}

/// What makes two reports one: the innermost prefab and the rest of the place, without the
/// instance's path, when the value stands in a prefab.
std::string SaidOnceKey(std::string_view where, std::string_view what) {
    const std::size_t prefab = where.find(" (prefab ");
    if (prefab == std::string_view::npos) return std::string(where) + ": " + std::string(what);
    std::string_view rest = where.substr(prefab);
    const std::size_t outer = rest.find_first_of(" )", 9);
    const std::size_t close = rest.find(')');
    return std::string(rest.substr(0, outer)) +
           std::string(close == std::string_view::npos ? "" : rest.substr(close)) + ": " +
           std::string(what);
}

/// Resolves object paths among the objects being staged, then (for an instance added to a
/// running scene) among the scene's own. Given a place, it holds values to their limits.
class StagedReadContext final : public ReadContext {
public:
    StagedReadContext(const std::vector<GameObject*>& roots, const TypeRegistry& types,
                      const World* running, const PrefabAlias* alias = nullptr,
                      std::optional<ValuePlace> place = std::nullopt)
        : roots_(roots), types_(types), running_(running), alias_(alias), place_(place) {}

    bool ChecksLimits() const override { return place_.has_value(); }
    void OutsideLimit(const std::string& what) const override {
        const std::string where = place_->where->Text();
        if (!place_->said->insert(SaidOnceKey(where, what)).second) return;
        Log::Error(*place_->file + ": " + where + ", " + what);
    }

    GameObject* FindObject(std::string_view path) const override {
        std::string rewritten;
        if (alias_ && alias_->prefabName != alias_->instancePath &&
            path.starts_with(alias_->prefabName) &&
            (path.size() == alias_->prefabName.size() || path[alias_->prefabName.size()] == '/')) {
            rewritten = alias_->instancePath + std::string(path.substr(alias_->prefabName.size()));
            path = rewritten;
        }
        GameObject* staged = GameObject::FindAmong(roots_, path);
        if (!staged && running_) return running_->FindByPath(path);
        return staged;
    }
    const TypeInfo* FindType(std::string_view name) const override { return types_.Find(name); }

private:
    const std::vector<GameObject*>& roots_;
    const TypeRegistry& types_;
    const World* running_;
    const PrefabAlias* alias_;
    std::optional<ValuePlace> place_;
};

class Stager {
public:
    /// `intoRunningScene`: the objects join the scene that runs, and their references may name
    /// its objects.
    Stager(World& world, const std::string& file, const std::string& contentDir,
           bool intoRunningScene = false)
        : world_(world),
          file_(file),
          contentDir_(contentDir),
          running_(intoRunningScene ? &world : nullptr) {}

    bool StageObjects(const FieldValue& list, GameObject* parent, const std::string& parentPath) {
        if (list.kind != FieldValue::Kind::Array)
            return Fail(
                parentPath.empty() ? "\"objects\"" : "object '" + parentPath + "', \"children\"",
                "expected a list");
        for (const FieldValue& entry : list.items) {
            if (!StageObject(entry, parent, parentPath)) return false;
        }
        return true;
    }

    bool ApplyFields() {
        StagedReadContext context(roots_, world_.types(), running_);
        for (const PendingField& pending : fields_) {
            std::string error;
            StagedReadContext local(roots_, world_.types(), running_,
                                    pending.alias >= 0 ? &aliases_[pending.alias] : nullptr,
                                    ValuePlace{&file_, pending.where, &warned_});
            if (!pending.field->read(static_cast<void*>(pending.component), *pending.value, local,
                                     error)) {
                return Fail(pending.where->Text() + ", field '" + pending.field->name + "'", error);
            }
        }
        for (Component* component : components_) {
            std::string error;
            if (!world_.ApplyOverrides(*component, context, error))
                return Fail("object '" + component->gameObject().Path() + "'", error);
        }
        return true;
    }

    std::vector<GameObject*>& roots() { return roots_; }
    const std::string& error() const { return error_; }

private:
    /// One object as the scene sees it: the values of its entry on top of those of the prefabs
    /// it stands for, without copying any of them (pending fields point into the files).
    struct Layered {
        std::vector<std::pair<std::string_view, const FieldValue*>> values;
        std::vector<const FieldValue*> componentLists;
        std::vector<const FieldValue*> childLists;
        // the prefabs it stands for, innermost first, then those around it; the same as
        // enclosingPrefabs_ when the entry names none
        const PrefabChain* prefabs = nullptr;
        std::string_view prefabRootName;  // the innermost prefab's own root name, if it has one
    };

    /// The parsed prefab file, from the process's cache; held for as long as the stage.
    const FieldValue* PrefabObject(const std::string& name, const std::string& parentPath) {
        const FieldValue* file = nullptr;
        for (const auto& held : prefabFiles_) {
            if (held.first == name) file = held.second.get();
        }
        if (!file) {
            std::string error;
            std::shared_ptr<const FieldValue> parsed = PrefabCache::Get(contentDir_, name, error);
            if (!parsed) {
                Fail(ChildOf(parentPath), error);
                return nullptr;
            }
            file = parsed.get();
            prefabFiles_.emplace_back(name, std::move(parsed));
        }
        const FieldValue* object = file->Member("object");
        if (!object || object->kind != FieldValue::Kind::Object) {
            Fail(ChildOf(parentPath), name + ": expected {\"object\": {...}}");
            return nullptr;
        }
        return object;
    }

    /// An entry {"prefab": "prefabs/X.json", ...} stands for the prefab's object with the
    /// entry's own values on top: its name, activity, layer and pose replace the prefab's, and
    /// its children are added to the prefab's, and so are its components, except that one of a
    /// type the prefab has sets fields on the prefab's (an override). A prefab's object may
    /// itself stand for another prefab.
    bool Layer(const FieldValue& entry, Layered& out, const std::string& parentPath) {
        std::vector<const FieldValue*> layers{&entry};
        out.prefabs = enclosingPrefabs_;
        for (const FieldValue* top = &entry; const FieldValue* prefab = top->Member("prefab");) {
            if (prefab->kind != FieldValue::Kind::String)
                return Fail(ChildOf(parentPath), "\"prefab\" names a file under content/");
            if (prefabDepth_ + static_cast<int>(layers.size()) > kMaxPrefabDepth)
                return Fail(ChildOf(parentPath),
                            "prefabs nest too deep (does one include itself?)");
            top = PrefabObject(prefab->text, parentPath);
            if (!top) return false;
            if (const FieldValue* name = top->Member("name");
                name && name->kind == FieldValue::Kind::String)
                out.prefabRootName = name->text;
            out.prefabs = &prefabLinks_.emplace_back(PrefabChain{prefab->text, out.prefabs});
            layers.insert(layers.begin(), top);
        }
        for (const FieldValue* layer : layers) {
            for (const auto& [key, value] : layer->members) {
                if (key == "prefab") continue;
                if (key == "components" || key == "children") {
                    auto& lists = key == "components" ? out.componentLists : out.childLists;
                    // a list adds to the lists below it; anything else replaces them
                    if (value.kind != FieldValue::Kind::Array ||
                        (!lists.empty() && lists.back()->kind != FieldValue::Kind::Array))
                        lists.clear();
                    lists.push_back(&value);
                    continue;
                }
                const std::string_view name = key;  // clang 14 cannot capture a structured binding
                auto existing =
                    std::find_if(out.values.begin(), out.values.end(),
                                 [name](const auto& item) { return item.first == name; });
                if (existing != out.values.end()) {
                    existing->second = &value;
                } else {
                    out.values.emplace_back(key, &value);
                }
            }
        }
        prefabDepth_ += static_cast<int>(layers.size()) - 1;
        return true;
    }

    bool StageObject(const FieldValue& entry, GameObject* parent, const std::string& parentPath) {
        if (entry.kind != FieldValue::Kind::Object)
            return Fail(ChildOf(parentPath), "expected an object");
        if (++objectDepth_ > kMaxJsonDepth)
            return Fail(ChildOf(parentPath), "objects nest too deep");
        const int depthBefore = prefabDepth_;
        const int aliasBefore = currentAlias_;
        Layered layered;
        bool staged =
            Layer(entry, layered, parentPath) && StageLayered(layered, parent, parentPath);
        prefabDepth_ = depthBefore;
        currentAlias_ = aliasBefore;
        --objectDepth_;
        return staged;
    }

    bool StageLayered(const Layered& entry, GameObject* parent, const std::string& parentPath) {
        const FieldValue* name = nullptr;
        for (const auto& [key, value] : entry.values) {
            if (key == "name") name = value;
        }
        if (!name || name->kind != FieldValue::Kind::String) {
            std::string where = ChildOf(parentPath);
            if (entry.prefabs != enclosingPrefabs_)
                where += " (prefab " + PrefabChain::Text(entry.prefabs, enclosingPrefabs_) + ")";
            return Fail(where, "needs a \"name\" string");
        }
        // the set keeps the path, for the children and for faults said later
        const auto [stagedPath, fresh] =
            stagedPaths_.insert(parentPath.empty() ? name->text : parentPath + "/" + name->text);
        const std::string& path = *stagedPath;
        if (!entry.prefabRootName.empty()) {
            aliases_.push_back({std::string(entry.prefabRootName), path});
            currentAlias_ = static_cast<int>(aliases_.size()) - 1;
        }
        // Faults inside a prefab name the prefab file as well as the instance it made; an
        // instance inside a prefab stands in that prefab's file: both are named.
        const Place at{&path, entry.prefabs};

        GameObject* object = world_.CreateStagedObject(name->text, parent);
        if (!parent) roots_.push_back(object);
        if (!fresh)
            Log::Error(file_ + ": " + at.Text() +
                       ": another object of the same name sits beside it; paths to that name "
                       "lead to the first");

        for (const auto& [key, value] : entry.values) {
            std::string error;
            if (key == "name") continue;
            if (key == "active") {
                bool active = true;
                if (!Codec<bool>::Read(*value, active, context_, error))
                    return Fail(at.Text() + ", field 'active'", error);
                object->SetActive(active);
            } else if (key == "layer") {
                int layer = 0;
                if (!Codec<int>::Read(*value, layer, context_, error))
                    return Fail(at.Text() + ", field 'layer'", error);
                if (layer < 0 || layer > 31)
                    return Fail(at.Text() + ", field 'layer'", "a layer lies in 0 to 31");
                object->SetLayer(layer);
            } else if (key == "position" || key == "rotation" || key == "scale") {
                Vec3 v{0.0f};
                if (!Codec<Vec3>::Read(*value, v, context_, error))
                    return Fail(at.Text() + ", field '" + std::string(key) + "'", error);
                Transform& transform = object->transform();
                if (key != "rotation") {
                    const Vec3 before =
                        key == "position" ? transform.localPosition() : transform.localScale();
                    StagedReadContext report(roots_, world_.types(), running_, nullptr,
                                             ValuePlace{&file_, &at, &warned_});
                    KeepWithinLimit(v, before, Limit::Coordinate().KeepPrevious(), std::string(key),
                                    report);
                }
                if (key == "position") transform.SetLocalPosition(v);
                if (key == "rotation") transform.SetLocalEulerAngles(v);
                if (key == "scale") transform.SetLocalScale(v);
            } else {
                WarnOnce(at, "field '" + std::string(key) + "'", "unknown field, left out");
            }
        }
        // a later list's component of a type an earlier list made sets fields on that one
        std::vector<Component*> earlier;
        for (const FieldValue* components : entry.componentLists) {
            std::vector<Component*> made;
            if (!StageComponents(*components, *object, at, earlier, made)) return false;
            earlier.insert(earlier.end(), made.begin(), made.end());
        }
        const PrefabChain* outer = enclosingPrefabs_;
        enclosingPrefabs_ = entry.prefabs;
        bool staged = true;
        for (const FieldValue* children : entry.childLists) {
            staged = staged && StageObjects(*children, object, path);
        }
        enclosingPrefabs_ = outer;
        return staged;
    }

    /// Adds the list's components to `made`; an entry whose type matches a component of
    /// `earlier` (the prefab's, not matched yet) overrides that one's fields instead.
    bool StageComponents(const FieldValue& list, GameObject& object, const Place& at,
                         std::vector<Component*>& earlier, std::vector<Component*>& made) {
        if (list.kind != FieldValue::Kind::Array)
            return Fail(at.Text() + ", field 'components'", "expected a list");
        for (const FieldValue& entry : list.items) {
            const FieldValue* typeName =
                entry.kind == FieldValue::Kind::Object ? entry.Member("type") : nullptr;
            if (!typeName || typeName->kind != FieldValue::Kind::String)
                return Fail(at.Text(), "a component needs a \"type\" string");
            const TypeInfo* type = world_.types().Find(typeName->text);
            if (!type || !type->create) {
                WarnOnce(at, "component '" + typeName->text + "'",
                         "unknown component type, left out");
                continue;
            }
            const Place& where = componentPlaces_.emplace_back(Place{at.path, at.prefabs, type});
            Component* component = nullptr;
            for (Component*& candidate : earlier) {
                if (candidate && candidate->type() == type) {
                    component = candidate;
                    candidate = nullptr;  // matched once
                    break;
                }
            }
            if (!component) {
                component = object.AddComponent(*type);
                components_.push_back(component);
                made.push_back(component);
            }
            for (const auto& [key, value] : entry.members) {
                if (key == "type") continue;
                if (key == "enabled") {
                    bool enabled = true;
                    std::string error;
                    if (!Codec<bool>::Read(value, enabled, context_, error))
                        return Fail(where.Text() + ", field 'enabled'", error);
                    component->SetEnabled(enabled);
                    continue;
                }
                const FieldInfo* field = type->FindField(key);
                if (!field) {
                    WarnOnce(where, "field '" + key + "'", "unknown field, left out");
                    continue;
                }
                fields_.push_back({component, field, &value, &where, currentAlias_});
            }
        }
        return true;
    }

    bool Fail(const std::string& where, const std::string& message) {
        error_ = file_ + ": " + where + ": " + message;
        return false;
    }

    /// A slip that leaves the scene playable (a key or a type misspelt, one object named like
    /// its sibling) is said once per file, not at every instance of a prefab.
    void WarnOnce(const Place& at, const std::string& what, const std::string& message) {
        if (!warned_.insert(what + ": " + message).second) return;
        Log::Error(file_ + ": " + at.Text() + ", " + what + ": " + message);
    }

    World& world_;
    const std::string& file_;
    const std::string& contentDir_;
    const World* running_;
    std::vector<PrefabAlias> aliases_;
    int currentAlias_ = -1;  // the innermost prefab being staged
    static constexpr int kMaxPrefabDepth = 16;
    int prefabDepth_ = 0;
    int objectDepth_ = 0;
    // Each prefab file used by the scene; pending fields point into them, so the stager holds
    // them (a few files: a list is searched faster than a map is built).
    std::vector<std::pair<std::string_view, std::shared_ptr<const FieldValue>>> prefabFiles_;
    // The prefabs of the nearest enclosing object that came from one, for its children's faults.
    const PrefabChain* enclosingPrefabs_ = nullptr;
    std::deque<PrefabChain> prefabLinks_;
    std::vector<GameObject*> roots_;
    std::vector<PendingField> fields_;
    std::deque<Place> componentPlaces_;  // what the pending fields say where they stand
    std::vector<Component*> components_;
    StagedReadContext context_{roots_, world_.types(), running_};
    std::string error_;
    std::set<std::string, std::less<>> warned_;
    std::unordered_set<std::string> stagedPaths_;
};

}  // namespace

bool SceneLoader::LoadInto(World& world, const std::string& file, const std::string& contentDir,
                           std::string& error) {
    FieldValue root;
    if (!ReadJsonFile(file, root, error)) return false;
    const FieldValue* objects =
        root.kind == FieldValue::Kind::Object ? root.Member("objects") : nullptr;
    if (!objects) {
        error = file + ": expected an object with an \"objects\" list";
        return false;
    }
    Stager stager(world, file, contentDir);
    bool ok = stager.StageObjects(*objects, nullptr, "") && stager.ApplyFields();
    if (!ok) {
        world.DiscardStaged(stager.roots());
        error = stager.error();
        return false;
    }
    world.InstallScene(stager.roots());
    return true;
}

GameObject* SceneLoader::Instantiate(World& world, const FieldValue& entry,
                                     const std::string& contentDir, std::string& error) {
    GameObject* root = Stage(world, entry, contentDir, error);
    if (!root) return nullptr;
    GameObject* const roots[] = {root};
    world.AddToScene(roots);
    return root;
}

GameObject* SceneLoader::Stage(World& world, const FieldValue& entry, const std::string& contentDir,
                               std::string& error) {
    const FieldValue* prefab =
        entry.kind == FieldValue::Kind::Object ? entry.Member("prefab") : nullptr;
    std::string label = prefab && prefab->kind == FieldValue::Kind::String
                            ? "an instance of " + prefab->text
                            : "an instance";
    FieldValue list;
    list.kind = FieldValue::Kind::Array;
    list.items.push_back(entry);
    Stager stager(world, label, contentDir, true);
    bool ok = stager.StageObjects(list, nullptr, "") && stager.ApplyFields();
    if (!ok) {
        world.DiscardStaged(stager.roots());
        error = stager.error();
        return nullptr;
    }
    return stager.roots().front();
}

}  // namespace fps
