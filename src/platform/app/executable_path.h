#pragma once

#include <string>

namespace fps {

/// The running program's own path (empty when the system does not say).
std::string ExecutablePath();

}  // namespace fps
