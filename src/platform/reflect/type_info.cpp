#include "platform/reflect/type_info.h"

#include <map>

namespace fps {

const TypeInfo& RecordInfoOf(std::type_index type, void (*describe)(TypeInfo&)) {
    static std::map<std::type_index, std::unique_ptr<TypeInfo>> records;
    auto it = records.find(type);
    if (it != records.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->cppType = type;
    describe(*info);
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
    std::string text = "{";
    for (std::size_t i = 0; i < info.fields.size(); ++i) {
        if (i) text += ",";
        text += Quote(info.fields[i].name) + ":" + info.fields[i].writeNested(target);
    }
    return text + "}";
}

}  // namespace fps
