// The value serializer `stringize` and the data-only reader `eval`: the text form of the saves.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velm/runtime/value.h"

namespace velm {

/// Writes the values as a document ("return ..." or the "do local _={...} ... end" block form
/// for shared records). On an unwritable value (a handle) returns nothing and sets `error` to
/// "Unserializable data in parameter #" followed by the argument position or slot number.
/// Numbers are written as "%.55g"; infinities and NaN as 1/0, -1/0 and 0/0.
std::optional<std::string> stringize(const Values& values, std::string* error = nullptr);

/// Reads a document back (the grammar `stringize` writes plus plain table constructors of
/// hand-written data files: comments, both quote styles and their escapes, long brackets, decimal
/// and hexadecimal numbers, a leading minus, 1/0, -1/0 and 0/0). Data only: it never runs code.
/// Raises velm::Error ("eval: line L, column C: ...") on any other text, and beyond the size and
/// nesting limits.
Values eval(std::string_view text);

struct EvalLimits {
    std::size_t maxBytes = 64u << 20;
    int maxDepth = 200;
};
Values eval(std::string_view text, const EvalLimits& limits);

}  // namespace velm
