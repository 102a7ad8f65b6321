// The data-only reader `eval` of the serializer's text form: the boundary every save file and data
// module crosses, so it refuses anything but data, with a position, within size and depth limits.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "velm/runtime/serializer.h"
#include "velm/runtime/serializer_syntax.h"

namespace velm {

namespace {

using detail::isDigit;
using detail::isNameChar;
using detail::isNameStart;
using detail::isReserved;

// The data-only reader. Scannerless recursive descent over the bytes: it knows constructors,
// literals, the slot list "_" of the block form and the three non-finite divisions, and refuses
// everything else with a position. Nothing is ever looked up by name or run.
class Reader {
public:
    Reader(std::string_view text, const EvalLimits& limits) : s_(text), limits_(limits) {}
    Values document();
    void release(const Values& kept);

private:
    [[noreturn]] void fail(const std::string& what) const { failAt(p_, what); }
    [[noreturn]] void failAt(std::size_t at, const std::string& what) const;
    bool atEnd() const { return p_ >= s_.size(); }
    char peek(std::size_t ahead = 0) const { return p_ + ahead < s_.size() ? s_[p_ + ahead] : '\0'; }
    std::string next() const;
    // Most texts have no blanks at all between tokens, so the common case stays inline.
    [[gnu::always_inline]] void skipSpace() {
        if (p_ < s_.size() && !mayStartBlank(s_[p_])) return;
        skipBlanks();
    }
    static bool mayStartBlank(char c) { return c <= ' ' || c == '-'; }
    void skipBlanks();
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
    bool atNumeral() const { return isDigit(peek()) || (peek() == '.' && isDigit(peek(1))); }
    double numeral(std::string_view& text);
    std::optional<double> shortDecimal(std::size_t& end) const;
    Value number();
    Value value(int depth);
    Value constructor(int depth);
    void field(int depth);
    void checkKey(const Value& key, std::size_t at) const;
    void put(Table& t, const Value& key, Value v, std::size_t at) const;
    Value slotRef(std::size_t at);
    void assignment(std::size_t at);
    Values returnList();
    Values block();

    std::string_view s_;
    std::size_t p_ = 0;
    EvalLimits limits_;
    TablePtr slots_;  // the block form's "_", once its definitions are read
    // The constructors being read, innermost last: `entries_` holds their keyed entries as they
    // come and their positional items once a batch is stored; `items_` the items of the batches
    // not stored yet. A constructor fills its table from its own entries at its close, in that
    // order, which gives the table that storing them one by one would, with the table's parts
    // sized once.
    std::vector<std::pair<Value, Value>> entries_;
    std::vector<Value> items_;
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

void Reader::skipBlanks() {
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
            longString(level, "unfinished long comment");
            return;
        }
    }
    while (!atEnd() && peek() != '\n' && peek() != '\r') ++p_;
}

bool Reader::eat(char c) {
    skipSpace();
    if (atEnd() || peek() != c) return false;
    ++p_;
    return true;
}

void Reader::expect(char c) {
    if (!eat(c)) fail(std::string("'") + c + "' expected, found " + next());
}

std::string_view Reader::name() {
    std::size_t start = p_;
    while (!atEnd() && isNameChar(peek())) ++p_;
    return s_.substr(start, p_ - start);
}

std::string_view Reader::peekName() {
    skipSpace();
    std::size_t start = p_;
    std::string_view word = atEnd() || !isNameStart(peek()) ? std::string_view() : name();
    p_ = start;
    return word;
}

void Reader::expectWord(std::string_view word) {
    if (peekName() != word) fail("'" + std::string(word) + "' expected, found " + next());
    p_ += word.size();
}

// At "[": the level of a long bracket "[=*[", or -1 for a plain "[".
int Reader::longLevel() const {
    std::size_t i = p_ + 1;
    while (i < s_.size() && s_[i] == '=') ++i;
    if (i < s_.size() && s_[i] == '[') return static_cast<int>(i - p_ - 1);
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
            if (i < s_.size() && s_[i] == ']' && static_cast<int>(i - p_ - 1) == level) {
                p_ = i + 1;
                return out;
            }
        }
        ++p_;
        if (c == '\n' || c == '\r') {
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
        if (atEnd() || peek() == '\n' || peek() == '\r') failAt(start, "unfinished string");
        char c = s_[p_];
        if (c == quote) break;
        if (c == '\\') {
            escape(out);
            continue;
        }
        std::size_t run = p_ + 1;
        while (run < s_.size() && s_[run] != quote && s_[run] != '\\' && s_[run] != '\n' && s_[run] != '\r')
            ++run;
        out.append(s_.data() + p_, run - p_);
        p_ = run;
    }
    ++p_;
    return out;
}

int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void Reader::escape(std::string& out) {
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
        for (int n = 1; n < 3 && !atEnd() && isDigit(peek()); ++n) code = code * 10 + (s_[p_++] - '0');
        if (code > 255) fail("decimal escape too large");
        out += static_cast<char>(code);
    } else {
        failAt(p_ - 2, "invalid escape sequence");
    }
}

// The value of a number text that from_chars finds out of range: an overflow or an underflow.
double outOfRange(std::string_view digits, bool hex) {
    std::size_t e = digits.find_first_of(hex ? "pP" : "eE");
    bool tiny = e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    return tiny ? 0.0 : HUGE_VAL;
}

// A decimal of at most 15 significant digits with a power of ten of at most 22, such as 2.5,
// 0.125 or 3e10: both parts are exact doubles, so one multiplication or division rounds
// correctly. Nothing for other numerals, which `from_chars` reads; `end` is where this one ends.
std::optional<double> Reader::shortDecimal(std::size_t& end) const {
    std::size_t i = p_;
    std::uint64_t digits = 0;
    int significant = 0, scale = 0;
    bool any = false, dot = false;
    for (; i < s_.size(); ++i) {
        char c = s_[i];
        if (c == '.' && !dot) {
            dot = true;
            continue;
        }
        if (!isDigit(c)) break;
        any = true;
        if (digits == 0 && c == '0') {
            if (dot) --scale;
            continue;
        }
        if (++significant > 15) return std::nullopt;
        digits = digits * 10 + std::uint64_t(c - '0');
        if (dot) --scale;
    }
    if (!any) return std::nullopt;
    if (i < s_.size() && (s_[i] == 'e' || s_[i] == 'E')) {
        std::size_t j = i + 1;
        bool minus = j < s_.size() && s_[j] == '-';
        if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
        int exponent = 0;
        std::size_t first = j;
        while (j < s_.size() && isDigit(s_[j]) && j - first < 4) exponent = exponent * 10 + (s_[j++] - '0');
        if (j == first || (j < s_.size() && isDigit(s_[j]))) return std::nullopt;
        scale += minus ? -exponent : exponent;
        i = j;
    }
    if (i < s_.size() && (isNameChar(s_[i]) || s_[i] == '.')) return std::nullopt;
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits == 0) scale = 0;
    if (scale < -22 || scale > 22) return std::nullopt;
    end = i;
    double d = static_cast<double>(digits);
    return scale < 0 ? d / powers[-scale] : d * powers[scale];
}

// A numeral, scanned as the constructor syntax does (digits, dots and exponents greedily), then
// converted: hexadecimal whole numbers wrap around 64 bits, the rest are doubles.
double Reader::numeral(std::string_view& text) {
    std::size_t start = p_;
    // Whole numbers of up to 15 digits, the most common numbers by far, are exact in a double.
    std::size_t end = p_;
    std::uint64_t whole = 0;
    while (end < s_.size() && end - p_ < 16 && isDigit(s_[end]))
        whole = whole * 10 + std::uint64_t(s_[end++] - '0');
    if (end > p_ && end - p_ < 16 && (end == s_.size() || (!isNameChar(s_[end]) && s_[end] != '.'))) {
        if (!(s_[p_] == '0' && end < s_.size() && (s_[end] == 'x' || s_[end] == 'X'))) {
            p_ = end;
            text = s_.substr(start, end - start);
            return static_cast<double>(whole);
        }
    }
    if (std::optional<double> d = shortDecimal(end)) {
        p_ = end;
        text = s_.substr(start, end - start);
        return *d;
    }
    bool hex = peek() == '0' && (peek(1) == 'x' || peek(1) == 'X');
    if (hex) p_ += 2;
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
    if (!atEnd() && isNameChar(peek())) failAt(start, "malformed number");
    text = s_.substr(start, p_ - start);
    std::string_view digits = hex ? text.substr(2) : text;
    if (hex && !digits.empty() && digits.find_first_of(".pP") == std::string_view::npos) {
        std::uint64_t v = 0;
        for (char c : digits) v = v * 16 + static_cast<std::uint64_t>(hexDigit(c));
        return static_cast<double>(static_cast<std::int64_t>(v));
    }
    double d = 0;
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
    bool negative = !atEnd() && peek() == '-';
    if (negative) {
        ++p_;
        skipSpace();
    }
    if (!atNumeral()) fail("a number expected, found " + next());
    std::string_view text;
    double d = numeral(text);
    skipSpace();
    if (atEnd() || peek() != '/') return negative ? -d : d;
    ++p_;
    skipSpace();
    std::string_view divisor;
    if (atNumeral()) numeral(divisor);
    if (divisor == "0" && text == "1") return negative ? -HUGE_VAL : HUGE_VAL;
    if (divisor == "0" && text == "0" && !negative) return std::numeric_limits<double>::quiet_NaN();
    failAt(start, "only 1/0, -1/0 and 0/0 may be divided");
}

Value Reader::value(int depth) {
    skipSpace();
    char c = peek();
    if (atEnd()) fail("a value expected, found end of text");
    if (c == '{') return constructor(depth + 1);
    if (c == '"' || c == '\'') return quoted();
    if (c == '[' && longLevel() >= 0) return longString(longLevel(), "unfinished long string");
    if (c == '-' || atNumeral()) return number();
    if (!isNameStart(c)) fail("a value expected, found " + next());
    std::size_t at = p_;
    std::string_view word = name();
    if (word == "nil") return Value();
    if (word == "true") return true;
    if (word == "false") return false;
    if (word == "_" && slots_) return slotRef(at);
    failAt(at, "unexpected name '" + std::string(word) + "'");
}

Value Reader::constructor(int depth) {
    if (depth > limits_.maxDepth) fail("records nested deeper than " + std::to_string(limits_.maxDepth));
    ++p_;
    std::size_t entryBase = entries_.size(), itemBase = items_.size();
    // Positional items are stored in batches of 50 and at the close, as the constructor syntax
    // defines, so they win over explicit keys given before their batch is stored. They join
    // the entries with a nil key, which stands for the next position.
    std::size_t positional = 0;
    auto flush = [&] {
        for (std::size_t i = itemBase; i < items_.size(); ++i)
            entries_.emplace_back(Value(), std::move(items_[i]));
        positional += items_.size() - itemBase;
        items_.resize(itemBase);
    };
    for (;;) {
        skipSpace();
        if (atEnd() || peek() == '}') break;
        field(depth);
        if (items_.size() - itemBase == 50) flush();
        skipSpace();
        if (atEnd() || (peek() != ',' && peek() != ';')) break;
        ++p_;
    }
    expect('}');
    flush();
    auto t = Table::make();
    t->reserve(positional, entries_.size() - entryBase - positional);
    t->fill(entries_.data() + entryBase, entries_.data() + entries_.size());
    entries_.resize(entryBase);
    return Value(t);
}

void Reader::field(int depth) {
    std::size_t at = p_;
    if (peek() == '[' && longLevel() < 0) {
        ++p_;
        Value key = value(depth);
        expect(']');
        expect('=');
        checkKey(key, at);
        Value v = value(depth);
        entries_.emplace_back(std::move(key), std::move(v));
        return;
    }
    if (isNameStart(peek())) {
        std::string_view word = name();
        skipSpace();
        if (peek() == '=' && peek(1) != '=' && !isReserved(word)) {
            ++p_;
            Value v = value(depth);
            entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(word),
                                  std::forward_as_tuple(std::move(v)));
            return;
        }
        p_ = at;
    }
    Value v = value(depth);
    items_.push_back(std::move(v));
}

void Reader::checkKey(const Value& key, std::size_t at) const {
    if (key.isNil()) failAt(at, "record key is nil");
    if (key.isNumber() && std::isnan(key.asNumber())) failAt(at, "record key is NaN");
}

void Reader::put(Table& t, const Value& key, Value v, std::size_t at) const {
    checkKey(key, at);
    t.set(key, std::move(v));
}

// "_[n]" of the block form: the record defined for slot n.
Value Reader::slotRef(std::size_t at) {
    expect('[');
    skipSpace();
    std::string_view text;
    if (!atNumeral()) fail("a slot number expected, found " + next());
    Value slot = slots_->get(numeral(text));
    expect(']');
    if (slot.isNil()) failAt(at, "unknown slot " + std::string(text));
    return slot;
}

// A deferred assignment "_[n][key]=value".
void Reader::assignment(std::size_t at) {
    Value target = slotRef(at);
    if (!target.isTable()) failAt(at, "slot is not a record");
    expect('[');
    Value key = value(0);
    expect(']');
    expect('=');
    put(*target.asTable(), key, value(0), at);
}

Values Reader::returnList() {
    Values out;
    skipSpace();
    if (atEnd() || peek() == ';' || peekName() == "end") {
        eat(';');
        return out;
    }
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
    std::vector<TablePtr> found;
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
    if (!slots_) return;
    std::unordered_set<const Table*> keep;
    for (auto& t : reachable(kept, {})) keep.insert(t.get());
    for (auto& t : reachable({Value(slots_)}, keep)) *t = Table();
}

Values Reader::document() {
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
    if (!atEnd()) fail("end of text expected, found " + next());
    return out;
}

}  // namespace

Values eval(std::string_view text) { return eval(text, EvalLimits{}); }

Values eval(std::string_view text, const EvalLimits& limits) {
    Reader reader(text, limits);
    Values out;
    try {
        out = reader.document();
    } catch (const Error&) {
        reader.release({});
        throw;
    }
    reader.release(out);
    return out;
}

}  // namespace velm
