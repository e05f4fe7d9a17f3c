// The bytes of a preferences file, as a crash, a full disk or another program may leave it.
// The store must read every well-formed row with its value (a second reading, straight from
// SQLite, says which rows those are), or move a file it refuses aside byte for byte and start
// empty; a save afterwards must survive a reopen.
#include <sqlite3.h>
#include <stdlib.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "fuzz_support.h"
#include "platform/prefs/preferences.h"

namespace {

using namespace fps;
namespace fs = std::filesystem;

using Value = std::variant<int, std::string>;

struct Folder {
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "fps_fuzz_prefs_XXXXXX").string();
        if (!mkdtemp(pattern.data())) fuzz::Fault("no temporary folder");
        path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Text(sqlite3_stmt* rows, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(rows, column)))
                : std::string();
}

/// The rows a store must give back, read without the store: a text key, kind 1 with a
/// 32-bit integer or kind 2 with a text. Empty when the file gives none (then nothing is owed).
std::map<std::string, Value> WellFormedRows(const std::string& file) {
    std::map<std::string, Value> rows;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    sqlite3_stmt* query = nullptr;
    if (!raw || sqlite3_prepare_v2(raw, "SELECT key, kind, int_value, text_value FROM prefs", -1,
                                   &query, nullptr) != SQLITE_OK)
        return rows;
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(query,
                                                                         &sqlite3_finalize);
    while (sqlite3_step(query) == SQLITE_ROW) {
        if (sqlite3_column_type(query, 0) != SQLITE_TEXT ||
            sqlite3_column_type(query, 1) != SQLITE_INTEGER)
            continue;
        const std::string key = Text(query, 0);
        const sqlite3_int64 kind = sqlite3_column_int64(query, 1);
        const sqlite3_int64 number = sqlite3_column_int64(query, 2);
        if (kind == 1 && sqlite3_column_type(query, 2) == SQLITE_INTEGER && number >= INT_MIN &&
            number <= INT_MAX) {
            rows[key] = static_cast<int>(number);
        } else if (kind == 2 && sqlite3_column_type(query, 3) == SQLITE_TEXT) {
            rows[key] = Text(query, 3);
        } else {
            rows.erase(key);  // a later bad row of the same key is skipped, the earlier kept
        }
    }
    return rows;
}

/// SQLite opens some intact files only for reading (a newer write version in the header): the
/// store then plays on in memory and its saves are owed to no file.
bool OpensForWriting(const std::string& file) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    return raw && sqlite3_db_readonly(raw, "main") == 0;
}

bool Holds(const Preferences& store, const std::string& key, const Value& value) {
    if (!store.HasKey(key)) return false;
    if (const int* number = std::get_if<int>(&value)) return store.GetInt(key) == *number;
    return store.GetString(key) == std::get<std::string>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    const fs::path file = folder.path / "preferences.sqlite";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder.path))
        fs::remove(entry.path(), ignored);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));

    auto store = Preferences::Open(file.string());
    const fs::path aside = file.string() + ".corrupt";
    std::map<std::string, Value> kept;
    const bool refused = fs::exists(aside);
    if (refused) {
        if (ReadBytes(aside) != bytes) fuzz::Fault("the refused file changed as it was moved");
        for (const auto& row : WellFormedRows(aside.string())) {
            if (store->HasKey(row.first)) fuzz::Fault("a refused file's row came back");
        }
    } else {
        // the store read the file; the reading beside it ran after, on the same bytes
        for (const auto& [key, value] : WellFormedRows(file.string())) {
            if (!Holds(*store, key, value)) fuzz::Fault("a well-formed row did not come back");
            kept.emplace(key, value);
        }
    }

    if (store->Path().empty() || !OpensForWriting(file.string())) return 0;
    store->SetInt("fuzz.number", 7);
    store->SetString("fuzz.text", "saved");
    store->Save();
    store.reset();
    auto reopened = Preferences::Open(file.string());
    if (fs::exists(refused ? file.string() + ".corrupt.1" : aside.string()))
        fuzz::Fault("the store's own save was refused on reopening");
    if (!Holds(*reopened, "fuzz.number", 7) || !Holds(*reopened, "fuzz.text", std::string("saved")))
        fuzz::Fault("a save did not survive a reopen");
    for (const auto& [key, value] : kept) {
        if (!Holds(*reopened, key, value)) fuzz::Fault("a row was lost by a save");
    }
    return 0;
}
