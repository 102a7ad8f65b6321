// JSON text to and from velm::Value over nlohmann::ordered_json.
#include "velm/runtime/json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace velm {

namespace {

using Json = nlohmann::ordered_json;

std::string prefix(std::string_view name) {
    return name.empty() ? std::string("JSON: ") : std::string(name) + ": ";
}

// Converts recursively, one call per nesting level. parseJson has already bounded the depth by
// then, so this needs no check of its own.
Value fromJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return Value();
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer:
            // Both integer kinds become doubles, so whole numbers beyond 2^53 may be rounded to a
            // neighbouring value.
            return Value(static_cast<double>(j.get<std::int64_t>()));
        case Json::value_t::number_unsigned:
            return Value(static_cast<double>(j.get<std::uint64_t>()));
        case Json::value_t::number_float:
            return Value(j.get<double>());
        case Json::value_t::string:
            return Value(j.get_ref<const std::string&>());
        case Json::value_t::binary:
            return Value();
        case Json::value_t::array: {
            auto t = Table::make();
            for (const auto& item : j) {
                Value v = fromJson(item);
                // Skipping nil closes the gap and shifts later items down: [1,null,3] becomes a
                // list of two, with 3 at position 2.
                if (!v.isNil()) t->push(std::move(v));
            }
            return Value(t);
        }
        case Json::value_t::object: {
            auto t = Table::make();
            // Member names stay strings even when they look like numbers, so {"1":true} does not
            // fill list position 1.
            for (const auto& [key, item] : j.items()) t->set(Value(key), fromJson(item));
            return Value(t);
        }
    }
    return Value();
}

std::string keyText(const Value& key) {
    if (key.isString()) return key.asString();
    if (key.isNumber()) return key.toString();
    throw Error("toJson: table key of type " + key.typeName() + " cannot be written");
}

Json toJsonValue(const Value& v, int depth, const JsonLimits& limits) {
    // The root is depth 0 and each table level adds one, so with the default limit depth 200
    // passes and 201 raises. A table that contains itself ends here too instead of recursing
    // forever.
    if (depth > limits.maxDepth)
        throw Error("toJson: nesting deeper than " + std::to_string(limits.maxDepth));
    switch (v.type()) {
        case Value::Type::Nil:
            return Json();
        case Value::Type::Boolean:
            return Json(v.asBool());
        case Value::Type::Number: {
            double d = v.asNumber();
            // JSON has no notation for infinity or NaN.
            if (!std::isfinite(d)) throw Error("toJson: number " + v.toString() + " cannot be written");
            // Below 2^53 each whole double fits an int64 exactly, so the cast loses nothing: 3.0
            // is written as 3, while 2.5 and 1e20 stay floating point.
            if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0)
                return Json(static_cast<std::int64_t>(d));
            return Json(d);
        }
        case Value::Type::String:
            return Json(v.asString());
        case Value::Type::Table: {
            const Table& t = *v.asTable();
            // Equal counts mean that every entry sits in the list part. One named key beside the
            // list makes size larger and turns the whole table into an object.
            if (!t.empty() && t.size() == t.length()) {
                Json out = Json::array();
                for (const Value& item : t.listPart()) out.push_back(toJsonValue(item, depth + 1, limits));
                return out;
            }
            Json out = Json::object();
            t.forEach([&](const Value& key, const Value& item) {
                out[keyText(key)] = toJsonValue(item, depth + 1, limits);
            });
            return out;
        }
        case Value::Type::Handle:
            break;
    }
    throw Error("toJson: a " + v.typeName() + " cannot be written");
}

}  // namespace

Value parseJson(std::string_view text, std::string_view name, const JsonLimits& limits) {
    bool tooDeep = false;
    // The parser calls this as it reads, with depth 0 for the root, so an overly nested document
    // is refused before it is fully built and before fromJson recurses into it.
    Json::parser_callback_t limit = [&](int depth, Json::parse_event_t event, Json&) {
        if (depth > limits.maxDepth && !tooDeep) {
            tooDeep = true;
            throw Error(prefix(name) + "nesting deeper than " + std::to_string(limits.maxDepth));
        }
        (void)event;
        // Returning false would make the parser drop the element.
        return true;
    };
    Json doc;
    try {
        // The two flags make syntax errors throw and keep comments in the text an error.
        doc = Json::parse(text.begin(), text.end(), limit, true, false);
    } catch (const Json::exception& e) {
        // Library exceptions are rethrown as velm::Error, so callers have one type to catch.
        throw Error(prefix(name) + e.what());
    }
    return fromJson(doc);
}

std::string toJson(const Value& value, bool pretty, const JsonLimits& limits) {
    Json j = toJsonValue(value, 0, limits);
    try {
        // Indent 2 spreads the output over lines and -1 keeps it on one. Non-ASCII text is written
        // as it is, and strict handling throws on invalid UTF-8, which the catch below turns into
        // an Error.
        return j.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception& e) {
        throw Error(std::string("toJson: ") + e.what());
    }
}

}  // namespace velm
