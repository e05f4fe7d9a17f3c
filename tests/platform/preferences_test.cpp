/*
 * Exercises Preferences against real SQLite files: many tests set and save values through one
 * instance and then check them through a freshly opened one, so that the answers come from disk.
 * The fixture gives each test a private folder and captures the log. A test that expects an error
 * line has to take it with TakeErrors, since TearDown fails on any that is left. Unusable stores
 * are made behind the class's back, by raw bytes, SQL or permissions, and then opened as usual.
 * Bodies that depend on permissions go through RunUnprivileged, because permissions do not bind
 * root. The default path test touches environment variables alone and puts them back.
 */
#include "platform/prefs/preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/private_temp_folder.h"
#include "support/unprivileged.h"

namespace fps {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, std::string>;

// The alternative held in the variant picks the setter, so one table can mix numbers and text and
// a single loop can store it. ExpectValue is the matching check.
void Set(Preferences& prefs, const std::string& key, const Value& value) {
    if (const int* number = std::get_if<int>(&value)) {
        prefs.SetInt(key, *number);
    } else {
        prefs.SetString(key, std::get<std::string>(value));
    }
}

// Checks both getters, so a value of the other kind leaking through is caught too.
void ExpectValue(const Preferences& prefs, const std::string& key, const Value& value) {
    // HasKey carries the weight for 0 and for empty text: there both getters give the same answers
    // as for a key that is not set.
    EXPECT_TRUE(prefs.HasKey(key)) << key;
    if (const int* number = std::get_if<int>(&value)) {
        EXPECT_EQ(prefs.GetInt(key), *number) << key;
        EXPECT_EQ(prefs.GetString(key), "") << key;
    } else {
        EXPECT_EQ(prefs.GetInt(key), 0) << key;
        EXPECT_EQ(prefs.GetString(key), std::get<std::string>(value)) << key;
    }
}

// A stored 0 or empty text would satisfy both getter checks, so it is HasKey that tells an absent
// key from a blank one.
void ExpectAbsent(const Preferences& prefs, const std::string& key) {
    EXPECT_FALSE(prefs.HasKey(key)) << key;
    EXPECT_EQ(prefs.GetInt(key), 0) << key;
    EXPECT_EQ(prefs.GetString(key), "") << key;
}

// Binary mode keeps the bytes as they are for comparison. A file that cannot be opened gives an
// empty string, not a failure, and the test of the unreadable file counts on that.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Missing parent folders are created, which also lets a caller turn the store's own path into a
// directory by writing a file beneath it. The temporary stream closes at the end of its statement,
// so the bytes are in the file on return.
void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// SQLite bumps this header field on every write transaction that changes the file.
std::uint32_t FileChangeCounter(const std::string& path) {
    const std::string bytes = ReadFile(path);
    // A missing file or one too short to hold the field counts as 0, so a caller has to rule out 0
    // before it compares two readings.
    if (bytes.size() < 28) return 0;
    std::uint32_t counter = 0;
    // The field is bytes 24 to 27, most significant first: 0, 0, 1, 2 gives 1 * 256 + 2 = 258. The
    // cast to unsigned char keeps a byte above 127 from being sign-extended over the higher bits.
    for (int i = 24; i < 28; ++i)
        counter = counter << 8 | static_cast<unsigned char>(bytes[i]);
    return counter;
}

// Uses a connection of its own and closes it before returning, so the store under test then opens
// a file that this helper no longer holds. A failed ASSERT leaves this function, not the test that
// called it.
void ExecSql(const std::string& path, const char* sql) {
    fs::create_directories(fs::path(path).parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the result is asserted after the
    // close, so that failing SQL does not leave the connection open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Loading reads the table alone, so only an integrity check notices this; a later save would
// stumble on it instead.
void SpoilKeyIndex(const std::string& path, const std::string& garbage) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // The root page number says where the index of the primary key starts in the file. SQLite made
    // that index by itself for the TEXT PRIMARY KEY, so it is looked up by its table and not by a
    // name.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                 "FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'prefs'",
                                 -1, &query, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    const std::int64_t page = sqlite3_column_int64(query, 0);
    const std::int64_t pageSize = sqlite3_column_int64(query, 1);
    sqlite3_finalize(query);
    sqlite3_close(db);
    // The bytes are changed after the connection is closed, so SQLite has no part in this write
    // and cannot put the page right.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // Pages are numbered from 1: root page 3 with pages of 4096 bytes starts at 8192, and writing
    // begins at 8200. The 8 bytes passed over are the header of a leaf page, so the page still
    // looks like an index while its cell pointers are spoilt.
    file.seekp((page - 1) * pageSize + 8);
    // The caller's garbage must be at least 64 bytes long, as the length is not checked here.
    file.write(garbage.data(), 64);
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty path means that the temporary folder could not be made. A fatal failure in
        // SetUp keeps the test body from running without one.
        ASSERT_FALSE(folder_.path().empty());
        dir_ = folder_.path();
        // A folder that does not exist yet, which Open must create.
        path_ = (dir_ / "fpsgame" / "preferences.sqlite").string();
    }

    // Makes silence part of every test in this fixture: an error line that a test did not take
    // with TakeErrors fails it, even when all its values were right.
    void TearDown() override {
        EXPECT_TRUE(TakeErrors().empty()) << "unexpected error lines";
    }

    // In prefs = Open() the new store is opened before the old one is destroyed, so the two
    // overlap on the same file for a moment. A test that needs the file closed first resets the
    // pointer.
    std::unique_ptr<Preferences> Open() {
        auto prefs = Preferences::Open(path_);
        EXPECT_NE(prefs, nullptr);
        return prefs;
    }

    // Clears the whole log and not just the errors it returns, so a second call sees what was
    // logged since the first.
    std::vector<std::string> TakeErrors() {
        std::vector<std::string> errors;
        for (const CapturedLine& line : log_.Lines()) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        }
        log_.Clear();
        return errors;
    }

    // After Open met an unusable file: the file sits at `aside`, untouched, and the store at
    // path_ is empty but fully working.
    void ExpectMovedAside(const std::string& aside, const std::string& original) {
        auto prefs = Open();
        const std::vector<std::string> errors = TakeErrors();
        // One line has to tell the whole event, naming both the path asked for and the place where
        // the old file went.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path_), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(aside), std::string::npos) << errors[0];
        ASSERT_TRUE(fs::exists(aside));
        // A directory that stood in the way has no bytes to compare, so for it being there is
        // enough.
        if (!fs::is_directory(aside)) {
            EXPECT_EQ(ReadFile(aside), original);
        }
        EXPECT_EQ(prefs->Path(), path_);
        ExpectAbsent(*prefs, "volume");

        // An empty answer alone could come from a store that merely runs in memory. Saving and
        // reading back through a new instance shows that a real file took the old one's place.
        prefs->SetInt("volume", 3);
        prefs->Save();
        prefs = Open();
        ExpectValue(*prefs, "volume", 3);
    }

    PrivateTempFolder folder_{"fps_prefs_test_"};
    fs::path dir_;
    std::string path_;
    CaptureLogSink log_;
    // Declared after log_, as members are destroyed in reverse order: the guard has to let go of
    // the sink before the sink is gone.
    ScopedLogSink logGuard_{&log_};
};

TEST_F(PreferencesTest, ValuesSurviveReopen) {
    // The quotes, parameter marks and DROP TABLE text would break or alter SQL built by pasting
    // strings together. The lengths 10 and 3 are given because a plain literal would end at its
    // embedded zero byte.
    const std::vector<std::pair<std::string, Value>> cases = {
        {"volume", 7},
        {"lowest", INT_MIN},
        {"highest", INT_MAX},
        {"zero", 0},
        {"name", std::string("Player One")},
        {"blank", std::string()},
        {"x'); DROP TABLE prefs;--", 1},
        {"\"double\" 'single' ?1 :a @b", std::string("x'); DROP TABLE prefs;--")},
        {"", std::string("empty key")},
        {std::string("nul\0inside", 10), std::string("a\0b", 3)},
        {"ключ 鍵", std::string("värde 値")},
        {"long", std::string(100000, 'z')},
    };
    auto prefs = Open();
    for (const auto& [key, value] : cases)
        Set(*prefs, key, value);
    prefs->Save();

    prefs = Open();
    for (const auto& [key, value] : cases)
        ExpectValue(*prefs, key, value);
    ExpectAbsent(*prefs, "never set");
}

TEST_F(PreferencesTest, SettingTheOtherKindReplacesTheValue) {
    // With text "7" replaced by 0, a leftover text would show as a non-empty string. In the last
    // pair both getters answer alike before and after, so it shows that the key survives the
    // change.
    const std::vector<std::pair<Value, Value>> cases = {
        {5, std::string("five")},
        {std::string("six"), 6},
        {std::string("7"), 0},
        {0, std::string()},
    };
    auto prefs = Open();
    for (std::size_t i = 0; i < cases.size(); ++i)
        Set(*prefs, std::to_string(i), cases[i].first);
    // The first kind is saved before it is replaced, so the second save has to change rows that
    // exist and not just insert new ones.
    prefs->Save();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Set(*prefs, std::to_string(i), cases[i].second);
        // Checked once in memory here and once more after the reopen below, since either side
        // could keep the old kind.
        ExpectValue(*prefs, std::to_string(i), cases[i].second);
    }
    prefs->Save();

    prefs = Open();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ExpectValue(*prefs, std::to_string(i), cases[i].second);
    }
}

TEST_F(PreferencesTest, SaveWithNothingChangedWritesNothing) {
    auto prefs = Open();
    prefs->SetInt("volume", 7);
    prefs->SetString("name", "Ada");
    prefs->Save();
    const std::uint32_t saved = FileChangeCounter(path_);
    // FileChangeCounter gives 0 for a file it cannot read, and two such zeros would make the
    // comparisons below pass for nothing.
    ASSERT_NE(saved, 0u);

    prefs->Save();
    // Setting a key to the value it has already must not count as a change, even though the setter
    // was called.
    prefs->SetInt("volume", 7);
    prefs->SetString("name", "Ada");
    prefs->Save();
    EXPECT_EQ(FileChangeCounter(path_), saved);

    // Values loaded at open are not changes either.
    prefs = Open();
    prefs->Save();
    EXPECT_EQ(FileChangeCounter(path_), saved);

    // Not even a lock is taken: with another process holding the file, there is nothing to
    // wait for and no error to report.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // A save that touched the file would now wait or fail on this lock, and its error line would
    // be caught in TearDown.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs->Save();
    // Closing the connection ends its open transaction and frees the lock, which the real save
    // below needs.
    sqlite3_close(other);

    prefs->SetInt("volume", 8);
    prefs->Save();
    EXPECT_NE(FileChangeCounter(path_), saved) << "the counter does not see writes";
}

TEST_F(PreferencesTest, DeleteAllIsDurableOnlyAfterSave) {
    auto prefs = Open();
    prefs->SetInt("volume", 7);
    prefs->SetString("name", "Ada");
    prefs->Save();

    prefs->DeleteAll();
    ExpectAbsent(*prefs, "volume");
    // The store that deleted everything is dropped without a Save, so the row has to be there
    // again.
    prefs = Open();
    ExpectValue(*prefs, "volume", 7);

    // Deleting and setting go into one save here. The deletion must take effect before the new
    // value, or "fresh" would be lost with the rest.
    prefs->DeleteAll();
    prefs->SetInt("fresh", 1);
    prefs->Save();
    prefs = Open();
    ExpectAbsent(*prefs, "volume");
    ExpectAbsent(*prefs, "name");
    ExpectValue(*prefs, "fresh", 1);
}

TEST_F(PreferencesTest, CrashLosesOnlyWhatWasNeverSaved) {
    auto prefs = Open();
    prefs->SetInt("volume", 1);
    prefs->Save();
    prefs->SetInt("volume", 2);
    prefs->SetString("unsaved", "x");
    // Stands for the crash: destroying the store must not write what is pending. A destructor that
    // saved would put 2 on disk and fail the check below.
    prefs.reset();

    prefs = Open();
    ExpectValue(*prefs, "volume", 1);
    ExpectAbsent(*prefs, "unsaved");
}

TEST_F(PreferencesTest, UnusableFileIsMovedAsideAndTheStoreStartsEmpty) {
    std::string garbage;
    // A repeatable pattern, the same on each run: 0, 138, 25 and so on, below 251. A SQLite file
    // begins with the letter S, so one starting with 0 is not taken for a database.
    for (int i = 0; i < 4096; ++i) {
        garbage += static_cast<char>((i * 7919) % 251);
    }
    struct Case {
        const char* name;
        // A function and not ready-made data, because the damage has to be done inside the loop,
        // after the previous case's folder is gone.
        std::function<void()> spoil;
        std::string aside;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [&] { WriteFile(path_, garbage); }, path_ + ".corrupt"},
        {"garbage with .corrupt taken",
         [&] {
             WriteFile(path_, garbage);
             WriteFile(path_ + ".corrupt", "older");
         },
         path_ + ".corrupt.1"},
        {"another table layout",
         [&] { ExecSql(path_, "CREATE TABLE prefs(name TEXT, value BLOB)"); }, path_ + ".corrupt"},
        {"the table without its primary key",
         [&] {
             ExecSql(path_,
                     "CREATE TABLE prefs(key TEXT, kind INTEGER, int_value INTEGER, "
                     "text_value TEXT)");
         },
         path_ + ".corrupt"},
        {"a directory in the way", [&] { WriteFile(fs::path(path_) / "inside", "x"); },
         path_ + ".corrupt"},
        {"a store cut in half",
         [&] {
             auto prefs = Open();
             // 500 values of 4096 bytes come to about 2 MB, so that cutting the file in half takes
             // away pages that the table needs.
             for (int i = 0; i < 500; ++i) {
                 prefs->SetString("k" + std::to_string(i), garbage);
             }
             prefs->Save();
             // The store is closed before its file is cut, so that no open connection can write to
             // it or hold on to it.
             prefs.reset();
             fs::resize_file(path_, fs::file_size(path_) / 2);
         },
         path_ + ".corrupt"},
        {"a damaged key index",
         [&] {
             auto prefs = Open();
             prefs->SetInt("volume", 1);
             prefs->Save();
             prefs.reset();
             SpoilKeyIndex(path_, garbage);
         },
         path_ + ".corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the earlier case's moved file too. If it stayed, ".corrupt" would be taken and
        // the next file would go to another name than the case expects.
        fs::remove_all(dir_ / "fpsgame");
        c.spoil();
        // Read after the damage is done, because these are the bytes the moved file must still
        // have. For a directory it stays empty and is not compared.
        const std::string original = fs::is_regular_file(path_) ? ReadFile(path_) : "";
        ExpectMovedAside(c.aside, original);
    }
}

// Root reads any file, so as root the store is opened by an unprivileged child.
TEST_F(PreferencesTest, UnreadableFileIsMovedAside) {
    {
        auto prefs = Open();
        prefs->SetInt("volume", 9);
        prefs->Save();
    }
    // Taken while the file can still be read; the permissions go in the next step.
    const std::string original = ReadFile(path_);
    fs::permissions(path_, fs::perms::none);
    // the child must be able to move the file within its folder
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(dir_ / "fpsgame", fs::perms::all);
    // The moved file cannot be read in there either, so ReadFile gives an empty string, which is
    // why the expected content is empty. The real bytes are compared below, once read permission
    // is back.
    test::RunUnprivileged([&] { ExpectMovedAside(path_ + ".corrupt", ""); });
    fs::permissions(path_ + ".corrupt", fs::perms::owner_read);
    EXPECT_EQ(ReadFile(path_ + ".corrupt"), original);
}

// The player's progress in a store that cannot be written is read and played on in memory;
// the file is never moved or changed.
TEST_F(PreferencesTest, AStoreThatCannotBeWrittenIsReadAndLeftAsItIs) {
    const fs::path folder = dir_ / "fpsgame";
    // Also marks the read-only folder case: the ownership change below is made for the case whose
    // file permissions equal this value.
    constexpr fs::perms kOwnedWritable = fs::perms::owner_read | fs::perms::owner_write |
                                         fs::perms::group_read | fs::perms::others_read;
    struct Case {
        const char* name;
        fs::perms file;
        fs::perms folder;
    };
    const Case cases[] = {
        {"read-only file", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         fs::perms::all},
        {"read-only folder", kOwnedWritable,
         fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing files needs write permission on the folder that holds them, so it is given back
        // before the folder is cleared.
        if (fs::exists(folder)) fs::permissions(folder, fs::perms::all);
        fs::remove_all(folder);
        {
            auto prefs = Open();
            prefs->SetInt("HightScore", 4200);
            prefs->SetString("Gun2Locked", "True");
            prefs->Save();
        }
        const std::string original = ReadFile(path_);
        // The temporary folder is private to its owner, so other users need read and search
        // permission on it to reach the store inside.
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(path_, c.file);
        fs::permissions(folder, c.folder);
        // As root the store file is root's, which alone would keep the unprivileged child from
        // writing it: the child is given the file, so that only the folder's permissions bind.
        if (geteuid() == 0 && c.file == kOwnedWritable)
            ASSERT_EQ(chown(path_.c_str(), test::kUnprivilegedId, test::kUnprivilegedId), 0);

        test::RunUnprivileged([&] {
            auto prefs = Open();
            const std::vector<std::string> errors = TakeErrors();
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(path_), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("cannot be written"), std::string::npos) << errors[0];
            ExpectValue(*prefs, "HightScore", 4200);
            ExpectValue(*prefs, "Gun2Locked", std::string("True"));
            // Three saves that cannot reach the file: the values must move on in memory, up to
            // 4300 + 2 = 4302, without a further error line.
            for (int i = 0; i < 3; ++i) {
                prefs->SetInt("HightScore", 4300 + i);
                prefs->Save();
            }
            ExpectValue(*prefs, "HightScore", 4302);
            EXPECT_TRUE(TakeErrors().empty()) << "said once, at the open";
        });
        EXPECT_EQ(ReadFile(path_), original);
        // The listing catches what a look at the store alone would miss, such as a journal or a
        // moved copy left beside it.
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(folder))
            beside.push_back(entry.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"preferences.sqlite"});
        // Lets the next round, or the cleanup of the temporary folder, delete what is inside.
        fs::permissions(folder, fs::perms::all);
    }
}

// A game saves every frame: a store that stops taking saves says so once, keeps the changes,
// and writes them all when saves work again.
TEST_F(PreferencesTest, SavesThatFailSaySoOnceAndTheChangesWaitForTheNextGoodSave) {
    test::RunUnprivileged([&] {
        // a folder of the running user's own, so that taking its write permission binds
        const PrivateTempFolder owned("fps_prefs_owned_");
        ASSERT_FALSE(owned.path().empty());
        const fs::path& folder = owned.path();
        const std::string path = (folder / "preferences.sqlite").string();
        auto prefs = Preferences::Open(path);
        prefs->SetInt("HightScore", 1);
        prefs->Save();
        // SQLite has to create a journal beside the file to change it, so without write permission
        // on the folder a save fails, while the file itself can still be read.
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        for (int score = 2; score <= 4; ++score) {
            prefs->SetInt("HightScore", score);
            prefs->Save();
        }
        const std::vector<std::string> errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        std::optional<std::string> saved;
        std::string error;
        // ReadSaved is given the path and not the open store, whose memory already holds 4. The
        // file must still have the last value that was saved well.
        ASSERT_TRUE(Preferences::ReadSaved(path, "HightScore", saved, error)) << error;
        EXPECT_EQ(saved, "1");

        fs::permissions(folder, fs::perms::owner_all);
        // No setter is called between the failures and this save, so the 4 has to come from the
        // changes that were kept waiting.
        prefs->Save();
        EXPECT_TRUE(TakeErrors().empty());
        ASSERT_TRUE(Preferences::ReadSaved(path, "HightScore", saved, error)) << error;
        EXPECT_EQ(saved, "4");
        prefs.reset();
    });
}

TEST_F(PreferencesTest, RowsOfTheWrongKindAreSkippedAndTheRestKept) {
    struct Row {
        const char* key;
        const char* values;
        bool good;
    };
    // The values follow the columns kind, int_value and text_value; kind 1 is a number and kind 2
    // is text. 1099511627776 is 2 to the 40th, which SQLite holds but an int cannot. 'one' and
    // 'abc' stay text in their INTEGER columns, because SQLite converts just what looks like a
    // number.
    const std::vector<Row> rows = {
        {"good_int", "1, 42, NULL", true},
        {"good_text", "2, NULL, 'hello'", true},
        {"null_kind", "NULL, 5, 'x'", false},
        {"unknown_kind", "9, 5, 'x'", false},
        {"kind_is_text", "'one', 5, 'x'", false},
        {"int_without_value", "1, NULL, 'x'", false},
        {"int_too_wide", "1, 1099511627776, NULL", false},
        {"int_as_text", "1, 'abc', NULL", false},
        {"text_without_value", "2, 3, NULL", false},
    };
    std::string sql =
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, int_value INTEGER, "
        "text_value TEXT);";
    for (const Row& row : rows) {
        sql += "INSERT INTO prefs VALUES('" + std::string(row.key) + "', " + row.values + ");";
    }
    // SQLite lets a TEXT PRIMARY KEY be NULL, so a row without a key can exist and has to be
    // skipped like the others.
    sql += "INSERT INTO prefs VALUES(NULL, 1, 1, NULL);";
    ExecSql(path_, sql.c_str());

    auto prefs = Open();
    const std::vector<std::string> errors = TakeErrors();
    // Starts at 1 for the row whose key is NULL, which has no name to look for. The seven bad rows
    // of the table bring it to 8.
    std::size_t bad = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        if (row.good) {
            EXPECT_TRUE(prefs->HasKey(row.key));
            continue;
        }
        ++bad;
        ExpectAbsent(*prefs, row.key);
        std::size_t naming = 0;
        for (const std::string& error : errors)
            naming += error.find(row.key) != std::string::npos;
        EXPECT_EQ(naming, 1u);
    }
    EXPECT_EQ(errors.size(), bad);
    ExpectValue(*prefs, "good_int", 42);
    ExpectValue(*prefs, "good_text", std::string("hello"));
    EXPECT_EQ(prefs->Path(), path_);
    // Bad rows are no reason to give up the file: it must stay in place with its good rows.
    EXPECT_FALSE(fs::exists(path_ + ".corrupt"));
}

TEST_F(PreferencesTest, RunsInMemoryWhenNoFileCanBeKept) {
    // A plain file where the folder should be means that the folder cannot be created, nor a
    // database inside it.
    WriteFile(dir_ / "fpsgame", "a file where the folder should be");
    auto prefs = Open();
    const std::vector<std::string> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path_), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("memory"), std::string::npos) << errors[0];
    // An empty path is how the store tells that it has no file behind it.
    EXPECT_EQ(prefs->Path(), "");

    prefs->SetInt("volume", 4);
    // Must neither fail nor log: the single error was given at the open, and TearDown would catch
    // another.
    prefs->Save();
    ExpectValue(*prefs, "volume", 4);
    EXPECT_EQ(ReadFile(dir_ / "fpsgame"), "a file where the folder should be");
}

TEST(PreferencesDefaultPathTest, FollowsTheEnvironment) {
    using Env = std::optional<std::string>;
    struct Case {
        Env prefs, xdg, home;
        std::string expected;
    };
    // An unset variable and an empty one are separate cases, but both pass the choice on. The
    // first variable is taken as a whole file path; the other two are folders to which the rest is
    // added. A relative XDG_DATA_HOME is passed over in favour of HOME.
    const std::vector<Case> cases = {
        {"/p/prefs.db", "/xdg", "/home/u", "/p/prefs.db"},
        {"", "/xdg", "/home/u", "/xdg/fpsgame/preferences.sqlite"},
        {std::nullopt, "/xdg", "/home/u", "/xdg/fpsgame/preferences.sqlite"},
        {std::nullopt, "", "/home/u", "/home/u/.local/share/fpsgame/preferences.sqlite"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/fpsgame/preferences.sqlite"},
        {std::nullopt, "relative", "/home/u", "/home/u/.local/share/fpsgame/preferences.sqlite"},
    };
    const char* names[] = {"FPSGAME_PREFS", "XDG_DATA_HOME", "HOME"};
    Env saved[3];
    for (int i = 0; i < 3; ++i) {
        // Copied into a string, because the text getenv points to may change once setenv is
        // called.
        if (const char* value = getenv(names[i])) saved[i] = value;
    }
    auto apply = [&](const Env(&values)[3]) {
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                setenv(names[i], values[i]->c_str(), 1);
            } else {
                unsetenv(names[i]);
            }
        }
    };
    for (const Case& c : cases) {
        apply({c.prefs, c.xdg, c.home});
        EXPECT_EQ(Preferences::DefaultPath(), c.expected)
            << c.prefs.value_or("(unset)") << " " << c.xdg.value_or("(unset)");
    }
    // The loop uses EXPECT, which does not leave the test, so this is reached after a failed case
    // too and later tests find the environment as it was.
    apply(saved);
}

}  // namespace
}  // namespace fps
