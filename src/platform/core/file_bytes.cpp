#include "platform/core/file_bytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace fps {

namespace {

// Reads an open file to its end, straight into `bytes`. The size the file had when opened
// sizes the buffer, with one byte more: a read that stops short just at that size has met the
// end, so a whole file costs one read. A file that grows meanwhile is read on to its new end.
bool ReadToEnd(int file, std::string& bytes) {
    struct stat info {};
    const std::size_t expected =
        fstat(file, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    bytes.resize(expected + 1);
    std::size_t got = 0;
    for (;;) {
        const ssize_t count = read(file, bytes.data() + got, bytes.size() - got);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            bytes.clear();
            return false;
        }
        got += static_cast<std::size_t>(count);
        if (count == 0 || (got == expected && got < bytes.size())) break;
        if (got == bytes.size()) bytes.resize(2 * bytes.size());
    }
    bytes.resize(got);
    return true;
}

bool ReadOpened(int file, std::string& bytes) {
    if (file < 0) {
        bytes.clear();
        return false;
    }
    const bool whole = ReadToEnd(file, bytes);
    close(file);
    return whole;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes) {
    return ReadOpened(open(path.c_str(), O_RDONLY | O_CLOEXEC), bytes);
}

FolderFiles::FolderFiles(const std::string& folder) {
    List(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), "");
    std::sort(files_.begin(), files_.end(),
              [](const File& a, const File& b) { return a.name < b.name; });
}

FolderFiles::~FolderFiles() {
    for (int folder : folders_)
        close(folder);
}

// The folder's own descriptor stays open with the list, so that its files open by their leaf
// names without the whole path walked again for each. Its entries are read straight from the
// system in one buffer on the stack (a directory stream would allocate, and ask for more).
void FolderFiles::List(int folder, const std::string& prefix) {
    if (folder < 0) return;
    folders_.push_back(folder);
    std::vector<std::string> subfolders;
    alignas(dirent64) char entries[16384];
    for (ssize_t got; (got = getdents64(folder, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            const std::string_view leaf = entry->d_name;
            if (leaf == "." || leaf == "..") continue;
            unsigned char type = entry->d_type;
            struct stat info {};
            if (type == DT_UNKNOWN &&
                fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
                type = S_ISDIR(info.st_mode)   ? DT_DIR
                       : S_ISLNK(info.st_mode) ? DT_LNK
                       : S_ISREG(info.st_mode) ? DT_REG
                                               : DT_UNKNOWN;
            }
            if (type == DT_LNK)  // a link counts as what it leads to if that is a file
                type = fstatat(folder, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)
                           ? DT_REG
                           : DT_UNKNOWN;
            if (type == DT_DIR) {
                subfolders.emplace_back(leaf);
            } else if (type == DT_REG) {
                files_.push_back({prefix + std::string(leaf), folder, prefix.size()});
            }
        }
    }
    for (const std::string& leaf : subfolders)
        List(openat(folder, leaf.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), prefix + leaf + "/");
}

bool FolderFiles::Read(std::size_t index, std::string& bytes) const {
    const File& file = files_[index];
    return ReadOpened(
        openat(file.folder, file.name.c_str() + file.leafOffset, O_RDONLY | O_CLOEXEC), bytes);
}

}  // namespace fps
