#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "game/game.h"
#include "platform/prefs/private_temp_folder.h"
#include "game/scenario/script_line.h"
#include "game/scenario/script_outcome.h"
#include "platform/log/log.h"

namespace fps {

/// One run of a script: its own game (and, unless one is named, its own temporary store), the
/// captured log, and the read positions of the forward-reading expectations.
class ScriptSession {
public:
    ScriptSession(GameOptions options, std::ostream& out, bool verbose, std::string scriptName);
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    /// Runs the lines in order; stops at the first failure or script error (printed with its
    /// line number). Returns the exit status.
    int Run(std::string_view text);

    Game& game() { return *game_; }
    std::ostream& out() { return out_; }
    const CaptureLogSink& log() const { return *capture_; }
    /// Index of the first log line a later `expect log` may match.
    std::size_t& logCursor() { return logCursor_; }
    /// Index of the first device call a later `expect native` may match.
    std::size_t& nativeCursor() { return nativeCursor_; }

    /// A script error unless the game is booted.
    Outcome NeedBoot() const;

private:
    Outcome Execute(const ScriptLine& line);
    void PrintRecentLog();

    std::ostream& out_;
    bool verbose_;
    std::string scriptName_;
    std::unique_ptr<PrivateTempFolder> tempDir_;
    std::unique_ptr<CaptureLogSink> capture_;
    TerminalLogSink terminal_;
    std::unique_ptr<Game> game_;
    std::size_t logCursor_ = 0;
    std::size_t nativeCursor_ = 0;
};

/// A script command: the first word of its line (or, for expectations, the word after
/// "expect") and the function that runs the whole line. A new command is one entry in one of
/// the tables and one function beside it.
struct ScriptCommand {
    std::string_view name;
    Outcome (*run)(ScriptSession& session, const ScriptLine& line);
};

/// Set-up and running: device, seed, prefs, override, static, boot, restart, load, frames.
std::span<const ScriptCommand> SetUpCommands();
/// Acting on the game: call, set, get, native, key, axis, timescale, spawn, place.
std::span<const ScriptCommand> ActionCommands();
/// expect and until; the kinds of expectation (the word after "expect") are a table of their
/// own beside them, and a line whose word is none of them is a field expectation.
std::span<const ScriptCommand> ExpectationCommands();

}  // namespace fps
