/*
 * Keeps the settings in a map in memory and mirrors them to one SQLite table. Opening a store
 * checks the file, loads every usable row and prepares the statements for saving; reads are then
 * answered from the map alone. Setters change the map and list the changed items, and a save
 * writes the pending wipe and those items in one transaction. The list points into the map, so the
 * two are emptied together. A store without a connection works the same way but writes nothing.
 */
#include "platform/prefs/sqlite_preferences.h"

#include <sqlite3.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/log/log.h"

namespace fps {

namespace {
namespace fs = std::filesystem;

// Describes the same four columns as kColumns. Change one without the other and CheckFile rejects
// even a table made here.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY, kind INTEGER, int_value INTEGER, text_value TEXT)";

struct Column {
    const char* name;
    const char* type;
    bool primaryKey;
};
constexpr Column kColumns[] = {{"key", "TEXT", true},
                               {"kind", "INTEGER", false},
                               {"int_value", "INTEGER", false},
                               {"text_value", "TEXT", false}};

// Left behind, these would be replayed by SQLite into the fresh file that replaces a bad one.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// A busy timeout lets a save wait out another instance of the game briefly holding the file.
constexpr int kBusyTimeoutMs = 250;

// Looks at the path itself without following a link, so a dangling link counts as present. A path
// whose state cannot be read also counts as present, since only a clear "not found" gives false.
bool Exists(const std::string& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// Returns the reason for a failure, or empty on success. A bare file name has no parent and needs
// no folder, and a folder that already exists is no error.
std::string MakeParentFolder(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) return {};
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) return "cannot create folder " + parent.string() + ": " + error.message();
    return {};
}

// Returns where the file went, or empty (with `why`) when it stays in the way.
std::string MoveAside(const std::string& path, std::string& why) {
    std::string target = path + ".corrupt";
    // Tries "p.corrupt", then "p.corrupt.1", "p.corrupt.2" and so on to "p.corrupt.1000", taking
    // the first free name so that an earlier set-aside file is not overwritten.
    for (int n = 1; Exists(target); ++n) {
        if (n > 1000) {
            why = "too many " + path + ".corrupt.N files";
            return {};
        }
        target = path + ".corrupt." + std::to_string(n);
    }
    std::error_code error;
    fs::rename(path, target, error);
    if (error) {
        why = error.message();
        return {};
    }
    // The suffix goes after the new name ("p.corrupt-wal"), where SQLite looks for the companions
    // of the moved file. One that cannot be moved is removed instead.
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companion = path + suffix;
        if (!Exists(companion)) continue;
        fs::rename(companion, target + suffix, error);
        if (error) fs::remove(companion, error);
    }
    return target;
}

// Codes that say the machine cannot write or lock now (a full disk, another holder, no
// memory), nothing about the file.
bool CannotWriteNow(int code) {
    return code == SQLITE_FULL || code == SQLITE_BUSY || code == SQLITE_LOCKED ||
           code == SQLITE_NOMEM || code == SQLITE_READONLY;
}

// A store this start created and could not set up is no one's progress: it goes, with its
// companions, rather than becoming a file moved aside at every start.
void RemoveCreated(const std::string& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
    for (const char* suffix : kCompanionSuffixes)
        fs::remove(path + suffix, ignored);
}

// Creating a file in a folder takes both write and search permission on it. A bare file name lies
// in the working folder.
bool FolderIsWritable(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    return access(folder.c_str(), W_OK | X_OK) == 0;
}

// Any failure to prepare or step reads as "no table".
bool HasPrefsTable(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                           -1, &raw, nullptr) != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(raw) == SQLITE_ROW;
    sqlite3_finalize(raw);
    return found;
}

// The text is asked for before its length because the first call may convert the value, and the
// length must be that of the converted text. Passing the length keeps embedded zero bytes. NULL
// gives an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text,
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}
}  // namespace

// sqlite3_close refuses with SQLITE_BUSY while a statement of the connection is unfinalized, so
// the statements have to go first, as in Detach.
void SqlitePreferences::DatabaseCloser::operator()(sqlite3* db) const {
    sqlite3_close(db);
}

void SqlitePreferences::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// A store built this way has no connection, which is what makes it the in-memory one.
SqlitePreferences::SqlitePreferences() = default;
SqlitePreferences::~SqlitePreferences() = default;

// Attaches to the file at most twice: once as it is and, if the file itself is bad and could be
// moved aside, once more to a fresh one. Whatever fails, the caller gets a usable store, at worst
// one without a connection.
std::unique_ptr<SqlitePreferences> SqlitePreferences::Open(const std::string& path) {
    auto store = std::make_unique<SqlitePreferences>();
    std::string problem = MakeParentFolder(path);
    if (problem.empty()) {
        bool fileAtFault;
        problem = store->Attach(path, fileAtFault);
        if (problem.empty()) {
            if (store->readOnly_) {
                Log::Error(
                    "preferences file {} cannot be written; playing on with its progress in "
                    "memory, and the file is left as it is",
                    path);
            }
            return store;
        }
        // A full disk or a lock held elsewhere says nothing against the file, so it then stays
        // where it is and this run uses memory only.
        if (fileAtFault && Exists(path)) {
            std::string why;
            const std::string aside = MoveAside(path, why);
            if (aside.empty()) {
                problem += "; could not move it aside: " + why;
            } else {
                Log::Error(
                    "preferences file {} is unusable ({}); moved it to {} and starting empty", path,
                    problem, aside);
                problem = store->Attach(path, fileAtFault);
                if (problem.empty()) return store;
            }
        }
    }
    Log::Error("cannot keep preferences in {} ({}); running in memory only, nothing will be saved",
               path, problem);
    return store;
}

// Returns empty on success, otherwise the reason, with `fileAtFault` telling Open whether moving
// the file aside could help. A failure leaves the store empty and unconnected, ready for another
// attempt.
std::string SqlitePreferences::Attach(const std::string& path, bool& fileAtFault) {
    fileAtFault = true;
    // SQLite would only say it is "unable to open database file".
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) return "a folder is in its place";
    // Has to be asked before SQLite opens the path, since the file may be created from then on.
    const bool created = !Exists(path);
    sqlite3* raw = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite hands back a handle even when opening fails, and it must be closed.
    db_.reset(raw);
    path_ = path;
    std::string problem;
    if (opened != SQLITE_OK) {
        problem = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened);
    } else {
        // Set before the first statement, so the checks and the load wait for a lock as well as
        // the saves.
        sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
        problem = CheckFile();
        if (problem.empty()) problem = Load();
    }
    if (problem.empty() && readOnly_) {
        // Nothing is ever written, so the file needs no handle past the load.
        db_.reset();
        return {};
    }
    if (problem.empty()) {
        // A statement that fails to compile comes back null, so one test after the last of them
        // covers all five.
        auto prepare = [this](const char* sql) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
            return Statement(statement);
        };
        // IMMEDIATE takes the write lock at the start, so another holder of the file is met here,
        // before anything has been changed.
        begin_ = prepare("BEGIN IMMEDIATE");
        commit_ = prepare("COMMIT");
        rollback_ = prepare("ROLLBACK");
        wipe_ = prepare("DELETE FROM prefs");
        // The replacement relies on `key` being the primary key, which CheckFile has confirmed by
        // now.
        upsert_ = prepare(
            "INSERT OR REPLACE INTO prefs(key, kind, int_value, text_value) "
            "VALUES(?1, ?2, ?3, ?4)");
        if (!begin_ || !commit_ || !rollback_ || !wipe_ || !upsert_) {
            problem = sqlite3_errmsg(db_.get());
        }
    }
    if (problem.empty()) return {};
    // The code is read before Detach closes the connection. The mask reduces an extended code to
    // its primary one: SQLITE_READONLY_DIRECTORY is 1544, and 1544 & 0xff is 8, SQLITE_READONLY.
    const int code = db_ ? sqlite3_errcode(db_.get()) & 0xff : SQLITE_ERROR;
    fileAtFault = !CannotWriteNow(code);
    Detach();
    // Only after Detach has closed the file, and only if it was not there before. A file at fault
    // is left for Open to move aside.
    if (!fileAtFault && created) RemoveCreated(path);
    return problem;
}

// Decides whether the store is read-only, then checks the file's pages, creates the table if it
// may, and compares its layout. Returns empty when Load can go ahead.
std::string SqlitePreferences::CheckFile() {
    sqlite3* db = db_.get();
    // A store that can be read but not written (the file or its folder, where each save puts
    // its journal) is still the player's progress: it is read and left as it is.
    readOnly_ = sqlite3_db_readonly(db, "main") == 1 || !FolderIsWritable(path_);
    // The default rollback journal with full syncs makes each save durable once it returns and
    // rolls back a save cut short by a crash; WAL would add side files for a store read once.
    if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    // A damaged page deep in the file may never be touched by the load, only by a later save.
    sqlite3_stmt* raw = nullptr;
    // Gives the single row "ok" for a sound file and otherwise rows describing the damage, of
    // which the first is reported.
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    Statement check(raw);
    int step = sqlite3_step(raw);
    if (step != SQLITE_ROW) return sqlite3_errmsg(db);
    if (ColumnText(raw, 0) != "ok") return "integrity check failed: " + ColumnText(raw, 0);
    // Finalizes the check so that its read is over before the table is created.
    check.reset();

    // A table cannot be created here, so the file counts as an empty store, and the flag makes
    // Load skip its query.
    if (readOnly_ && !HasPrefsTable(db)) {
        noTable_ = true;
        return {};
    }
    // An existing table is kept whatever its columns are, which is why the layout is compared
    // afterwards.
    if (!readOnly_ && sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &raw, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db);
    }
    Statement columns(raw);
    std::size_t count = 0;
    // Fields 1, 2 and 5 are the column's name, its declared type and its place in the primary key,
    // 0 for none. A fifth column fails the bound on `count`; a table of only three passes the loop
    // and fails the count after it.
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        const bool expected =
            count < std::size(kColumns) &&
            sqlite3_stricmp(ColumnText(raw, 1).c_str(), kColumns[count].name) == 0 &&
            sqlite3_stricmp(ColumnText(raw, 2).c_str(), kColumns[count].type) == 0 &&
            (sqlite3_column_int(raw, 5) != 0) == kColumns[count].primaryKey;
        if (!expected) return "the prefs table has an unexpected layout";
        ++count;
    }
    // The loop also ends on an error, which must not be taken for a table with too few columns.
    if (step != SQLITE_DONE) return sqlite3_errmsg(db);
    if (count != std::size(kColumns)) return "the prefs table has an unexpected layout";
    return {};
}

// Fills the map without marking anything changed, so a save straight after loading writes nothing.
// An unusable row is logged and skipped, and stays in the file until its key is set or everything
// is deleted. Only an SQLite error fails the load.
std::string SqlitePreferences::Load() {
    if (noTable_) return {};
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "SELECT key, kind, int_value, text_value FROM prefs", -1,
                           &raw, nullptr) != SQLITE_OK) {
        return sqlite3_errmsg(db_.get());
    }
    Statement rows(raw);
    int step;
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        if (sqlite3_column_type(raw, 0) != SQLITE_TEXT) {
            Log::Error("preferences file {}: skipping a row whose key is not text", path_);
            continue;
        }
        std::string key = ColumnText(raw, 0);
        Entry entry;
        std::string bad;
        const sqlite3_int64 kind = sqlite3_column_int64(raw, 1);
        if (sqlite3_column_type(raw, 1) == SQLITE_NULL) {
            bad = "its kind is missing";
        } else if (sqlite3_column_type(raw, 1) != SQLITE_INTEGER) {
            bad = "its kind is not an integer";
        } else if (kind == static_cast<int>(Kind::Int)) {
            // Read as 64 bits so that the range can be tested before narrowing: 3000000000 is
            // above INT_MAX (2147483647), so that row is skipped instead of turning into another
            // number.
            const sqlite3_int64 value = sqlite3_column_int64(raw, 2);
            if (sqlite3_column_type(raw, 2) != SQLITE_INTEGER) {
                bad = "its integer value is missing";
            } else if (value < INT_MIN || value > INT_MAX) {
                bad = "its integer value " + std::to_string(value) + " is out of range";
            }
            entry.kind = Kind::Int;
            entry.intValue = static_cast<int>(value);
        } else if (kind == static_cast<int>(Kind::String)) {
            if (sqlite3_column_type(raw, 3) != SQLITE_TEXT) bad = "its text value is missing";
            entry.kind = Kind::String;
            entry.textValue = ColumnText(raw, 3);
        } else {
            bad = "its kind " + std::to_string(kind) + " is unknown";
        }
        if (!bad.empty()) {
            Log::Error("preferences file {}: skipping key '{}' because {}", path_, key, bad);
            continue;
        }
        values_.insert_or_assign(std::move(key), std::move(entry));
    }
    // Rows read before an error are already in the map; Attach drops them through Detach.
    if (step != SQLITE_DONE) return sqlite3_errmsg(db_.get());
    return {};
}

// Returns the store to its unconnected state: statements before the connection they belong to, and
// the list of changes along with the map it points into.
void SqlitePreferences::Detach() {
    upsert_.reset();
    wipe_.reset();
    rollback_.reset();
    commit_.reset();
    begin_.reset();
    db_.reset();
    path_.clear();
    values_.clear();
    dirty_.clear();
    wipePending_ = false;
    readOnly_ = false;
    noTable_ = false;
}

// The kind is tested as well as the key, so a string such as "5" reads as 0 and is not converted.
int SqlitePreferences::GetInt(std::string_view key) const {
    const auto found = values_.find(key);
    return found != values_.end() && found->second.kind == Kind::Int ? found->second.intValue : 0;
}

std::string SqlitePreferences::GetString(std::string_view key) const {
    const auto found = values_.find(key);
    return found != values_.end() && found->second.kind == Kind::String ? found->second.textValue
                                                                        : std::string();
}

bool SqlitePreferences::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void SqlitePreferences::SetInt(std::string_view key, int value) {
    auto found = values_.find(key);
    if (found == values_.end()) {
        // A new key skips the comparison, so setting an absent key to 0 still creates it and has
        // it saved.
        found = values_.try_emplace(std::string(key)).first;
    } else if (found->second.kind == Kind::Int && found->second.intValue == value) {
        // Games set the same value every frame; that must not turn the next save into a write.
        return;
    }
    Entry& entry = found->second;
    entry.kind = Kind::Int;
    entry.intValue = value;
    entry.textValue.clear();
    MarkDirty(*found);
}

// Works as SetInt does. The kind is part of the comparison, so "5" replacing the integer 5 counts
// as a change.
void SqlitePreferences::SetString(std::string_view key, std::string_view value) {
    auto found = values_.find(key);
    if (found == values_.end()) {
        found = values_.try_emplace(std::string(key)).first;
    } else if (found->second.kind == Kind::String && found->second.textValue == value) {
        return;
    }
    Entry& entry = found->second;
    entry.kind = Kind::String;
    entry.intValue = 0;
    entry.textValue.assign(value);
    MarkDirty(*found);
}

// The listed changes point at map items, so they go with the map. The wipe is only noted: setting
// a, deleting all, setting b and saving runs one DELETE and then writes b alone.
void SqlitePreferences::DeleteAll() {
    values_.clear();
    dirty_.clear();
    wipePending_ = true;
}

// The flag keeps an item from being listed twice, however often it changes between saves. The list
// holds its address, so the item must stay in place until the list is cleared.
void SqlitePreferences::MarkDirty(Map::value_type& item) {
    if (item.second.dirty) return;
    item.second.dirty = true;
    dirty_.push_back(&item);
}

void SqlitePreferences::Save() {
    if (dirty_.empty() && !wipePending_) return;
    // Without a connection (in memory, or a read-only file) there is nothing to write to, and the
    // changes are simply no longer pending.
    if (db_) {
        std::string error;
        if (!Write(error)) {
            // The changes stay marked, so a later save retries them all. Said once, not at
            // every save of a game that saves each frame.
            if (!saveFailing_) {
                Log::Error(
                    "could not save preferences to {} ({}); playing on in memory and trying "
                    "again at each save",
                    path_, error);
            }
            saveFailing_ = true;
            return;
        }
        if (saveFailing_) Log::Info("preferences saved to {} again", path_);
        saveFailing_ = false;
    }
    ForgetChanges();
}

// Runs the whole save as one transaction and leaves the change marks alone, so the caller clears
// them only after a success.
bool SqlitePreferences::Write(std::string& error) {
    // The message is taken before the reset and only the first is kept, so a failing rollback does
    // not hide the cause. The reset readies the statement for its next use.
    auto run = [&](sqlite3_stmt* statement) {
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        if (!done && error.empty()) error = sqlite3_errmsg(db_.get());
        sqlite3_reset(statement);
        return done;
    };
    // No transaction has begun if this fails, so there is nothing to roll back.
    if (!run(begin_.get())) return false;
    // The wipe comes before the new values; the other way round it would delete them too.
    bool ok = !wipePending_ || run(wipe_.get());
    sqlite3_stmt* upsert = upsert_.get();
    for (auto item = dirty_.begin(); ok && item != dirty_.end(); ++item) {
        const auto& [key, entry] = **item;
        // SQLITE_STATIC: the map outlives the step, and every parameter is bound again next time.
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        // The enum's numbers are what the file stores, so renumbering them would make existing
        // files read wrongly.
        sqlite3_bind_int(upsert, 2, static_cast<int>(entry.kind));
        if (entry.kind == Kind::Int) {
            sqlite3_bind_int(upsert, 3, entry.intValue);
            // A reset keeps old bindings, so the unused column is set to NULL explicitly.
            // Otherwise a string written after the integer 7 would carry that 7 along.
            sqlite3_bind_null(upsert, 4);
        } else {
            sqlite3_bind_null(upsert, 3);
            sqlite3_bind_text64(upsert, 4, entry.textValue.data(), entry.textValue.size(),
                                SQLITE_STATIC, SQLITE_UTF8);
        }
        ok = run(upsert);
    }
    if (ok && run(commit_.get())) return true;
    // Also reached when the commit fails, which can leave the transaction open; the next save
    // could not begin another inside it.
    run(rollback_.get());
    return false;
}

// An item whose flag stayed set would be passed over by MarkDirty, and its later changes would
// never be saved.
void SqlitePreferences::ForgetChanges() {
    for (Map::value_type* item : dirty_)
        item->second.dirty = false;
    dirty_.clear();
    wipePending_ = false;
}

// Opens the file read-only on a separate connection, so it sees committed data and none of a
// store's pending changes.
bool Preferences::ReadSaved(const std::string& path, std::string_view key,
                            std::optional<std::string>& value, std::string& error) {
    value.reset();
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owns the handle before the result is tested, because a failed open can return one too.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    if (opened != SQLITE_OK) {
        error = path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
        return false;
    }
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1",
                           -1, &query, nullptr) != SQLITE_OK) {
        error = path + ": " + sqlite3_errmsg(db.get());
        return false;
    }
    // Declared after the connection and therefore destroyed before it, as sqlite3_close needs.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(query, &sqlite3_finalize);
    sqlite3_bind_text64(query, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    const int step = sqlite3_step(query);
    // No row means the key is absent: a success, with `value` left empty.
    if (step == SQLITE_DONE) return true;
    if (step != SQLITE_ROW) {
        error = path + ": " + sqlite3_errmsg(db.get());
        return false;
    }
    // Kind 1 is given in decimal, so 42 becomes "42"; any other kind gives the text column, where
    // NULL becomes an empty string rather than no value.
    value = sqlite3_column_int(query, 0) == 1 ? std::to_string(sqlite3_column_int64(query, 1))
                                              : ColumnText(query, 2);
    return true;
}

}  // namespace fps
