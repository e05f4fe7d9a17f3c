/*
 * Records a quit request as a flag for others to poll, and passes addresses to the desktop.
 * OpenURL logs first, then checks the switch, then the scheme, and only then starts a process.
 */
#include "platform/app/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include "platform/log/log.h"

extern char** environ;

namespace fps {

namespace {
bool IsOpenableAddress(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://", "market://"}) {
        if (address.substr(0, scheme.size()) == scheme) return true;
    }
    return false;
}

// The address goes to the opener as one argument, never through a shell.
void HandToDesktopOpener(const std::string& address) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number directly. Zero means only that the
    // process started, not that the address opened.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        Log::Error("could not start xdg-open for {}", address);
    }
}
}  // namespace

void Application::Quit() {
    if (!quitRequested_) Log::Info("application quit requested");
    quitRequested_ = true;
}

void Application::OpenURL(std::string_view address) {
    std::string text(address);
    Log::Info("open address: {}", text);
    if (!openExternally_) return;
    if (!IsOpenableAddress(address)) {
        Log::Error("not opening an address that is not http, https or market: {}", text);
        return;
    }
    HandToDesktopOpener(text);
}

}  // namespace fps
