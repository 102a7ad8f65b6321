// Small helpers every module uses: callbacks, warnings, table listings, globals, text, list,
// math and file extensions, and dispatcher listeners that end by themselves.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/agent.h"
#include "host/signal.h"
#include "velm/runtime/value.h"

namespace velm {

// ---- callbacks

/// Does nothing; the default callback everywhere.
inline constexpr struct Nop {
    template <class... A>
    void operator()(A&&...) const {}
} nop{};

/// Constant predicates (nodes take them as `isVisible`).
inline constexpr struct True {
    template <class... A>
    bool operator()(A&&...) const {
        return true;
    }
} true_{};
inline constexpr struct False {
    template <class... A>
    bool operator()(A&&...) const {
        return false;
    }
} false_{};

/// The version `_STDLIB_EX_VER` that loading the base library publishes.
inline constexpr int kStdlibExVersion = 10003;

/// False for nil and false, true for everything else.
inline bool toboolean(const Value& v) { return v.truthy(); }
/// True for a function, and for an object whose class answers calls.
bool is_function(const Value& v);
/// `nop` as a value: a function that does nothing.
const Value& nopFunction();

/// A function that ignores the arguments it is called with and calls `f` with `bound`.
template <class F, class... A>
auto bind(F f, A... bound) {
    return [f = std::move(f), bound...](auto&&...) { return f(bound...); };
}

/// Prints "Warning: " + message, a newline and where it was called from; the caller goes on.
void warning(std::string_view message, const char* file = __builtin_FILE(), int line = __builtin_LINE(),
             const char* function = __builtin_FUNCTION());

// ---- listings (console only; the nesting level is shared by both and 1 at rest)

/// Lines "<indent>\t<key>\t=\t<value>", four spaces of indent per level, nested tables below
/// their line, down to `maxLevel`.
void printTable(const Value& t, int maxLevel = 6);
/// Constructor-like lines: `<indent><key>="text",`, `<indent><key>=12,`, `<indent><key>={` ... `},`.
void outTable(const Value& t, int maxLevel = 6);

// ---- globals

/// The library's table of globals.
const TablePtr& globals();
/// The member at a dotted path from the globals ("a.b.c"); with `initialise`, an absent or
/// false member on the way is replaced by a new table. Nil when a container is absent.
Value getGlobal(std::string_view name, bool initialise = false);
/// Stores a value at a dotted path, creating missing tables.
void setGlobal(std::string_view name, Value value);

/// The global-write alert: while on, storing a global name that does not exist yet prints
/// "Warning: writing global variant " + name first; existing names stay silent.
void setGlobalAlert(bool on);
/// Exempts the code in its scope from the alert.
class GlobalAlertExemption {
public:
    GlobalAlertExemption();
    ~GlobalAlertExemption();
    GlobalAlertExemption(const GlobalAlertExemption&) = delete;
    GlobalAlertExemption& operator=(const GlobalAlertExemption&) = delete;
};

// ---- text

/// The text with every ASCII punctuation character preceded by "%".
std::string topattern(std::string_view s);
/// Every occurrence of the plain text `str` replaced by the plain text `repl`.
std::string replace(std::string_view s, std::string_view str, std::string_view repl);
/// Splits at every match of `separator`, left to right without overlap. With `plain` the
/// separator is literal; otherwise it is a pattern of literal characters and "%" escapes of
/// single punctuation characters ("%/", "%."); other pattern items are refused. An empty
/// separator is refused. With `trimEmpty` empty pieces are skipped.
std::vector<std::string> split(std::string_view text, std::string_view separator, bool plain = false,
                               bool trimEmpty = false);
bool startsWith(std::string_view s, std::string_view t);
bool endsWith(std::string_view s, std::string_view t);

/// Line iterator over a stream: lines without their newline (carriage returns kept); the
/// rest after the last newline is the last line, even when empty; then nothing.
class Lines {
public:
    explicit Lines(std::istream& in) : in_(&in) {}
    std::optional<std::string> next();

private:
    std::istream* in_;
    std::string buffer_;
    bool done_ = false;
};
inline Lines lines(std::istream& in) { return Lines(in); }

/// UTF-8 to code points. A continuation byte where a lead byte was expected gives 63 ("?");
/// any other malformed or truncated sequence gives U+FFFD.
std::vector<char32_t> utf8_2_unicode(std::string_view text);

struct Color {
    double alpha, red, green, blue;
    bool operator==(const Color&) const = default;
};
/// Reads three (RGB, alpha 1) or four (ARGB) pairs of hexadecimal digits; raises
/// text + " is not a color string." otherwise.
Color parseColor(std::string_view text);

// ---- list and table extensions

Values keys(const Table& t);
/// Position (1-based) of the first element of the list part equal to v.
std::optional<std::size_t> find(const Table& list, const Value& v);
/// Some key whose value equals v.
std::optional<Value> findVal(const Table& t, const Value& v);
/// Removes the first list element equal to v; later elements move down.
void removeVal(Table& list, const Value& v);
/// Removes every list element for which the test is true, keeping the others' order.
void removeIf(Table& list, const std::function<bool(const Value&)>& test);
/// Shallow copy of every entry.
TablePtr clone(const Table& t);
/// Copy in which every table value is copied the same way; keys are not copied. A table
/// reached again (shared or cyclic) maps to its one copy.
TablePtr deepClone(const TablePtr& t);
/// Some entry whose value is truthy.
std::optional<std::pair<Value, Value>> findFirst(const Table& t);
/// Number of entries of every kind.
std::size_t getLength(const Table& t);
/// Reverses the list part in place.
Table& reverse(Table& list);
/// Copies every entry of `map` into `target` (a new table when null) and returns it.
TablePtr copyMap(const Table& map, TablePtr target = nullptr);
/// The entries of base, then those of override on top, in a new table.
TablePtr mergeMap(const Table& base, const Table& override);

// ---- math

double sign(double n);
/// min when v < min, else max when v > max, else v (min wins when min > max and v < min).
double clamp(double v, double min, double max);
/// -0.000001 < a - b < 0.000001.
bool epsEqual(double a, double b);

// ---- files by URI

/// The whole file, or nothing and `error` = "Cannot open uri " + uri.
std::optional<std::string> readFile(std::string_view uri, std::string* error = nullptr);
/// Replaces the whole file atomically; false and `error` = "Cannot write uri " + uri on failure,
/// with the old file left as it was.
bool writeFile(std::string_view uri, std::string_view data, std::string* error = nullptr);

// ---- dispatcher extensions

/// Adds a listener that runs once: it is removed, then `fn` runs with the dispatched arguments.
/// The id removes it before it fired.
template <class... Args, class F>
host::ListenerId addOnceListener(host::Signal<Args...>& signal, F fn) {
    auto id = std::make_shared<host::ListenerId>(0);
    host::Signal<Args...>* sig = &signal;
    // Removed before `fn` runs, so a dispatch from inside `fn` cannot run it twice.
    *id = signal.add([sig, id, fn = std::move(fn)](Args... args) mutable {
        sig->remove(*id);
        fn(args...);
    });
    return *id;
}

/// Adds a listener that is removed when `agent` is destroyed (and the destroy hook with it).
/// A signal destroyed first is left alone. An already removed agent adds nothing (0).
template <class... Args, class F>
host::ListenerId addAgentListener(host::Signal<Args...>& signal, const std::shared_ptr<host::Agent>& agent,
                                  F fn) {
    if (!agent || agent->isRemoved()) return 0;
    host::ListenerId id = signal.add(std::move(fn));
    auto hook = std::make_shared<host::ListenerId>(0);
    std::weak_ptr<const void> alive = signal.lifetime();
    std::weak_ptr<host::Agent> weakAgent = agent;
    host::Signal<Args...>* sig = &signal;
    *hook = agent->onDestroy.add([sig, alive, id, hook, weakAgent] {
        if (!alive.expired()) sig->remove(id);
        if (auto a = weakAgent.lock()) a->onDestroy.remove(*hook);
    });
    return id;
}

// ---- weak maps: entries whose weakly held key or value nothing else holds any more are gone

/// Values held weakly (`newWeakValueTable`).
template <class K, class V>
class WeakValueMap {
public:
    void set(const K& key, const std::shared_ptr<V>& value) { map_[key] = value; }
    /// The value, or null when it is absent or gone.
    std::shared_ptr<V> get(const K& key) {
        auto it = map_.find(key);
        if (it == map_.end()) return nullptr;
        if (auto v = it->second.lock()) return v;
        map_.erase(it);
        return nullptr;
    }
    void erase(const K& key) { map_.erase(key); }
    /// The number of entries still alive.
    std::size_t size() {
        std::erase_if(map_, [](const auto& e) { return e.second.expired(); });
        return map_.size();
    }

private:
    std::map<K, std::weak_ptr<V>> map_;
};

/// Keys held weakly (`newWeakKeyTable`).
template <class K, class V>
class WeakKeyMap {
public:
    void set(const std::shared_ptr<K>& key, V value) { map_[key] = std::move(value); }
    V* get(const std::shared_ptr<K>& key) {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    void erase(const std::shared_ptr<K>& key) { map_.erase(key); }
    std::size_t size() {
        std::erase_if(map_, [](const auto& e) { return e.first.expired(); });
        return map_.size();
    }

private:
    std::map<std::weak_ptr<K>, V, std::owner_less<std::weak_ptr<K>>> map_;
};

/// Keys and values held weakly (`newWholeWeakTable`).
template <class K, class V>
class WholeWeakMap {
public:
    void set(const std::shared_ptr<K>& key, const std::shared_ptr<V>& value) { map_[key] = value; }
    std::shared_ptr<V> get(const std::shared_ptr<K>& key) {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second.lock();
    }
    std::size_t size() {
        std::erase_if(map_, [](const auto& e) { return e.first.expired() || e.second.expired(); });
        return map_.size();
    }

private:
    std::map<std::weak_ptr<K>, std::weak_ptr<V>, std::owner_less<std::weak_ptr<K>>> map_;
};

template <class K, class V>
WeakValueMap<K, V> newWeakValueTable() {
    return {};
}
template <class K, class V>
WeakKeyMap<K, V> newWeakKeyTable() {
    return {};
}
template <class K, class V>
WholeWeakMap<K, V> newWholeWeakTable() {
    return {};
}

// ---- events as members of records

/// An event dispatcher held as a member of a record; its listeners are function values.
class EventDispatcher final : public Opaque {
public:
    std::string_view kind() const override { return "event"; }
    void add(const Value& listener);
    /// False when the listener was not added.
    bool remove(const Value& listener);
    void dispatch(const Values& args);
    std::size_t size() const { return signal_.size(); }

private:
    host::Signal<const Values&> signal_;
    std::vector<std::pair<Value, host::ListenerId>> ids_;
};

/// Adds `listener` to the dispatcher in the record's member `name`, storing a new dispatcher
/// there first when the member is absent or `nop`.
void addEventListener(const Value& object, std::string_view name, const Value& listener);
/// Removes `listener` from the record's own member `name`; without such a member, the warning
/// "Listener was not added.".
void removeEventListener(const Value& object, std::string_view name, const Value& listener);
/// Dispatches `args` to the record's own member `name` when it has one (a dispatcher, or a
/// function that is called).
void dispatchEvent(const Value& object, std::string_view name, const Values& args = {});
/// The same with the record put before the arguments.
void dispatchEventWithSelf(const Value& object, std::string_view name, const Values& args = {});

/// Where addModuleListener finds the current scene's agent; the director installs it.
using CurrentAgentProvider = std::function<std::shared_ptr<host::Agent>()>;
void setCurrentAgentProvider(CurrentAgentProvider provider);
/// The current scene's agent; raises velm::Error when no provider is installed or no scene runs.
std::shared_ptr<host::Agent> currentAgent();

/// addAgentListener with the current scene's agent.
template <class... Args, class F>
host::ListenerId addModuleListener(host::Signal<Args...>& signal, F fn) {
    return addAgentListener(signal, currentAgent(), std::move(fn));
}

}  // namespace velm
