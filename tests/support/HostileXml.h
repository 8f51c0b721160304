// XML texts that no hardened loader may accept, whatever its format: each wraps the root
// element a format expects, so that only the hostile part can be the reason for a refusal.
// `root` is the element's name; `inner` a valid body for it (may be empty).
#pragma once

#include <string>
#include <vector>

struct HostileXmlCase {
    std::string what;
    std::string text;
};

inline std::vector<HostileXmlCase> HostileXmlCases(const std::string& root,
                                                   const std::string& inner) {
    using namespace std::string_literals;
    const std::string open = "<" + root + ">";
    const std::string close = "</" + root + ">";
    const std::string whole = open + inner + close;
    auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += "<a>";
        for (int i = 0; i < levels; ++i) text += "</a>";
        return text;
    };
    std::string attributes = "<" + root;
    for (int i = 0; i < 100000; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
    attributes += ">" + inner + close;
    return {
        {"an empty file", ""},
        {"blanks only", "   \n\t"},
        {"a byte-order mark alone", "\xEF\xBB\xBF"},
        {"nesting deep enough to overflow the parser's stack", open + nested(100000) + close},
        {"100,000 attributes, quadratic for the parser", attributes},
        {"a NUL byte", whole + "\0<x>"s},
        {"garbage before the document", "garbage" + whole},
        {"a declaration cut short", "<?xml version=\"1.0\""},
        {"a comment that never ends", "<!-- " + whole},
        {"a multibyte character cut short at the end of a UTF-8 file",
         "\xEF\xBB\xBF<" + root + " Name=\"caf\xC3"},
        {"a lead byte that would swallow the closing quote",
         "\xEF\xBB\xBF<" + root + " Name=\"\xE9\">" + inner + close},
        {"a character reference that would swallow markup",
         "<" + root + " Name=\"&#x\"x5;\">" + inner + close},
        {"UTF-16 after a byte-order mark", "\xEF\xBB\xBF\xFF\xFE\x00<\x00R"s},
        {"the document cut short", whole.substr(0, whole.size() - 1)},
        {"an element that is not closed", open + inner},
    };
}
