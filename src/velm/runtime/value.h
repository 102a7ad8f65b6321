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

    Value() noexcept : d_(0) {}
    Value(Nil) noexcept : d_(0) {}
    Value(bool b) noexcept : type_(Type::Boolean), b_(b) {}
    Value(double d) noexcept : type_(Type::Number), d_(d) {}
    Value(int i) noexcept : Value(static_cast<double>(i)) {}
    Value(long i) noexcept : Value(static_cast<double>(i)) {}
    Value(long long i) noexcept : Value(static_cast<double>(i)) {}
    Value(unsigned i) noexcept : Value(static_cast<double>(i)) {}
    Value(unsigned long i) noexcept : Value(static_cast<double>(i)) {}
    Value(unsigned long long i) noexcept : Value(static_cast<double>(i)) {}
    Value(const char* s) : type_(Type::String), s_(s) {}
    Value(std::string s) noexcept : type_(Type::String), s_(std::move(s)) {}
    Value(std::string_view s) : type_(Type::String), s_(s) {}
    Value(TablePtr t) noexcept;
    Value(std::shared_ptr<Opaque> h) noexcept;

    Value(const Value& o) : type_(o.type_) {
        if (isHeld())
            copyHeld(o);
        else
            d_ = o.d_;
    }
    /// A moved-from value is nil.
    Value(Value&& o) noexcept : type_(o.type_) {
        if (isHeld()) {
            moveHeld(std::move(o));
        } else {
            d_ = o.d_;
            o.type_ = Type::Nil;
        }
    }
    Value& operator=(const Value& o) {
        if (this != &o) {
            if (!isHeld() && !o.isHeld()) {
                type_ = o.type_;
                d_ = o.d_;
            } else {
                Value copy(o);
                *this = std::move(copy);
            }
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept {
        if (this == &o) return *this;
        if (isHeld()) {
            // `o` may live inside what this value holds: take it out before letting go.
            Value taken(std::move(o));
            destroyHeld();
            type_ = Type::Nil;
            return *this = std::move(taken);
        }
        type_ = o.type_;
        if (isHeld()) {
            moveHeld(std::move(o));
        } else {
            d_ = o.d_;
            o.type_ = Type::Nil;
        }
        return *this;
    }
    ~Value() {
        if (isHeld()) destroyHeld();
    }

    /// A new empty table.
    static Value table();
    /// A new table with the given list part.
    static Value list(std::initializer_list<Value> items);
    static Value function(std::function<Values(const Values&)> fn);

    Type type() const { return type_; }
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
    bool truthy() const { return !isNil() && !(isBool() && !b_); }
    explicit operator bool() const { return truthy(); }

    /// Typed access; throws velm::Error naming the expected type when the kind differs.
    bool asBool() const {
        if (!isBool()) typeError("boolean");
        return b_;
    }
    double asNumber() const {
        if (!isNumber()) typeError("number");
        return d_;
    }
    const std::string& asString() const {
        if (!isString()) typeError("string");
        return s_;
    }
    const TablePtr& asTable() const {
        if (!isTable()) typeError("table");
        return t_;
    }
    const std::shared_ptr<Opaque>& asHandle() const {
        if (!isHandle()) typeError("handle");
        return h_;
    }

    /// Typed access with a default for other kinds.
    double numberOr(double d) const { return isNumber() ? d_ : d; }
    std::string stringOr(std::string d) const { return isString() ? s_ : d; }
    bool boolOr(bool d) const { return isBool() ? b_ : d; }

    /// Calls a function handle; throws when the value is not callable.
    Values call(const Values& args = {}) const;

    /// Field access on tables (nil for other kinds).
    Value operator[](const Value& key) const;
    Value get(const Value& key) const { return (*this)[key]; }
    /// Sets a field; throws when the value is not a table.
    void set(const Value& key, Value v) const;

    /// Raw equality: tables and handles by identity, numbers by value.
    bool operator==(const Value& o) const {
        if (type_ != o.type_) return false;
        switch (type_) {
            case Type::Nil:
                return true;
            case Type::Boolean:
                return b_ == o.b_;
            case Type::Number:
                return d_ == o.d_;
            case Type::String:
                return s_ == o.s_;
            case Type::Table:
                return t_ == o.t_;
            case Type::Handle:
                return h_ == o.h_;
        }
        return false;
    }
    bool operator!=(const Value& o) const { return !(*this == o); }

    /// Printable text form: numbers as "%.14g", tables as "table: 0x...".
    std::string toString() const;

    std::size_t hash() const;

private:
    // Texts, tables and handles own something; the other kinds are plain bits.
    bool isHeld() const { return type_ >= Type::String; }
    void copyHeld(const Value& o);
    void moveHeld(Value&& o) noexcept {
        switch (type_) {
            case Type::String:
                new (&s_) std::string(std::move(o.s_));
                o.s_.~basic_string();
                break;
            case Type::Table:
                new (&t_) TablePtr(std::move(o.t_));  // leaves o.t_ empty: nothing to destroy
                break;
            default:
                new (&h_) std::shared_ptr<Opaque>(std::move(o.h_));
                break;
        }
        o.type_ = Type::Nil;
        o.d_ = 0;
    }
    void destroyHeld() noexcept {
        switch (type_) {
            case Type::String:
                s_.~basic_string();
                break;
            case Type::Table:
                t_.~TablePtr();
                break;
            default:
                h_.~shared_ptr();
                break;
        }
    }
    [[noreturn]] void typeError(const char* want) const;

    Type type_ = Type::Nil;
    union {
        bool b_;
        double d_;
        std::string s_;
        TablePtr t_;
        std::shared_ptr<Opaque> h_;
    };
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

namespace detail {
/// Blocks of up to 512 bytes kept per thread for reuse (the tables and their keyed parts, made and
/// dropped in great numbers by the readers); larger ones go to the global heap.
void* allocateBlock(std::size_t bytes);
void freeBlock(void* block, std::size_t bytes) noexcept;

template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept {
        return true;
    }
};
}  // namespace detail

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
    Value get(std::string_view key) const;
    Value get(const char* key) const { return get(std::string_view(key)); }
    Value get(double i) const { return get(Value(i)); }
    /// Sets (or with nil removes) an entry; throws velm::Error for a nil or NaN key.
    void set(const Value& key, Value v);
    void set(std::string_view key, Value v);
    void set(const char* key, Value v) { set(Value(key), std::move(v)); }
    void set(double i, Value v) { set(Value(i), std::move(v)); }
    bool has(const Value& key) const;
    /// Stores the entry, taking its key and value over, unless the key is there already (the
    /// first of repeated keys wins); whether it stored it. Throws as `set` does.
    bool add(Value&& key, Value&& v);

    /// Makes room for list entries and keyed entries ahead of filling the table.
    void reserve(std::size_t listCount, std::size_t hashCount);
    /// Stores the entries of [first, last) in order, moving from them, as `set` one by one would;
    /// an entry with a nil key is the next positional item (1, 2, 3 ...). Keys must not be NaN.
    void fill(std::pair<Value, Value>* first, std::pair<Value, Value>* last);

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

    static TablePtr make() { return std::allocate_shared<Table>(detail::BlockAllocator<Table>()); }

private:
    // Keyed entries live in `hash_` in insertion order; a removed entry keeps its place with a
    // nil key until the part is compacted. Up to kLinear entries are found by scanning; beyond,
    // `index_` is an open-addressed table of (hash << 32 | position + 1), 0 for an empty slot,
    // with at least twice as many slots as `hash_` has places.
    static constexpr std::size_t kLinear = 8;
    void migrateFromHash();
    void hashSet(Value&& key, Value&& v);
    void hashAppended(std::uint32_t h);
    const Value* hashFind(const Value& key) const;
    const Value* hashFindString(std::string_view key) const;
    std::size_t hashPosition(const Value& key, std::uint32_t h) const;
    void hashErase(const Value& key);
    void rebuildIndex(std::size_t places);

    std::vector<Value> list_;
    std::vector<std::pair<Value, Value>, detail::BlockAllocator<std::pair<Value, Value>>> hash_;
    std::vector<std::uint64_t> index_;
    std::size_t hashCount_ = 0;
};

/// Builds a table from key/value pairs: `makeTable({{"a", 1}, {"b", "x"}})`.
Value makeTable(std::initializer_list<std::pair<Value, Value>> entries);

}  // namespace velm
