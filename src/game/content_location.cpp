/*
 * Looks for the game's content folder, taking a folder as found when it holds scenes.json.
 * FindContentDir returns a given folder unchecked; without one it asks the built location's For,
 * which tries the installed folder and then, for a program inside the build folder, the source
 * tree. The folders tried are gathered on the way for the error text.
 */
#include "game/content_location.h"

#include <filesystem>
#include <system_error>

#include "platform/app/executable_path.h"

namespace fps {

namespace {
namespace fs = std::filesystem;

// With an error code passed, a missing or unreadable folder gives false instead of throwing.
bool HoldsContent(const fs::path& folder) {
    std::error_code ignored;
    return fs::is_regular_file(folder / "scenes.json", ignored);
}

// True when `path` lies inside `folder` (both made absolute and normal).
bool LiesWithin(const fs::path& path, const fs::path& folder) {
    if (folder.empty()) return false;
    // Compares names only, part by part: /b/build2/x against /b/build gives ../build2/x and is
    // outside, though the text begins alike.
    const fs::path relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}
}  // namespace

const ContentLocation& ContentLocation::Built() {
    static const ContentLocation built{FPS_INSTALLED_CONTENT_RELATIVE, FPS_BUILD_DIR,
                                       FPS_SOURCE_CONTENT_DIR};
    return built;
}

std::string ContentLocation::For(std::string_view executable, std::string& looked) const {
    looked.clear();
    if (executable.empty()) return {};
    const fs::path program = fs::path(executable);
    // From /opt/bin/game, "../share/fpsgame" gives /opt/share/fpsgame.
    const fs::path installed = (program.parent_path() / installedRelative).lexically_normal();
    looked = installed.string();
    if (HoldsContent(installed)) return installed.string();
    if (LiesWithin(program, buildDir)) {
        looked += ", " + sourceContentDir;
        if (HoldsContent(sourceContentDir)) return sourceContentDir;
    }
    return {};
}

std::string FindContentDir(const std::string& given, std::string& error) {
    if (!given.empty()) return given;
    std::string looked;
    std::string found = ContentLocation::Built().For(ExecutablePath(), looked);
    if (found.empty()) {
        error = "no game content found (looked in " + (looked.empty() ? "nothing" : looked) +
                "); give its folder with --content";
    }
    return found;
}

std::string SoundBankDir(const std::string& contentDir) {
    std::error_code ignored;
    const fs::path installed = fs::path(contentDir) / "audio" / "sounds";
    if (fs::is_directory(installed, ignored)) return installed.string();
    // Returned without a look at the disk, so the folder may not exist.
    return (fs::path(FPS_BUILD_DIR) / "sounds").string();
}

}  // namespace fps
