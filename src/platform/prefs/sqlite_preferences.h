#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/prefs/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fps {

/// Preferences held in a map and written to one SQLite table. Without a database (InMemory, or
/// when no file could be used) the same map simply never reaches a disk.
class SqlitePreferences final : public Preferences {
public:
    /// Never fails: falls back to moving the file aside, then to memory only, logging why.
    static std::unique_ptr<SqlitePreferences> Open(const std::string& path);

    SqlitePreferences();
    ~SqlitePreferences() override;
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int GetInt(std::string_view key) const override;
    std::string GetString(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteAll() override;
    void Save() override;
    const std::string& Path() const override { return path_; }

private:
    // Stored in the kind column, so these numbers are part of the file format.
    enum class Kind : int { Int = 1, String = 2 };

    struct Entry {
        Kind kind = Kind::Int;
        int intValue = 0;
        std::string textValue;
        bool dirty = false;
    };

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    // Empty on success, else why the file cannot serve as the store; `fileAtFault` is false
    // when the file may be fine (another process holds it locked) and must not be moved.
    std::string Attach(const std::string& path, bool& fileAtFault);
    std::string CheckFile();
    std::string Load();
    void Detach();
    void MarkDirty(Map::value_type& item);
    void ForgetChanges();
    bool Write(std::string& error);

    std::string path_;
    Map values_;
    // Map nodes stay put until erased, and only DeleteAll erases (clearing this list too).
    std::vector<Map::value_type*> dirty_;
    bool wipePending_ = false;
    // The file (or its folder) cannot be written: its values were read, and saves keep them in
    // memory only.
    bool readOnly_ = false;
    // Read-only and without the prefs table: the store starts empty.
    bool noTable_ = false;
    bool saveFailing_ = false;

    // Declared before the statements so it is closed after they are finalised.
    Database db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement wipe_;
    Statement upsert_;
};

}  // namespace fps
