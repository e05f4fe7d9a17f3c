#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fps {

/// One command line of a scenario script, split into words. Words are separated by blanks; a
/// word in double quotes may hold blanks. `Rest(i)` gives the raw text from word i to the end
/// of the line, for commands whose last argument is free text.
class ScriptLine {
public:
    ScriptLine(int number, std::string_view text);

    int number() const { return number_; }
    bool empty() const { return words_.empty(); }
    std::size_t size() const { return words_.size(); }
    const std::string& operator[](std::size_t i) const { return words_[i]; }
    /// The text from word i to the end of the line as written (quotes kept), or "".
    std::string Rest(std::size_t i) const;
    /// The text of words [first, last) as written, or "".
    std::string Between(std::size_t first, std::size_t last) const;
    /// Word i with its quotes, if any, taken off.
    std::string Unquoted(std::size_t i) const;

private:
    int number_;
    std::string text_;
    std::vector<std::string> words_;
    std::vector<std::size_t> starts_;
};

}  // namespace fps
