// A plain scan rather than a regular expression: answers can be megabytes
// long and must never cost more than one pass.
#include "daily/ServerTimeParser.h"

namespace tw {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The first position where `pattern` matches, 'd' standing for a digit.
size_t findPattern(std::string_view text, std::string_view pattern) {
    if (text.size() < pattern.size()) return std::string_view::npos;
    for (size_t i = 0; i + pattern.size() <= text.size(); ++i) {
        size_t k = 0;
        for (; k < pattern.size(); ++k) {
            const char c = text[i + k];
            if (pattern[k] == 'd' ? !isDigit(c) : c != pattern[k]) break;
        }
        if (k == pattern.size()) return i;
    }
    return std::string_view::npos;
}

int number(std::string_view s) {
    int v = 0;
    for (const char c : s) v = v * 10 + (c - '0');
    return v;
}
}  // namespace

std::optional<DateTime> findUtcDateTime(std::string_view text) {
    const size_t d = findPattern(text, "dddd-dd-dd");
    const size_t t = findPattern(text, "dd:dd:dd");
    if (d == std::string_view::npos || t == std::string_view::npos) return std::nullopt;
    return DateTime::fromParts(number(text.substr(d, 4)), number(text.substr(d + 5, 2)),
                               number(text.substr(d + 8, 2)), number(text.substr(t, 2)),
                               number(text.substr(t + 3, 2)), number(text.substr(t + 6, 2)));
}

}  // namespace tw
