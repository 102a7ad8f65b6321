// The character classes and reserved words of the serializer's text form, shared by its writer
// and its reader.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

namespace velm::detail {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

/// The reserved words of the text form, which bare keys must avoid.
inline bool isReserved(std::string_view s) {
    static constexpr std::string_view reserved[] = {
        "and", "break", "do",  "else", "elseif", "end",    "false",  "for",  "function", "goto",  "if",
        "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};
    if (s.size() < 2 || s.size() > 8 || s[0] < 'a' || s[0] > 'w') return false;
    return std::find(std::begin(reserved), std::end(reserved), s) != std::end(reserved);
}

}  // namespace velm::detail
