#pragma once

#include <string>

namespace fps {

/// Reads the whole file at `path` into `bytes`, as it is on disk; false (and `bytes` empty) when
/// it cannot be opened or read through.
bool ReadFileBytes(const std::string& path, std::string& bytes);

}  // namespace fps
