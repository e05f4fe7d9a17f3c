#include "platform/reflect/type_info.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

namespace fps {

const TypeInfo& RecordInfoOf(std::type_index type, void (*describe)(TypeInfo&)) {
    // one table for the process, read by games on any thread; a record is described outside
    // the lock (its fields may be records too), and the first description kept
    static std::mutex mutex;
    static std::map<std::type_index, std::unique_ptr<TypeInfo>> records;
    {
        std::lock_guard lock(mutex);
        auto it = records.find(type);
        if (it != records.end()) return *it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->cppType = type;
    describe(*info);
    info->IndexFields();
    std::lock_guard lock(mutex);
    return *records.emplace(type, std::move(info)).first->second;
}

bool ReadRecord(const TypeInfo& info, void* target, const FieldValue& value,
                const ReadContext& context, std::string& error) {
    if (value.kind != FieldValue::Kind::Object) {
        error = "expected an object, got " + value.KindName();
        return false;
    }
    for (const auto& [name, member] : value.members) {
        const FieldInfo* field = info.FindField(name);
        if (!field) {
            if (!context.IsStrict()) continue;
            error = "unknown field '" + name + "'";
            return false;
        }
        if (!field->read(target, member, context, error)) {
            error = "field '" + name + "': " + error;
            return false;
        }
    }
    return !info.validate || info.validate(target, error);
}

std::string WriteRecord(const TypeInfo& info, const void* target) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    for (const FieldInfo& field : info.fields) {
        const std::string nested = field.writeNested(target);
        // A value that does not print as JSON (a number that is not finite) stays readable as
        // its text rather than breaking the record.
        record[field.name] = nlohmann::ordered_json::parse(nested, nullptr, false);
        if (record[field.name].is_discarded()) record[field.name] = nested;
    }
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace fps
