// JSON text to and from velm::Value: objects are tables in document order, arrays list tables.
#pragma once

#include <string>
#include <string_view>

#include "velm/runtime/value.h"

namespace velm {

struct JsonLimits {
    int maxDepth = 200;
};

/// Reads a JSON document. Objects become tables keeping their key order, arrays list tables
/// (a null inside an array is skipped, a null member leaves no entry), numbers doubles.
/// Raises velm::Error naming `name` (when given) and what is wrong on bad text or too deep nesting.
Value parseJson(std::string_view text, std::string_view name = {}, const JsonLimits& limits = {});

/// Writes a value as JSON. A table with only a list part is an array, any other table an object
/// (list keys written as their decimal text, other keys must be strings or numbers); an empty
/// table is {}. Integral numbers are written without a fraction. Raises velm::Error for handles,
/// non-finite numbers and nesting beyond the depth limit (which also stops shared cycles).
std::string toJson(const Value& value, bool pretty = false, const JsonLimits& limits = {});

}  // namespace velm
