/*
 * Keeps a scene object's place in the tree and its list of components, and passes the effects of
 * each change on to the world. A new name or parent bumps the world's epoch counters, while
 * activity spreads through SetHierarchyActive, and only once the object is loaded. Components from
 * either AddComponent overload go through Attach.
 */
#include "platform/core/game_object.h"

#include "platform/core/component_cast.h"

#include "platform/core/type_table.h"
#include "platform/core/world.h"

namespace fps {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || isDestroyed()) return;
    activeSelf_ = active;
    if (!loaded_) return;
    // A root counts as having an active parent, so its own flag alone decides.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    world_->SetHierarchyActive(*this, active && parentActive);
}

void GameObject::SetName(std::string name) {
    name_ = std::move(name);
    ++world_->hierarchyEpoch_;
    ++world_->arrivalEpoch_;
}

void GameObject::CountFollowed(std::int32_t delta) {
    // A delta of -1 becomes 4294967295, and unsigned wrap-around makes adding it subtract one: 5
    // becomes 4.
    for (GameObject* object = this; object; object = object->parent_)
        object->followedBelow_ += static_cast<std::uint32_t>(delta);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    // The pose must be read before Detach, while the old parent still applies.
    Vec3 position = transform_.position();
    Quat rotation = transform_.rotation();
    world_->Detach(*this);
    ++world_->arrivalEpoch_;  // it now comes elsewhere in scene order
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        // The whole subtree's count joins the new ancestors at once: 3 followed components below
        // add 3 to each.
        if (followedBelow_ != 0) parent->CountFollowed(static_cast<std::int32_t>(followedBelow_));
    } else {
        world_->roots_.push_back(this);
    }
    transform_.MarkChanged();
    if (keepWorldPose) {
        transform_.SetPosition(position);
        transform_.SetRotation(rotation);
    }
    if (loaded_) {
        bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
        world_->SetHierarchyActive(*this, activeSelf_ && parentActive);
    }
}

GameObject* GameObject::FindChild(std::string_view path) const {
    return FindAmong(children_, path);
}

GameObject* GameObject::FindAmong(std::span<GameObject* const> objects, std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "/a/b" splits into "a" and "b"; "a/" leaves an empty rest and so finds "a" itself.
    std::string_view first = path.substr(0, path.find('/'));
    std::string_view rest =
        first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
    for (GameObject* object : objects) {
        if (object->isDestroyed() || object->name_ != first) continue;
        if (rest.empty()) return object;
        // Siblings may share a name, so a match without the rest of the path doesn't end the
        // search.
        if (GameObject* found = FindAmong(object->children_, rest)) return found;
    }
    return nullptr;
}

std::string GameObject::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

Component* GameObject::GetComponentOfType(const TypeInfo& type) const {
    for (const auto& component : components_) {
        // Compares descriptor addresses, so a derived type doesn't match its base here.
        if (!component->isDestroyed() && component->type() == &type) return component.get();
    }
    return nullptr;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    return Attach(type.create(), &type);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo* type) {
    Component* attached = component.get();
    // These fields are filled in before OnAttached, which receives the component.
    attached->gameObject_ = this;
    attached->type_ = type;
    attached->castIndex_ = component_cast::IndexOf(typeid(*attached));
    components_.push_back(std::move(component));
    world_->OnAttached(*this, *attached);  // which counts the scene as changed
    return attached;
}

const TypeInfo* GameObject::LookupType(const std::type_info& type) const {
    return world_->types().Find(std::type_index(type));
}

}  // namespace fps
