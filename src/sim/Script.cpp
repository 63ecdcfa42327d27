/*
 * Turns script text into steps in one pass: parse_script cuts the text into lines, numbered from
 * 1, and split cuts each line into words. A line that yields no words adds no step but still
 * counts. The first unreadable line ends the parse, and the steps before it stay in the result.
 */
#include "sim/Script.h"

namespace sim {

namespace {

// Splits one line; false (with `error`) for an unterminated quote.
bool split(std::string_view line, std::vector<std::string>& words, std::string& error)
{
    // Quotes and # are special only where a word starts: a#b is one plain word, and so is a"b.
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // An unknown escape keeps its backslash, so \t stays two characters.
                if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\' || line[i] == 'n')) {
                    d = line[i] == 'n' ? '\n' : line[i];
                    ++i;
                }
                word += d;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                error = "text after a closing quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        // A quoted "" also gets here, as an empty word, so it counts as a word of the step.
        words.push_back(std::move(word));
    }
    return true;
}

}

ParsedScript parse_script(std::string_view text)
{
    ParsedScript out;
    int number = 0;
    size_t pos = 0;
    // Text ending in a line break gets a last round on an empty line, which adds no step.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        ++number;
        Step step;
        step.line = number;
        std::string error;
        if (!split(line, step.words, error)) {
            out.error_line = number;
            out.error = error;
            return out;
        }
        if (!step.words.empty())
            out.steps.push_back(std::move(step));
        if (end == text.size())
            break;
        pos = end + 1;
    }
    return out;
}

}
