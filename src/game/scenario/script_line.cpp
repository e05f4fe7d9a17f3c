#include "game/scenario/script_line.h"

namespace fps {

ScriptLine::ScriptLine(int number, std::string_view text) : number_(number), text_(text) {
    std::size_t i = 0;
    while (i < text_.size()) {
        while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r'))
            ++i;
        if (i >= text_.size()) break;
        if (text_[i] == '#') {
            text_.resize(i);  // the rest of the line is a comment
            break;
        }
        std::size_t start = i;
        if (text_[i] == '"') {
            ++i;
            while (i < text_.size() && text_[i] != '"')
                ++i;
            if (i < text_.size()) ++i;
        } else {
            while (i < text_.size() && text_[i] != ' ' && text_[i] != '\t' && text_[i] != '\r')
                ++i;
        }
        starts_.push_back(start);
        words_.push_back(text_.substr(start, i - start));
    }
}

std::string ScriptLine::Rest(std::size_t i) const {
    if (i >= words_.size()) return "";
    std::string rest = text_.substr(starts_[i]);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.pop_back();
    return rest;
}

std::string ScriptLine::Unquoted(std::size_t i) const {
    const std::string& word = words_[i];
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
        return word.substr(1, word.size() - 2);
    return word;
}

}  // namespace fps
