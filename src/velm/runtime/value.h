// velm::Value, the one dynamic value, and its table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace velm {

class Table;
class Value;
using TablePtr = std::shared_ptr<Table>;
using Values = std::vector<Value>;

/// A raised error carrying the exact message of the design.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An opaque handle: a function or a host object. The serializer cannot write it.
class Opaque {
public:
    virtual ~Opaque() = default;
    virtual std::string_view kind() const = 0;
};

class Function;

struct Nil {
    bool operator==(const Nil&) const = default;
};
inline constexpr Nil nil{};

/// nil, boolean, number (double), string (UTF-8 bytes), table (shared by reference) or handle.
class Value {
public:
    enum class Type { Nil, Boolean, Number, String, Table, Handle };

    Value() = default;
    Value(Nil) {}
    Value(bool b) : v_(b) {}
    Value(double d) : v_(d) {}
    Value(int i) : v_(static_cast<double>(i)) {}
    Value(long i) : v_(static_cast<double>(i)) {}
    Value(long long i) : v_(static_cast<double>(i)) {}
    Value(unsigned i) : v_(static_cast<double>(i)) {}
    Value(unsigned long i) : v_(static_cast<double>(i)) {}
    Value(unsigned long long i) : v_(static_cast<double>(i)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(TablePtr t);
    Value(std::shared_ptr<Opaque> h);

    /// A new empty table.
    static Value table();
    /// A new table with the given list part.
    static Value list(std::initializer_list<Value> items);
    static Value function(std::function<Values(const Values&)> fn);

    Type type() const { return static_cast<Type>(v_.index()); }
    /// The type's name as scripts would print it: "nil", "boolean", "number", "string",
    /// "table" or the handle's kind.
    std::string typeName() const;

    bool isNil() const { return type() == Type::Nil; }
    bool isBool() const { return type() == Type::Boolean; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isTable() const { return type() == Type::Table; }
    bool isHandle() const { return type() == Type::Handle; }
    bool isFunction() const;

    /// Truth: everything but nil and false.
    bool truthy() const { return !isNil() && !(isBool() && !std::get<bool>(v_)); }
    explicit operator bool() const { return truthy(); }

    /// Typed access; throws velm::Error naming the expected type when the kind differs.
    bool asBool() const;
    double asNumber() const;
    const std::string& asString() const;
    const TablePtr& asTable() const;
    const std::shared_ptr<Opaque>& asHandle() const;

    /// Typed access with a default for other kinds.
    double numberOr(double d) const { return isNumber() ? std::get<double>(v_) : d; }
    std::string stringOr(std::string d) const { return isString() ? std::get<std::string>(v_) : d; }
    bool boolOr(bool d) const { return isBool() ? std::get<bool>(v_) : d; }

    /// Calls a function handle; throws when the value is not callable.
    Values call(const Values& args = {}) const;

    /// Field access on tables (nil for other kinds).
    Value operator[](const Value& key) const;
    Value get(const Value& key) const { return (*this)[key]; }
    /// Sets a field; throws when the value is not a table.
    void set(const Value& key, Value v) const;

    /// Raw equality: tables and handles by identity, numbers by value.
    bool operator==(const Value& o) const { return v_ == o.v_; }
    bool operator!=(const Value& o) const { return !(*this == o); }

    /// Printable text form: numbers as "%.14g", tables as "table: 0x...".
    std::string toString() const;

    std::size_t hash() const;

private:
    std::variant<Nil, bool, double, std::string, TablePtr, std::shared_ptr<Opaque>> v_;
};

/// A callable handle: takes and returns value lists.
class Function final : public Opaque {
public:
    using Fn = std::function<Values(const Values&)>;
    explicit Function(Fn fn) : fn_(std::move(fn)) {}
    std::string_view kind() const override { return "function"; }
    Values operator()(const Values& args) const { return fn_(args); }

private:
    Fn fn_;
};

struct ValueHash {
    std::size_t operator()(const Value& v) const { return v.hash(); }
};

/// A table: a list part (keys 1..n, without holes) and a hash part kept in insertion order.
/// Setting a key to nil removes it. Keys are never nil or NaN. Iteration visits the list part
/// in order, then the hash part in insertion order.
class Table {
public:
    Table() = default;

    Value get(const Value& key) const;
    Value get(std::string_view key) const { return get(Value(key)); }
    Value get(const char* key) const { return get(Value(key)); }
    Value get(double i) const { return get(Value(i)); }
    /// Sets (or with nil removes) an entry; throws velm::Error for a nil or NaN key.
    void set(const Value& key, Value v);
    void set(std::string_view key, Value v) { set(Value(key), std::move(v)); }
    void set(const char* key, Value v) { set(Value(key), std::move(v)); }
    void set(double i, Value v) { set(Value(i), std::move(v)); }
    bool has(const Value& key) const { return !get(key).isNil(); }

    /// Makes room for list entries and keyed entries ahead of filling the table.
    void reserve(std::size_t listCount, std::size_t hashCount);

    /// Length of the list part (the border n with 1..n present).
    std::size_t length() const { return list_.size(); }
    /// Appends at position length() + 1.
    void push(Value v);
    /// Inserts at position pos (1..length()+1), moving later elements up.
    void insert(std::size_t pos, Value v);
    /// Removes position pos (1..length()), moving later elements down; returns the removed value.
    Value removeAt(std::size_t pos);
    /// Number of entries of every kind.
    std::size_t size() const { return list_.size() + hashCount_; }
    bool empty() const { return size() == 0; }

    const std::vector<Value>& listPart() const { return list_; }

    /// Visits every entry (key, value); the visitor must not change the table.
    void forEach(const std::function<void(const Value&, const Value&)>& fn) const;
    /// Every entry as a list of pairs (a snapshot that survives changes).
    std::vector<std::pair<Value, Value>> entries() const;

    static TablePtr make() { return std::make_shared<Table>(); }

private:
    void migrateFromHash();
    void hashSet(const Value& key, Value v);
    Value hashGet(const Value& key) const;
    void hashErase(const Value& key);

    std::vector<Value> list_;
    std::vector<std::pair<Value, Value>> hash_;  // insertion order; removed entries keep a nil value
    std::unordered_map<Value, std::size_t, ValueHash> index_;
    std::size_t hashCount_ = 0;
};

/// Builds a table from key/value pairs: `makeTable({{"a", 1}, {"b", "x"}})`.
Value makeTable(std::initializer_list<std::pair<Value, Value>> entries);

}  // namespace velm
