#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/field_limit.h"
#include "platform/core/field_value.h"

namespace fps {

class ClassWideValues;

class Component;
class GameObject;

/// What a value reader may need while reading: object paths resolve against the scene being
/// loaded (or the loaded scenes, for a script).
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// The object at a '/'-separated path of names from a root; null when it leads nowhere.
    virtual GameObject* FindObject(std::string_view path) const = 0;
    virtual const struct TypeInfo* FindType(std::string_view name) const = 0;
    /// Unknown members of a record are an error in scene files and ignored in replies.
    virtual bool IsStrict() const { return true; }
    /// Scene files hold fields to their limits; scripts and replies set what they say.
    virtual bool ChecksLimits() const { return false; }
    /// A value outside its field's limit was read and brought back within it; `what` names
    /// the field, the value, the limit and the value kept. The reader says where.
    virtual void OutsideLimit(const std::string& what) const { (void)what; }
};

// The type table is what the world runs on: how to create a component, whether it takes part
// in the frame's lists, and its fields and operations as callables. The reflection layer above
// core fills the callables from each type's `Describe` (platform/reflect/type_info.h).

/// A field readable from a scene file or a script and printable for expectations and debug
/// views. `target` is the object that holds the field (a component or a record).
struct FieldInfo {
    std::string name;
    std::function<bool(void* target, const FieldValue&, const ReadContext&, std::string& error)>
        read;
    std::function<std::string(const void* target)> write;
    /// The value as it prints inside a record: strings quoted.
    std::function<std::string(const void* target)> writeNested;
    /// For a float field: its address in the target, so animation curves can drive it.
    std::function<float*(void* target)> floatAddress;
    /// The values the field may hold, when it registers a limit.
    std::optional<FieldLimit> limit;
};

/// A public operation callable by name: button handlers, native replies, scripts, delayed calls.
struct OperationInfo {
    std::string name;
    std::size_t minArgs = 0;  // trailing action arguments may be left out
    std::size_t maxArgs = 0;
    /// On success `result` (when not null) receives the printed return value, if any.
    std::function<bool(Component&, std::span<const FieldValue> args, const ReadContext&,
                       std::string& error, std::string* result)>
        invoke;
    /// Registered as a message handler: only these receive World::SendMessage.
    bool receivesMessages = false;
};

/// A class-wide field: one value per game, in its ClassWideValues, kept across scene loads.
struct StaticInfo {
    std::string name;
    std::function<bool(ClassWideValues&, const FieldValue&, const ReadContext&, std::string& error)>
        read;
    std::function<std::string(ClassWideValues&)> write;
};

/// Everything the engine knows of one component or record type, registered once.
struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for records
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<StaticInfo> statics;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    /// A record's own check after its fields are read (a `bool Validate(std::string&) const`).
    std::function<bool(const void* target, std::string& error)> validate;

    /// A scene file names a field thousands of times a load, and a type may have a hundred:
    /// the registration indexes them by name once the type is described (fields added after
    /// are found by a walk of the list until the next index).
    // the names side by side (a search reads no field), each with its index in `fields`, by
    // name, the first declared first
    std::vector<std::pair<std::string, std::uint32_t>> fieldsByName;
    void IndexFields();

    const FieldInfo* FindField(std::string_view fieldName) const;
    const StaticInfo* FindStatic(std::string_view staticName) const;
    /// The operation of that name that takes `argCount` arguments (trailing actions optional).
    const OperationInfo* FindOperation(std::string_view operationName, std::size_t argCount) const;
    bool HasOperation(std::string_view operationName) const;
};

/// The one table of component types: the scene loader creates components by name from it, and
/// button bindings, message delivery, delayed calls and the scenario runner find fields and
/// operations in it.
class TypeRegistry {
public:
    /// Registers T under `name`, filling its fields and operations from T::Describe when T has
    /// one. Registering a name twice replaces nothing and returns the first registration.
    /// Defined by the reflection layer: include "platform/reflect/type_registry.h" to call it.
    template <class T>
    TypeInfo& Register(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& All() const { return types_; }

private:
    TypeInfo& Add(std::string name, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    // found by name for every component of a scene file: hashed, and by the name as written
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, TypeInfo*, NameHash, std::equal_to<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

}  // namespace fps
