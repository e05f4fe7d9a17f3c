// Script lines for the scenario runner, run against the real content after a boot of the main
// menu. Inputs asking for waits longer than a few seconds are skipped: they are valid, only slow.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "game/scenario/script_runner.h"

namespace {

// Any number above this in the text could be a wait of that many frames or seconds.
constexpr double kLongestWait = 5;

bool AsksForALongWait(const std::string& text) {
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && !(value <= kLongestWait)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string lines(reinterpret_cast<const char*>(data), size);
    if (AsksForALongWait(lines)) return 0;
    fps::GameOptions options;
    options.inMemoryPrefs = true;
    options.replies = fps::ReplyMode::Manual;
    std::ostringstream out;
    fps::ScriptRunner runner(options, out);
    const int status = runner.RunText("boot MainMenu\n" + lines, "fuzz.script");
    if (status < 0 || status > 2) fps::fuzz::Fault("the runner's status is not 0, 1 or 2");
    return 0;
}
