/*
 * Decides from three environment variables whether a display is available, counting an empty one
 * as unset.
 */
#include "platform/window/window.h"

#include <cstdlib>

namespace fps {

namespace {
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}
}  // namespace

bool HasDisplay() {
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("SDL_VIDEODRIVER");
}

}  // namespace fps
