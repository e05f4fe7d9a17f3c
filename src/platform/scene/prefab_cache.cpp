#include "platform/scene/prefab_cache.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <utility>

namespace fps {

namespace {

struct FileStamp {
    long long modifiedNs = -1;
    long long size = -1;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct Entry {
    FileStamp stamp;
    std::shared_ptr<const FieldValue> parsed;
};

struct Cache {
    std::mutex mutex;
    // content folder, then prefab name: looked up without making the joined path's key
    std::map<std::string, std::map<std::string, Entry, std::less<>>, std::less<>> folders;
};

// Never destroyed: the parsed prefabs serve to the end of the process, and freeing them one
// value at a time at exit only delays it (they stay reachable, so a leak check counts none).
Cache& TheCache() {
    static Cache& cache = *new Cache;
    return cache;
}

FileStamp StampOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return {};
    return {static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
            static_cast<long long>(info.st_size)};
}

}  // namespace

std::shared_ptr<const FieldValue> PrefabCache::Get(const std::string& contentDir,
                                                   const std::string& name, std::string& error) {
    // kept per thread so that a spawn's lookup allocates nothing once it has grown
    thread_local std::string path;
    path.assign(contentDir).append("/").append(name);
    const FileStamp stamp = StampOf(path);
    Cache& cache = TheCache();
    {
        std::lock_guard lock(cache.mutex);
        auto folder = cache.folders.find(contentDir);
        if (folder != cache.folders.end()) {
            auto found = folder->second.find(name);
            if (found != folder->second.end() && found->second.stamp == stamp && stamp.size >= 0)
                return found->second.parsed;
        }
    }
    // parsed outside the lock: another thread may parse the same file at once, and both
    // answers are the same
    auto parsed = std::make_shared<FieldValue>();
    if (!ReadJsonFile(path, *parsed, error)) return nullptr;
    std::lock_guard lock(cache.mutex);
    cache.folders[contentDir][name] = Entry{stamp, parsed};
    return parsed;
}

void PrefabCache::Clear() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.folders.clear();
}

}  // namespace fps
