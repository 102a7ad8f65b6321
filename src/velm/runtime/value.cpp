// The dynamic value and its table.
#include "velm/runtime/value.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace velm {

namespace detail {

#if defined(__SANITIZE_ADDRESS__)
#define VELM_BLOCK_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELM_BLOCK_POOL 0
#endif
#endif
#ifndef VELM_BLOCK_POOL
// Reached when no sanitizer check above has set the macro; an ordinary build may also define it
// beforehand to choose either allocator.
#define VELM_BLOCK_POOL 1
#endif

#if VELM_BLOCK_POOL

namespace {

// Free blocks by size class (16, 32 ... 512 bytes), holding 4 MB at most: a burst of frees
// beyond that goes back to the heap. Plain data, so the thread's pool outlives every object that
// may free into it; what a thread's pool holds when the thread ends is not given back (values
// are made on the main thread). Builds with AddressSanitizer use the heap directly, so that
// every block stays checked.
constexpr std::size_t kGrain = 16, kClasses = 32, kCapBytes = 4u << 20;
// The link is stored inside the freed block itself, so the lists need no memory of their own; the
// smallest class, 16 bytes, has room for the pointer.
struct FreeBlock {
    FreeBlock* next;
};
// heads[c - 1] is the list for blocks of c * 16 bytes. `bytes` sums the rounded sizes of all
// listed blocks and must change with every push and pop, as the cap is tested against it.
struct Pool {
    FreeBlock* heads[kClasses];
    std::size_t bytes;
};
// Thread storage starts zeroed, so each thread begins with empty lists. No lock is needed, since a
// thread touches only its own pool; a block freed on another thread joins that thread's lists.
thread_local Pool pool;

}  // namespace

void* allocateBlock(std::size_t bytes) {
    // Rounds up to whole grains: 40 bytes gives (40 + 15) / 16 = 3, a block of 48. Zero bytes
    // gives class 0, which bypasses the pool, as do sizes above 512.
    std::size_t c = (bytes + kGrain - 1) / kGrain;
    if (c >= 1 && c <= kClasses) {
        if (FreeBlock* b = pool.heads[c - 1]) {
            pool.heads[c - 1] = b->next;
            pool.bytes -= c * kGrain;
            return b;
        }
    }
    // The rounded size is requested, not `bytes`: the block may later be listed in class c and
    // handed out for any size of that class.
    return ::operator new(c* kGrain);
}

// `bytes` must fall in the size class the block was allocated with, since the class is worked out
// again from it; a larger figure would hand out too short a block later.
void freeBlock(void* block, std::size_t bytes) noexcept {
    std::size_t c = (bytes + kGrain - 1) / kGrain;
    if (c >= 1 && c <= kClasses && pool.bytes + c * kGrain <= kCapBytes) {
        auto* b = static_cast<FreeBlock*>(block);
        b->next = pool.heads[c - 1];
        pool.heads[c - 1] = b;
        pool.bytes += c * kGrain;
        return;
    }
    ::operator delete(block);
}

#else

void* allocateBlock(std::size_t bytes) { return ::operator new(bytes); }
void freeBlock(void* block, std::size_t) noexcept { ::operator delete(block); }

#endif

}  // namespace detail

namespace {
// A number that is a whole number in 1..2^53 can index the list part.
bool listIndex(const Value& key, std::size_t& out) {
    if (!key.isNumber()) return false;
    double d = key.asNumber();
    // Written as a negated range so that NaN, for which each comparison is false, is rejected too.
    // The upper bound also rules out infinity before the cast. 3.0 gives 3; 2.5 and 0 are refused.
    if (!(d >= 1 && d <= 9007199254740992.0) || std::floor(d) != d) return false;
    out = static_cast<std::size_t>(d);
    return true;
}
}  // namespace

Value::Value(TablePtr t) noexcept : d_(0) {
    // A null pointer does not become a Table value, so typeName() and the accessors never see a
    // table type made from one.
    if (!t) return;
    type_ = Type::Table;
    // Constructed in place because the initialiser list has set up d_ and no TablePtr lives at t_
    // yet; assigning to it would use an object that does not exist.
    new (&t_) TablePtr(std::move(t));
}

Value::Value(std::shared_ptr<Opaque> h) noexcept : d_(0) {
    if (!h) return;
    type_ = Type::Handle;
    new (&h_) std::shared_ptr<Opaque>(std::move(h));
}

// Expects type_ to equal o's type already and no live string or pointer in this value's storage:
// the switch reads the member of `o` that type_ names and constructs over whatever is here. Types
// without an owned object need nothing from it.
void Value::copyHeld(const Value& o) {
    switch (type_) {
        case Type::String:
            new (&s_) std::string(o.s_);
            break;
        case Type::Table:
            new (&t_) TablePtr(o.t_);
            break;
        case Type::Handle:
            new (&h_) std::shared_ptr<Opaque>(o.h_);
            break;
        default:
            break;
    }
}

Value Value::table() { return Value(Table::make()); }

Value Value::list(std::initializer_list<Value> items) {
    auto t = Table::make();
    // A nil item stores nothing and takes no position, so the items 1, nil, 3 become a list of
    // two.
    for (auto& v : items) t->push(v);
    return Value(t);
}

Value Value::function(std::function<Values(const Values&)> fn) {
    // A function is stored as a handle, so copies share one Function object and type() reports
    // Handle; isFunction() tells it from other handles.
    return Value(std::shared_ptr<Opaque>(std::make_shared<Function>(std::move(fn))));
}

bool Value::isFunction() const { return isHandle() && dynamic_cast<const Function*>(h_.get()) != nullptr; }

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
            return std::string(h_->kind());
    }
    return "nil";
}

void Value::typeError(const char* want) const {
    throw Error(std::string(want) + " expected, got " + typeName());
}

Values Value::call(const Values& args) const {
    if (!isFunction()) throw Error("attempt to call a " + typeName() + " value");
    // The static cast relies on the isFunction() test above, which has already established the
    // dynamic type.
    return (*static_cast<const Function*>(asHandle().get()))(args);
}

Value Value::operator[](const Value& key) const {
    // Reading from a value that is no table gives nil, while set() throws. A chain such as
    // v["a"]["b"] can therefore be read without testing each level.
    if (!isTable()) return Value();
    return t_->get(key);
}

// Const because the value itself stays as it is; the write goes to the table it points to and is
// seen through every value that shares that table.
void Value::set(const Value& key, Value v) const {
    if (!isTable()) throw Error("attempt to index a " + typeName() + " value");
    t_->set(key, std::move(v));
}

std::string Value::toString() const {
    char buf[64];
    switch (type()) {
        case Type::Nil:
            return "nil";
        case Type::Boolean:
            return b_ ? "true" : "false";
        case Type::Number: {
            double d = d_;
            // Infinity and NaN are spelled out here because the text printf gives for them varies
            // between C libraries, the sign of NaN included.
            if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
            if (std::isnan(d)) return "nan";
            // Whole numbers below 1e15 print without exponent or decimal point: 3.0 gives "3".
            // From 1e15 on the general format takes over and gives "1e+15".
            if (std::floor(d) == d && std::fabs(d) < 1e15) {
                std::snprintf(buf, sizeof buf, "%.0f", d);
                if (std::string(buf) == "-0") return "-0.0";
                return buf;
            }
            std::snprintf(buf, sizeof buf, "%.14g", d);
            return buf;
        }
        case Type::String:
            return s_;
        case Type::Table:
            std::snprintf(buf, sizeof buf, "table: %p", static_cast<const void*>(t_.get()));
            return buf;
        case Type::Handle:
            // A kind name too long for the buffer is cut off by snprintf, so the text may be
            // shortened but the buffer is not overrun.
            std::snprintf(buf, sizeof buf, "%s: %p", typeName().c_str(), static_cast<const void*>(h_.get()));
            return buf;
    }
    return "nil";
}

// Table does not use this hash; it files its keys by the 32-bit keyHash() below. Tables and
// handles hash by address, so two tables with equal contents hash as different keys.
std::size_t Value::hash() const {
    switch (type()) {
        case Type::Nil:
            return 0;
        case Type::Boolean:
            return b_ ? 1 : 2;
        case Type::Number: {
            double d = d_;
            if (d == 0) d = 0;  // -0 and 0 are one key
            return std::hash<double>()(d);
        }
        case Type::String:
            return std::hash<std::string>()(s_);
        case Type::Table:
            return std::hash<const void*>()(t_.get());
        case Type::Handle:
            return std::hash<const void*>()(h_.get());
    }
    return 0;
}

namespace {

// Needed because the callers keep the low 32 bits and the index masks them further. The doubles 1,
// 2 and 3 have all their low 32 bits zero and would otherwise share one slot; aligned pointers
// have zero low bits as well.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

// The one hash for text keys, used by keyHash() and by the searches that hold only a string_view.
// They must agree, or a key stored one way would not be found the other way.
std::uint32_t stringHash(std::string_view s) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(s));
}

// The table's own hash of a key: numbers by their bits (0 and -0 alike), texts by their bytes,
// tables and handles by identity.
std::uint32_t keyHash(const Value& key) {
    switch (key.type()) {
        case Value::Type::Boolean:
            return key.asBool() ? 1 : 2;
        case Value::Type::Number: {
            double d = key.asNumber();
            if (d == 0) d = 0;
            std::uint64_t bits;
            // memcpy reads the bit pattern without breaking the aliasing rules. Since 0 and -0
            // differ in their sign bit, the zero has to be unified first.
            std::memcpy(&bits, &d, sizeof bits);
            return static_cast<std::uint32_t>(mix(bits));
        }
        case Value::Type::String:
            return stringHash(key.asString());
        case Value::Type::Table:
            return static_cast<std::uint32_t>(mix(reinterpret_cast<std::uintptr_t>(key.asTable().get())));
        case Value::Type::Handle:
            return static_cast<std::uint32_t>(mix(reinterpret_cast<std::uintptr_t>(key.asHandle().get())));
        case Value::Type::Nil:
            break;
    }
    return 0;
}

// The largest size_t, which no entry position can reach.
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

}  // namespace

Value Table::get(const Value& key) const {
    std::size_t i;
    // Whole-number keys from 1 to the list's length live in the list part alone, so a hit here
    // needs no look at the hash part; a larger index may still be there.
    if (listIndex(key, i) && i <= list_.size()) return list_[i - 1];
    const Value* v = hashFind(key);
    return v ? *v : Value();
}

bool Table::has(const Value& key) const {
    std::size_t i;
    if (listIndex(key, i) && i <= list_.size()) return !list_[i - 1].isNil();
    return hashFind(key) != nullptr;
}

bool Table::add(Value&& key, Value&& v) {
    // On a duplicate nothing has been moved out of `key` or `v`, so the caller still has both
    // intact.
    if (has(key)) return false;
    if (key.isString() && !v.isNil()) {
        // Known to be new: appended without a second search.
        std::uint32_t h = index_.empty() ? 0 : keyHash(key);
        hash_.emplace_back(std::move(key), std::move(v));
        hashAppended(h);
    } else {
        set(key, std::move(v));
    }
    return true;
}

Value Table::get(std::string_view key) const {
    const Value* v = hashFindString(key);
    return v ? *v : Value();
}

void Table::set(const Value& key, Value v) {
    // A nil key marks a removed entry in `hash_`, so it cannot serve as a real key. NaN, refused
    // next, is unequal to itself and could never be found again.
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
            // Clearing key 3 in a list of 5 moves 5 and 4 to the hash part and leaves 1 and 2
            // here. Clearing the last element moves nothing.
            list_.resize(i - 1);
            return;
        }
        if (i == list_.size() + 1 && !v.isNil()) {
            list_.push_back(std::move(v));
            // The key now belongs to the list, so an entry under it in the hash part has to go,
            // and the keys that follow on are then brought over. Filling 3 again in a list of 2
            // with 4 and 5 in the hash part restores a list of 5.
            if (hashCount_ > 0) {
                hashErase(key);
                migrateFromHash();
            }
            return;
        }
    }
    // What arrives here is a key that is no list position, a whole number further than one past
    // the list's end, or a nil for the place just after it. Key 10 in a list of 2 stays in the
    // hash part until the gap is filled.
    if (v.isNil())
        hashErase(key);
    else
        hashSet(Value(key), std::move(v));
}

void Table::reserve(std::size_t listCount, std::size_t hashCount) {
    list_.reserve(listCount);
    if (hashCount == 0) return;
    hash_.reserve(hashCount);
    // Sizing the index for the full count now spares the repeated rebuilds that growing entry by
    // entry would cause; small parts are scanned and get none.
    if (hashCount > kLinear && index_.size() < 2 * hashCount) rebuildIndex(hashCount);
}

// Empties the range as it goes: keys and values may be moved from. An entry with a nil key takes
// the next list position, and entries are applied in order, so a later one replaces an earlier one
// with the same key.
void Table::fill(std::pair<Value, Value>* first, std::pair<Value, Value>* last) {
    std::size_t listed = 0;
    for (; first != last; ++first) {
        Value& key = first->first;
        Value& v = first->second;
        if (key.isNil()) {
            // The position is counted even when the value is nil, so a, nil, c puts c at 3. The
            // direct append is used only while the hash part is empty, as otherwise following keys
            // might have to be migrated, which set() does.
            if (++listed == list_.size() + 1 && hashCount_ == 0 && !v.isNil())
                list_.push_back(std::move(v));
            else
                set(Value(static_cast<double>(listed)), std::move(v));
        } else if (key.isString() && !v.isNil()) {
            // Text is never a list position, so the checks in set() can be skipped; hashSet()
            // still handles a repeated key.
            hashSet(std::move(key), std::move(v));
        } else {
            set(key, std::move(v));
        }
    }
}

// Pushing nil leaves the length as it was.
void Table::push(Value v) { set(Value(static_cast<double>(list_.size() + 1)), std::move(v)); }

void Table::insert(std::size_t pos, Value v) {
    if (pos < 1 || pos > list_.size() + 1) throw Error("position out of bounds");
    // Ignored rather than stored, because the list part must stay free of nil: its length is taken
    // as the number of elements in it.
    if (v.isNil()) return;
    list_.insert(list_.begin() + static_cast<std::ptrdiff_t>(pos - 1), std::move(v));
    // The list has grown by one and now covers this key, which must not exist in both parts. Then
    // the following keys join: inserting into a list of 2 with key 4 in the hash part gives a list
    // of 3, and 4 moves over to make it 4 long.
    hashErase(Value(static_cast<double>(list_.size())));
    migrateFromHash();
}

Value Table::removeAt(std::size_t pos) {
    // Outside the list the result is nil, where insert() throws. Number keys in the hash part are
    // not shifted down by a removal.
    if (pos < 1 || pos > list_.size()) return Value();
    Value out = std::move(list_[pos - 1]);
    list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(pos - 1));
    return out;
}

// Restores the rule that the key just after the list's end is never in the hash part; it must run
// after the list grows while hash entries exist. Each round removes one entry, so the loop ends.
void Table::migrateFromHash() {
    while (hashCount_ > 0) {
        Value k(static_cast<double>(list_.size() + 1));
        std::size_t at = hashPosition(k, index_.empty() ? 0 : keyHash(k));
        if (at == kNotFound) return;
        // The value is taken out before hashErase(), which overwrites the entry and may compact
        // `hash_`, making `at` meaningless.
        Value v = std::move(hash_[at].second);
        hashErase(k);
        list_.push_back(std::move(v));
    }
}

// The place of a live entry with this key in `hash_`, or kNotFound.
std::size_t Table::hashPosition(const Value& key, std::uint32_t h) const {
    if (hashCount_ == 0) return kNotFound;
    if (index_.empty()) {
        for (std::size_t i = 0; i < hash_.size(); ++i)
            if (hash_[i].first == key) return i;
        return kNotFound;
    }
    std::size_t mask = index_.size() - 1;
    // The index size is a power of two, so the mask wraps the probe around. The loop ends because
    // at least half of the slots are kept empty.
    for (std::size_t s = h & mask;; s = (s + 1) & mask) {
        std::uint64_t slot = index_[s];
        // A slot holds the hash in its upper 32 bits and the entry's position plus one in the
        // lower. The added one keeps entry 0 from looking like an empty slot: with hash 5 it is
        // stored as 0x0000000500000001.
        if (slot == 0) return kNotFound;
        // Comparing the stored hash first avoids touching most entries that merely lie on the
        // probe path; equal hashes still need the key comparison below.
        if (static_cast<std::uint32_t>(slot >> 32) != h) continue;
        std::size_t at = static_cast<std::uint32_t>(slot) - 1;
        if (hash_[at].first == key) return at;
    }
}

// The pointer is good only until the hash part next changes, as an append may reallocate it and an
// erase may compact it.
const Value* Table::hashFind(const Value& key) const {
    if (hashCount_ == 0) return nullptr;
    std::size_t at = hashPosition(key, index_.empty() ? 0 : keyHash(key));
    return at == kNotFound ? nullptr : &hash_[at].second;
}

// The same search as hashPosition(), for a key held as a view, so that a lookup by text does not
// have to build a Value. A change to the slot layout or probing must be made in both.
const Value* Table::hashFindString(std::string_view key) const {
    if (hashCount_ == 0) return nullptr;
    auto same = [&](const Value& k) { return k.isString() && std::string_view(k.asString()) == key; };
    if (index_.empty()) {
        for (const auto& e : hash_)
            if (same(e.first)) return &e.second;
        return nullptr;
    }
    std::uint32_t h = stringHash(key);
    std::size_t mask = index_.size() - 1;
    for (std::size_t s = h & mask;; s = (s + 1) & mask) {
        std::uint64_t slot = index_[s];
        if (slot == 0) return nullptr;
        if (static_cast<std::uint32_t>(slot >> 32) != h) continue;
        const auto& e = hash_[static_cast<std::uint32_t>(slot) - 1];
        if (same(e.first)) return &e.second;
    }
}

void Table::rebuildIndex(std::size_t places) {
    // The smallest power of two that is at least 16 and twice the places: 20 places need 40 slots
    // and get 64.
    std::size_t size = 16;
    while (size < 2 * places) size *= 2;
    index_.assign(size, 0);
    std::size_t mask = size - 1;
    for (std::size_t at = 0; at < hash_.size(); ++at) {
        // Removed entries get no slot, so a rebuild is also what clears the slots they had left
        // behind.
        if (hash_[at].first.isNil()) continue;
        std::uint32_t h = keyHash(hash_[at].first);
        std::size_t s = h & mask;
        while (index_[s] != 0) s = (s + 1) & mask;
        index_[s] = (std::uint64_t(h) << 32) | (at + 1);
    }
}

// `v` must not be nil: the entry would count as live and has() would report the key as present.
// The callers route nil to hashErase() instead.
void Table::hashSet(Value&& key, Value&& v) {
    if (index_.empty()) {
        // Small parts are scanned; their keys need no hash.
        for (auto& e : hash_)
            if (e.first == key) {
                e.second = std::move(v);
                return;
            }
        hash_.emplace_back(std::move(key), std::move(v));
        // 0 will do as the hash even if this append creates the index, because rebuildIndex()
        // computes the hashes from the keys.
        hashAppended(0);
        return;
    }
    // Computed before the key is moved into `hash_`, and used for both the search and the new
    // slot.
    std::uint32_t h = keyHash(key);
    std::size_t at = hashPosition(key, h);
    if (at != kNotFound) {
        hash_[at].second = std::move(v);
        return;
    }
    hash_.emplace_back(std::move(key), std::move(v));
    hashAppended(h);
}

void Table::set(std::string_view key, Value v) {
    if (v.isNil()) {
        hashErase(Value(key));
        return;
    }
    // An existing entry is overwritten in place, so it keeps its position in the iteration order
    // and the index needs no change.
    if (const Value* found = hashFindString(key)) {
        *const_cast<Value*>(found) = std::move(v);
        return;
    }
    // Key and value are constructed directly in the new entry, with no temporary pair to move
    // from.
    hash_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                       std::forward_as_tuple(std::move(v)));
    hashAppended(index_.empty() ? 0 : stringHash(key));
}

// Counts the entry just appended to `hash_` and indexes it (its key's hash is `h`, needed only
// once the part has an index).
void Table::hashAppended(std::uint32_t h) {
    ++hashCount_;
    if (index_.empty()) {
        // The part has just outgrown scanning; the rebuild indexes all its entries, the new one
        // included.
        if (hash_.size() > kLinear) rebuildIndex(hash_.size());
        return;
    }
    // Keeps the index at most half full, counted by places in `hash_` because removed entries
    // still occupy slots. With 64 slots the 33rd place triggers a rebuild to 128, which also
    // indexes the new entry, hence the return.
    if (index_.size() < 2 * hash_.size()) {
        rebuildIndex(hash_.size());
        return;
    }
    std::size_t mask = index_.size() - 1;
    std::size_t s = h & mask;
    while (index_[s] != 0) s = (s + 1) & mask;
    // hash_.size() is already the new entry's position plus one, the form a slot stores.
    index_[s] = (std::uint64_t(h) << 32) | hash_.size();
}

void Table::hashErase(const Value& key) {
    if (hashCount_ == 0) return;
    std::size_t at = hashPosition(key, index_.empty() ? 0 : keyHash(key));
    if (at == kNotFound) return;
    // The index keeps the slot; its entry's nil key never matches, so probing goes past it.
    hash_[at] = {Value(), Value()};
    --hashCount_;
    // Compact once the removed entries outnumber the live ones.
    if (hash_.size() > 16 && hashCount_ * 2 < hash_.size()) {
        // Live entries keep their order but change position, so every slot is out of date
        // afterwards and the index must be dropped or rebuilt. With 40 places this happens when
        // the live count falls to 19; parts of 16 places or fewer are left as they are.
        std::erase_if(hash_, [](const auto& e) { return e.first.isNil(); });
        if (hash_.size() <= kLinear)
            index_.clear();
        else
            rebuildIndex(hash_.size());
    }
}

// The list part comes first in order, then the hash part in the order of its entries. `fn` must
// not change this table: adding or erasing can move the entries being walked. entries() returns a
// copy that can be walked while the table changes.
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
    // Later pairs win over earlier ones with the same key, a nil value clears the key, and a nil
    // or NaN key throws. The elements of an initializer_list are const, so they are copied.
    for (auto& [k, v] : entries) t->set(k, v);
    return Value(t);
}

}  // namespace velm
