#pragma once

#include <functional>

namespace fps {

/// A callable with no argument and no result; it may be empty.
using Action = std::function<void()>;

inline void RunIfSet(const Action& action) {
    if (action) action();
}

}  // namespace fps
