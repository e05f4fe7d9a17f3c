#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fps {

/// The persistent key-value store of the game: each key holds an integer or a string.
///
/// Writes are held in memory and made durable by Save(), in one transaction and only when
/// something changed since the last save, so a save with nothing changed costs next to nothing.
/// The destructor does not save: an orderly quit calls Save() first, a crash loses only what
/// was never saved.
class Preferences {
public:
    /// Opens the store kept in the SQLite file at `path`, creating it (and its folder) when it
    /// does not exist. A corrupt or unreadable file never stops the game: it is moved aside to
    /// "<path>.corrupt" (or "<path>.corrupt.N" when that is taken) with an error line naming
    /// both files, and the store starts empty at `path`. When even that fails, the store runs
    /// in memory only and says so in an error line. An intact file that cannot be written (the
    /// file or its folder) is read, left as it is, and the store runs in memory from its values,
    /// saying so in one error line.
    static std::unique_ptr<Preferences> Open(const std::string& path);

    /// A store that lives in memory only (tests, benchmarks).
    static std::unique_ptr<Preferences> InMemory();

    /// Where the store lives unless told otherwise: $FPSGAME_PREFS when set, else
    /// $XDG_DATA_HOME/fpsgame/preferences.sqlite, else ~/.local/share/fpsgame/preferences.sqlite.
    static std::string DefaultPath();

    /// Reads one key straight from a store file through a connection of its own, as another
    /// process would see the file now (what a kill at this moment would leave): `value` gets
    /// the saved value as text (an integer in decimal), or nothing when the key is absent.
    /// False with the reason in `error` when the file cannot be read as a store.
    static bool ReadSaved(const std::string& path, std::string_view key,
                          std::optional<std::string>& value, std::string& error);

    virtual ~Preferences() = default;

    /// 0 when the key is absent or holds a string.
    virtual int GetInt(std::string_view key) const = 0;
    /// Empty when the key is absent or holds an integer.
    virtual std::string GetString(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    /// Creates or replaces the key (an integer replaces a string and the other way round).
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    /// Removes every key; durable at the next Save().
    virtual void DeleteAll() = 0;
    /// Writes what changed since the last save in one transaction; nothing when nothing changed.
    virtual void Save() = 0;
    /// The file behind the store, empty for an in-memory store.
    virtual const std::string& Path() const = 0;
};

}  // namespace fps
