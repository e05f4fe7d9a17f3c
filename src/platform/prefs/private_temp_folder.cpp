#include "platform/prefs/private_temp_folder.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <iterator>
#include <system_error>

namespace fps {

namespace {

constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGHUP};
constexpr std::size_t kMaxPath = 4096;
constexpr std::size_t kKnown = std::size(PrivateTempFolder::kKnownFiles);

// Everything the handler touches is laid out before a signal can come: it only calls unlink,
// rmdir and sigaction, which are safe in a signal handler.
struct Watched {
    char folder[kMaxPath] = {};
    char files[kKnown][kMaxPath] = {};
    struct sigaction previous[std::size(kFatalSignals)] = {};
    volatile sig_atomic_t active = 0;
};
Watched watched;

void RestorePrevious() {
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &watched.previous[i], nullptr);
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
    if (watched.active) {
        watched.active = 0;
        for (const char* file : watched.files)
            unlink(file);
        rmdir(watched.folder);
    }
    // The previous handler (or the default action) takes the signal once this one returns: a
    // fault of the program happens again by itself, a sent signal is sent again and stays
    // pending until then.
    RestorePrevious();
    const bool fault =
        info && info->si_code > 0 &&
        (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL);
    if (!fault) raise(signal);
}

bool Watch(const std::filesystem::path& folder) {
    if (watched.active || folder.string().size() + 64 >= kMaxPath) return false;
    std::strcpy(watched.folder, folder.c_str());
    for (std::size_t i = 0; i < kKnown; ++i)
        std::strcpy(watched.files[i], (folder / PrivateTempFolder::kKnownFiles[i]).c_str());
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &action, &watched.previous[i]);
    watched.active = 1;
    return true;
}

void Unwatch() {
    watched.active = 0;
    RestorePrevious();
}

}  // namespace

PrivateTempFolder::PrivateTempFolder(const std::string& prefix) {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / (prefix + "XXXXXX")).string();
    if (error || !mkdtemp(pattern.data())) return;
    path_ = pattern;
    watching_ = Watch(path_);
}

PrivateTempFolder::~PrivateTempFolder() {
    if (watching_) Unwatch();
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace fps
