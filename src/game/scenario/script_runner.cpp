/*
 * Reads a script from a file or takes it as text, and hands it to a new ScriptSession whose result
 * becomes the exit status.
 */
#include "game/scenario/script_runner.h"

#include <ostream>

#include "game/scenario/script_session.h"
#include "platform/core/file_bytes.h"

namespace fps {

ScriptRunner::ScriptRunner(GameOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out) {}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::RunFile(const std::string& path) {
    std::string text;
    if (!ReadFileBytes(path, text)) {
        out_ << path << ": cannot be read\n";
        // An unreadable file gives the same status as a script error.
        return 2;
    }
    return RunText(text, path);
}

int ScriptRunner::RunText(std::string_view text, const std::string& name) {
    // Each run gets its own session and a copy of the options, so the session's changes to them do
    // not reach the next run.
    ScriptSession session(options_, out_, verbose_, name);
    return session.Run(text);
}

}  // namespace fps
