/*
 * Holds the lookups of the type table: types by name or C++ type, and a type's fields, statics and
 * operations by name. Add puts each TypeInfo on the heap and points both maps at it. Field
 * searches use the sorted index that IndexFields builds, and walk the list when the two differ in
 * size. A Find that fails returns null, so its callers must check.
 */
#include "platform/core/type_table.h"

#include <algorithm>

namespace fps {

void TypeInfo::IndexFields() {
    fieldsByName.clear();
    fieldsByName.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        fieldsByName.emplace_back(fields[i].name, static_cast<std::uint32_t>(i));
    // Stable, so fields of one name keep their declared order and the lower_bound in FindField
    // lands on the first of them, as the plain walk does.
    std::stable_sort(fieldsByName.begin(), fieldsByName.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    if (fieldsByName.size() == fields.size()) {
        const auto found = std::lower_bound(
            fieldsByName.begin(), fieldsByName.end(), fieldName,
            [](const auto& entry, std::string_view name) { return entry.first < name; });
        if (found == fieldsByName.end() || found->first != fieldName) return nullptr;
        return &fields[found->second];
    }
    for (const FieldInfo& field : fields) {
        if (field.name == fieldName) return &field;
    }
    return nullptr;
}

const StaticInfo* TypeInfo::FindStatic(std::string_view staticName) const {
    for (const StaticInfo& field : statics) {
        if (field.name == staticName) return &field;
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName,
                                             std::size_t argCount) const {
    const OperationInfo* fitting = nullptr;
    for (const OperationInfo& operation : operations) {
        if (operation.name != operationName) continue;
        // A match with maxArgs wins over an earlier fit by range: for 2 arguments, an operation
        // taking exactly 2 beats one listed before it that takes 1 to 3.
        if (operation.maxArgs == argCount) return &operation;
        if (!fitting && operation.minArgs <= argCount && argCount <= operation.maxArgs)
            fitting = &operation;
    }
    return fitting;
}

bool TypeInfo::HasOperation(std::string_view operationName) const {
    for (const OperationInfo& operation : operations) {
        if (operation.name == operationName) return true;
    }
    return false;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = type;
    TypeInfo& added = *info;
    types_.push_back(std::move(info));
    // emplace leaves an existing key alone, so the first type added under a name stays the one
    // found.
    byName_.emplace(added.name, &added);
    byType_.emplace(type, &added);
    return added;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

}  // namespace fps
