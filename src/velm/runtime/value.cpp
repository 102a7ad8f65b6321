// The dynamic value and its table.
#include "velm/runtime/value.h"

#include <cmath>
#include <cstdio>

namespace velm {

namespace {
// A number that is a whole number in 1..2^53 can index the list part.
bool listIndex(const Value& key, std::size_t& out) {
    if (!key.isNumber()) return false;
    double d = key.asNumber();
    if (!(d >= 1 && d <= 9007199254740992.0) || std::floor(d) != d) return false;
    out = static_cast<std::size_t>(d);
    return true;
}
}  // namespace

Value::Value(TablePtr t) {
    if (t) v_ = std::move(t);
}
Value::Value(std::shared_ptr<Opaque> h) {
    if (h) v_ = std::move(h);
}

Value Value::table() { return Value(Table::make()); }

Value Value::list(std::initializer_list<Value> items) {
    auto t = Table::make();
    for (auto& v : items) t->push(v);
    return Value(t);
}

Value Value::function(std::function<Values(const Values&)> fn) {
    return Value(std::shared_ptr<Opaque>(std::make_shared<Function>(std::move(fn))));
}

bool Value::isFunction() const {
    return isHandle() &&
           dynamic_cast<const Function*>(std::get<std::shared_ptr<Opaque>>(v_).get()) != nullptr;
}

std::string Value::typeName() const {
    switch (type()) {
        case Type::Nil:
            return "nil";
        case Type::Boolean:
            return "boolean";
        case Type::Number:
            return "number";
        case Type::String:
            return "string";
        case Type::Table:
            return "table";
        case Type::Handle:
            return std::string(std::get<std::shared_ptr<Opaque>>(v_)->kind());
    }
    return "nil";
}

namespace {
[[noreturn]] void typeError(const char* want, const Value& v) {
    throw Error(std::string(want) + " expected, got " + v.typeName());
}
}  // namespace

bool Value::asBool() const {
    if (!isBool()) typeError("boolean", *this);
    return std::get<bool>(v_);
}
double Value::asNumber() const {
    if (!isNumber()) typeError("number", *this);
    return std::get<double>(v_);
}
const std::string& Value::asString() const {
    if (!isString()) typeError("string", *this);
    return std::get<std::string>(v_);
}
const TablePtr& Value::asTable() const {
    if (!isTable()) typeError("table", *this);
    return std::get<TablePtr>(v_);
}
const std::shared_ptr<Opaque>& Value::asHandle() const {
    if (!isHandle()) typeError("handle", *this);
    return std::get<std::shared_ptr<Opaque>>(v_);
}

Values Value::call(const Values& args) const {
    if (!isFunction()) throw Error("attempt to call a " + typeName() + " value");
    return (*static_cast<const Function*>(asHandle().get()))(args);
}

Value Value::operator[](const Value& key) const {
    if (!isTable()) return Value();
    return std::get<TablePtr>(v_)->get(key);
}

void Value::set(const Value& key, Value v) const {
    if (!isTable()) throw Error("attempt to index a " + typeName() + " value");
    std::get<TablePtr>(v_)->set(key, std::move(v));
}

std::string Value::toString() const {
    char buf[64];
    switch (type()) {
        case Type::Nil:
            return "nil";
        case Type::Boolean:
            return std::get<bool>(v_) ? "true" : "false";
        case Type::Number: {
            double d = std::get<double>(v_);
            if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
            if (std::isnan(d)) return "nan";
            if (std::floor(d) == d && std::fabs(d) < 1e15) {
                std::snprintf(buf, sizeof buf, "%.0f", d);
                if (std::string(buf) == "-0") return "-0.0";
                return buf;
            }
            std::snprintf(buf, sizeof buf, "%.14g", d);
            return buf;
        }
        case Type::String:
            return std::get<std::string>(v_);
        case Type::Table:
            std::snprintf(buf, sizeof buf, "table: %p",
                          static_cast<const void*>(std::get<TablePtr>(v_).get()));
            return buf;
        case Type::Handle:
            std::snprintf(buf, sizeof buf, "%s: %p", typeName().c_str(),
                          static_cast<const void*>(std::get<std::shared_ptr<Opaque>>(v_).get()));
            return buf;
    }
    return "nil";
}

std::size_t Value::hash() const {
    switch (type()) {
        case Type::Nil:
            return 0;
        case Type::Boolean:
            return std::get<bool>(v_) ? 1 : 2;
        case Type::Number: {
            double d = std::get<double>(v_);
            if (d == 0) d = 0;  // -0 and 0 are one key
            return std::hash<double>()(d);
        }
        case Type::String:
            return std::hash<std::string>()(std::get<std::string>(v_));
        case Type::Table:
            return std::hash<const void*>()(std::get<TablePtr>(v_).get());
        case Type::Handle:
            return std::hash<const void*>()(std::get<std::shared_ptr<Opaque>>(v_).get());
    }
    return 0;
}

Value Table::get(const Value& key) const {
    std::size_t i;
    if (listIndex(key, i) && i <= list_.size()) return list_[i - 1];
    return hashGet(key);
}

void Table::set(const Value& key, Value v) {
    if (key.isNil()) throw Error("table index is nil");
    if (key.isNumber() && std::isnan(key.asNumber())) throw Error("table index is NaN");
    std::size_t i;
    if (listIndex(key, i)) {
        if (i <= list_.size()) {
            if (!v.isNil()) {
                list_[i - 1] = std::move(v);
                return;
            }
            // A hole: the tail moves to the hash part so the list part stays without holes.
            for (std::size_t j = list_.size(); j > i; --j)
                hashSet(Value(static_cast<double>(j)), std::move(list_[j - 1]));
            list_.resize(i - 1);
            return;
        }
        if (i == list_.size() + 1 && !v.isNil()) {
            hashErase(key);
            list_.push_back(std::move(v));
            migrateFromHash();
            return;
        }
    }
    if (v.isNil())
        hashErase(key);
    else
        hashSet(key, std::move(v));
}

void Table::reserve(std::size_t listCount, std::size_t hashCount) {
    list_.reserve(listCount);
    if (hashCount == 0) return;
    hash_.reserve(hashCount);
    index_.reserve(hashCount);
}

void Table::push(Value v) { set(Value(static_cast<double>(list_.size() + 1)), std::move(v)); }

void Table::insert(std::size_t pos, Value v) {
    if (pos < 1 || pos > list_.size() + 1) throw Error("position out of bounds");
    if (v.isNil()) return;
    list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(pos - 1), std::move(v));
    hashErase(Value(static_cast<double>(list_.size())));
    migrateFromHash();
}

Value Table::removeAt(std::size_t pos) {
    if (pos < 1 || pos > list_.size()) return Value();
    Value out = std::move(list_[pos - 1]);
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(pos - 1));
    return out;
}

void Table::migrateFromHash() {
    while (hashCount_ > 0) {
        Value k(static_cast<double>(list_.size() + 1));
        auto it = index_.find(k);
        if (it == index_.end()) return;
        Value v = std::move(hash_[it->second].second);
        hashErase(k);
        list_.push_back(std::move(v));
    }
}

void Table::hashSet(const Value& key, Value v) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        hash_[it->second].second = std::move(v);
        return;
    }
    index_.emplace(key, hash_.size());
    hash_.emplace_back(key, std::move(v));
    ++hashCount_;
}

Value Table::hashGet(const Value& key) const {
    if (hashCount_ == 0) return Value();
    auto it = index_.find(key);
    return it == index_.end() ? Value() : hash_[it->second].second;
}

void Table::hashErase(const Value& key) {
    if (hashCount_ == 0) return;
    auto it = index_.find(key);
    if (it == index_.end()) return;
    hash_[it->second] = {Value(), Value()};
    index_.erase(it);
    --hashCount_;
    // Compact once the removed entries outnumber the live ones.
    if (hash_.size() > 16 && hashCount_ * 2 < hash_.size()) {
        std::vector<std::pair<Value, Value>> live;
        live.reserve(hashCount_);
        for (auto& e : hash_)
            if (!e.first.isNil()) live.push_back(std::move(e));
        hash_ = std::move(live);
        index_.clear();
        for (std::size_t i = 0; i < hash_.size(); ++i) index_.emplace(hash_[i].first, i);
    }
}

void Table::forEach(const std::function<void(const Value&, const Value&)>& fn) const {
    for (std::size_t i = 0; i < list_.size(); ++i) fn(Value(static_cast<double>(i + 1)), list_[i]);
    for (auto& e : hash_)
        if (!e.first.isNil()) fn(e.first, e.second);
}

std::vector<std::pair<Value, Value>> Table::entries() const {
    std::vector<std::pair<Value, Value>> out;
    out.reserve(size());
    forEach([&](const Value& k, const Value& v) { out.emplace_back(k, v); });
    return out;
}

Value makeTable(std::initializer_list<std::pair<Value, Value>> entries) {
    auto t = Table::make();
    for (auto& [k, v] : entries) t->set(k, v);
    return Value(t);
}

}  // namespace velm
