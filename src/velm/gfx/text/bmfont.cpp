// BMFont descriptor readers: text form line by line, XML form over the host XML reader.
#include "velm/gfx/text/bmfont.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <variant>

#include "host/console.h"
#include "host/files.h"
#include "host/xml.h"
#include "velm/gfx/resource.h"
#include "velm/runtime/context.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/value.h"

namespace velm {

namespace {

// Turns a BMFont descriptor, in text or XML form, into a BmFontData and keeps loaded ones per
// absolute URI. Both forms are reduced to the same shape, a command name plus Fields with
// lower-case keys, and fed to one Builder, which stores the data and counts what it has seen.
// take() checks those counts before handing the data out, so it must come after the last command.
// loadBmFont sits on top: cache lookup, extension check, file read, parse, then cache store.
constexpr int kMaxPages = 1024;

// ASCII only and independent of the locale: bytes of UTF-8 text above 0x7F, negative where char is
// signed, match nothing and so separate words.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A pair's value: a number, or text (quoted, or unquoted and no number).
using Field = std::variant<std::monostate, double, std::string>;
using Fields = std::unordered_map<std::string, Field>;

// Quoted values arrive as text even when they hold digits, so id="65" still gives 65. A missing
// key and unreadable text both give the fallback; callers pass -1 where they must notice that.
double num(const Fields& f, const char* key, double fallback = 0) {
    auto it = f.find(key);
    if (it == f.end()) return fallback;
    if (const double* d = std::get_if<double>(&it->second)) return *d;
    if (const std::string* s = std::get_if<std::string>(&it->second))
        return gfx::toNumber(*s).value_or(fallback);
    return fallback;
}

// A number is turned back into text, so an unquoted face name made of digits is not lost.
std::optional<std::string> text(const Fields& f, const char* key) {
    auto it = f.find(key);
    if (it == f.end()) return std::nullopt;
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    if (const double* d = std::get_if<double>(&it->second)) return Value(*d).toString();
    return std::nullopt;
}

class Builder {
public:
    Builder(std::string_view uri) {
        data_.uri = gfx::absoluteUri(uri);
        folder_ = gfx::folderOf(data_.uri);
    }

    [[noreturn]] void fail(const std::string& what) const { throw Error(data_.uri + ": " + what); }

    // A new font element starts over. The counts go together with the data, otherwise take() would
    // compare glyphs of both elements with the last count.
    void reset() {
        data_.pages.clear(), data_.chars.clear(), data_.kernings.clear();
        seen_ = {};
    }

    // Other names fall through without effect. The XML form relies on that, as it passes on its
    // other tags unfiltered.
    void command(std::string_view cmd, const Fields& f) {
        if (cmd == "info") {
            data_.face = text(f, "face").value_or("");
            data_.size = num(f, "size");
        } else if (cmd == "common") {
            seen_.common = true;
            data_.lineHeight = num(f, "lineheight");
            data_.base = num(f, "base");
            data_.scaleW = num(f, "scalew");
            data_.scaleH = num(f, "scaleh");
            // Clamped before the cast, because converting a double outside int's range is
            // undefined; pages=5000 is stored as 1024.
            data_.pageCount = static_cast<int>(std::clamp(num(f, "pages"), 0.0, double(kMaxPages)));
        } else if (cmd == "page") {
            ++seen_.pages;
            page(f);
        } else if (cmd == "chars") {
            // A missing count leaves charsCount unset, which take() can tell from a written
            // count=0.
            double count = num(f, "count", -1);
            if (count >= 0) seen_.charsCount = count;
        } else if (cmd == "char") {
            // Counted before the id is checked: a line with id=-1 stores no glyph but is still one
            // of the entries the chars line counts.
            ++seen_.chars;
            double id = num(f, "id", -1);
            // Written as a negated range so that NaN is refused too. 0x10FFFF is the last Unicode
            // code point, and the floor test drops ids like 65.5, so the cast below is exact.
            if (!(id >= 0 && id <= 0x10FFFF && id == std::floor(id))) return;
            BmGlyph g;
            g.id = static_cast<std::uint32_t>(id);
            g.x = num(f, "x"), g.y = num(f, "y"), g.width = num(f, "width"), g.height = num(f, "height");
            g.xoffset = num(f, "xoffset"), g.yoffset = num(f, "yoffset"), g.xadvance = num(f, "xadvance");
            double p = num(f, "page");
            // An out-of-range page, say 2000, becomes -1. Font::glyphsOf maps that to page number
            // 0, which no drawing pass matches, so the glyph is not drawn but still advances the
            // pen.
            g.page = (p >= 0 && p < kMaxPages) ? static_cast<int>(p) : -1;
            g.chnl = static_cast<int>(std::clamp(num(f, "chnl"), -1.0, 255.0));
            // A repeated id overwrites, so the map can hold fewer entries than lines read; take()
            // therefore compares seen_.chars and not the map's size.
            data_.chars[g.id] = g;
        } else if (cmd == "kerning") {
            double a = num(f, "first", -1), b = num(f, "second", -1);
            if (a < 0 || b < 0 || a > 0x10FFFF || b > 0x10FFFF) return;
            data_.kernings.push_back(
                {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), num(f, "amount")});
        }
    }

    /// The descriptor, once it is whole: a file without its `common`, `page` or `chars` lines, or
    /// with fewer or more glyphs than `chars` counts, is an empty or cut file, not a font. Genuine
    /// writers disagree by one on whether the space glyph is counted, so one either way is let by.
    BmFontData take() {
        if (!seen_.common) fail("has no common line (an empty or cut font file)");
        if (seen_.pages == 0) fail("names no page");
        if (!seen_.charsCount) fail("has no chars line with its count");
        double counted = *seen_.charsCount, read = double(seen_.chars);
        // With count=95, 94 to 96 char lines pass and 93 or 97 fail.
        if (std::abs(read - counted) > 1)
            fail("holds " + Value(read).toString() + (read == 1 ? " glyph" : " glyphs") +
                 " where its chars line counts " + Value(counted).toString() + " (a cut font file)");
        // Moves the data out, so the Builder is spent afterwards.
        return std::move(data_);
    }

private:
    void page(const Fields& f) {
        double id = num(f, "id", -1);
        auto file = text(f, "file");
        // Unlike a bad char, a bad page raises. The upper bound matters because the id sizes the
        // vector below.
        if (!(id >= 0 && id < kMaxPages && id == std::floor(id))) fail("page id out of range");
        if (!file || file->empty()) fail("page " + Value(id).toString() + " names no file");
        auto uri = gfx::joinInside(folder_, *file);
        if (!uri) fail("page file \"" + *file + "\" leaves the resource root");
        std::size_t i = static_cast<std::size_t>(id);
        // Pages may come in any order. Naming id 2 first gives three entries, with 0 and 1 left
        // empty until their own lines arrive; empty ones get no texture.
        if (data_.pages.size() <= i) data_.pages.resize(i + 1);
        data_.pages[i] = *uri;
    }

    BmFontData data_;
    std::string folder_;
    struct Seen {
        bool common = false;
        int pages = 0;
        std::optional<double> charsCount;
        std::size_t chars = 0;  // char lines read, whatever they hold
    } seen_;
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Pairs key=value of a text-form line. A quoted value runs to the first quote after it that ends
// the value (followed by white space or the line's end), so blanks and quotes inside are kept.
Fields pairs(std::string_view rest) {
    Fields f;
    std::size_t i = 0;
    while (i < rest.size()) {
        if (!isAlnum(rest[i])) {
            ++i;
            continue;
        }
        std::size_t k = i;
        while (i < rest.size() && isAlnum(rest[i])) ++i;
        // A word without '=' is dropped. The scan already stands behind it, so the loop moves on.
        if (i >= rest.size() || rest[i] != '=') continue;
        std::string key = lower(rest.substr(k, i - k));
        ++i;
        if (i < rest.size() && rest[i] == '"') {
            std::size_t open = i, close = std::string_view::npos;
            for (std::size_t j = open + 1; j < rest.size(); ++j) {
                // The look at the next character lets a value hold quotes: letter=""" passes over
                // the middle quote and yields a single quote mark.
                if (rest[j] == '"' && (j + 1 == rest.size() || isSpace(rest[j + 1]))) {
                    close = j;
                    break;
                }
            }
            // No quote is followed by white space, as in face="A"x: the last quote on the line
            // closes the value, giving A.
            if (close == std::string_view::npos) close = rest.rfind('"');
            if (close == open) close = rest.size();  // an unterminated quote runs to the line's end
            f[key] = std::string(rest.substr(open + 1, close - open - 1));
            i = close + 1;
        } else {
            std::size_t v = i;
            while (i < rest.size() && !isSpace(rest[i])) ++i;
            std::string_view value = rest.substr(v, i - v);
            // an unquoted value that is no number is kept as text (file=font.png)
            if (auto n = gfx::toNumber(value))
                f[key] = *n;
            else
                f[key] = std::string(value);
        }
    }
    return f;
}

BmFontData readXmlForm(std::string_view doc, std::string_view uri) {
    Builder b(uri);
    host::XmlHandler h;
    h.startTag = [&](std::string_view tag, const host::XmlAttributes& attrs) {
        std::string name = lower(tag);
        // The font tag carries no data itself, so it resets the Builder and is not passed to
        // command().
        if (name == "font") return b.reset();
        Fields f;
        for (const auto& [k, v] : attrs) f[lower(k)] = v;
        b.command(name, f);
    };
    // Checked before take(), so malformed XML is reported as such and not as an incomplete font.
    if (auto err = host::readXml(doc, h)) b.fail(*err);
    BmFontData data = b.take();
    data.xmlForm = true;
    return data;
}

}  // namespace

BmFontData readBmFont(std::string_view doc, std::string_view uri, bool xml) {
    // A byte order mark would keep a first line of "<font>" from matching below.
    if (doc.size() >= 3 && doc.substr(0, 3) == "\xEF\xBB\xBF") doc.remove_prefix(3);
    if (xml) return readXmlForm(doc, uri);
    Builder b(uri);
    std::size_t pos = 0;
    while (pos < doc.size()) {
        std::size_t end = doc.find('\n', pos);
        if (end == std::string_view::npos) end = doc.size();
        std::string_view line = doc.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && isSpace(line.back())) line.remove_suffix(1);
        // Reads the whole document again with a fresh Builder; whatever b has gathered is dropped.
        // An XML declaration ahead of this line does no harm, as its command comes out as "xml"
        // and is ignored.
        if (line == "<font>") return readXmlForm(doc, uri);
        // the command: the first run of letters and digits directly followed by white space
        std::size_t i = 0;
        // The whole line is the default: trailing blanks are trimmed, so a bare "chars" has no
        // white space after it and would otherwise not be found.
        std::string_view cmd = line, rest;
        while (i < line.size()) {
            if (!isAlnum(line[i])) {
                ++i;
                continue;
            }
            std::size_t s = i;
            while (i < line.size() && isAlnum(line[i])) ++i;
            if (i < line.size() && isSpace(line[i])) {
                cmd = line.substr(s, i - s);
                rest = line.substr(i + 1);
                break;
            }
        }
        if (cmd == "info" || cmd == "common" || cmd == "page" || cmd == "chars" || cmd == "char" ||
            cmd == "kerning")
            b.command(cmd, pairs(rest));
    }
    return b.take();
}

namespace {
// Descriptors by absolute URI, in the library context.
struct BmFontCache {
    std::unordered_map<std::string, std::shared_ptr<const BmFontData>> byUri;
};
}  // namespace

std::shared_ptr<const BmFontData> loadBmFont(std::string_view uri, bool xml) {
    auto& cache = context().states.get<BmFontCache>().byUri;
    std::string abs = gfx::absoluteUri(uri);
    // Handing out the same object matters beyond saving a read: Font::glyphsOf keys its shared
    // glyph tables on this pointer.
    if (auto it = cache.find(abs); it != cache.end()) return it->second;
    // The length test comes first because size() - 4 would wrap around on a shorter URI. The
    // comparison is case-sensitive, and the empty descriptor is made anew per call, not cached.
    if (abs.size() < 4 || abs.compare(abs.size() - 4, 4, ".fnt") != 0) {
        auto empty = std::make_shared<BmFontData>();
        empty->uri = abs;
        empty->scale = gfx::resourceScale(abs);
        return empty;
    }
    auto bytes = host::readBytes(abs);
    if (!bytes) throw Error(xml ? "Cannot open uri " + abs : std::string("wrong Font uri"));
    auto data = std::make_shared<BmFontData>(readBmFont(*bytes, abs, xml));
    data->scale = gfx::resourceScale(abs);
    if (getGlobal("VELM_DEBUG").truthy())
        host::print((data->xmlForm ? "Font xmlfile loaded:" : "Font file loaded:") + abs);
    // Stored after a successful parse, so a descriptor that raised is read again on the next call.
    cache[abs] = data;
    return data;
}

}  // namespace velm
