/*
 * Finds the desktop module's shared library, loads it and forwards the two open calls through the
 * table of functions it returns. The first call to either one triggers the search, and the
 * outcome, good or bad, is kept for the rest of the process. The table's functions are called only
 * after its version and size match this program's.
 */
#include "platform/window/desktop_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "platform/app/executable_path.h"

namespace fps {

namespace {
namespace fs = std::filesystem;

using Entry = const DesktopModule* (*)();

// After Load() just one of the two is set: the table on success, the reason on failure.
struct Loaded {
    const DesktopModule* module = nullptr;
    std::string error;
};

// Beside the program as built, then where it is installed beside the program's folder.
std::vector<fs::path> ModulePlaces() {
    const fs::path program = ExecutablePath();
    // With no program path there is nowhere to search, and Load() reports that it looked for
    // nothing.
    if (program.empty()) return {};
    const fs::path folder = program.parent_path();
    return {folder / kDesktopModuleFile,
            (folder / FPS_DESKTOP_MODULE_RELATIVE / kDesktopModuleFile).lexically_normal()};
}

Loaded Load() {
    Loaded loaded;
    std::string looked;
    for (const fs::path& place : ModulePlaces()) {
        // With an error code passed, exists() does not throw. A place that cannot be examined
        // counts as absent.
        std::error_code ignored;
        looked += (looked.empty() ? "" : ", ") + place.string();
        // Only an absent file moves the search on. Once a file is found, a failure to load or
        // match it ends the search with that reason.
        if (!fs::exists(place, ignored)) continue;
        // every symbol bound now: a module that does not fit this program fails here, not later
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            loaded.error = "the desktop module " + place.string() +
                           " cannot be loaded: " + (why ? why : "no reason given");
            return loaded;
        }
        auto entry = reinterpret_cast<Entry>(dlsym(handle, kDesktopModuleEntry));
        const DesktopModule* module = entry ? entry() : nullptr;
        // The size is compared as well as the version, so a table that changed size without a new
        // version number is still refused.
        if (!module || module->version != kDesktopModuleVersion ||
            module->size != sizeof(DesktopModule)) {
            loaded.error =
                "the desktop module " + place.string() + " is not of this program's build";
            return loaded;
        }
        loaded.module = module;
        return loaded;
    }
    loaded.error = "no desktop module (looked for " + (looked.empty() ? "nothing" : looked) + ")";
    return loaded;
}

// Loaded once for the process, never unloaded: SDL and OpenAL keep threads and exit handlers.
const Loaded& Module() {
    // A failed load is remembered too: later calls return the same error without searching again.
    static const Loaded loaded = Load();
    return loaded;
}
}  // namespace

std::unique_ptr<Window> OpenWindow(std::string_view title, int width, int height, std::string& why,
                                   WindowOptions options) {
    // Tested before Module(), so asking for a window without a display does not load the library.
    if (!HasDisplay()) {
        why = "no display";
        return nullptr;
    }
    const Loaded& loaded = Module();
    if (!loaded.module) {
        why = loaded.error;
        return nullptr;
    }
    return loaded.module->openWindow(title, width, height, why, options);
}

std::unique_ptr<AudioBackend> OpenSoundCard(std::string soundFolder, std::string& why) {
    const Loaded& loaded = Module();
    if (!loaded.module) {
        why = loaded.error;
        return nullptr;
    }
    return loaded.module->openSoundCard(std::move(soundFolder), why);
}

}  // namespace fps
