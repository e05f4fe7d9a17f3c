#include "game/scenario/script_runner.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "game/scenario/script_session.h"

namespace fps {

ScriptRunner::ScriptRunner(GameOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out) {}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::RunFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        out_ << path << ": cannot be read\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    return RunText(text.str(), path);
}

int ScriptRunner::RunText(std::string_view text, const std::string& name) {
    ScriptSession session(options_, out_, verbose_, name);
    return session.Run(text);
}

}  // namespace fps
