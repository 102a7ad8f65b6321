// The character classes and reserved words of the serializer's text form, shared by its writer
// and its reader.
#pragma once

#include <string_view>

namespace velm::detail {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

/// The reserved words of the text form, which bare keys must avoid.
inline bool isReserved(std::string_view s) {
    // By first letter, so that a key is compared with three words at most.
    static constexpr std::string_view byLetter[][3] = {{"and"},
                                                       {"break"},
                                                       {},
                                                       {"do"},
                                                       {"else", "elseif", "end"},
                                                       {"false", "for", "function"},
                                                       {"goto"},
                                                       {},
                                                       {"if", "in"},
                                                       {},
                                                       {},
                                                       {"local"},
                                                       {},
                                                       {"nil", "not"},
                                                       {"or"},
                                                       {},
                                                       {},
                                                       {"repeat", "return"},
                                                       {},
                                                       {"then", "true"},
                                                       {"until"},
                                                       {},
                                                       {"while"}};
    if (s.size() < 2 || s.size() > 8 || s[0] < 'a' || s[0] > 'w') return false;
    for (std::string_view word : byLetter[s[0] - 'a'])
        if (word == s) return true;
    return false;
}

}  // namespace velm::detail
