#pragma once

#include <filesystem>
#include <string>

namespace fps {

/// A fresh folder of its own under the system's temporary folder ("<prefix>XXXXXX", mode 0700,
/// a name no earlier run can have left), removed with everything in it when the object goes and,
/// for the files named in `KnownFiles`, also when the process dies of a fatal signal (the
/// previous handler then runs as before). At most one may watch for signals at a time.
class PrivateTempFolder {
public:
    /// Empty path() when the folder cannot be made.
    explicit PrivateTempFolder(const std::string& prefix);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    /// The names a signal handler removes before the folder itself: a store and its companions.
    static constexpr const char* kKnownFiles[] = {
        "preferences.sqlite", "preferences.sqlite-journal", "preferences.sqlite-wal",
        "preferences.sqlite-shm"};

private:
    std::filesystem::path path_;
    bool watching_ = false;
};

}  // namespace fps
