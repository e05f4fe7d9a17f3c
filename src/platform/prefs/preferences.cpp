#include "platform/prefs/preferences.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/prefs/sqlite_preferences.h"

namespace fps {

namespace {
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    // Services and some launchers start the game without HOME.
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
    return ".";
}
}  // namespace

std::unique_ptr<Preferences> Preferences::Open(const std::string& path) {
    return SqlitePreferences::Open(path);
}

std::unique_ptr<Preferences> Preferences::InMemory() {
    return std::make_unique<SqlitePreferences>();
}

std::string Preferences::DefaultPath() {
    if (std::string path = Environment("FPSGAME_PREFS"); !path.empty()) return path;
    std::string data = Environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid by the XDG rules and would follow the working folder.
    if (data.empty() || data.front() != '/') data = HomeFolder() + "/.local/share";
    return data + "/fpsgame/preferences.sqlite";
}

}  // namespace fps
