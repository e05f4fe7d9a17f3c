#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_cast.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace fps {

class World;

/// A scene object: a name, a place in the hierarchy, a transform and its components.
/// Objects are owned by their world; hold them through Ref<GameObject>.
class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object and its children; components are created, enabled or
    /// disabled as their activity changes.
    void SetActive(bool active);
    bool isDestroyed() const { return destroyed_ || destroyPending_; }

    GameObject* parent() const { return parent_; }
    /// How many components on this object and under it a world system follows the moves of
    /// (the colliders the physics world holds): a move with none below is not reported.
    std::uint32_t followedBelow() const { return followedBelow_; }
    /// A followed component joins (`delta` 1) or leaves (-1) this object: counted here and up
    /// the parent chain.
    void CountFollowed(std::int32_t delta);
    const std::vector<GameObject*>& children() const { return children_; }
    /// Re-parents, keeping the world position and rotation; null makes it a root.
    void SetParent(GameObject* parent, bool keepWorldPose = true);
    /// Finds a descendant by a '/'-separated path of names relative to this object.
    GameObject* FindChild(std::string_view path) const;
    /// The object at a '/'-separated path of names that starts among `objects` (a leading '/'
    /// is allowed); destroyed objects are passed over.
    static GameObject* FindAmong(std::span<GameObject* const> objects, std::string_view path);
    /// Names from the root down, '/'-separated.
    std::string Path() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    /// Searches this object and its descendants, depth first; inactive ones only on request.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    Component* GetComponentOfType(const TypeInfo& type) const;

    /// Adds a component; on an active object it is created and enabled at once.
    template <class T>
    T* AddComponent();
    Component* AddComponent(const TypeInfo& type);

private:
    friend class World;
    friend class Component;
    Component* Attach(std::unique_ptr<Component> component, const TypeInfo* type);
    const TypeInfo* LookupType(const std::type_info& type) const;

    World* world_;
    std::string name_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    bool keepOnLoad_ = false;
    bool loaded_ = false;  // part of a scene that finished loading
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::uint32_t followedBelow_ = 0;  // moves with parent_: Detach and SetParent carry it
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_) {
        if (component->isDestroyed()) continue;
        if (T* typed = component_cast::As<T>(component.get())) return typed;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& component : components_) {
        if (component->isDestroyed()) continue;
        if (T* typed = component_cast::As<T>(component.get())) out.push_back(typed);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const GameObject* child : children_) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (const GameObject* child : children_)
        child->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(Attach(std::make_unique<T>(), LookupType(typeid(T))));
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* object = this; object; object = object->parent_) {
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

}  // namespace fps
