#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fps {

/// Reads the whole file at `path` into `bytes`, as it is on disk; false (and `bytes` empty) when
/// it cannot be opened or read through.
bool ReadFileBytes(const std::string& path, std::string& bytes);

/// The regular files below a folder, listed at once and read one by one: by their names within
/// the folder ("prefabs/levels/Level01.json", '/' between folders, however the folder itself was
/// named), in the byte order of those names. A symbolic link to a file counts as the file; a
/// linked folder is not entered. A folder that cannot be opened lists nothing.
class FolderFiles {
public:
    explicit FolderFiles(const std::string& folder);
    ~FolderFiles();
    FolderFiles(const FolderFiles&) = delete;
    FolderFiles& operator=(const FolderFiles&) = delete;

    std::size_t size() const { return files_.size(); }
    std::string_view name(std::size_t index) const { return files_[index].name; }
    /// As `ReadFileBytes`, for the file listed at `index`.
    bool Read(std::size_t index, std::string& bytes) const;

private:
    struct File {
        std::string name;
        int folder;              ///< the open folder it is in, so that it opens by its leaf name
        std::size_t leafOffset;  ///< where its leaf name starts in `name`
    };
    void List(int folder, const std::string& prefix);

    std::vector<int> folders_;  ///< open, closed with the list
    std::vector<File> files_;
};

}  // namespace fps
