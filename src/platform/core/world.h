#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/class_wide_values.h"
#include "platform/core/field_value.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/time.h"
#include "platform/core/world_system.h"
#include "platform/device_bridge.h"
#include "platform/input/input.h"

namespace fps {

class Application;
class AudioBackend;
class BuildSettings;
class Navigation;
class PhysicsWorld;
class ReadContext;
class Preferences;
class SceneManager;
class SilentAudioBackend;
class TypeRegistry;
struct TypeInfo;

/// The running game: every scene object, the clocks, the routines and the services the game
/// logic reaches. One frame (Step) runs, in order: input is sampled; components enabled since
/// the last frame start; every Update; routines whose wait is over; the navigation agents move
/// (once navigation is in use); every LateUpdate; objects
/// destroyed during the frame go away; scene loads that are ready replace the scene; messages
/// from the device are delivered.
class World {
public:
    /// The world does not own the registry, the store, the device or the class-wide values; they
    /// must outlive it. Without class-wide values of a game the world keeps its own.
    World(const TypeRegistry& types, Preferences& prefs, DeviceBridge* device = nullptr,
          ClassWideValues* classWide = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    /// Quit, open an address, the platform. Defined by the app target.
    Application& application();
    /// Ad identifiers and store pages (content/settings.json). Defined by the app target.
    BuildSettings& settings();
    /// The sound output; silent unless a window's backend was set. Defined by the audio target,
    /// with the two below.
    AudioBackend& audio();
    SilentAudioBackend* silentAudio();
    /// Null puts back the silent output. The backend must outlive the world or be replaced.
    void SetAudioBackend(AudioBackend* backend);
    Preferences& prefs() { return *prefs_; }
    /// Null when the game runs without a device bridge.
    DeviceBridge* device() { return device_; }
    const DeviceBridge* device() const { return device_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }
    const TypeRegistry& types() const { return *types_; }
    /// The game's class-wide values: they outlive scene loads, and the world.
    ClassWideValues& classWide() { return *classWide_; }
    /// Scene loads and the scene catalog, created on first use. Defined by the scene target.
    SceneManager& scenes();
    const SceneManager& scenes() const;
    /// Collision queries over the enabled colliders, created on first use. Defined by the
    /// physics target.
    PhysicsWorld& physics();
    /// Called by a transform when it first changes after the physics world last looked: false
    /// when there is no physics world to tell.
    bool NoteMoved(GameObject& object);
    /// The navigation mesh and its agents, created on first use (by an agent or a query).
    /// Defined by the navigation target.
    Navigation& navigation();

    /// Runs one frame of `realSeconds` of real time (1/60 s in headless runs).
    void Step(double realSeconds);

    /// Creates an active root object (or a child of `parent`) in the running scene.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    /// Destroys an object and its children, or one component, at the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    /// Destroys now: disabled, OnDestroy run and every reference reads none at once; the memory
    /// goes at the end of the frame.
    void DestroyImmediate(GameObject* object);
    /// Keeps the object's root across scene loads.
    void KeepOnLoad(GameObject* object);

    const std::vector<GameObject*>& roots() const { return roots_; }
    /// The first active object of that name.
    GameObject* Find(std::string_view name) const;
    /// The object at a '/'-separated path of names from a root, active or not.
    GameObject* FindByPath(std::string_view path) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    /// What `search` answers, kept under `question` while the scene stands (`sceneEpoch`): for
    /// a search asked many times a frame whose answer depends only on what a walk of the scene
    /// finds (the main camera's rig). `question` is a type of the caller's naming it for this
    /// search alone; `search` must not change the hierarchy.
    template <class T, class F>
    T* KeptWhileSceneStands(std::type_index question, const F& search) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    /// The active components of several types in one walk of the scene, each list in scene
    /// order as `FindObjectsOfType` gives it.
    template <class... T>
    void FindObjectsOfTypes(std::vector<T*>&... out) const;
    /// Moves on whenever what a walk of the scene finds may change: objects created,
    /// destroyed, renamed, re-parented or changing activity (their own too, under a hidden
    /// parent), components added or destroyed. A list found by type stands while it is the
    /// same.
    std::uint64_t sceneEpoch() const { return hierarchyEpoch_; }
    /// Moves on only when a walk of the scene may find what it did not, or find it elsewhere in
    /// order: objects created, renamed, re-parented or shown, components added. While it
    /// stands, a walk finds what the last one found less what has left since.
    std::uint64_t arrivalEpoch() const { return arrivalEpoch_; }
    /// Components that serve the whole scene in a role (the level's enemy count) list
    /// themselves when they wake, so that thousands of others find one without a walk of the
    /// scene each.
    void ListInRole(std::type_index role, Component& component);
    /// The first component listed in the role that is live on an active object; null when none.
    Component* FindInRole(std::type_index role) const;
    /// Visits the objects depth first in scene order (active ones only, unless asked) until
    /// `visit` returns true. `visit` must not change the hierarchy.
    template <class F>
    void ForEachObject(const F& visit, bool includeInactive = false) const;

    /// Calls a public operation by name with the given arguments; false (with the reason in
    /// `error`) when there is no such operation or an argument does not fit.
    bool CallOperation(Component& target, std::string_view operation,
                       std::span<const FieldValue> args, std::string& error,
                       std::string* result = nullptr);
    /// Message delivery: calls `operation` with `text` on every component of the first active
    /// object named `objectName` that registers it as a message handler (other operations of
    /// the same name are not reached). Logs an error when nothing receives it.
    bool SendMessage(std::string_view objectName, std::string_view operation,
                     std::string_view text);

    /// From now on every component of the type takes this field value when it is created, after
    /// its scene values and before it wakes (the scenario runner's override).
    void AddOverride(const TypeInfo& type, std::string field, FieldValue value);
    /// How many overrides have been added: what an object staged now has taken.
    std::size_t overrideCount() const { return overrides_.size(); }
    /// Gives the components of a staged object and its children the overrides added after the
    /// first `taken`, as if it were staged now.
    void ApplyLaterOverrides(GameObject& stagedRoot, std::size_t taken);

    // Used by the scene loader.
    GameObject* CreateStagedObject(std::string name, GameObject* parent);
    void DiscardStaged(std::span<GameObject* const> stagedRoots);
    /// References in the values are looked up through `context` (the scene being staged).
    bool ApplyOverrides(Component& component, const ReadContext& context, std::string& error);
    /// Replaces the running scene: every object not kept is destroyed, then the staged roots
    /// become the scene and wake up.
    void InstallScene(std::span<GameObject* const> stagedRoots);
    /// Adds staged roots to the running scene and wakes them (a prefab instantiated while the
    /// scene runs). Objects destroyed while they wake go at the frame's destroy stage.
    void AddToScene(std::span<GameObject* const> stagedRoots);

private:
    bool SendMessageWith(std::string_view objectName, std::string_view operation,
                         const FieldValue& argument);
    template <class F>
    static bool VisitSubtree(const GameObject& object, const F& visit, bool includeInactive);

    /// A name Find looked up, and what it found, as of an arrival epoch.
    struct FoundName {
        std::string name;
        Ref<GameObject> object;
        std::uint64_t epoch;
    };
    static constexpr std::size_t kFoundNamesKept = 64;
    /// A type FindObjectOfType looked for among the active objects, and the first it found
    /// (null for none), as of a scene epoch; or a question KeptWhileSceneStands answered.
    struct FoundType {
        std::type_index type;
        void* found;
        std::uint64_t epoch;
    };
    static constexpr std::size_t kFoundTypesKept = 64;
    // apart from the types, so that a question asked many times a frame is among a few
    static constexpr std::size_t kKeptAnswers = 8;
    /// The entry of `type` in `table`, made (not yet found) while there is room below `room`;
    /// null when there is none.
    FoundType* FoundTypeEntry(std::vector<FoundType>& table, std::size_t room,
                              std::type_index type) const;
    friend class GameObject;
    friend class Component;

    /// The slots of the systems above core; destroyed in reverse order, so the application
    /// services and the sound output outlive the others.
    enum class SystemSlot { Application, Audio, Scenes, Physics, Navigation, Count };
    std::unique_ptr<WorldSystem>& slot(SystemSlot which) {
        return systems_[static_cast<std::size_t>(which)];
    }

    struct Override {
        const TypeInfo* type;
        std::string field;
        FieldValue value;
    };

    bool ApplyOverridesFrom(std::size_t first, Component& component, const ReadContext& context,
                            std::string& error);
    void SetHierarchyActive(GameObject& object, bool active);
    /// Awake (once) and enable every component; false when the object was deactivated or
    /// destroyed while it woke.
    bool WakeComponents(GameObject& object);
    void MarkLoaded(GameObject& object);
    void MarkActiveForWake(GameObject& object, std::vector<GameObject*>& waking);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void OnAttached(GameObject& object, Component& component);
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void FlushDestroyed();
    void DeliverDeviceMessages(double realSeconds);
    void Detach(GameObject& object);
    void Compact(std::vector<Component*>& list, int Component::*slot, std::size_t& holes);
    const TypeRegistry* types_;
    Preferences* prefs_;
    DeviceBridge* device_;
    std::unique_ptr<ClassWideValues> ownClassWide_;  // when no game gave its own
    ClassWideValues* classWide_;
    friend class Transform;
    Transform::Stamp transformStamps_ = 0;  // the last change stamp a transform took
    Time time_;
    Input input_;
    Random random_;
    RoutineScheduler routines_;
    std::array<std::unique_ptr<WorldSystem>, static_cast<std::size_t>(SystemSlot::Count)> systems_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    // sceneEpoch(): Find's cache and lists found by type stand while it does
    std::uint64_t hierarchyEpoch_ = 0;
    // arrivalEpoch(): one leaving (a death) leaves the first of a name where it was, so Find's
    // cache stands while what it found does
    std::uint64_t arrivalEpoch_ = 0;
    mutable std::vector<FoundName> foundNames_;
    mutable std::vector<FoundType> foundTypes_;
    mutable std::vector<FoundType> keptAnswers_;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::size_t updateHoles_ = 0;
    std::size_t lateUpdateHoles_ = 0;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> destroyingObjects_;  // the queues as they are being emptied
    std::vector<Component*> destroyingComponents_;
    bool flushingDestroyed_ = false;
    int wakeDepth_ = 0;  // components waking (Awake, OnEnable), one inside another
    bool anyDestroyed_ = false;
    bool anyObjectDestroyed_ = false;
    // the objects that hold a destroyed component, in the order their components went, so
    // that dropping the destroyed walks these rather than every object of every level
    std::vector<GameObject*> holdingDestroyed_;
    std::vector<Override> overrides_;
    std::vector<DeviceMessage> messages_;
    // destroyed components read none and are dropped at the next look-up
    mutable std::vector<std::pair<std::type_index, Ref<Component>>> roles_;
};

template <class F>
void World::ForEachObject(const F& visit, bool includeInactive) const {
    // depth first, in scene order, like a search through the hierarchy; by recursion, so a
    // search allocates nothing
    for (const GameObject* root : roots_) {
        if (VisitSubtree(*root, visit, includeInactive)) return;
    }
}

template <class F>
bool World::VisitSubtree(const GameObject& object, const F& visit, bool includeInactive) {
    if (object.isDestroyed() || (!includeInactive && !object.activeInHierarchy())) return false;
    if (visit(object)) return true;
    for (const GameObject* child : object.children()) {
        if (VisitSubtree(*child, visit, includeInactive)) return true;
    }
    return false;
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    // many look for the same few (the player, its weapons) each at its start: an answer stands
    // while the scene does
    FoundType* entry =
        includeInactive ? nullptr : FoundTypeEntry(foundTypes_, kFoundTypesKept, typeid(T));
    if (entry && entry->epoch == hierarchyEpoch_) return static_cast<T*>(entry->found);
    T* found = nullptr;
    ForEachObject(
        [&](const GameObject& object) {
            found = object.GetComponent<T>();
            return found != nullptr;
        },
        includeInactive);
    if (entry) {
        entry->found = found;
        entry->epoch = hierarchyEpoch_;
    }
    return found;
}

template <class T, class F>
T* World::KeptWhileSceneStands(std::type_index question, const F& search) const {
    // the few questions looked over here, in line, by the address of their name
    FoundType* entry = nullptr;
    for (FoundType& kept : keptAnswers_) {
        if (kept.type.name() == question.name()) entry = &kept;
    }
    if (!entry) entry = FoundTypeEntry(keptAnswers_, kKeptAnswers, question);
    if (entry && entry->epoch == hierarchyEpoch_) return static_cast<T*>(entry->found);
    T* found = search();
    if (entry) {
        entry->found = found;
        entry->epoch = hierarchyEpoch_;
    }
    return found;
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    ForEachObject(
        [&](const GameObject& object) {
            object.GetComponents(out);
            return false;
        },
        includeInactive);
}

template <class... T>
void World::FindObjectsOfTypes(std::vector<T*>&... out) const {
    ForEachObject([&](const GameObject& object) {
        (object.GetComponents(out), ...);
        return false;
    });
}

}  // namespace fps
