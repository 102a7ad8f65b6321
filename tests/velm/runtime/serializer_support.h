// Test helpers for values: a canonical dump that Lua can make too, and releasing cyclic records.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "velm/runtime/value.h"

namespace velm::testing {

/// The key that tags a record with an identity number in the peer tests' generated data.
inline const char* const kTagKey = "@id";

inline std::string dumpNumber(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    if (d == 0) return "0";  // Lua reads "-0" as the integer 0
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

/// A text of the structure that does not depend on entry order. Tagged records are written as
/// "T<id>" and listed once at the end; untagged records are written inline. serializer_peer.lua
/// makes the same text from the tables that Lua loads.
class Dumper {
public:
    std::string document(const Values& values) {
        std::string out = "#" + std::to_string(values.size()) + ":";
        for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + value(values[i]);
        for (bool grew = true; grew;) {
            grew = false;
            for (auto& [id, t] : tagged_) {
                if (bodies_.count(id)) continue;
                bodies_[id] = entries(*t, true);
                grew = true;
                break;  // entries() may have added records; start over in id order
            }
        }
        for (auto& [id, body] : bodies_) out += " T" + dumpNumber(id) + "{" + body + "}";
        if (duplicate_) out += " DUP";
        return out;
    }

private:
    std::string value(const Value& v) {
        switch (v.type()) {
            case Value::Type::Nil:
                return "n";
            case Value::Type::Boolean:
                return v.asBool() ? "t" : "f";
            case Value::Type::Number:
                return "d" + dumpNumber(v.asNumber());
            case Value::Type::String:
                return "s" + hex(v.asString());
            case Value::Type::Handle:
                return "h";
            case Value::Type::Table:
                break;
        }
        const Table* t = v.asTable().get();
        Value tag = t->get(kTagKey);
        if (!tag.isNumber()) return "{" + entries(*t, false) + "}";
        auto [it, added] = tagged_.emplace(tag.asNumber(), t);
        if (!added && it->second != t) duplicate_ = true;
        return "T" + dumpNumber(tag.asNumber());
    }

    std::string entries(const Table& t, bool tagged) {
        std::vector<std::string> items;
        t.forEach([&](const Value& k, const Value& v) {
            if (tagged && k.isString() && k.asString() == kTagKey) return;
            items.push_back(value(k) + "=" + value(v));
        });
        std::sort(items.begin(), items.end());
        std::string out;
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
        return out;
    }

    static std::string hex(const std::string& s) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char c : s) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    }

    std::map<double, const Table*> tagged_;
    std::map<double, std::string> bodies_;
    bool duplicate_ = false;
};

inline std::string dump(const Values& values) { return Dumper().document(values); }

/// Empties every record reachable from the values, so cycles among them are freed.
inline void releaseTables(const Values& values) {
    std::vector<TablePtr> found;
    std::vector<Value> stack(values.begin(), values.end());
    std::unordered_set<const Table*> seen;
    while (!stack.empty()) {
        Value v = stack.back();
        stack.pop_back();
        if (!v.isTable() || !seen.insert(v.asTable().get()).second) continue;
        found.push_back(v.asTable());
        v.asTable()->forEach([&](const Value& k, const Value& item) {
            stack.push_back(k);
            stack.push_back(item);
        });
    }
    for (auto& t : found) *t = Table();
}

}  // namespace velm::testing
