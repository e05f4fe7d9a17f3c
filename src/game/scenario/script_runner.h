#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "game/game.h"

namespace fps {

/// Runs a scenario script against the real game content: one command a line, '#' starts a
/// comment (the commands are listed in docs/scenario-scripts.md).
///
/// Exit status: 0 when every expectation held; 1 at the first that failed (its line, the
/// expected and the actual value are printed); 2 for an error in the script itself.
class ScriptRunner {
public:
    ScriptRunner(GameOptions options, std::ostream& out);
    ~ScriptRunner();

    int RunFile(const std::string& path);
    int RunText(std::string_view text, const std::string& name);
    /// Echo every log line to the output as it is written.
    void SetVerbose(bool verbose) { verbose_ = verbose; }

private:
    GameOptions options_;
    std::ostream& out_;
    bool verbose_ = false;
};

}  // namespace fps
