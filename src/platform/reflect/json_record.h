#pragma once

#include <string>
#include <string_view>

#include "platform/reflect/type_info.h"

namespace fps {

/// Fills a record's fields by name from JSON text, the way replies from the device are read:
/// members the record does not have are skipped, and a field missing from the text keeps its
/// value (absent, for an optional field). False with the reason in `error` when the text is not
/// a JSON object or a member has the wrong type.
bool ReadJsonRecordInto(const TypeInfo& info, void* target, std::string_view text,
                        std::string& error);

template <Record R>
bool ReadJsonRecord(std::string_view text, R& out, std::string& error) {
    return ReadJsonRecordInto(RecordInfo<R>(), &out, text, error);
}

}  // namespace fps
