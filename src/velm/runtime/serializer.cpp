// The value serializer `stringize` (shared and cyclic records included) and its data-only reader `eval`.
#include "velm/runtime/serializer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace velm {

namespace {

// Raised inside the writer when a handle occurs; the step that catches it knows the number to report.
struct Unwritable {};

// Plain byte comparisons keep the classification independent of the locale. Bytes of 128 and above
// are never name characters, so UTF-8 keys are written quoted.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

bool isReserved(std::string_view s) {
    static constexpr std::string_view reserved[] = {
        "and", "break", "do",  "else", "elseif", "end",    "false",  "for",  "function", "goto",  "if",
        "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};
    // Cheap rejection before the search: the reserved words are 2 to 8 bytes long and start with a
    // letter from 'a' to 'w'.
    if (s.size() < 2 || s.size() > 8 || s[0] < 'a' || s[0] > 'w') return false;
    return std::find(std::begin(reserved), std::end(reserved), s) != std::end(reserved);
}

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
        // Below 1e15 the cast is exact. Negative zero is kept out of this branch because an
        // integer would lose its sign.
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d));
        out.append(buf, r.ptr);
    } else {
        // 55 significant digits are enough to write 0.1 as the exact binary value it holds, and
        // the buffer has room for sign, point and exponent besides.
        char buf[128];
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 55);
        out.append(buf, r.ptr);
    }
}

// The counterpart of Reader::quoted. A newline becomes a backslash followed by the real newline,
// and bytes of 128 and above pass through unchanged.
void writeQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\' || c == '\n') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c == 127) {
            // A decimal escape takes up to three digits, so byte 1 before the text "5" is padded
            // to \0015; written as \15 it would be read back as byte 15.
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

// Turns a list of values into source text. document first walks all arguments to give each record
// met more than once a slot number, then writes the slot definitions, the assignments that tie
// slots together and the returned values. slots_ must be complete before any writing starts, since
// value, deferred and the memo in reaches_ rely on it. Records are identified by address, so the
// values must stay alive and unchanged meanwhile.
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
    // Slot n is shared_[n - 1]; slots_ holds the reverse mapping.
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
            // A second meeting makes the record shared. emplace ignores further ones, so the
            // numbers run 1, 2, 3 in the order of second meetings.
            if (slots_.emplace(t, static_cast<int>(shared_.size()) + 1).second) shared_.push_back(t);
            continue;
        }
        std::size_t base = stack.size();
        t->forEach([&](const Value& k, const Value& item) {
            if (k.isTable()) stack.push_back(k);
            if (item.isTable()) stack.push_back(item);
        });
        // The stack pops from the back, so the part just pushed is turned round: items pushed as
        // k1, v1, k2, v2 are then popped in that order.
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
    }
}

// Slots start at 1, so 0 can mean "no slot" and callers can use the result as a condition.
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

// True when writing v would mention a slot. Such a value cannot stand inside the definitions of
// "_", because the name is not bound until they are complete. The slot test comes first and keeps
// reachesShared out of shared records, which may be cyclic.
bool Writer::deferred(const Value& v) {
    if (!v.isTable()) return false;
    return slotOf(v) != 0 || reachesShared(v.asTable().get());
}

// Writes one value as an expression. A shared record becomes a slot reference and is not expanded,
// which is what ends the recursion on cycles.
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
    // The key "name" is written as name=, while "end" becomes ["end"]= and the number 5 becomes
    // [5]=.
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

// Writes a record that has no slot: in {10,20,x=3} the first two values go by position and x by
// its key.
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
    // If slot 1 lists 1, the record of slot 2, and 3, the output is [1]={1,[3]=3}; and the entry
    // with key 2 goes into later. The 3 needs its key because the gap would otherwise move it to
    // position 2.
    while (listed < list.size() && !deferred(list[listed])) {
        if (listed > 0) out += ',';
        value(out, list[listed++]);
    }
    bool first = listed == 0;
    std::size_t index = 0;
    t.forEach([&](const Value& k, const Value& v) {
        // Passes over the list elements already written; this relies on the visit starting with
        // the list part.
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

// Builds definitions, assignments and arguments as separate strings and joins them at the end.
// Spacing aside, a record whose field self is the record itself gives: do local _={[1]={};}
// _[1]["self"]=_[1] return _[1] end.
std::string Writer::document(std::string* error) {
    for (auto& v : values_) walk(v);
    // Declared outside the try block so that the handler can still read the step at which
    // Unwritable was raised.
    int position = 0;
    try {
        std::string defs, assigns;
        std::vector<std::vector<Entry>> later;
        for (position = 1; position <= static_cast<int>(shared_.size()); ++position) {
            if (position > 1) defs += ' ';
            later.push_back(sharedConstructor(defs, position));
        }
        // Assignments follow all the definitions because they may name any slot, including a later
        // one or the record's own.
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
        // Without shared records the short form is enough. No values at all give a bare "return ",
        // which the reader takes as an empty list.
        if (shared_.empty()) return "return " + args;
        return "do local _={" + defs + "}" + assigns + " return " + args + " end";
    } catch (const Unwritable&) {
        if (error) *error = "Unserializable data in parameter #" + std::to_string(position);
        throw;
    }
}

// The data-only reader. Scannerless recursive descent over the bytes: it knows constructors,
// literals, the slot list "_" of the block form and the three non-finite divisions, and refuses
// everything else with a position. Nothing is ever looked up by name or run.
class Reader {
public:
    // Only a view of the text is kept, so the bytes must outlive the reader; name and peekName
    // return views into them too.
    Reader(std::string_view text, const EvalLimits& limits) : s_(text), limits_(limits) {}
    Values document();
    void release(const Values& kept);

private:
    [[noreturn]] void fail(const std::string& what) const { failAt(p_, what); }
    [[noreturn]] void failAt(std::size_t at, const std::string& what) const;
    bool atEnd() const { return p_ >= s_.size(); }
    // Gives '\0' past the end and also for a zero byte in the text, so the end itself has to be
    // tested with atEnd.
    char peek(std::size_t ahead = 0) const { return p_ + ahead < s_.size() ? s_[p_ + ahead] : '\0'; }
    std::string next() const;
    void skipSpace();
    void skipComment();
    bool eat(char c);
    void expect(char c);
    std::string_view name();
    std::string_view peekName();
    void expectWord(std::string_view word);
    int longLevel() const;
    std::string longString(int level, const char* what);
    std::string quoted();
    void escape(std::string& out);
    // A leading point counts only with a digit after it: .5 is a numeral, a lone point is not.
    bool atNumeral() const { return isDigit(peek()) || (peek() == '.' && isDigit(peek(1))); }
    double numeral(std::string_view& text);
    Value number();
    Value value(int depth);
    Value constructor(int depth);
    void field(Table& t, int depth, std::vector<std::pair<double, Value>>& pending, double& positional);
    void put(Table& t, const Value& key, Value v, std::size_t at) const;
    Value slotRef(std::size_t at);
    void assignment(std::size_t at);
    Values returnList();
    Values block();

    std::string_view s_;
    std::size_t p_ = 0;
    EvalLimits limits_;
    TablePtr slots_;  // the block form's "_", once its definitions are read
};

void Reader::failAt(std::size_t at, const std::string& what) const {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < at && i < s_.size(); ++i) {
        if (s_[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    throw Error("eval: line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what);
}

// The next byte as an error message shows it.
std::string Reader::next() const {
    if (atEnd()) return "end of text";
    unsigned char c = static_cast<unsigned char>(s_[p_]);
    if (c > 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "byte %u", c);
    return buf;
}

// Comments are skipped like space, and the loop goes on after them since more space may follow. A
// single '-' is left in place for number.
void Reader::skipSpace() {
    while (!atEnd()) {
        char c = peek();
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            ++p_;
        else if (c == '-' && peek(1) == '-')
            skipComment();
        else
            return;
    }
}

void Reader::skipComment() {
    p_ += 2;
    if (peek() == '[') {
        int level = longLevel();
        if (level >= 0) {
            // longString expects p_ on the opening bracket, which is where it stands after the two
            // dashes. The text itself is discarded.
            longString(level, "unfinished long comment");
            return;
        }
    }
    while (!atEnd() && peek() != '\n' && peek() != '\r') ++p_;
}

// Space before c is consumed even when c is not there, so a failed eat still leaves p_ on the next
// token.
bool Reader::eat(char c) {
    skipSpace();
    if (atEnd() || peek() != c) return false;
    ++p_;
    return true;
}

void Reader::expect(char c) {
    if (!eat(c)) fail(std::string("'") + c + "' expected, found " + next());
}

// Takes name characters without checking the first one. Callers test isNameStart before, otherwise
// a leading digit would be accepted.
std::string_view Reader::name() {
    std::size_t start = p_;
    while (!atEnd() && isNameChar(peek())) ++p_;
    return s_.substr(start, p_ - start);
}

std::string_view Reader::peekName() {
    skipSpace();
    std::size_t start = p_;
    std::string_view word = atEnd() || !isNameStart(peek()) ? std::string_view() : name();
    // Goes back to the start of the word, not to the space before it; expectWord, document and
    // block rely on this when they step over the word by its length.
    p_ = start;
    return word;
}

void Reader::expectWord(std::string_view word) {
    // The whole word is compared, so "returned" does not pass for "return".
    if (peekName() != word) fail("'" + std::string(word) + "' expected, found " + next());
    p_ += word.size();
}

// At "[": the level of a long bracket "[=*[", or -1 for a plain "[".
int Reader::longLevel() const {
    std::size_t i = p_ + 1;
    while (i < s_.size() && s_[i] == '=') ++i;
    // For "[==[" i stops 3 bytes after p_, which gives level 2.
    if (i < s_.size() && s_[i] == '[') return static_cast<int>(i - p_ - 1);
    // An '=' after the bracket that leads to no second '[' cannot begin a key either, so it is an
    // error and not a plain "[".
    if (i > p_ + 1) fail("invalid long string delimiter");
    return -1;
}

// A long bracket's text: the first newline is dropped, every newline sequence becomes "\n".
std::string Reader::longString(int level, const char* what) {
    std::size_t start = p_;
    p_ += static_cast<std::size_t>(level) + 2;
    std::string out;
    bool first = true;
    while (!atEnd()) {
        char c = peek();
        if (c == ']') {
            std::size_t i = p_ + 1;
            while (i < s_.size() && s_[i] == '=') ++i;
            // Only a closer of the same level ends the text. At level 1 the first ']' of "]]=]" is
            // kept as text and the rest closes.
            if (i < s_.size() && s_[i] == ']' && static_cast<int>(i - p_ - 1) == level) {
                p_ = i + 1;
                return out;
            }
        }
        ++p_;
        if (c == '\n' || c == '\r') {
            // A "\r\n" or "\n\r" pair counts as one newline, while "\n\n" counts as two.
            if ((peek() == '\n' || peek() == '\r') && peek() != c) ++p_;
            if (!first) out += '\n';
        } else {
            out += c;
        }
        first = false;
    }
    failAt(start, what);
}

std::string Reader::quoted() {
    std::size_t start = p_;
    char quote = s_[p_++];
    std::string out;
    for (;;) {
        // A newline after a backslash is consumed by escape and does not get here; a bare one ends
        // the string too early. The error points at the opening quote.
        if (atEnd() || peek() == '\n' || peek() == '\r') failAt(start, "unfinished string");
        char c = s_[p_];
        if (c == quote) break;
        if (c == '\\') {
            escape(out);
        } else {
            out += c;
            ++p_;
        }
    }
    ++p_;
    return out;
}

// Returns 0 to 15, or -1 for other bytes, so the sign of the result also serves as a test.
int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void Reader::escape(std::string& out) {
    // Pairs of escape letter and result, so only a hit at an even index is a letter. A real
    // newline byte is found at index 1 and is left to the next branch.
    static const std::string_view simple = "n\nt\tr\ra\ab\bf\fv\v\\\\\"\"''";
    ++p_;
    if (atEnd()) fail("unfinished string");
    char c = s_[p_++];
    if (std::size_t i = simple.find(c); i != std::string_view::npos && i % 2 == 0) {
        out += simple[i + 1];
    } else if (c == '\n' || c == '\r') {
        if ((peek() == '\n' || peek() == '\r') && peek() != c) ++p_;
        out += '\n';
    } else if (c == 'x') {
        int hi = p_ < s_.size() ? hexDigit(peek()) : -1;
        int lo = p_ + 1 < s_.size() ? hexDigit(peek(1)) : -1;
        if (hi < 0 || lo < 0) fail("hexadecimal digit expected");
        out += static_cast<char>(hi * 16 + lo);
        p_ += 2;
    } else if (c == 'z') {
        while (!atEnd() && (peek() == ' ' || (peek() >= '\t' && peek() <= '\r'))) ++p_;
    } else if (isDigit(c)) {
        int code = c - '0';
        // Takes at most three digits: \0015 gives byte 1 and leaves "5" as text, while \300 is
        // over 255 and is refused.
        for (int n = 1; n < 3 && !atEnd() && isDigit(peek()); ++n) code = code * 10 + (s_[p_++] - '0');
        if (code > 255) fail("decimal escape too large");
        out += static_cast<char>(code);
    } else {
        // p_ is already past the backslash and the character after it, so two back is the
        // backslash.
        failAt(p_ - 2, "invalid escape sequence");
    }
}

// The value of a number text that from_chars finds out of range: an overflow or an underflow.
double outOfRange(std::string_view digits, bool hex) {
    std::size_t e = digits.find_first_of(hex ? "pP" : "eE");
    // The sign of the exponent decides: 1e400 becomes infinity and 1e-400 becomes 0.
    bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    return tiny ? 0.0 : HUGE_VAL;
}

// A numeral, scanned as the constructor syntax does (digits, dots and exponents greedily), then
// converted: hexadecimal whole numbers wrap around 64 bits, the rest are doubles.
double Reader::numeral(std::string_view& text) {
    std::size_t start = p_;
    bool hex = peek() == '0' && (peek(1) == 'x' || peek(1) == 'X');
    if (hex) p_ += 2;
    // In hexadecimal 'e' is a digit, so the exponent is marked by 'p' there.
    const char* marks = hex ? "pP" : "eE";
    while (!atEnd()) {
        char c = peek();
        if (c == marks[0] || c == marks[1]) {
            ++p_;
            if (peek() == '+' || peek() == '-') ++p_;
        } else if (c == '.' || (hex ? hexDigit(c) >= 0 : isDigit(c))) {
            ++p_;
        } else {
            break;
        }
    }
    // Refuses a name glued to the number, as in 3x, which would otherwise be read as 3 followed by
    // a name.
    if (!atEnd() && isNameChar(peek())) failAt(start, "malformed number");
    // The spelling is handed back along with the value because number compares it and slotRef
    // quotes it in its error.
    text = s_.substr(start, p_ - start);
    std::string_view digits = hex ? text.substr(2) : text;
    if (hex && !digits.empty() && digits.find_first_of(".pP") == std::string_view::npos) {
        std::uint64_t v = 0;
        // Unsigned arithmetic wraps by definition. 0x10 gives 16; sixteen f digits give the
        // largest 64-bit value, which the signed conversion below turns into -1.
        for (char c : digits) v = v * 16 + static_cast<std::uint64_t>(hexDigit(c));
        return static_cast<double>(static_cast<std::int64_t>(v));
    }
    double d = 0;
    // from_chars takes no 0x prefix, hence digits. Its end pointer must reach the end of the scan:
    // for 1.2.3 it stops after 1.2 and the number is malformed.
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), d,
                             hex ? std::chars_format::hex : std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        d = outOfRange(digits, hex);
    else if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || digits.empty())
        failAt(start, "malformed number");
    return d;
}

// A number with an optional leading minus; "1/0", "-1/0" and "0/0" are the only divisions.
Value Reader::number() {
    skipSpace();
    std::size_t start = p_;
    // The sign is applied to the finished double, so "-0" comes back as the negative zero that
    // writeNumber wrote.
    bool negative = eat('-');
    skipSpace();
    if (!atNumeral()) fail("a number expected, found " + next());
    std::string_view text;
    double d = numeral(text);
    if (!eat('/')) return negative ? -d : d;
    skipSpace();
    std::string_view divisor;
    // Without a numeral here divisor stays empty, matches neither test below and leads to the
    // error.
    if (atNumeral()) numeral(divisor);
    // Spellings are compared and not values, so 1.0/0 is refused.
    if (divisor == "0" && text == "1") return negative ? -HUGE_VAL : HUGE_VAL;
    if (divisor == "0" && text == "0" && !negative) return std::numeric_limits<double>::quiet_NaN();
    failAt(start, "only 1/0, -1/0 and 0/0 may be divided");
}

// Reads one value, choosing by its first byte. depth is that of the enclosing record, or 0 outside
// of one.
Value Reader::value(int depth) {
    skipSpace();
    char c = peek();
    if (atEnd()) fail("a value expected, found end of text");
    if (c == '{') return constructor(depth + 1);
    if (c == '"' || c == '\'') return quoted();
    // A plain '[' gives level -1 and ends in the "value expected" error below, since a bracketed
    // key is read by field.
    if (c == '[' && longLevel() >= 0) return longString(longLevel(), "unfinished long string");
    if (c == '-' || atNumeral()) return number();
    if (!isNameStart(c)) fail("a value expected, found " + next());
    std::size_t at = p_;
    std::string_view word = name();
    if (word == "nil") return Value();
    if (word == "true") return true;
    if (word == "false") return false;
    // slots_ is still null while the definitions are being read, so "_" is refused there as an
    // unexpected name. This is why the writer moves such references into assignments.
    if (word == "_" && slots_) return slotRef(at);
    failAt(at, "unexpected name '" + std::string(word) + "'");
}

Value Reader::constructor(int depth) {
    // Each nested record costs a recursion through value and field, so this limit also bounds the
    // use of the call stack.
    if (depth > limits_.maxDepth) fail("records nested deeper than " + std::to_string(limits_.maxDepth));
    ++p_;
    auto t = Table::make();
    // Positional items are stored in batches of 50 and at the close, as the constructor syntax
    // defines, so they win over explicit keys given before their batch is stored.
    std::vector<std::pair<double, Value>> pending;
    double positional = 0;
    // Indexes run on across batches. {[1]="a","b"} ends with "b" at 1, because the positional item
    // is stored at the close; placed after 50 positional items, [1]="a" replaces the first one
    // instead.
    auto flush = [&] {
        for (auto& [index, v] : pending) t->set(index, std::move(v));
        pending.clear();
    };
    for (;;) {
        skipSpace();
        if (atEnd() || peek() == '}') break;
        field(*t, depth, pending, positional);
        if (pending.size() == 50) flush();
        // A separator may be followed directly by the brace, so {1,} is accepted and holds one
        // item.
        if (!eat(',') && !eat(';')) break;
    }
    expect('}');
    flush();
    return Value(t);
}

void Reader::field(Table& t, int depth, std::vector<std::pair<double, Value>>& pending, double& positional) {
    std::size_t at = p_;
    // "[[" and "[=[" open long strings, which are positional items, so only a plain bracket starts
    // a key.
    if (peek() == '[' && longLevel() < 0) {
        ++p_;
        Value key = value(depth);
        expect(']');
        expect('=');
        put(t, key, value(depth), at);
        return;
    }
    if (isNameStart(peek())) {
        std::string_view word = name();
        skipSpace();
        // "==" and reserved words do not make a key. p_ then goes back to the word, so that true,
        // nil or a slot reference is read as a positional value.
        if (peek() == '=' && peek(1) != '=' && !isReserved(word)) {
            ++p_;
            put(t, Value(word), value(depth), at);
            return;
        }
        p_ = at;
    }
    // The position advances for nil too: in {nil,5} the 5 has index 2.
    pending.emplace_back(++positional, value(depth));
}

void Reader::put(Table& t, const Value& key, Value v, std::size_t at) const {
    if (key.isNil()) failAt(at, "record key is nil");
    if (key.isNumber() && std::isnan(key.asNumber())) failAt(at, "record key is NaN");
    t.set(key, std::move(v));
}

// "_[n]" of the block form: the record defined for slot n.
Value Reader::slotRef(std::size_t at) {
    expect('[');
    skipSpace();
    std::string_view text;
    if (!atNumeral()) fail("a slot number expected, found " + next());
    // Uses numeral and not number, so a sign or a division is refused in a slot reference.
    Value slot = slots_->get(numeral(text));
    expect(']');
    if (slot.isNil()) failAt(at, "unknown slot " + std::string(text));
    return slot;
}

// A deferred assignment "_[n][key]=value".
void Reader::assignment(std::size_t at) {
    Value target = slotRef(at);
    // The definitions are read as ordinary record syntax, so a slot such as [1]=5 gets this far
    // and is caught when it is assigned to.
    if (!target.isTable()) failAt(at, "slot is not a record");
    expect('[');
    Value key = value(0);
    expect(']');
    expect('=');
    // target is the same record that other references to the slot hold, so the change shows
    // through them; this is how cycles are closed.
    put(*target.asTable(), key, value(0), at);
}

Values Reader::returnList() {
    Values out;
    skipSpace();
    // "return" may have no values, in which case the text ends, a ';' follows or the block closes.
    if (atEnd() || peek() == ';' || peekName() == "end") {
        eat(';');
        return out;
    }
    // The depth starts again at 0 for each value, so the limit applies to them one by one.
    do out.push_back(value(0));
    while (eat(','));
    eat(';');
    return out;
}

// "do local _={[1]={...}; ...} _[1][key]=value ... return ... end"
Values Reader::block() {
    expectWord("local");
    expectWord("_");
    expect('=');
    skipSpace();
    if (peek() != '{') fail("'{' expected, found " + next());
    // Set only once the constructor has returned, which is what makes "_" usable from here on. The
    // slot table itself is depth 1, so the slot records are depth 2.
    slots_ = constructor(1).asTable();
    while (peekName() == "_") {
        std::size_t at = p_;
        ++p_;
        assignment(at);
    }
    expectWord("return");
    Values out = returnList();
    expectWord("end");
    return out;
}

// The records reachable from the roots, not entering those in `stop`.
std::vector<TablePtr> reachable(const Values& roots, const std::unordered_set<const Table*>& stop) {
    // These owning pointers keep the found records alive while release empties them one after
    // another.
    std::vector<TablePtr> found;
    // Starting with stop marked as seen keeps those records out of the result and their contents
    // unvisited.
    std::unordered_set<const Table*> seen(stop);
    std::vector<Value> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        Value v = std::move(stack.back());
        stack.pop_back();
        if (!v.isTable() || !seen.insert(v.asTable().get()).second) continue;
        found.push_back(v.asTable());
        v.asTable()->forEach([&](const Value& k, const Value& item) {
            stack.push_back(k);
            stack.push_back(item);
        });
    }
    return found;
}

// Slot records may form cycles, which reference counting never frees: every slot record that the
// caller does not get back (all of them after a failure) is emptied.
void Reader::release(const Values& kept) {
    // Without slot references no record can lead back to itself, so reference counting is enough.
    if (!slots_) return;
    std::unordered_set<const Table*> keep;
    for (auto& t : reachable(kept, {})) keep.insert(t.get());
    // Whatever the kept values reach is spared at full depth; the rest is emptied, the slot table
    // included.
    for (auto& t : reachable({Value(slots_)}, keep)) *t = Table();
}

Values Reader::document() {
    // Checked before the first byte is parsed.
    if (s_.size() > limits_.maxBytes)
        throw Error("eval: text of " + std::to_string(s_.size()) + " bytes is over the limit of " +
                    std::to_string(limits_.maxBytes) + " bytes");
    std::string_view word = peekName();
    Values out;
    if (word == "return") {
        p_ += word.size();
        out = returnList();
    } else if (word == "do") {
        p_ += word.size();
        out = block();
    } else {
        fail("'return' or 'do' expected, found " + next());
    }
    skipSpace();
    // "return 1 2" fails here at the 2, since returnList stops when no comma follows.
    if (!atEnd()) fail("end of text expected, found " + next());
    return out;
}

}  // namespace

// Returns the text, or nullopt when a handle occurs; the message is then in *error, unless error
// is null.
std::optional<std::string> stringize(const Values& values, std::string* error) {
    Writer writer(values);
    try {
        return writer.document(error);
    } catch (const Unwritable&) {
        return std::nullopt;
    }
}

Values eval(std::string_view text) { return eval(text, EvalLimits{}); }

Values eval(std::string_view text, const EvalLimits& limits) {
    Reader reader(text, limits);
    Values out;
    try {
        out = reader.document();
    } catch (const Error&) {
        // An empty list keeps nothing, so the partly linked slot records are emptied before the
        // error goes on to the caller.
        reader.release({});
        throw;
    }
    // Needed after success too: a slot that is defined but not returned may be part of a cycle.
    reader.release(out);
    return out;
}

}  // namespace velm
