/*
 * Splits one raw script line into words in the constructor and keeps each word's offset beside it
 * in a parallel list. The offsets let Between, and Rest through it, cut a stretch of the line with
 * its inner spacing intact. Quotes stay in the stored words; Unquoted takes them off a returned
 * copy.
 */
#include "game/scenario/script_line.h"

namespace fps {

ScriptLine::ScriptLine(int number, std::string_view text) : number_(number), text_(text) {
    std::size_t i = 0;
    while (i < text_.size()) {
        while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r'))
            ++i;
        if (i >= text_.size()) break;
        // A '#' starts a comment only where a word would begin, so `a#b` stays one word and a '#'
        // inside quotes is kept.
        if (text_[i] == '#') {
            text_.resize(i);  // the rest of the line is a comment
            break;
        }
        std::size_t start = i;
        if (text_[i] == '"') {
            ++i;
            while (i < text_.size() && text_[i] != '"')
                ++i;
            // Steps over the closing quote; an unclosed quote simply runs to the end of the line.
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
    return Between(i, words_.size());
}

std::string ScriptLine::Between(std::size_t first, std::size_t last) const {
    if (first >= words_.size() || first >= last) return "";
    // The slice ends where word `last` starts, so it includes the blanks before that word, which
    // the loop below trims.
    std::string text = last < words_.size()
                           ? text_.substr(starts_[first], starts_[last] - starts_[first])
                           : text_.substr(starts_[first]);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string ScriptLine::Unquoted(std::size_t i) const {
    const std::string& word = words_[i];
    // The size check keeps a lone quote character from counting as both ends.
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
        return word.substr(1, word.size() - 2);
    return word;
}

}  // namespace fps
