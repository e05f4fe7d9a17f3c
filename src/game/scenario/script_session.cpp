/*
 * Sets up a game for one script and feeds it the script line by line. Each line is split into
 * words, its first word is looked up in the command tables, and the function found there runs the
 * whole line. The first outcome that is not ok is printed and ends the run with its code as the
 * exit status. The constructor and destructor keep the log sinks registered for the whole life of
 * the game.
 */
#include "game/scenario/script_session.h"

#include <ostream>
#include <sstream>

namespace fps {

ScriptSession::ScriptSession(GameOptions options, std::ostream& out, bool verbose,
                             std::string scriptName)
    : out_(out), verbose_(verbose), scriptName_(std::move(scriptName)) {
    if (options.prefsPath.empty() && !options.inMemoryPrefs) {
        // a script starts from its own empty store unless it names one, in a folder no earlier
        // run can have left behind
        tempDir_ = std::make_unique<PrivateTempFolder>("fpsgame-script-");
        // Without a folder the store falls back to memory, so the script still starts from an
        // empty one.
        if (tempDir_->path().empty()) {
            options.inMemoryPrefs = true;
        } else {
            options.prefsPath = (tempDir_->path() / PrivateTempFolder::kKnownFiles[0]).string();
        }
    }
    capture_ = std::make_unique<CaptureLogSink>();
    // The sinks are added before the game is built, so lines logged during its construction are
    // captured too.
    Log::AddSink(capture_.get());
    if (verbose_) Log::AddSink(&terminal_);
    game_ = std::make_unique<Game>(std::move(options));
}

ScriptSession::~ScriptSession() {
    // The game goes first, while its sinks and store folder still exist. The capture sink is then
    // unregistered before its owner frees it.
    game_.reset();
    if (verbose_) Log::RemoveSink(&terminal_);
    Log::RemoveSink(capture_.get());
    tempDir_.reset();
}

int ScriptSession::Run(std::string_view text) {
    std::istringstream lines{std::string(text)};
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        ScriptLine line(number, raw);
        // Blank and comment lines are skipped after being counted, so printed numbers match the
        // script.
        if (line.empty()) continue;
        Outcome outcome = Execute(line);
        if (outcome.ok()) continue;
        out_ << scriptName_ << ":" << number << ": "
             << (outcome.code == Code::Failed ? "failed: " : "error: ") << outcome.message << "\n";
        if (outcome.code == Code::Failed) PrintRecentLog();
        return static_cast<int>(outcome.code);
    }
    return 0;
}

Outcome ScriptSession::NeedBoot() const {
    if (!game_->IsBooted()) return ScriptError("the game is not booted yet (use boot first)");
    return Ok();
}

Outcome ScriptSession::Execute(const ScriptLine& line) {
    const std::string& command = line[0];
    // Tables are searched in this order, and the first entry with the name wins.
    for (auto table : {SetUpCommands(), ActionCommands(), ExpectationCommands()}) {
        for (const ScriptCommand& entry : table) {
            if (entry.name == command) return entry.run(*this, line);
        }
    }
    return ScriptError("unknown command '" + command + "'");
}

void ScriptSession::PrintRecentLog() {
    const auto& lines = capture_->Lines();
    // Starts at the twelfth line from the end: with 30 lines captured, printing begins at index
    // 18.
    std::size_t from = lines.size() > 12 ? lines.size() - 12 : 0;
    if (from < lines.size()) out_ << "last log lines:\n";
    for (std::size_t i = from; i < lines.size(); ++i) {
        out_ << "  " << (lines[i].level == LogLevel::Error ? "[error] " : "[info] ")
             << lines[i].text << "\n";
    }
}

}  // namespace fps
