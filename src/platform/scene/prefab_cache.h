#pragma once

#include <memory>
#include <string>

#include "platform/core/field_value.h"

namespace fps {

/// Prefab files parsed once for the life of the process, so that an instance made mid-game (a
/// spawner's NPC) costs neither a read nor a parse. An entry is keyed by the file's path and
/// read again when the file's modification time or size has changed since. A file that cannot
/// be read or parsed is not kept: the next ask tries again. Safe to use from several threads
/// (games running side by side share it); what it hands out is never changed.
class PrefabCache {
public:
    /// The parsed file `contentDir`/`name`; null with `error` (naming the file) when it cannot
    /// be read or parsed.
    static std::shared_ptr<const FieldValue> Get(const std::string& contentDir,
                                                 const std::string& name, std::string& error);
    /// Forgets every file (tests that rewrite a prefab within one clock tick).
    static void Clear();
};

}  // namespace fps
