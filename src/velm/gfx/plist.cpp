// Property-list readers: XML over the host XML reader, binary "bplist00" with every reference checked.
#include "velm/gfx/plist.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "host/files.h"
#include "host/xml.h"
#include "velm/gfx/resource.h"
#include "velm/runtime/context.h"

namespace velm::plist {

namespace {

// Decodes property lists, XML or binary, into Value trees, and matches number groups written in
// braces. parse chooses by the leading bytes: XmlPlist is driven by the callbacks of the host XML
// reader and builds containers from the inside out on one value stack, while BinaryPlist starts at
// the trailer's top object and follows references, with a memo and a cycle check. parseUri loads
// the bytes first, and parseUriCached puts a weak cache in the library context before it.
// Malformed lists leave as Error, whereas matchInts reports a mismatch with an empty result.
std::string prefix(std::string_view name) {
    return name.empty() ? std::string("plist: ") : std::string(name) + ": ";
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Collects six bits per symbol and emits a byte as soon as eight are waiting. For "TQ==", T (19)
// and Q (16) give 12 bits, of which the top eight are 0x4D, "M", and four are left over. Blanks
// are skipped; a foreign character gives an empty result.
std::optional<std::string> decodeBase64(std::string_view s) {
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0, pad = 0;
    for (char c : s) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (isDigit(c))
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=') {
            ++pad;
            continue;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        else
            return std::nullopt;
        // After the first '=' only blanks and more padding may follow.
        if (pad) return std::nullopt;
        // Bits already emitted are not cleared; they drift out of the top of the unsigned
        // accumulator. At most 12 low bits are pending at a time.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // Six bits left over mean a last symbol without a partner, which cannot make a byte. Missing
    // padding is accepted: "TQ" leaves four bits and passes.
    if (pad > 2 || bits >= 6) return std::nullopt;
    return out;
}

// Folds ASCII letters only, so "utf-8" equals "UTF-8"; other bytes must match exactly.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// ---- XML form ----

class XmlPlist {
public:
    XmlPlist(std::string_view name, const Limits& limits) : name_(name), limits_(limits) {
        stack_.reserve(32);
        values_.reserve(256);
    }

    Value read(std::string_view text) {
        // Drops a UTF-8 byte order mark so that the XML reader starts at the markup.
        if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
        host::XmlHandler h;
        h.declaration = [this](std::string_view, std::string_view encoding) {
            // Recorded even if the declaration names no encoding; start() refuses a plist without
            // it.
            sawDeclaration_ = true;
            if (!encoding.empty() && !equalsNoCase(encoding, "UTF-8"))
                throw Error("plist was not encoded as UTF-8");
        };
        h.startTag = [this](std::string_view tag, const host::XmlAttributes&) { start(tag); };
        h.endTag = [this](std::string_view tag) { end(tag); };
        h.text = [this](std::string_view t) { onText(t); };
        if (auto err = host::readXml(text, h)) throw Error(prefix(name_) + *err);
        // Still the default Value if no plist element was met. With several plist elements in a
        // row, the last one's value stands.
        return result_;
    }

private:
    // Groups the tags by how start, onText and end treat them; the exact tag matters only for
    // scalars, booleans and messages.
    enum class Kind { Plist, Dict, Array, Scalar, Boolean };
    // The elements a plist holds, by the name they are written with.
    enum class Tag { Plist, Dict, Array, True, False, Key, String, Integer, Real, Date, Data };
    struct Frame {
        Tag tag;
        Kind kind;
        std::size_t base;  // where this element's entries begin on `values_`
    };

    // The tag's number is the index here, so the names must stay in the order of the Tag
    // enumerators.
    static const char* tagName(Tag t) {
        static const char* names[] = {"plist",  "dict",    "array", "true", "false", "key",
                                      "string", "integer", "real",  "date", "data"};
        return names[static_cast<int>(t)];
    }
    static std::optional<Tag> tagOf(std::string_view name) {
        // By length first: one comparison for most names.
        static constexpr Tag byLength[][3] = {{},
                                              {},
                                              {},
                                              {Tag::Key},
                                              {Tag::Dict, Tag::True, Tag::Real},
                                              {Tag::Plist, Tag::Array, Tag::False},
                                              {Tag::String},
                                              {Tag::Integer}};
        // How many entries of each row are real. The unfilled places are zero-initialised, which
        // would read as Tag::Plist.
        static constexpr int counts[] = {0, 0, 0, 1, 3, 3, 1, 1};
        // No known name has eight or more characters, and this check also keeps the size a valid
        // index for both tables.
        if (name.size() >= std::size(counts)) return std::nullopt;
        for (int i = 0; i < counts[name.size()]; ++i)
            if (name == tagName(byLength[name.size()][i])) return byLength[name.size()][i];
        // Also four letters long, like "data", but that row is full with its three entries.
        if (name == "date") return Tag::Date;
        if (name == "data") return Tag::Data;
        return std::nullopt;
    }
    // The default takes in key, string, integer, real, date and data.
    static Kind kindOf(Tag t) {
        switch (t) {
            case Tag::Plist:
                return Kind::Plist;
            case Tag::Dict:
                return Kind::Dict;
            case Tag::Array:
                return Kind::Array;
            case Tag::True:
            case Tag::False:
                return Kind::Boolean;
            default:
                return Kind::Scalar;
        }
    }

    [[noreturn]] void fail(const std::string& what) const { throw Error(prefix(name_) + what); }

    // Checks whether an element may open at this place and pushes a frame for it. Nothing goes on
    // `values_` yet; end() does that once the element is complete.
    void start(std::string_view name) {
        std::optional<Tag> tag = tagOf(name);
        if (stack_.empty()) {
            // An unknown name gives an empty tag, which also differs from Tag::Plist, so it is
            // passed over here but is an error inside a plist.
            if (tag != Tag::Plist) return;  // elements outside a plist are not read
            if (!sawDeclaration_) fail("plist without an XML declaration");
            stack_.push_back({Tag::Plist, Kind::Plist, values_.size()});
            return;
        }
        const Frame& top = stack_.back();
        // Scalars and booleans hold no elements. This is what lets one text buffer and one number
        // serve the whole document.
        if (top.kind == Kind::Scalar || top.kind == Kind::Boolean)
            fail("element <" + std::string(name) + "> inside <" + tagName(top.tag) + ">");
        if (!tag) fail("unknown element <" + std::string(name) + ">");
        if (*tag == Tag::Plist) fail("a plist element inside a plist element");
        Kind kind = kindOf(*tag);
        // Counts only the dicts and arrays open at the moment, as end() takes them off again;
        // siblings do not add up. With a limit of 2, a third container inside two others fails.
        if ((kind == Kind::Dict || kind == Kind::Array) && ++containers_ > limits_.maxDepth)
            fail("nesting deeper than " + std::to_string(limits_.maxDepth));
        // Without this reset an empty <string> after <string>a</string> would come out as "a".
        if (kind == Kind::Scalar) {
            hasText_ = false;
            text_.clear();
        }
        // Whatever is pushed on `values_` from here until the end tag belongs to this element.
        stack_.push_back({*tag, kind, values_.size()});
    }

    void onText(std::string_view text) {
        // Drops the text between elements, such as the indentation inside a dict.
        if (stack_.empty() || stack_.back().kind != Kind::Scalar) return;
        Tag tag = stack_.back().tag;
        if (tag == Tag::Integer || tag == Tag::Real) {
            // Text that is no number leaves `hasText_` as it was, so an element with nothing else
            // in it is reported as empty by finishScalar.
            if (auto n = gfx::toNumber(text)) {
                hasText_ = true;
                number_ = *n;
            }
        } else {
            hasText_ = true;
            // Appended rather than assigned, so text delivered in several pieces comes out whole.
            text_ += text;
        }
    }

    // The entries above `base`, key and value in turn, as a table; the first of a repeated key wins.
    Value finishDict(std::size_t base) {
        std::size_t count = values_.size() - base;
        // Pairing goes by position alone: keys and values lie on the same stack without their
        // tags, so an odd count is the sign of a missing partner.
        if (count % 2 != 0) fail("dict with a key and no value");
        auto t = Table::make();
        t->reserve(0, count / 2);
        for (std::size_t i = base; i < values_.size(); i += 2) {
            if (!values_[i].isString()) fail("dict key is not text");
            // Moves the entries out and leaves hollow ones behind; end() cuts them off right
            // afterwards.
            t->add(std::move(values_[i]), std::move(values_[i + 1]));
        }
        return Value(t);
    }

    // Turns the entries above `base` into a list in document order; an empty array gives an empty
    // table.
    Value finishArray(std::size_t base) {
        auto t = Table::make();
        t->reserve(values_.size() - base, 0);
        for (std::size_t i = base; i < values_.size(); ++i) t->push(std::move(values_[i]));
        return Value(t);
    }

    Value finishScalar(Tag tag) {
        if (!hasText_) {
            // Only string and data may be empty. An empty key, date, integer or real is an error.
            if (tag == Tag::String || tag == Tag::Data) return Value(std::string());
            throw Error(std::string("Empty field for type ") + tagName(tag));
        }
        // Both become the same double, so the result does not show which tag was written.
        if (tag == Tag::Integer || tag == Tag::Real) return Value(number_);
        // The decoded bytes are returned as a string, which may hold zero bytes.
        if (tag == Tag::Data) {
            auto bytes = decodeBase64(text_);
            if (!bytes) fail("bad base64 text in <data>");
            return Value(std::move(*bytes));
        }
        // Covers key, string and date; a date stays the text it was written as.
        return Value(std::string_view(text_));
    }

    // Folds the entries above the frame's base into one value and leaves it as an entry of the
    // enclosing element. For an array of two integers with base 3, `values_` holds 5 entries, is
    // cut back to 3 and ends with 4, the new table on top.
    void end(std::string_view) {
        // Closes an element that start() passed over outside a plist.
        if (stack_.empty()) return;
        Frame& f = stack_.back();
        std::size_t base = f.base;
        Value v;
        switch (f.kind) {
            case Kind::Plist:
                // An empty plist fails here just like one with two values.
                if (values_.size() - base != 1)
                    fail("plist holds " + std::to_string(values_.size() - base) + " values, not one");
                result_ = std::move(values_[base]);
                values_.resize(base);
                stack_.pop_back();
                return;
            case Kind::Dict:
                v = finishDict(base);
                --containers_;
                break;
            case Kind::Array:
                v = finishArray(base);
                --containers_;
                break;
            case Kind::Boolean:
                // The tag itself is the value; text inside the element was ignored.
                v = Value(f.tag == Tag::True);
                break;
            case Kind::Scalar:
                v = finishScalar(f.tag);
                break;
        }
        // The cut must come before the push, or the new value would be removed with the old
        // entries. Popping waits until here because `f` refers into `stack_`.
        values_.resize(base);
        stack_.pop_back();
        values_.push_back(std::move(v));
    }

    std::string name_;
    Limits limits_;
    bool sawDeclaration_ = false;
    // Open dicts and arrays; the plist element itself is not counted.
    int containers_ = 0;
    std::vector<Frame> stack_;
    std::vector<Value> values_;  // the entries of every open element, innermost last
    // The text or number of the open scalar element (scalars hold no elements, so one at a time).
    bool hasText_ = false;
    std::string text_;
    double number_ = 0;
    Value result_;
};

// ---- binary form ----

void appendUtf8(std::string& out, std::uint32_t cp) {
    // The ranges choose one to four bytes. 0xE9 takes two: 0xC0 | 3 is 0xC3, and 0x80 | 0x29 is
    // 0xA9. Surrogates are not checked here; utf16 replaces lone ones before calling.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The file is an 8-byte header, the objects, a table of their offsets and a 32-byte trailer;
// containers name their members by index into that table. `d_` is a view, so the bytes must
// outlive the reader.
class BinaryPlist {
public:
    BinaryPlist(std::string_view data, std::string_view name, const Limits& limits)
        : d_(data), name_(name), limits_(limits) {}

    Value read() {
        if (d_.size() < 32) throw Error("not a valid plist file.");
        end_ = d_.size() - 32;
        std::size_t t = end_;
        // The widths in bytes of an offset table entry and of an object reference. Eight is the
        // most that fits the 64-bit result of be().
        offSize_ = static_cast<unsigned char>(d_[t + 6]);
        refSize_ = static_cast<unsigned char>(d_[t + 7]);
        if (offSize_ < 1 || offSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            fail("bad trailer: offset size " + std::to_string(offSize_) + ", reference size " +
                 std::to_string(refSize_));
        std::uint64_t count = be(t + 8, 8), top = be(t + 16, 8), table = be(t + 24, 8);
        // The tests run in this order so that `end_ - table` cannot wrap, and the division avoids
        // a product that might overflow. With `end_` 100, table 80 and 2-byte offsets, at most 10
        // objects pass. This also bounds the memo by the file's size.
        if (table < 8 || table >= end_ || count == 0 || count > (end_ - table) / offSize_)
            fail("bad trailer: offset table or object count out of range");
        table_ = static_cast<std::size_t>(table);
        count_ = static_cast<std::size_t>(count);
        if (top >= count_) fail("bad trailer: top object " + std::to_string(top) + " out of range");
        memo_.assign(count_, Value());
        state_.assign(count_, 0);
        return object(static_cast<std::size_t>(top), 0);
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw Error(prefix(name_) + what); }

    // Reads a big-endian unsigned number of up to eight bytes. It checks no bounds; callers must
    // have done so.
    std::uint64_t be(std::size_t pos, std::size_t width) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = (v << 8) | static_cast<unsigned char>(d_[pos + i]);
        return v;
    }
    // Bytes [pos, pos + n) must lie before the trailer.
    void need(std::size_t pos, std::uint64_t n) const {
        // Compares with the room left instead of adding, since `pos + n` could wrap for a huge
        // count.
        if (pos > end_ || n > end_ - pos)
            fail("object data runs past the object area at byte " + std::to_string(pos));
    }

    // n items of `size` bytes each from pos must lie before the trailer.
    void needItems(std::size_t pos, std::uint64_t n, std::size_t size) const {
        // Divides for the same reason: `n * size` could overflow. `size` is at least 1, as read()
        // refuses a reference size of 0.
        if (pos > end_ || n > (end_ - pos) / size)
            fail("object data runs past the object area at byte " + std::to_string(pos));
    }

    // The count of a string, data, array or dict marker, and the position of its contents.
    std::uint64_t count(std::size_t& pos, unsigned low) const {
        // A low nibble of 15 says that the count follows as an integer object. After a marker
        // 0x5F, the bytes 0x11 0x01 0x2C mean a 2-byte count of 300, and `pos` moves on by three.
        if (low != 15) return low;
        need(pos, 1);
        unsigned char m = static_cast<unsigned char>(d_[pos]);
        if ((m >> 4) != 1 || (m & 15) > 3) fail("bad extended count marker " + std::to_string(m));
        std::size_t width = std::size_t(1) << (m & 15);
        need(pos + 1, width);
        std::uint64_t n = be(pos + 1, width);
        pos += 1 + width;
        return n;
    }

    // Decodes object `k` once and answers later references from the memo. The depth is 0 for the
    // top object and grows by one per container.
    Value object(std::size_t k, int depth) {
        if (k >= count_) fail("object reference " + std::to_string(k) + " out of range");
        if (state_[k] == 2) return memo_[k];
        // State 1 means that a caller further up is still decoding this object, so it contains
        // itself; going on would recurse without end.
        if (state_[k] == 1) fail("reference cycle at object " + std::to_string(k));
        if (depth > limits_.maxDepth) fail("nesting deeper than " + std::to_string(limits_.maxDepth));
        // Within the table, because `k` is below `count_` and read() checked the room for that
        // many entries.
        std::uint64_t off = be(table_ + k * offSize_, offSize_);
        // The offset must point between header and offset table's upper bound `end_`, which also
        // lets decode() read the marker byte without a check.
        if (off < 8 || off >= end_) fail("offset of object " + std::to_string(k) + " out of range");
        state_[k] = 1;
        Value v = decode(static_cast<std::size_t>(off), depth);
        // Set only after decode() returns, so that state 2 always comes with a finished value.
        state_[k] = 2;
        memo_[k] = v;
        return v;
    }

    std::size_t ref(std::size_t pos) const {
        std::uint64_t r = be(pos, refSize_);
        // Tested before the cast, so that a large reference cannot be narrowed into a valid index.
        // The bytes themselves were checked by needItems in decode().
        if (r >= count_) fail("object reference " + std::to_string(r) + " out of range");
        return static_cast<std::size_t>(r);
    }

    // The marker's high nibble is the type; the low one is a size exponent for numbers, a count
    // for strings and containers, and part of the value for null and booleans.
    Value decode(std::size_t pos, int depth) {
        unsigned char marker = static_cast<unsigned char>(d_[pos]);
        unsigned kind = marker >> 4, low = marker & 15;
        ++pos;
        switch (kind) {
            case 0x0:
                if (marker == 0x00) return Value();
                if (marker == 0x08) return Value(false);
                if (marker == 0x09) return Value(true);
                throw Error("Plist: unknown header " + std::to_string(marker));
            case 0x1: {
                if (low > 3) fail("integer of " + std::to_string(1u << low) + " bytes not supported");
                std::size_t width = std::size_t(1) << low;
                need(pos, width);
                std::uint64_t u = be(pos, width);
                // Only the 8-byte form is signed: one byte 0xFF reads as 255, while eight of them
                // read as -1. Above 2^53 the double may round.
                if (width == 8) return Value(static_cast<double>(static_cast<std::int64_t>(u)));
                return Value(static_cast<double>(u));
            }
            case 0x2: {
                if (low == 2 || low == 3) need(pos, std::size_t(1) << low);
                if (low == 2) {
                    std::uint32_t u = static_cast<std::uint32_t>(be(pos, 4));
                    // be() has already put the bytes in value order, so copying the bits gives the
                    // number on any host with IEEE floats.
                    float f;
                    std::memcpy(&f, &u, 4);
                    return Value(static_cast<double>(f));
                }
                if (low == 3) {
                    std::uint64_t u = be(pos, 8);
                    double f;
                    std::memcpy(&f, &u, 8);
                    return Value(f);
                }
                fail("real of " + std::to_string(1u << low) + " bytes not supported");
            }
            case 0x4:
            case 0x5: {
                // Data and single-byte strings are treated alike: their bytes are taken over
                // unchanged.
                std::uint64_t n = count(pos, low);
                need(pos, n);
                return Value(std::string(d_.substr(pos, static_cast<std::size_t>(n))));
            }
            case 0x6: {
                std::uint64_t n = count(pos, low);
                // The count is in 16-bit units, so 5 units need 10 bytes.
                needItems(pos, n, 2);
                return Value(utf16(pos, static_cast<std::size_t>(n)));
            }
            case 0xA: {
                std::uint64_t n = count(pos, low);
                needItems(pos, n, refSize_);
                auto t = Table::make();
                for (std::uint64_t i = 0; i < n; ++i) {
                    Value item = object(ref(pos + i * refSize_), depth + 1);
                    // Nulls are dropped and later items move up: a, null, b gives a list of two.
                    if (!item.isNil()) t->push(std::move(item));
                }
                return Value(t);
            }
            case 0xD: {
                std::uint64_t n = count(pos, low);
                // All key references come first, then all value references. With n = 2 and 1-byte
                // references, the keys are at `pos` and `pos + 1`, their values at `pos + 2` and
                // `pos + 3`.
                needItems(pos, n, 2 * refSize_);
                auto t = Table::make();
                for (std::uint64_t i = 0; i < n; ++i) {
                    Value key = object(ref(pos + i * refSize_), depth + 1);
                    if (!key.isString()) throw Error("Plist: key of dictionary is not string");
                    Value item = object(ref(pos + (n + i) * refSize_), depth + 1);
                    // The first of a repeated key wins, as in the XML form. The later value has
                    // been decoded by then, so an error in it still counts.
                    if (!t->has(key)) t->set(key, std::move(item));
                }
                return Value(t);
            }
            default:
                throw Error("Object type was not supported yet.");
        }
    }

    std::string utf16(std::size_t pos, std::size_t units) const {
        std::string out;
        out.reserve(units * 2);
        for (std::size_t i = 0; i < units; ++i) {
            std::uint32_t u = static_cast<std::uint32_t>(be(pos + 2 * i, 2));
            // A high and a low surrogate make one code point: 0xD83D 0xDE00 gives 0x10000 + 0xF400
            // + 0x200 = 0x1F600. The bound on `i + 1` keeps a high half at the very end from
            // reading past the string.
            if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
                std::uint32_t lo = static_cast<std::uint32_t>(be(pos + 2 * (i + 1), 2));
                if (lo >= 0xDC00 && lo < 0xE000) {
                    appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                    ++i;
                    continue;
                }
            }
            // A surrogate without its partner has no UTF-8 form and becomes U+FFFD.
            appendUtf8(out, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
        }
        return out;
    }

    std::string_view d_;
    std::string name_;
    Limits limits_;
    std::size_t end_ = 0, table_ = 0, count_ = 0;
    unsigned offSize_ = 0, refSize_ = 0;
    // An entry counts only where `state_` is 2; a null object is stored as the same value as an
    // unread one.
    std::vector<Value> memo_;
    std::vector<unsigned char> state_;  // 0 not read, 1 being read, 2 read
};

// Parsed property lists by URI while anyone holds them, in the library context.
struct PlistCache {
    std::unordered_map<std::string, std::weak_ptr<Table>> byUri;
};
std::unordered_map<std::string, std::weak_ptr<Table>>& cache() {
    return context().states.get<PlistCache>().byUri;
}

// Digits and decimal points (and minus signs when `sign`), then the number they make.
bool numberAt(std::string_view s, std::size_t& pos, bool sign, double scale, std::vector<double>& out) {
    // The scan only gathers characters; gfx::toNumber decides whether they form a number. On
    // failure `pos` may already have moved, which is fine because callers give up then.
    std::size_t b = pos;
    while (pos < s.size() && (isDigit(s[pos]) || s[pos] == '.' || (sign && s[pos] == '-'))) ++pos;
    if (pos == b) return false;
    auto n = gfx::toNumber(s.substr(b, pos - b));
    if (!n) return false;
    out.push_back(*n / scale);
    return true;
}

// Moves `pos` on only when the character matches.
bool lit(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

void skipBlanks(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r')) ++pos;
}

// Blanks are allowed only after the comma: "{1, 2}" matches, "{ 1,2}" does not.
bool pairAt(std::string_view s, std::size_t& pos, bool sign, double scale, std::vector<double>& out) {
    if (!lit(s, pos, '{') || !numberAt(s, pos, sign, scale, out) || !lit(s, pos, ',')) return false;
    skipBlanks(s, pos);
    return numberAt(s, pos, sign, scale, out) && lit(s, pos, '}');
}

}  // namespace

Value parse(std::string_view text, std::string_view name, const Limits& limits) {
    // Without the binary signature the text is taken as XML.
    if (text.size() >= 8 && text.substr(0, 8) == "bplist00") return BinaryPlist(text, name, limits).read();
    return XmlPlist(name, limits).read(text);
}

Value parseUri(std::string_view uri) {
    std::string abs = gfx::absoluteUri(uri);
    auto bytes = host::readBytes(abs);
    if (!bytes) throw Error("Cannot open uri " + abs);
    return parse(*bytes, abs);
}

Value parseUriCached(std::string_view uri) {
    std::string abs = gfx::absoluteUri(uri);
    auto& c = cache();
    if (auto it = c.find(abs); it != c.end()) {
        // lock() takes ownership in one step, so the table cannot vanish between the test and the
        // return. Holders of one URI share the table and see each other's changes.
        if (auto t = it->second.lock()) return Value(t);
    }
    Value v = parseUri(abs);
    // Only tables can be held weakly; a list whose top value is something else is parsed on each
    // call.
    if (v.isTable()) {
        // Expired entries are swept on every store, so the map does not grow with lists nobody
        // holds any more.
        for (auto it = c.begin(); it != c.end();) it = it->second.expired() ? c.erase(it) : std::next(it);
        c[abs] = v.asTable();
    }
    return v;
}

std::optional<std::vector<double>> matchInts(std::string_view text, IntsShape shape, double scale) {
    std::vector<double> out;
    std::size_t pos = 0;
    if (shape == IntsShape::Pair) {
        // The whole text must match, so trailing characters refuse it. "{40,-20}" with scale 2
        // gives 20 and -10.
        if (!pairAt(text, pos, true, scale, out) || pos != text.size()) return std::nullopt;
        return out;
    }
    // The other shape is two pairs in an outer brace, with no minus signs: "{{0,0},{10,20}}" gives
    // four numbers in reading order.
    if (!lit(text, pos, '{') || !pairAt(text, pos, false, scale, out) || !lit(text, pos, ','))
        return std::nullopt;
    skipBlanks(text, pos);
    if (!pairAt(text, pos, false, scale, out) || !lit(text, pos, '}') || pos != text.size())
        return std::nullopt;
    return out;
}

}  // namespace velm::plist
