#include "platform/reflect/json_record.h"

namespace fps {

namespace {
/// A reply names no scene objects, so there is nothing to resolve.
class ReplyReadContext final : public ReadContext {
public:
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    const TypeInfo* FindType(std::string_view) const override { return nullptr; }
    bool IsStrict() const override { return false; }
};
}  // namespace

bool ReadJsonRecordInto(const TypeInfo& info, void* target, std::string_view text,
                        std::string& error) {
    FieldValue value;
    if (!ParseJson(text, value, error)) return false;
    ReplyReadContext context;
    return ReadRecord(info, target, value, context, error);
}

}  // namespace fps
