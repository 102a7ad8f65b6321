// The value serializer `stringize`: values, shared and cyclic records included, written as the
// text form of the saves.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "velm/runtime/serializer.h"
#include "velm/runtime/serializer_syntax.h"

namespace velm {

namespace {

using detail::isDigit;
using detail::isNameChar;
using detail::isNameStart;
using detail::isReserved;

// Raised inside the writer when a handle occurs; the step that catches it knows the number to report.
struct Unwritable {};

// A text key written bare: an identifier that is not a reserved word.
bool isBareKey(std::string_view s) {
    if (s.empty() || !isNameStart(s[0])) return false;
    for (char c : s)
        if (!isNameChar(c)) return false;
    return !isReserved(s);
}

// "%.55g" through to_chars, which never depends on the locale. Non-finite numbers are written
// as the divisions that produce them, so they survive being read back.
void writeNumber(std::string& out, double d) {
    if (std::isnan(d)) {
        out += "0/0";
    } else if (std::isinf(d)) {
        out += d > 0 ? "1/0" : "-1/0";
    } else if (d == std::floor(d) && std::fabs(d) < 1e15 && !(d == 0 && std::signbit(d))) {
        // Whole numbers print as their digits under "%.55g"; the integer conversion is much faster.
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d));
        out.append(buf, r.ptr);
    } else {
        char buf[128];
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 55);
        out.append(buf, r.ptr);
    }
}

void writeQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\' || c == '\n') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c == 127) {
            bool digitNext = i + 1 < s.size() && isDigit(s[i + 1]);
            std::string code = std::to_string(c);
            out += '\\';
            if (digitNext) out.append(3 - code.size(), '0');
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

using Entry = std::pair<Value, Value>;

class Writer {
public:
    explicit Writer(const Values& values) : values_(values) {}
    std::string document(std::string* error);

private:
    void walk(const Value& root);
    int slotOf(const Value& v) const;
    bool reachesShared(const Table* t);
    bool deferred(const Value& v);
    void value(std::string& out, const Value& v);
    void field(std::string& out, const Value& key, const Value& v);
    void constructor(std::string& out, const Table& t);
    std::vector<Entry> sharedConstructor(std::string& out, int slot);

    const Values& values_;
    std::unordered_set<const Table*> entered_;
    std::unordered_map<const Table*, int> slots_;
    std::vector<const Table*> shared_;
    std::unordered_map<const Table*, bool> reaches_;
};

// The walk that numbers shared records: arguments in order, each record's entries in order, key
// before value, entering every record once. An explicit stack (items pushed in reverse) visits in
// the same order as recursion would; chains of shared records, which are written flat as slots,
// cannot exhaust the call stack here.
void Writer::walk(const Value& root) {
    std::vector<Value> stack{root};
    while (!stack.empty()) {
        Value v = std::move(stack.back());
        stack.pop_back();
        if (!v.isTable()) continue;
        const Table* t = v.asTable().get();
        if (!entered_.insert(t).second) {
            if (slots_.emplace(t, static_cast<int>(shared_.size()) + 1).second) shared_.push_back(t);
            continue;
        }
        std::size_t base = stack.size();
        t->forEach([&](const Value& k, const Value& item) {
            if (k.isTable()) stack.push_back(k);
            if (item.isTable()) stack.push_back(item);
        });
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
    }
}

int Writer::slotOf(const Value& v) const {
    if (!v.isTable()) return 0;
    auto it = slots_.find(v.asTable().get());
    return it == slots_.end() ? 0 : it->second;
}

// Whether a record that is not shared reaches a shared one. Records that are not shared are
// reached exactly once, so they form trees and the memo needs no cycle guard.
bool Writer::reachesShared(const Table* t) {
    auto it = reaches_.find(t);
    if (it != reaches_.end()) return it->second;
    bool found = false;
    t->forEach([&](const Value& k, const Value& v) {
        if (!found) found = deferred(k) || deferred(v);
    });
    reaches_[t] = found;
    return found;
}

bool Writer::deferred(const Value& v) {
    if (!v.isTable()) return false;
    return slotOf(v) != 0 || reachesShared(v.asTable().get());
}

void Writer::value(std::string& out, const Value& v) {
    switch (v.type()) {
        case Value::Type::Nil:
            out += "nil";
            return;
        case Value::Type::Boolean:
            out += v.asBool() ? "true" : "false";
            return;
        case Value::Type::Number:
            writeNumber(out, v.asNumber());
            return;
        case Value::Type::String:
            writeQuoted(out, v.asString());
            return;
        case Value::Type::Table:
            break;
        case Value::Type::Handle:
            throw Unwritable{};
    }
    if (int slot = slotOf(v)) {
        out += "_[" + std::to_string(slot) + "]";
        return;
    }
    constructor(out, *v.asTable());
}

void Writer::field(std::string& out, const Value& key, const Value& v) {
    if (key.isString() && isBareKey(key.asString())) {
        out += key.asString();
    } else {
        out += '[';
        value(out, key);
        out += ']';
    }
    out += '=';
    value(out, v);
}

void Writer::constructor(std::string& out, const Table& t) {
    out += '{';
    const std::size_t listed = t.length();
    std::size_t index = 0;
    // The visit starts with the list part, 1..length(), in order.
    t.forEach([&](const Value& k, const Value& v) {
        if (index > 0) out += ',';
        if (index++ < listed)
            value(out, v);
        else
            field(out, k, v);
    });
    out += '}';
}

// Writes "[slot]={...};" and returns the entries left for deferred assignments. The list part stops
// before the first deferred element; later elements carry explicit keys.
std::vector<Entry> Writer::sharedConstructor(std::string& out, int slot) {
    const Table& t = *shared_[static_cast<std::size_t>(slot) - 1];
    out += "[" + std::to_string(slot) + "]={";
    std::vector<Entry> later;
    const auto& list = t.listPart();
    std::size_t listed = 0;
    while (listed < list.size() && !deferred(list[listed])) {
        if (listed > 0) out += ',';
        value(out, list[listed++]);
    }
    bool first = listed == 0;
    std::size_t index = 0;
    t.forEach([&](const Value& k, const Value& v) {
        if (index++ < listed) return;
        if (deferred(k) || deferred(v)) {
            later.emplace_back(k, v);
            return;
        }
        if (!first) out += ',';
        first = false;
        field(out, k, v);
    });
    out += "};";
    return later;
}

std::string Writer::document(std::string* error) {
    for (auto& v : values_) walk(v);
    int position = 0;
    try {
        std::string defs, assigns;
        std::vector<std::vector<Entry>> later;
        for (position = 1; position <= static_cast<int>(shared_.size()); ++position) {
            if (position > 1) defs += ' ';
            later.push_back(sharedConstructor(defs, position));
        }
        for (position = 1; position <= static_cast<int>(shared_.size()); ++position) {
            for (auto& [k, v] : later[static_cast<std::size_t>(position) - 1]) {
                assigns += " _[" + std::to_string(position) + "][";
                value(assigns, k);
                assigns += "]=";
                value(assigns, v);
                assigns += ' ';
            }
        }
        std::string args;
        for (position = 1; position <= static_cast<int>(values_.size()); ++position) {
            if (position > 1) args += ',';
            value(args, values_[static_cast<std::size_t>(position) - 1]);
        }
        if (shared_.empty()) return "return " + args;
        return "do local _={" + defs + "}" + assigns + " return " + args + " end";
    } catch (const Unwritable&) {
        if (error) *error = "Unserializable data in parameter #" + std::to_string(position);
        throw;
    }
}

}  // namespace

std::optional<std::string> stringize(const Values& values, std::string* error) {
    Writer writer(values);
    try {
        return writer.document(error);
    } catch (const Unwritable&) {
        return std::nullopt;
    }
}

}  // namespace velm
