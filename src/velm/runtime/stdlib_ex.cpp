// Helpers and extensions of the base library.
#include "velm/runtime/stdlib_ex.h"

#include <cctype>
#include <unordered_map>

#include "host/console.h"
#include "host/files.h"
#include "velm/runtime/class.h"
#include "velm/runtime/context.h"

namespace velm {

namespace {

int g_listingLevel = 1;

// Raises the listing level for the lifetime of one nested listing.
struct LevelUp {
    // Tying the level to a scope brings it back down even when a nested listing ends by an
    // exception.
    LevelUp() { ++g_listingLevel; }
    ~LevelUp() { --g_listingLevel; }
};

std::string indent() { return std::string(4 * static_cast<std::size_t>(g_listingLevel), ' '); }

// Brackets keep the number 1, shown as [1], apart from the text key "1", shown as 1.
std::string keyText(const Value& k) { return k.isNumber() ? "[" + k.toString() + "]" : k.toString(); }

// The base library's state in the library context.
struct StdlibState {
    CurrentAgentProvider agentProvider;
    TablePtr globals = Table::make();
    bool globalAlert = false;
    // A count rather than a flag, so exemptions can nest and the alert resumes only when the
    // outermost one ends.
    int alertExempt = 0;
};

StdlibState& state() { return context().states.get<StdlibState>(); }
CurrentAgentProvider& agentProvider() { return state().agentProvider; }

bool isMagic(char c) { return std::string_view("^$()%.[]*+-?").find(c) != std::string_view::npos; }

}  // namespace

void warning(std::string_view message, const char* file, int line, const char* function) {
    std::string_view where(file);
    // Keeps what follows the last slash: "src/velm/a.cpp" is reported as "a.cpp", and a name
    // without a slash stays whole.
    if (auto slash = where.rfind('/'); slash != std::string_view::npos) where.remove_prefix(slash + 1);
    host::print("Warning: " + std::string(message) + "\nstack traceback:\n\t" + std::string(where) + ":" +
                std::to_string(line) + ": in function '" + function + "'");
}

void printTable(const Value& t, int maxLevel) {
    if (!t.isTable()) {
        host::print(Value().toString());
        return;
    }
    for (const auto& [k, v] : t.asTable()->entries()) {
        // The level does not change between the entries of one table, so the loop can stop here.
        // This limit is also what ends the listing of a table that contains itself.
        if (g_listingLevel > maxLevel) break;
        host::print(indent() + "\t" + keyText(k) + "\t=\t" + v.toString());
        if (v.isTable()) {
            LevelUp up;
            printTable(v, maxLevel);
        }
    }
}

void outTable(const Value& t, int maxLevel) {
    if (!t.isTable()) {
        host::print(Value().toString());
        return;
    }
    for (const auto& [k, v] : t.asTable()->entries()) {
        if (g_listingLevel > maxLevel) break;
        std::string head = indent() + keyText(k) + "=";
        switch (v.type()) {
            case Value::Type::String:
                host::print(head + "\"" + v.asString() + "\",");
                break;
            case Value::Type::Number:
            case Value::Type::Boolean:
                host::print(head + v.toString() + ",");
                break;
            case Value::Type::Table: {
                host::print(head + "{");
                {
                    // The inner scope ends before the closing brace is printed, so the brace lines
                    // up with its key. At the depth limit the nested call prints no entries and
                    // the braces stand empty.
                    LevelUp up;
                    outTable(v, maxLevel);
                }
                host::print(indent() + "},");
                break;
            }
            default:
                break;  // functions and handles have no constructor form
        }
    }
}

const TablePtr& globals() { return state().globals; }

namespace {
// Splits "a.b.c" into the path "a.b" and the segment of letters and digits after the last dot.
std::pair<std::optional<std::string_view>, std::string_view> splitDotted(std::string_view name) {
    // "a.b.c" gives the path "a.b" and the segment "c". After a dot the segment stops at the first
    // character that is neither letter nor digit, so "a.b-c" gives "a" and "b"; a name without a
    // dot is returned whole, with no path.
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {std::nullopt, name};
    std::size_t end = dot + 1;
    while (end < name.size() && std::isalnum(static_cast<unsigned char>(name[end]))) ++end;
    return {name.substr(0, dot), name.substr(dot + 1, end - dot - 1)};
}
}  // namespace

Value getGlobal(std::string_view name, bool initialise) {
    auto [path, segment] = splitDotted(name);
    // Recursion resolves the path from the left: "a.b.c" asks for "a.b", which asks for "a", which
    // is looked up in the globals table. With initialise each level creates its own member before
    // the next one looks inside it, and the last segment is created too.
    Value container = path ? getGlobal(*path, initialise) : Value(globals());
    if (container.isNil()) return Value();
    Value member = container[Value(segment)];
    if (initialise && !member.truthy()) {
        member = Value::table();
        container.set(Value(segment), member);
    }
    return member;
}

void setGlobalAlert(bool on) { state().globalAlert = on; }
GlobalAlertExemption::GlobalAlertExemption() { ++state().alertExempt; }
GlobalAlertExemption::~GlobalAlertExemption() { --state().alertExempt; }

void setGlobal(std::string_view name, Value value) {
    auto [path, segment] = splitDotted(name);
    Value container = path ? getGlobal(*path, true) : Value(globals());
    // Only undotted names are checked, and the check must come before the store, after which the
    // name would no longer be absent.
    if (!path && state().globalAlert && state().alertExempt == 0 && container[Value(segment)].isNil())
        host::print("Warning: writing global variant " + std::string(segment));
    container.set(Value(segment), std::move(value));
}

std::string topattern(std::string_view s) {
    std::string out;
    for (char c : s) {
        // The cast matters because std::ispunct is undefined for negative values, which bytes
        // above 127 have where char is signed. "a.b" becomes "a%.b".
        if (std::ispunct(static_cast<unsigned char>(c))) out += '%';
        out += c;
    }
    return out;
}

std::string replace(std::string_view s, std::string_view str, std::string_view repl) {
    std::string out;
    // An empty str needs its own branch: in the loop below it would match without moving pos
    // forward, and the loop would not end. Here "ab" with repl "-" becomes "-a-b-".
    if (str.empty()) {
        // Like a pattern that matches the empty text: repl at every position.
        for (char c : s) {
            out += repl;
            out += c;
        }
        out += repl;
        return out;
    }
    std::size_t pos = 0;
    // The search resumes after the matched text in s, so inserted text is never searched again.
    // Replacing "aa" by "b" in "aaa" gives "ba".
    for (std::size_t at; (at = s.find(str, pos)) != std::string_view::npos; pos = at + str.size()) {
        out += s.substr(pos, at - pos);
        out += repl;
    }
    out += s.substr(pos);
    return out;
}

std::vector<std::string> split(std::string_view text, std::string_view separator, bool plain,
                               bool trimEmpty) {
    std::string sep;
    if (plain) {
        sep = separator;
    } else {
        for (std::size_t i = 0; i < separator.size(); ++i) {
            char c = separator[i];
            // Turns the pattern into the literal text it matches: "%." becomes ".". A bare ".", a
            // "%" at the end or a "%" before a letter falls through to the error.
            if (c == '%' && i + 1 < separator.size() &&
                std::ispunct(static_cast<unsigned char>(separator[i + 1]))) {
                sep += separator[++i];
            } else if (isMagic(c) || c == '%') {
                throw Error("split: unsupported pattern \"" + std::string(separator) + "\"");
            } else {
                sep += c;
            }
        }
    }
    // An empty separator would match at start again and again without advancing.
    if (sep.empty()) throw Error("split: empty separator");
    std::vector<std::string> out;
    std::size_t start = 0;
    // For ",a,,b" and separator "," the pieces are "", "a", "" and "b"; with trimEmpty only "a"
    // and "b" remain.
    for (std::size_t at; (at = text.find(sep, start)) != std::string_view::npos; start = at + sep.size())
        if (!trimEmpty || at > start) out.emplace_back(text.substr(start, at - start));
    // The text after the last separator is a piece as well, so "a," ends with an empty one and an
    // empty text gives a single empty piece, unless trimEmpty is set.
    if (!trimEmpty || start < text.size()) out.emplace_back(text.substr(start));
    return out;
}

bool startsWith(std::string_view s, std::string_view t) { return s.substr(0, t.size()) == t; }
bool endsWith(std::string_view s, std::string_view t) {
    // The size test comes first because the unsigned subtraction would wrap when t is longer than
    // s. startsWith needs no such test, since substr shortens its count to what is there.
    return s.size() >= t.size() && s.substr(s.size() - t.size()) == t;
}

// Serves lines from the buffer and reads another chunk only when no newline is left in it, so the
// stream is usually read further than the line returned.
std::optional<std::string> Lines::next() {
    if (done_) return std::nullopt;
    for (;;) {
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        char chunk[512];
        in_->read(chunk, sizeof chunk);
        // A short last chunk puts the stream in a failed state, but gcount still tells how many
        // bytes arrived. They are kept, and the following read yields zero and ends the loop.
        std::streamsize got = in_->gcount();
        if (got <= 0) {
            done_ = true;
            // The remainder is returned even when empty: "a\n" yields "a", then "", then nothing.
            return std::move(buffer_);
        }
        buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

std::vector<char32_t> utf8_2_unicode(std::string_view text) {
    constexpr char32_t kBad = 0xFFFD;
    std::vector<char32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        if (b < 0xC0) {  // continuation byte where a lead byte was expected
            out.push_back(63);
            ++i;
            continue;
        }
        std::size_t len;
        char32_t cp;
        // Only the second byte has a range that depends on the lead byte; later ones use 0x80 to
        // 0xBF. Narrowing it rejects overlong forms, surrogates and values that are too large
        // before they are assembled.
        unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;  // overlong
            if (b == 0xED) hi = 0x9F;  // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;  // overlong
            if (b == 0xF4) hi = 0x8F;  // beyond U+10FFFF
        } else {
            out.push_back(kBad);  // C0, C1, F5..FF never start a sequence
            ++i;
            continue;
        }
        // One U+FFFD for the longest valid start of a sequence; the byte that broke it is read again.
        std::size_t k = 1;
        for (; k < len && i + k < n; ++k) {
            // In E2 82 41 the byte 41 fails at k = 2, so the first two bytes give one U+FFFD and
            // 41 is then decoded as "A".
            unsigned c = s[i + k];
            if (c < (k == 1 ? lo : 0x80u) || c > (k == 1 ? hi : 0xBFu)) break;
            // Each continuation byte adds six low bits: C3 A9 starts with 3 and becomes 3 * 64 +
            // 41 = 233, which is U+00E9.
            cp = (cp << 6) | (c & 0x3F);
        }
        // k falls short of len both when a byte breaks the sequence and when the text ends inside
        // it. It is at least 1, so the outer loop always advances.
        out.push_back(k == len ? cp : kBad);
        i += k;
    }
    return out;
}

Color parseColor(std::string_view text) {
    std::vector<double> pairs;
    // Characters that do not start a pair are skipped, so a leading "#" is harmless. "#FF8000"
    // gives the pairs 255, 128 and 0, hence alpha 1, red 1, green about 0.502 and blue 0. Writing
    // the bound as i + 1 avoids an unsigned wrap on empty text.
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
            pairs.push_back(static_cast<double>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)) /
                            255);
            i += 2;
        } else {
            ++i;
        }
    }
    if (pairs.size() == 3) return {1, pairs[0], pairs[1], pairs[2]};
    if (pairs.size() == 4) return {pairs[0], pairs[1], pairs[2], pairs[3]};
    throw Error(std::string(text) + " is not a color string.");
}

Values keys(const Table& t) {
    Values out;
    t.forEach([&](const Value& k, const Value&) { out.push_back(k); });
    return out;
}

std::optional<std::size_t> find(const Table& list, const Value& v) {
    const auto& items = list.listPart();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == v) return i + 1;
    return std::nullopt;
}

std::optional<Value> findVal(const Table& t, const Value& v) {
    for (const auto& [k, val] : t.entries())
        if (val == v) return k;
    return std::nullopt;
}

void removeVal(Table& list, const Value& v) {
    if (auto pos = find(list, v)) list.removeAt(*pos);
}

void removeIf(Table& list, const std::function<bool(const Value&)>& test) {
    // The test sees the whole list before anything is changed.
    Values keep;
    for (const auto& v : list.listPart())
        if (!test(v)) keep.push_back(v);
    // Surplus positions are dropped from the end, so no removal shifts another element; the kept
    // values are then written over the front. Removing the even values from 1, 2, 3, 4 keeps 1 and
    // 3, drops positions 4 and 3, and stores 1 and 3 at positions 1 and 2.
    for (std::size_t i = list.length(); i > keep.size(); --i) list.removeAt(i);
    for (std::size_t i = 0; i < keep.size(); ++i) list.set(static_cast<double>(i + 1), keep[i]);
}

TablePtr clone(const Table& t) { return copyMap(t); }

namespace {
TablePtr deepCloneInto(const TablePtr& t, std::unordered_map<const Table*, TablePtr>& copies) {
    auto [it, fresh] = copies.try_emplace(t.get(), nullptr);
    if (!fresh) return it->second;
    auto copy = Table::make();
    // The iterator must be used before the walk as well, because insertions made by the recursion
    // can rehash the map and invalidate it.
    it->second = copy;  // registered before the walk, so a cycle finds it
    for (const auto& [k, v] : t->entries())
        copy->set(k, v.isTable() ? Value(deepCloneInto(v.asTable(), copies)) : v);
    return copy;
}
}  // namespace

TablePtr deepClone(const TablePtr& t) {
    if (!t) return nullptr;
    std::unordered_map<const Table*, TablePtr> copies;
    return deepCloneInto(t, copies);
}

std::optional<std::pair<Value, Value>> findFirst(const Table& t) {
    for (auto& e : t.entries())
        if (e.second.truthy()) return e;
    return std::nullopt;
}

std::size_t getLength(const Table& t) { return t.size(); }

Table& reverse(Table& list) {
    // A copy is needed because the loop overwrites elements that it has yet to read from the other
    // end.
    Values items = list.listPart();
    std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) list.set(static_cast<double>(i + 1), items[n - 1 - i]);
    return list;
}

TablePtr copyMap(const Table& map, TablePtr target) {
    if (!target) target = Table::make();
    for (const auto& [k, v] : map.entries()) target->set(k, v);
    return target;
}

// Base is first copied into a new table, so neither argument changes, and for a key in both the
// value from override is stored last and wins.
TablePtr mergeMap(const Table& base, const Table& override) { return copyMap(override, copyMap(base)); }

double sign(double n) { return n > 0 ? 1 : n < 0 ? -1 : 0; }

double clamp(double v, double min, double max) { return v < min ? min : v > max ? max : v; }

bool epsEqual(double a, double b) {
    double d = a - b;
    return -0.000001 < d && d < 0.000001;
}

std::optional<std::string> readFile(std::string_view uri, std::string* error) {
    auto bytes = host::readBytes(uri);
    if (!bytes && error) *error = "Cannot open uri " + std::string(uri);
    return bytes;
}

bool writeFile(std::string_view uri, std::string_view data, std::string* error) {
    bool ok = host::writeBytesAtomic(uri, data);
    if (!ok && error) *error = "Cannot write uri " + std::string(uri);
    return ok;
}

void setCurrentAgentProvider(CurrentAgentProvider provider) { agentProvider() = std::move(provider); }

std::shared_ptr<host::Agent> currentAgent() {
    const auto& provider = agentProvider();
    // An empty provider is told apart from one that returns no agent, so the error says which of
    // the two is missing.
    if (!provider) throw Error("addModuleListener: no current scene agent provider is installed");
    auto agent = provider();
    if (!agent) throw Error("addModuleListener: no scene is running");
    return agent;
}

}  // namespace velm

namespace velm {

bool is_function(const Value& v) {
    if (v.isFunction()) return true;
    if (!v.isHandle()) return false;
    // A handle can hold something other than an Object; the cast then gives null and the answer is
    // false.
    auto* object = dynamic_cast<const Object*>(v.asHandle().get());
    return object && object->isCallable();
}

const Value& nopFunction() {
    // An immutable constant, shared by every caller.
    static const Value fn = Value::function([](const Values&) { return Values{}; });
    return fn;
}

void EventDispatcher::add(const Value& listener) {
    if (!listener.isFunction()) throw Error("addEventListener needs a function listener");
    Value fn = listener;
    // The signal removes by id while callers remove by value, so each pair links the two. Adding
    // the same listener twice makes two entries, and each remove takes away the earliest one left.
    ids_.emplace_back(listener, signal_.add([fn](const Values& args) { fn.call(args); }));
}

bool EventDispatcher::remove(const Value& listener) {
    for (auto it = ids_.begin(); it != ids_.end(); ++it)
        if (it->first == listener) {
            signal_.remove(it->second);
            // Erasing invalidates the loop's iterator, so the function returns straight
            // afterwards.
            ids_.erase(it);
            return true;
        }
    return false;
}

void EventDispatcher::dispatch(const Values& args) { signal_.dispatch(args); }

namespace {

const TablePtr& recordOf(const Value& object, const char* operation) {
    if (!object.isTable()) throw Error(std::string(operation) + " needs a record, not " + object.typeName());
    return object.asTable();
}

EventDispatcher* dispatcherIn(const Value& member) {
    // Null for anything that is not a dispatcher, which lets callers choose between an error, a
    // plain call and doing nothing.
    return member.isHandle() ? dynamic_cast<EventDispatcher*>(member.asHandle().get()) : nullptr;
}

}  // namespace

void addEventListener(const Value& object, std::string_view name, const Value& listener) {
    const TablePtr& record = recordOf(object, "addEventListener");
    Value member = record->get(name);
    // A nop member counts as unset and is replaced by a dispatcher. Any other function is left in
    // place and leads to the error below.
    if (member.isNil() || member == nopFunction()) {
        member = Value(std::static_pointer_cast<Opaque>(std::make_shared<EventDispatcher>()));
        record->set(name, member);
    }
    EventDispatcher* d = dispatcherIn(member);
    if (!d) throw Error("addEventListener: the member " + std::string(name) + " is not an event");
    d->add(listener);
}

void removeEventListener(const Value& object, std::string_view name, const Value& listener) {
    Value member = recordOf(object, "removeEventListener")->get(name);
    // Only an absent member gives the warning. A listener unknown to an existing dispatcher, or a
    // member that is no dispatcher, passes silently.
    if (member.isNil()) {
        warning("Listener was not added.");
        return;
    }
    if (EventDispatcher* d = dispatcherIn(member)) d->remove(listener);
}

void dispatchEvent(const Value& object, std::string_view name, const Values& args) {
    Value member = recordOf(object, "dispatchEvent")->get(name);
    // A dispatcher passes args to its listeners, a plain function is called directly, and with any
    // other member, or none, nothing happens.
    if (EventDispatcher* d = dispatcherIn(member))
        d->dispatch(args);
    else if (member.isFunction())
        member.call(args);
}

void dispatchEventWithSelf(const Value& object, std::string_view name, const Values& args) {
    // Arguments 1 and 2 reach the listeners as object, 1, 2.
    Values withSelf{object};
    withSelf.insert(withSelf.end(), args.begin(), args.end());
    dispatchEvent(object, name, withSelf);
}

}  // namespace velm
