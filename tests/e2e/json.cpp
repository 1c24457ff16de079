/*
 * Turns JSON text into a tree of Json values by recursive descent. Parser holds a reference to the
 * text and one cursor, at, which its methods move forward as they match. value() picks a branch
 * from the next character and calls itself for fields and items, so nesting in the text becomes
 * nesting in the result. Json::parse wraps this for a single document, and parse_lines applies it
 * to a text with one document per line. Bad syntax ends in an exception, so a caller gets no
 * half-built value.
 */
#include "json.h"

#include <cstdlib>
#include <sstream>

namespace {

struct Parser {
    // A reference, so the text has to outlive the Parser.
    const std::string& text;
    size_t at = 0;

    [[noreturn]] void fail(const char* what) const
    {
        throw std::runtime_error(std::string("JSON: ") + what + " at " + std::to_string(at) + " in " + text);
    }
    void blanks()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\t' || text[at] == '\r'))
            ++at;
    }
    // Blanks are skipped before the comparison, so whitespace between tokens is dealt with here;
    // on a mismatch the cursor has passed the blanks but not the character.
    bool take(char c)
    {
        blanks();
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    // Skips no blanks itself: value() has done so before it asks.
    bool word(const char* w)
    {
        std::string s(w);
        if (text.compare(at, s.size(), s) == 0) {
            at += s.size();
            return true;
        }
        return false;
    }
    std::string str()
    {
        if (!take('"'))
            fail("string expected");
        std::string out;
        // Characters are read directly, not through take, which would swallow the blanks inside a
        // string.
        while (at < text.size() && text[at] != '"') {
            char c = text[at++];
            if (c != '\\') {
                out += c;
                continue;
            }
            char e = text.at(at++);
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'u': out += static_cast<char>(std::stoi(text.substr(at, 4), nullptr, 16)); at += 4; break;
            default: out += e;
            }
        }
        if (!take('"'))
            fail("unterminated string");
        return out;
    }
    Json value()
    {
        blanks();
        Json v;
        if (at >= text.size())
            fail("value expected");
        char c = text[at];
        if (c == '{') {
            v.type = Json::object;
            ++at;
            // An empty object is settled first, since the loop below insists on a key.
            if (take('}'))
                return v;
            do {
                std::string key = str();
                if (!take(':'))
                    fail("colon expected");
                // If a key comes twice, the later value replaces the earlier one.
                v.fields[key] = value();
            } while (take(','));
            if (!take('}'))
                fail("} expected");
        } else if (c == '[') {
            v.type = Json::array;
            ++at;
            if (take(']'))
                return v;
            do
                v.items.push_back(value());
            while (take(','));
            if (!take(']'))
                fail("] expected");
        } else if (c == '"') {
            v.type = Json::string;
            v.s = str();
        } else if (word("true")) {
            v.type = Json::boolean;
            v.b = true;
        } else if (word("false")) {
            // b is false by default and type is null by default, so neither word needs more.
            v.type = Json::boolean;
        } else if (word("null")) {
        } else {
            v.type = Json::number;
            char* end = nullptr;
            // strtod leaves end where it started if nothing converts; in "[12.5]" it starts at 1
            // and moves the cursor to 5.
            v.n = std::strtod(text.c_str() + at, &end);
            if (end == text.c_str() + at)
                fail("number expected");
            at = end - text.c_str();
        }
        return v;
    }
};

} // namespace

const Json& Json::operator[](const std::string& key) const
{
    auto it = fields.find(key);
    if (it == fields.end())
        throw std::runtime_error("JSON: no field " + key);
    return it->second;
}

Json Json::parse(const std::string& text)
{
    Parser p{text};
    Json v = p.value();
    // For "1 2" the cursor stops at 2 while the size is 3, so the second value is refused.
    p.blanks();
    if (p.at != text.size())
        p.fail("trailing text");
    return v;
}

std::vector<Json> parse_lines(const std::string& text)
{
    std::vector<Json> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            lines.push_back(Json::parse(line));
    return lines;
}
