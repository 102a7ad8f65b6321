// XML reading over pugixml's in-place parser, with entity declarations refused.
#include "host/xml.h"

#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace host {

namespace {

// Thrown inside the reading to end it with a reader's message.
struct Refusal {
    std::string message;
    std::size_t offset;
};

// The parser's statuses in the words of the XML readers' usual messages.
const char* statusMessage(pugi::xml_parse_status status) {
    switch (status) {
        case pugi::status_out_of_memory:
            return "out of memory";
        case pugi::status_end_element_mismatch:
            return "mismatched tag";
        case pugi::status_no_document_element:
            return "no element found";
        case pugi::status_bad_pi:
            return "XML or text declaration not at start of entity";
        case pugi::status_bad_comment:
        case pugi::status_bad_cdata:
        case pugi::status_bad_doctype:
        case pugi::status_bad_end_element:
            return "unclosed token";
        default:
            return "not well-formed (invalid token)";
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A character or predefined entity reference at `s` (just after '&'): its text appended to
// `out`, the length of the reference returned; 0 for anything else, which no document may hold
// once entity declarations are refused.
std::size_t decodeReference(std::string_view s, std::string& out) {
    std::size_t semi = s.find(';');
    if (semi == std::string_view::npos || semi == 0 || semi > 12) return 0;
    std::string_view name = s.substr(0, semi);
    static constexpr std::pair<std::string_view, char> predefined[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (auto [n, c] : predefined)
        if (name == n) {
            out += c;
            return semi + 1;
        }
    if (name[0] != '#' || name.size() < 2) return 0;
    bool hex = name[1] == 'x';
    std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    unsigned long cp = 0;
    for (char c : digits) {
        int d = (c >= '0' && c <= '9')          ? c - '0'
                : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                : -1;
        if (d < 0) return 0;
        cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
        if (cp > 0x10FFFF) return 0;
    }
    // Only characters that XML allows.
    if (cp == 0 || (cp < 0x20 && cp != 0x9 && cp != 0xA && cp != 0xD) || (cp >= 0xD800 && cp < 0xE000) ||
        cp == 0xFFFE || cp == 0xFFFF)
        return 0;
    appendUtf8(out, cp);
    return semi + 1;
}

// The bytes must be UTF-8: the offset of the first byte that is not, or npos.
std::size_t invalidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t n = s.size(), i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time, the common case.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (len == 0 || c > 0xF4 || i + len > n) return i;
        for (std::size_t k = 1; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return i;
        unsigned char d = p[i + 1];
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) ||
            (c == 0xF4 && d >= 0x90))
            return i;
        i += len;
    }
    return std::string_view::npos;
}

class Walker {
public:
    Walker(const XmlHandler& handler, const char* base) : handler_(handler), base_(base) {}

    void document(const pugi::xml_document& doc) {
        int elements = 0;
        for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
            switch (n.type()) {
                case pugi::node_declaration:
                    if (handler_.declaration)
                        handler_.declaration(n.attribute("version").value(), n.attribute("encoding").value());
                    break;
                case pugi::node_doctype:
                    doctype(n);
                    break;
                case pugi::node_element:
                    if (elements++ > 0) throw Refusal{"junk after document element", offset(n)};
                    element(n);
                    break;
                default:
                    break;
            }
        }
    }

private:
    std::size_t offset(const pugi::xml_node& n) const {
        const char* at = n.type() == pugi::node_element ? n.name() : n.value();
        return static_cast<std::size_t>(at - base_);
    }

    // "name [SYSTEM 'id' | PUBLIC 'id' 'id'] [internal subset]"
    void doctype(const pugi::xml_node& n) {
        std::string_view s = n.value();
        if (std::size_t at = s.find("<!ENTITY"); at != std::string_view::npos)
            throw Refusal{"entity declarations are not allowed", offset(n) + at};
        std::size_t i = 0;
        auto skip = [&] {
            while (i < s.size() && isBlank(s[i])) ++i;
        };
        auto word = [&] {
            std::size_t b = i;
            while (i < s.size() && !isBlank(s[i]) && s[i] != '[' && s[i] != '"' && s[i] != '\'') ++i;
            return s.substr(b, i - b);
        };
        auto quoted = [&]() -> std::string_view {
            skip();
            if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return {};
            char q = s[i++];
            std::size_t b = i, e = s.find(q, i);
            if (e == std::string_view::npos) return {};
            i = e + 1;
            return s.substr(b, e - b);
        };
        skip();
        std::string_view name = word(), systemId, publicId;
        skip();
        std::string_view kind = word();
        if (kind == "SYSTEM") {
            systemId = quoted();
        } else if (kind == "PUBLIC") {
            publicId = quoted();
            systemId = quoted();
        }
        if (handler_.doctype) handler_.doctype(name, systemId, publicId);
    }

    // Character data with its references decoded. A run of one piece without references, the
    // common case, is passed on from the parser's buffer as it stands.
    void appendText(std::string_view s, bool cdata) {
        if (pieces_++ == 0 && (cdata || s.find('&') == std::string_view::npos)) {
            single_ = s;
            return;
        }
        if (!decoded_) {
            // From here on the run is joined and decoded in `pending_`.
            pending_.assign(pieces_ > 1 ? single_ : std::string_view());
            decoded_ = true;
        }
        if (cdata)
            pending_ += s;
        else
            decodeInto(pending_, s);
    }

    // `s` lies in the parser's buffer, which gives the place of a bad reference.
    void decodeInto(std::string& out, std::string_view s) {
        for (std::size_t amp; (amp = s.find('&')) != std::string_view::npos;) {
            out += s.substr(0, amp);
            std::size_t used = decodeReference(s.substr(amp + 1), out);
            if (used == 0)
                throw Refusal{"undefined entity", static_cast<std::size_t>(s.data() - base_) + amp};
            s.remove_prefix(amp + 1 + used);
        }
        out += s;
    }

    void flushText() {
        if (pieces_ == 0) return;
        std::string_view text = decoded_ ? std::string_view(pending_) : single_;
        pieces_ = 0;
        decoded_ = false;
        std::size_t b = 0, e = text.size();
        while (b < e && isBlank(text[b])) ++b;
        while (e > b && isBlank(text[e - 1])) --e;
        if (b < e && handler_.text) handler_.text(text.substr(b, e - b));
        pending_.clear();
    }

    void start(const pugi::xml_node& n) {
        flushText();
        std::string_view name = n.name();
        names_.push_back(name);
        attributes_.clear();
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            std::string value;
            decodeInto(value, a.value());
            attributes_.emplace_back(a.name(), std::move(value));
        }
        if (handler_.startTag) handler_.startTag(name, attributes_);
        // The parser keeps an element's leading character data in the element itself.
        if (const char* text = n.value(); *text) appendText(text, false);
    }

    void end() {
        flushText();
        std::string_view name = names_.back();
        names_.pop_back();
        if (handler_.endTag) handler_.endTag(name);
    }

    // The element's tree in document order, without recursion: documents may nest deeply.
    void element(const pugi::xml_node& root) {
        pugi::xml_node n = root;
        pugi::xml_node_type type = pugi::node_element;
        start(n);
        for (;;) {
            pugi::xml_node next = type == pugi::node_element ? n.first_child() : pugi::xml_node();
            if (!next) {
                // Leave every element that has no more children, then take the next sibling.
                for (;;) {
                    if (type == pugi::node_element) end();
                    if (n == root) return;
                    if (pugi::xml_node sibling = n.next_sibling()) {
                        next = sibling;
                        break;
                    }
                    n = n.parent();
                    type = pugi::node_element;
                }
            }
            n = next;
            type = n.type();
            if (type == pugi::node_element)
                start(n);
            else if (type == pugi::node_pcdata || type == pugi::node_cdata)
                appendText(n.value(), type == pugi::node_cdata);
        }
    }

    const XmlHandler& handler_;
    const char* base_;
    int pieces_ = 0;           // pieces of character data since the last tag
    std::string_view single_;  // the first of them
    bool decoded_ = false;     // whether the run is in `pending_`
    std::string pending_;      // the run joined and decoded, once one piece needed it
    XmlAttributes attributes_;
    std::vector<std::string_view> names_;  // of the open elements
};

std::string withLine(const std::string& message, std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return message + " (line " + std::to_string(line) + ")";
}

}  // namespace

std::optional<std::string> readXml(std::string_view document, const XmlHandler& handler) {
    if (std::size_t bad = invalidUtf8(document); bad != std::string_view::npos)
        return withLine("not well-formed (invalid token)", document, bad);
    // The parser works in place on a copy. It drops runs of white space alone (which trimming
    // would drop anyway) and leaves entity references to the walk, which refuses all but the
    // predefined ones and character references.
    std::unique_ptr<char[]> buffer(new char[document.size() + 1]);
    std::memcpy(buffer.get(), document.data(), document.size());
    buffer[document.size()] = '\0';
    pugi::xml_document doc;
    unsigned options = pugi::parse_cdata | pugi::parse_eol | pugi::parse_wconv_attribute |
                       pugi::parse_declaration | pugi::parse_doctype | pugi::parse_embed_pcdata;
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(buffer.get(), document.size(), options, pugi::encoding_utf8);
    if (!parsed) {
        return withLine(statusMessage(parsed.status), document, static_cast<std::size_t>(parsed.offset));
    }
    Walker walker(handler, buffer.get());
    try {
        walker.document(doc);
    } catch (const Refusal& r) {
        return withLine(r.message, document, r.offset);
    }
    return std::nullopt;
}

}  // namespace host
