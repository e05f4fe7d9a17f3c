/*
 * Runs the scene frame by frame and owns the life of its objects and components, from staging and
 * waking to destruction. Step drives the frame in a fixed order: starts, updates, routines, late
 * updates, destruction, then device messages. Handlers may create, hide or destroy things at
 * nearly any point, so lists are walked by index or by copy, disabled components leave null holes,
 * and destroyed ones are marked first and freed in FlushDestroyed. Two counters, hierarchyEpoch_
 * and arrivalEpoch_, tell cached searches when the scene has changed under them, so code that
 * alters the hierarchy must raise them.
 */
#include "platform/core/world.h"

#include <algorithm>

#include "platform/core/scope_guard.h"
#include "platform/core/type_table.h"
#include "platform/core/world_read_context.h"
#include "platform/log/log.h"

namespace fps {

namespace {
// The smoothed frame time follows the real frame length with this weight per frame.
constexpr float kSmoothingWeight = 0.2f;

}  // namespace

// With no classWide passed in, the world makes and owns its own values. classWide_ reads
// ownClassWide_ here, so the class must declare ownClassWide_ first, as members are initialised in
// the order of declaration.
World::World(const TypeRegistry& types, Preferences& prefs, DeviceBridge* device,
             ClassWideValues* classWide)
    : types_(&types),
      prefs_(&prefs),
      device_(device),
      ownClassWide_(classWide ? nullptr : std::make_unique<ClassWideValues>()),
      classWide_(classWide ? classWide : ownClassWide_.get()) {
    updaters_.reserve(1024);
    lateUpdaters_.reserve(256);
    pendingStarts_.reserve(256);
    // what a fight's frames fill now and then (a death's objects, a device's replies, a name
    // looked up) has its room from the boot
    constexpr std::size_t kQueuedAtFirst = 64;
    for (auto* queue : {&destroyQueue_, &destroyingObjects_})
        queue->reserve(kQueuedAtFirst);
    for (auto* queue : {&componentDestroyQueue_, &destroyingComponents_})
        queue->reserve(kQueuedAtFirst);
    messages_.reserve(kQueuedAtFirst);
    foundNames_.reserve(kFoundNamesKept);
    foundTypes_.reserve(kFoundTypesKept);
}

World::~World() {
    // tear down like a scene unload, so every component sees OnDisable and OnDestroy
    std::vector<GameObject*> roots = roots_;
    // Walks a copy, because Detach takes each root out of roots_ as it is destroyed.
    for (GameObject* root : roots)
        DestroyNow(*root);
    objects_.clear();
}

bool World::NoteMoved(GameObject& object) {
    std::unique_ptr<WorldSystem>& physics = slot(SystemSlot::Physics);
    return physics && physics->NoteMoved(object);
}

// Advances the world by one frame. deltaTime and time follow timeScale, while unscaledDeltaTime
// and realtimeSinceStartup follow the real clock, so a timeScale of 0 stops the first pair and
// leaves the second running.
void World::Step(double realSeconds) {
    time_.unscaledDeltaTime = static_cast<float>(realSeconds);
    time_.deltaTime = static_cast<float>(realSeconds * time_.timeScale);
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += realSeconds;
    ++time_.frameCount;
    static_assert(kSmoothingWeight > 0);
    // The smoothed value is stored scaled, so it is divided by the scale before blending. At a
    // steady scale of 0.5, a stored 0.01 is 0.02 real seconds; a frame of 0.03 moves that to
    // 0.022, stored as 0.011. The first frame has nothing to blend with and takes its own length,
    // and the floor of 1e-6 keeps a stopped clock from dividing by zero.
    float smoothReal = time_.frameCount == 1
                           ? time_.unscaledDeltaTime
                           : math::Lerp(time_.smoothDeltaTime / std::max(time_.timeScale, 1e-6f),
                                        time_.unscaledDeltaTime, kSmoothingWeight);
    time_.smoothDeltaTime = time_.timeScale > 0 ? smoothReal * time_.timeScale : 0.0f;
    routines_.BeginFrame(time_.time, time_.realtimeSinceStartup, time_.frameCount);
    for (auto& system : systems_) {
        if (system) system->BeginFrame();
    }

    input_.BeginFrame();
    // Starts come before updates, so a component enabled by a Start is in updaters_, and started,
    // by the time RunUpdates takes its count.
    RunStarts();
    RunUpdates();
    routines_.ResumeDue();
    for (auto& system : systems_) {
        if (system) system->AfterRoutines(time_.deltaTime);
    }
    RunLateUpdates();
    FlushDestroyed();
    for (auto& system : systems_) {
        if (system) system->AfterDestroys();
    }
    // Comes after the flush, so messages are not sent to objects that were queued for destruction
    // during the updates. A Destroy asked for by a message handler waits in the queue for a later
    // flush.
    DeliverDeviceMessages(realSeconds);
}

void World::RunStarts() {
    // a Start may enable more components; they start in this same pass
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* component = pendingStarts_[i];
        if (!component) continue;
        // Cleared even when the component is no longer live, so that enabling it again can queue
        // its Start anew.
        component->pendingStart_ = false;
        if (component->live_ && !component->started_) {
            // Set before the call, so a Start that disables and enables its own component does not
            // queue a second Start.
            component->started_ = true;
            component->Start();
        }
    }
    pendingStarts_.clear();
}

void World::RunUpdates() {
    // components enabled during this pass are appended and wait for their Start next frame
    const std::size_t count = updaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The slot is read afresh at each step: a component disabled earlier in this pass has left
        // a null here and is skipped.
        if (Component* component = updaters_[i]) component->Update();
    }
    // Closing the holes waits for the end of the pass, since moving entries during it would make
    // the loop skip some.
    if (updateHoles_ > 0) Compact(updaters_, &Component::updateSlot_, updateHoles_);
}

void World::RunLateUpdates() {
    const std::size_t count = lateUpdaters_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = lateUpdaters_[i];
        // A component enabled during this frame's updates or routines is already in the list but
        // has had no Start, so it waits for the next frame.
        if (component && component->started_) component->LateUpdate();
    }
    if (lateUpdateHoles_ > 0) Compact(lateUpdaters_, &Component::lateUpdateSlot_, lateUpdateHoles_);
}

// Closes the holes in place and keeps the order: [A, null, B] becomes [A, B], with B's slot
// changed from 2 to 1. The write position never passes the read position, so no unread entry is
// lost. Each slot must be rewritten, because DisableComponent uses it to find the entry to clear.
void World::Compact(std::vector<Component*>& list, int Component::*slot, std::size_t& holes) {
    std::size_t kept = 0;
    for (Component* component : list) {
        if (!component) continue;
        component->*slot = static_cast<int>(kept);
        list[kept++] = component;
    }
    list.resize(kept);
    holes = 0;
}

void World::EnableComponent(Component& component) {
    if (component.live_) return;
    component.live_ = true;
    const TypeInfo* type = component.type_;
    // A component without type info joins both lists, since nothing says which of the two passes
    // it needs.
    if (!type || type->hasUpdate) {
        component.updateSlot_ = static_cast<int>(updaters_.size());
        updaters_.push_back(&component);
    }
    if (!type || type->hasLateUpdate) {
        component.lateUpdateSlot_ = static_cast<int>(lateUpdaters_.size());
        lateUpdaters_.push_back(&component);
    }
    if (!component.started_ && !component.pendingStart_) {
        component.pendingStart_ = true;
        pendingStarts_.push_back(&component);
    }
    // Called last, when the slots and the live flag are set, so an OnEnable that disables its own
    // component finds entries to take back.
    component.OnEnable();
}

void World::DisableComponent(Component& component) {
    if (!component.live_) return;
    component.live_ = false;
    if (component.updateSlot_ >= 0) {
        // Nulled, not erased: erasing would shift the later components away from their stored
        // slots and upset a pass that is under way.
        updaters_[static_cast<std::size_t>(component.updateSlot_)] = nullptr;
        component.updateSlot_ = -1;
        ++updateHoles_;
    }
    if (component.lateUpdateSlot_ >= 0) {
        lateUpdaters_[static_cast<std::size_t>(component.lateUpdateSlot_)] = nullptr;
        component.lateUpdateSlot_ = -1;
        ++lateUpdateHoles_;
    }
    routines_.StopAllOwnedBy(&component);
    component.OnDisable();
}

// Carries a change of activity down the tree, stopping at children whose own activeSelf_ is off.
// An object is woken or disabled before its children, and the walk ends as soon as a handler
// destroys the object.
void World::SetHierarchyActive(GameObject& object, bool active) {
    if (object.activeInHierarchy_ == active || object.destroyed_) return;
    ++hierarchyEpoch_;
    // Only an activation counts as an arrival. Hiding an object cannot turn a search that found
    // nothing into a hit, and Find checks for itself that an object it remembers is still active.
    if (active) ++arrivalEpoch_;
    object.activeInHierarchy_ = active;
    if (active) {
        if (!WakeComponents(object)) return;
    } else {
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            if (!object.components_[i]->destroyed_) DisableComponent(*object.components_[i]);
            if (object.destroyed_) return;
        }
    }
    for (std::size_t i = 0; i < object.children_.size();) {
        GameObject* child = object.children_[i];
        // The parent's state is read again for each child, because a handler may have hidden the
        // parent during this walk; the remaining children are then told false.
        if (child->activeSelf_) SetHierarchyActive(*child, active && object.activeInHierarchy_);
        if (object.destroyed_) return;
        // a child destroyed while it woke has left the list; its next sibling took its place
        if (i < object.children_.size() && object.children_[i] == child) ++i;
    }
}

// Wakes one object's components in list order, each getting its OnEnable before the next one's
// Awake. Returns false when a handler destroyed the object, or an Awake left it inactive, so that
// the caller leaves the children alone. The raised wakeDepth_ keeps DiscardStaged from freeing
// anything meanwhile.
bool World::WakeComponents(GameObject& object) {
    ++wakeDepth_;
    const ScopeGuard awake([this] { --wakeDepth_; });
    auto& components = object.components_;
    // index loop: a component may add components or children while it wakes
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (component.destroyed_) continue;
        if (!component.awoken_) {
            // Set before the call, so that hiding and showing the object from inside Awake does
            // not run Awake twice.
            component.awoken_ = true;
            component.Awake();
        }
        if (object.destroyed_ || !object.activeInHierarchy_) return false;
        // enabled_ is read after Awake, which may have changed it.
        if (component.enabled_) EnableComponent(component);
        if (object.destroyed_) return false;
    }
    return true;
}

void World::OnAttached(GameObject& object, Component& component) {
    ++hierarchyEpoch_;
    ++arrivalEpoch_;
    // on a staged object the scene loader applies the overrides after the scene's values
    if (!object.loaded_) return;
    std::string error;
    // Applied before Awake, so Awake already sees the overridden values. A failed override is
    // logged and the component still wakes.
    if (!ApplyOverrides(component, WorldReadContext(*this), error)) Log::Error(error);
    // On an inactive object awoken_ stays false, and WakeComponents calls Awake when the object is
    // first shown.
    if (!object.activeInHierarchy_) return;
    ++wakeDepth_;
    const ScopeGuard awake([this] { --wakeDepth_; });
    component.awoken_ = true;
    component.Awake();
    // Awake may have destroyed or disabled the component or hidden its object, so all three are
    // checked afterwards.
    if (!component.destroyed_ && component.enabled_ && object.activeInHierarchy_)
        EnableComponent(component);
}

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    ++hierarchyEpoch_;
    ++arrivalEpoch_;
    GameObject* object = CreateStagedObject(std::move(name), parent);
    object->loaded_ = true;
    if (!parent) roots_.push_back(object);
    // SetHierarchyActive returns at once when the state already matches, so the object must start
    // as inactive for the call below to take effect. A new root counts as having an active parent;
    // under an inactive parent the object stays asleep.
    object->activeInHierarchy_ = false;
    bool parentActive = parent ? parent->activeInHierarchy_ : true;
    if (parentActive) SetHierarchyActive(*object, true);
    return object;
}

// Makes an object that is owned by objects_ but not yet part of the scene: a staged root is
// missing from roots_ until AddToScene lists it. objects_ holds pointers, so the returned address
// stands when the list grows.
GameObject* World::CreateStagedObject(std::string name, GameObject* parent) {
    ++hierarchyEpoch_;
    ++arrivalEpoch_;
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* object = objects_.back().get();
    if (parent) {
        object->parent_ = parent;
        parent->children_.push_back(object);
    }
    return object;
}

// Drops trees that were staged and never added to the scene. They are only marked here, with no
// OnDisable or OnDestroy, and the erase in FlushDestroyed frees them.
void World::DiscardStaged(std::span<GameObject* const> stagedRoots) {
    if (stagedRoots.empty()) return;
    ++hierarchyEpoch_;
    std::vector<GameObject*> stack(stagedRoots.begin(), stagedRoots.end());
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        object->destroyed_ = true;
        for (GameObject* child : object->children_)
            stack.push_back(child);
    }
    anyDestroyed_ = true;
    anyObjectDestroyed_ = true;
    // asked while components wake (a spawner making its NPCs) or while destroyed objects are
    // gone through, the lists being walked must stand: the frame's end drops them
    if (wakeDepth_ == 0 && !flushingDestroyed_) FlushDestroyed();
}

bool World::ApplyOverrides(Component& component, const ReadContext& context, std::string& error) {
    return ApplyOverridesFrom(0, component, context, error);
}

// Applies the overrides from index `first` on, in the order they were added, so the last one for a
// field wins. It stops at the first failure, and the overrides before that one stay applied.
bool World::ApplyOverridesFrom(std::size_t first, Component& component, const ReadContext& context,
                               std::string& error) {
    for (std::size_t i = first; i < overrides_.size(); ++i) {
        const Override& entry = overrides_[i];
        if (entry.type != component.type_) continue;
        const FieldInfo* field = entry.type->FindField(entry.field);
        if (!field || !field->read(static_cast<void*>(&component), entry.value, context, error)) {
            error = "override " + entry.type->name + "." + entry.field + ": " + error;
            return false;
        }
    }
    return true;
}

// Keeps the address of the type, so the TypeInfo must outlive this world. Components that already
// exist are not touched.
void World::AddOverride(const TypeInfo& type, std::string field, FieldValue value) {
    overrides_.push_back({&type, std::move(field), std::move(value)});
}

// Brings a tree staged earlier up to date: `taken` is how many overrides it has already received.
// With 3 taken and 5 now listed, only those at index 3 and 4 are applied. A component that fails
// is logged and the rest go on.
void World::ApplyLaterOverrides(GameObject& stagedRoot, std::size_t taken) {
    if (taken >= overrides_.size()) return;
    std::vector<GameObject*> stack = {&stagedRoot};
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        for (auto& component : object->components_) {
            std::string error;
            if (!component->destroyed_ &&
                !ApplyOverridesFrom(taken, *component, WorldReadContext(*this), error))
                Log::Error(error);
        }
        for (GameObject* child : object->children_)
            stack.push_back(child);
    }
}

void World::InstallScene(std::span<GameObject* const> stagedRoots) {
    ++hierarchyEpoch_;
    ++arrivalEpoch_;
    std::vector<GameObject*> old = roots_;
    // A copy is walked, as DestroyNow takes roots out of roots_. The old roots and their handlers
    // are done with before any new object wakes.
    for (GameObject* root : old) {
        if (!root->keepOnLoad_) DestroyNow(*root);
    }
    for (auto& system : systems_) {
        if (system) system->SceneInstalled();
    }
    // Set before AddToScene, so an Awake in the new scene reads the new load time.
    time_.sceneLoadTime = time_.time;
    AddToScene(stagedRoots);
    // spawns and the bodies of the dead join the roots as a level is played
    constexpr std::size_t kRootsJoiningLater = 256;
    roots_.reserve(roots_.size() + kRootsJoiningLater);
    FlushDestroyed();
}

void World::AddToScene(std::span<GameObject* const> stagedRoots) {
    ++hierarchyEpoch_;
    ++arrivalEpoch_;
    // Every root is marked loaded and listed before the first one wakes, so an Awake that searches
    // by path can reach them all.
    for (GameObject* root : stagedRoots) {
        MarkLoaded(*root);
        roots_.push_back(root);
    }
    // The whole scene reads as active before its first object wakes, so an Awake finds the
    // objects that come later in the file, as level designers expect of a loaded scene.
    std::vector<GameObject*> waking;
    for (GameObject* root : stagedRoots) {
        if (root->activeSelf_ && !root->destroyed_) MarkActiveForWake(*root, waking);
    }
    for (GameObject* object : waking) {
        // an earlier Awake may have deactivated or destroyed it; then it wakes when shown again
        if (object->destroyed_ || !object->activeInHierarchy_) continue;
        // Children need no descent here, as the active ones have entries of their own in `waking`.
        // If an earlier Awake hid and showed this object again, its components have already woken,
        // and the awoken_ and live_ flags make this second call do nothing to them.
        WakeComponents(*object);
    }
}

void World::MarkLoaded(GameObject& object) {
    // by recursion, so that adding an instance made ahead (a spawner's NPC) allocates nothing
    object.loaded_ = true;
    for (GameObject* child : object.children_)
        MarkLoaded(*child);
}

// Lists an object before its children, which gives the order of waking. Unlike SetHierarchyActive
// it calls no handlers, so the tree cannot change during the walk.
void World::MarkActiveForWake(GameObject& object, std::vector<GameObject*>& waking) {
    ++hierarchyEpoch_;
    ++arrivalEpoch_;
    object.activeInHierarchy_ = true;
    waking.push_back(&object);
    for (GameObject* child : object.children_) {
        if (child->activeSelf_ && !child->destroyed_) MarkActiveForWake(*child, waking);
    }
}

// Marks the topmost parent, because InstallScene looks at roots only; the whole tree around the
// object is kept with it.
void World::KeepOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parent_)
        root = root->parent_;
    root->keepOnLoad_ = true;
}

// Queues the object for the next flush; until then it stays in the scene and goes on being
// updated. destroyPending_ keeps it from being queued twice.
void World::Destroy(GameObject* object) {
    if (!object || object->destroyPending_ || object->destroyed_) return;
    ++hierarchyEpoch_;
    object->destroyPending_ = true;
    destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    // There is no pending flag here, so a component can be queued twice; DestroyComponentNow
    // returns at once for one already destroyed.
    componentDestroyQueue_.push_back(component);
}

void World::DestroyImmediate(GameObject* object) {
    if (object) DestroyNow(*object);
}

void World::Detach(GameObject& object) {
    ++hierarchyEpoch_;
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    // The parent must lose this subtree's count while parent_ is still set: with 3 followed here,
    // it is passed -3.
    if (object.parent_ && object.followedBelow_ != 0)
        object.parent_->CountFollowed(-static_cast<std::int32_t>(object.followedBelow_));
    object.parent_ = nullptr;
    object.transform_.ForgetWorldPose();
}

// Takes a tree apart in a fixed order. The whole tree is disabled first, while it still hangs
// together, then the children go, then the object's own components, and last its link to the
// parent. The memory stays until FlushDestroyed, so pointers held by running code do not dangle
// yet.
void World::DestroyNow(GameObject& object) {
    if (object.destroyed_) return;
    if (object.activeInHierarchy_) SetHierarchyActive(object, false);
    object.activeInHierarchy_ = false;
    // Each call detaches its child from children_, which is what ends this loop.
    while (!object.children_.empty())
        DestroyNow(*object.children_.back());
    for (auto& component : object.components_)
        DestroyComponentNow(*component);
    Detach(object);
    object.destroyed_ = true;
    HandleTable::Invalidate(object);
    anyDestroyed_ = true;
    anyObjectDestroyed_ = true;
}

void World::DestroyComponentNow(Component& component) {
    if (component.destroyed_) return;
    ++hierarchyEpoch_;
    DisableComponent(component);
    // A component that never had its Awake gets no OnDestroy either.
    if (component.awoken_) component.OnDestroy();
    component.destroyed_ = true;
    // Raised a second time because a search made by OnDisable or OnDestroy could have remembered
    // this component before destroyed_ was set.
    ++hierarchyEpoch_;
    // OnDisable and OnDestroy run after DisableComponent has stopped the routines and may have
    // started new ones.
    if (component.firstRoutine_) routines_.StopAllOwnedBy(&component);
    HandleTable::Invalidate(component);
    anyDestroyed_ = true;
    GameObject& holder = component.gameObject();
    // DestroyNow takes an object's components in a row, so comparing with the last entry avoids
    // most repeats. A holder listed twice only costs a second pass over its components.
    if (holdingDestroyed_.empty() || holdingDestroyed_.back() != &holder)
        holdingDestroyed_.push_back(&holder);
}

void World::FlushDestroyed() {
    // destroying may queue more destruction (OnDestroy handlers), so drain until empty
    // the queues trade places with lists kept for it, so neither gives up what it has grown to
    // (a flush begun by a handler during another empties lists of its own)
    std::vector<GameObject*> nestedObjects;
    std::vector<Component*> nestedComponents;
    const bool nested = flushingDestroyed_;
    std::vector<GameObject*>& objects = nested ? nestedObjects : destroyingObjects_;
    std::vector<Component*>& components = nested ? nestedComponents : destroyingComponents_;
    flushingDestroyed_ = true;
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The list swapped in is empty, so whatever handlers queue lands in destroyQueue_ and not
        // in the list being walked; the outer loop then picks it up.
        objects.swap(destroyQueue_);
        for (GameObject* object : objects)
            DestroyNow(*object);
        objects.clear();
        components.swap(componentDestroyQueue_);
        for (Component* component : components)
            DestroyComponentNow(*component);
        components.clear();
    }
    // Goes back to the value found on entry, so a nested flush does not tell the outer one's
    // handlers that the walk is over.
    flushingDestroyed_ = nested;
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    // The order of the three erasures matters. Pending starts go while their components can still
    // be read, and components go before objects, because holdingDestroyed_ points into objects
    // that the last step may free.
    std::erase_if(pendingStarts_, [](Component* c) { return !c || c->destroyed_; });
    for (std::size_t i = 0; i < holdingDestroyed_.size(); ++i)
        std::erase_if(holdingDestroyed_[i]->components_,
                      [](const auto& c) { return c->destroyed_; });
    holdingDestroyed_.clear();
    if (!anyObjectDestroyed_) return;
    anyObjectDestroyed_ = false;
    std::erase_if(objects_, [](const auto& object) { return object->destroyed_; });
}

GameObject* World::Find(std::string_view name) const {
    // Components look up the same few names every frame (the main camera above all): a search
    // stands while no object has been created, renamed, moved in the hierarchy or activated
    // since, and what it found is still there.
    FoundName* entry = nullptr;
    for (FoundName& cached : foundNames_) {
        if (cached.name == name) {
            entry = &cached;
            break;
        }
    }
    if (entry && entry->epoch == arrivalEpoch_) {
        GameObject* object = entry->object.Get();
        if (!object || (!object->isDestroyed() && object->activeInHierarchy())) return object;
    }
    GameObject* found = nullptr;
    ForEachObject(
        [&](const GameObject& object) {
            if (object.name() != name) return false;
            found = const_cast<GameObject*>(&object);
            return true;
        },
        false);
    // Once kFoundNamesKept names are held no entry makes room for another, and further names are
    // searched for on every call.
    if (!entry && foundNames_.size() < kFoundNamesKept) {
        foundNames_.push_back({std::string(name), nullptr, 0});
        entry = &foundNames_.back();
    }
    if (entry) {
        entry->object = found;
        entry->epoch = arrivalEpoch_;
    }
    return found;
}

// Returns null when the table is full, so the caller must be able to search without it. The
// constructor reserves room for kFoundTypesKept entries, so adding one never moves the others and
// earlier pointers stay good.
World::FoundType* World::FoundTypeEntry(std::type_index type) const {
    for (FoundType& cached : foundTypes_) {
        if (cached.type == type) return &cached;
    }
    if (foundTypes_.size() >= kFoundTypesKept) return nullptr;
    // an epoch the scene has not reached yet: the first look searches
    return &foundTypes_.emplace_back(FoundType{type, nullptr, hierarchyEpoch_ - 1});
}

void World::ListInRole(std::type_index role, Component& component) {
    roles_.emplace_back(role, &component);
}

Component* World::FindInRole(std::type_index role) const {
    // Emptied handles are removed first, since the loop below dereferences each one it matches.
    // Components on hidden objects stay listed and are passed over; the earliest listed active one
    // wins.
    std::erase_if(roles_, [](const auto& entry) { return entry.second.IsNone(); });
    for (const auto& [listed, component] : roles_) {
        if (listed == role && component->gameObject().activeInHierarchy()) return component.Get();
    }
    return nullptr;
}

GameObject* World::FindByPath(std::string_view path) const {
    return GameObject::FindAmong(roots_, path);
}

// Calls an operation by name, whether or not the component is enabled. The error tells a wrong
// number of arguments from an unknown name.
bool World::CallOperation(Component& target, std::string_view operation,
                          std::span<const FieldValue> args, std::string& error,
                          std::string* result) {
    const TypeInfo* type = target.type_;
    if (!type) {
        error = "the component has no registered type";
        return false;
    }
    const OperationInfo* info = type->FindOperation(operation, args.size());
    if (!info) {
        error = type->HasOperation(operation)
                    ? type->name + "." + std::string(operation) + " does not take " +
                          std::to_string(args.size()) + " arguments"
                    : type->name + " has no operation " + std::string(operation);
        return false;
    }
    WorldReadContext context(*this);
    return info->invoke(target, args, context, error, result);
}

bool World::SendMessage(std::string_view objectName, std::string_view operation,
                        std::string_view text) {
    return SendMessageWith(objectName, operation, FieldValue::String(std::string(text)));
}

bool World::SendMessageWith(std::string_view objectName, std::string_view operation,
                            const FieldValue& argument) {
    GameObject* object = Find(objectName);
    if (!object) {
        Log::Error("message {} for '{}': no active object of that name", operation, objectName);
        return false;
    }
    bool received = false;
    // Walks by index, as a handler may add components to the object while it runs.
    for (std::size_t i = 0; i < object->components_.size(); ++i) {
        Component& component = *object->components_[i];
        if (!component.live_ || !component.type_) continue;
        const OperationInfo* info = component.type_->FindOperation(operation, 1);
        if (!info || !info->receivesMessages) continue;
        std::string error;
        WorldReadContext context(*this);
        if (!info->invoke(component, std::span(&argument, 1), context, error, nullptr)) {
            Log::Error("message {} for '{}': {}", operation, objectName, error);
        }
        // A handler that fails still counts as a receiver: its error is logged above, and the
        // message about no receiver is left out.
        received = true;
    }
    if (!received) {
        Log::Error("message {} for '{}' has no receiver", operation, objectName);
    }
    return received;
}

void World::DeliverDeviceMessages(double realSeconds) {
    if (!device_) return;
    device_->PollMessages(realSeconds, messages_);
    if (messages_.empty()) return;
    std::vector<DeviceMessage> batch;
    // The messages are walked in a list of their own, so any added to messages_ by a handler wait
    // for the next delivery.
    batch.swap(messages_);
    // each text moves into the handler's argument instead of being copied
    for (DeviceMessage& message : batch)
        SendMessageWith(message.objectName, message.method,
                        FieldValue::String(std::move(message.text)));
    batch.clear();
    if (messages_.empty()) messages_.swap(batch);  // keep the capacity for the next frame
}

}  // namespace fps
