// Property lists, XML and binary ("bplist00"), read into velm::Value; rectangle and size strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velm/runtime/value.h"

namespace velm::plist {

struct Limits {
    int maxDepth = 256;  // nested dicts and arrays
};

/// The root value of a property list held in memory: binary when the text begins "bplist00",
/// else XML. dict -> table (keys in document order, the first of a repeated key wins),
/// array -> list table, string/key/date -> text, data -> its decoded bytes, integer/real ->
/// number, true/false -> boolean; a binary null leaves no entry. A document without a plist
/// element gives nil. Raises velm::Error on bad input; messages of its own name `name`.
Value parse(std::string_view text, std::string_view name = {}, const Limits& limits = {});

/// Reads and parses the file at `uri` made absolute against "res://". A file that cannot be
/// opened raises "Cannot open uri " followed by the absolute URI.
Value parseUri(std::string_view uri);

/// The parse of `uri` from a cache keyed by the absolute URI that does not keep its entries
/// alive: an entry is reused only while something else still holds the parsed table.
Value parseUriCached(std::string_view uri);

/// The shapes of the number strings of sheets.
enum class IntsShape {
    Rect,  // "{{x,y},{w,h}}": digits and decimal points, no sign
    Pair,  // "{x,y}": digits, decimal points and minus signs
};

/// The numbers of a rectangle or pair string divided by `scale`, in order, or nothing when the
/// text has another shape. White space is allowed after each comma.
std::optional<std::vector<double>> matchInts(std::string_view text, IntsShape shape, double scale = 1);

}  // namespace velm::plist
