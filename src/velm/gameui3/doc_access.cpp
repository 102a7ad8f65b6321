// Type-checked reading of layout document values.
#include "velm/gameui3/doc_access.h"

namespace velm::gameui3::detail {

// Whole numbers from -1e9 to 1e9 pass: 3.0 gives 3, while 2.5 gives -1 because its truncation, 2,
// differs from it. The limit is narrower than int, so 2e9 gives -1 as well. An input of -1 also
// yields -1, so the result alone cannot tell it from a refusal.
int toInt(double v) {
    // The range test is written negated because NaN fails both comparisons and is caught here. It
    // has to run before the cast: converting a double that long long cannot hold is undefined
    // behaviour.
    if (!(v >= -1e9 && v <= 1e9) || v != static_cast<double>(static_cast<long long>(v))) return -1;
    return static_cast<int>(v);
}

// The phrases carry their article because fail() places them straight after "not ".
std::string kindOf(const Value& v) {
    switch (v.type()) {
        case Value::Type::Nil:
            return "nothing";
        case Value::Type::Boolean:
            return "a boolean";
        case Value::Type::Number:
            return "a number";
        case Value::Type::String:
            return "a text";
        case Value::Type::Table:
            // Only the length tells the two apart, so an empty table is reported as "a dict".
            return v.asTable()->length() > 0 ? "a list" : "a dict";
        case Value::Type::Handle:
            return "a handle";
    }
    return "a value";
}

// A property stored as nil counts as absent, which lets the optional getters return nullopt for it
// instead of a type error. The pointer leads into map_, so it must not outlive this object.
const Value* Props::find(std::string_view name) const {
    auto it = map_.find(name);
    if (it == map_.end() || it->second.isNil()) return nullptr;
    return &it->second;
}

// Never returns, which is why the getters can end in a call to it without a return statement.
void Props::fail(std::string_view name, std::string_view expected, const Value& got) const {
    throw Error(where_ + ": property \"" + std::string(name) + "\" must be " + std::string(expected) +
                ", not " + kindOf(got));
}

void Props::missing(std::string_view name) const {
    throw Error(where_ + ": property \"" + std::string(name) + "\" is missing");
}

std::optional<double> Props::number(std::string_view name) const {
    const Value* v = find(name);
    if (!v) return std::nullopt;
    if (v->isNumber()) return v->asNumber();
    if (v->isBool()) return v->asBool() ? 1.0 : 0.0;
    fail(name, "a number", *v);
}

std::optional<bool> Props::boolean(std::string_view name) const {
    const Value* v = find(name);
    if (!v) return std::nullopt;
    if (v->isBool()) return v->asBool();
    // Any number but 0 is true, negative ones and NaN included.
    if (v->isNumber()) return v->asNumber() != 0;
    fail(name, "a boolean", *v);
}

std::optional<std::string> Props::text(std::string_view name) const {
    const Value* v = find(name);
    if (!v) return std::nullopt;
    if (v->isString()) return v->asString();
    if (v->isTable()) {
        // Table keys are numbers counted from 1, so this is the first list entry; later entries
        // are not looked at.
        Value first = v->asTable()->get(1.0);
        if (first.isString()) return first.asString();
    }
    fail(name, "a text", *v);
}

// The result has exactly `count` entries, whatever the input's length. With count 4, defaults {1,
// 1} and the list {5}, it is {5, 1, 0, 0}.
std::vector<double> Props::listNumbers(std::string_view name, const Value& v, std::size_t count, Bare bare,
                                       const std::vector<double>& defaults) const {
    std::vector<double> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = i < defaults.size() ? defaults[i] : 0;
    if (v.isNumber()) {
        if (count > 0) out[0] = v.asNumber();
        // For count 2 a bare 3 becomes {3, 3} with Bare::pair, but with Bare::first the second
        // entry keeps its default.
        if (bare == Bare::pair && count > 1) out[1] = v.asNumber();
        return out;
    }
    if (!v.isTable()) fail(name, "a list of numbers", v);
    const auto& list = v.asTable()->listPart();
    // Entries past `count` are neither read nor checked.
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        if (list[i].isNumber())
            out[i] = list[i].asNumber();
        else
            fail(name, "a list of numbers", v);
    }
    return out;
}

std::optional<std::vector<double>> Props::numbers(std::string_view name, std::size_t count, Bare bare,
                                                  std::vector<double> defaults) const {
    const Value* v = find(name);
    if (!v) return std::nullopt;
    return listNumbers(name, *v, count, bare, defaults);
}

std::vector<double> Props::requireNumbers(std::string_view name, std::size_t count, Bare bare) const {
    const Value* v = find(name);
    if (!v) missing(name);
    return listNumbers(name, *v, count, bare, {});
}

std::optional<std::pair<std::string, std::string>> Props::frame(std::string_view name) const {
    const Value* v = find(name);
    if (!v) return std::nullopt;
    if (v->isString()) return std::pair<std::string, std::string>{"", v->asString()};
    if (v->isTable()) {
        Value sheet = v->asTable()->get(1.0), frame = v->asTable()->get(2.0);
        if (sheet.isString() && frame.isString()) return std::pair{sheet.asString(), frame.asString()};
    }
    fail(name, "a sprite frame (sheet, frame)", *v);
}

std::pair<std::string, std::string> Props::requireFrame(std::string_view name) const {
    auto f = frame(name);
    // A value of the wrong type has already thrown inside frame(), so an empty result can only
    // mean an absent property.
    if (!f) missing(name);
    return *f;
}

std::pair<std::vector<double>, std::vector<double>> Props::requireColorPair(std::string_view name) const {
    const Value* v = find(name);
    if (!v) missing(name);
    if (v->isTable()) {
        Value a = v->asTable()->get(1.0), b = v->asTable()->get(2.0);
        // Both entries are known to be tables here, so the Bare argument has no effect. Short
        // lists are filled with 0: {9} becomes {9, 0, 0, 0}.
        if (a.isTable() && b.isTable())
            return {listNumbers(name, a, 4, Bare::first, {}), listNumbers(name, b, 4, Bare::first, {})};
    }
    fail(name, "two lists of four numbers", *v);
}

}  // namespace velm::gameui3::detail
