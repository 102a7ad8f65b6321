// Writes a document tree in the binary armature layout.
#include "csbwrite.h"

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <vector>

namespace pack {
namespace {

using nlohmann::ordered_json;

// One slot of the node table, 16 bytes when written. A record has its descriptor's index in
// object; a scalar member has the same index there and its place in the descriptor in attr. For
// containers count is the number of children and extra the byte offset of the first; for list
// scalars count holds the type letter. The value is a string offset: a container's name or a
// scalar's text.
struct Node {
    std::int16_t object = -1, attr = -1;
    std::uint8_t count = 0;
    std::uint32_t value = 0, extra = 0;
};

// Shifts put the low byte first, whatever the byte order of the machine.
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
}
void put16(std::string& s, std::int16_t v) {
    auto u = std::uint16_t(v);
    s.push_back(char(u & 0xff));
    s.push_back(char(u >> 8));
}

bool scalar(const ordered_json& v) { return v.is_string() || v.is_number() || v.is_boolean(); }

// Null and containers would come out as 'V', so callers sort them out first.
char typeOf(const ordered_json& v) {
    return v.is_string() ? 'S' : v.is_boolean() ? (v.get<bool>() ? 'T' : 'F') : 'V';
}

std::string textOf(const ordered_json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    // Whole numbers go through double too, so 3 and 3.0 both become "3".
    return numberText(v.get<double>());
}

class Writer {
public:
    // Keeps offset 0 for the empty string, which str() returns without a lookup.
    Writer() { strings_.push_back('\0'); }

    // Serves one tree per Writer: the root must land in slot 0, and the tables are never cleared.
    std::string file(const ordered_json& root) {
        nodes_.emplace_back();
        fill(0, root, "");
        // Must run before the header is written, as it sets the three table offsets and adds the
        // last strings.
        std::string body = this->body();
        uLongf len = compressBound(uLong(body.size()));
        std::string packed(len, '\0');
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &len,
                      reinterpret_cast<const Bytef*>(body.data()), uLong(body.size()), 9) != Z_OK)
            throw std::runtime_error("zlib failed");
        // compress2 has replaced the bound in len with the real size.
        packed.resize(len);
        std::string out(64, '\0');
        // The six numbers follow the 64 zero bytes, so the packed body starts at byte 88.
        put32(out, std::uint32_t(body.size()));
        put32(out, std::uint32_t(packed.size()));
        put32(out, std::uint32_t(descriptors_.size()));
        put32(out, attrTable_);
        put32(out, nodeTable_);
        put32(out, stringTable_);
        return out + packed;
    }

private:
    using Attrs = std::vector<std::pair<char, std::string>>;

    std::uint32_t str(const std::string& s) {
        if (s.empty()) return 0;
        auto [it, fresh] = offsets_.try_emplace(s, std::uint32_t(strings_.size()));
        if (fresh) {
            strings_ += s;
            strings_.push_back('\0');
        }
        return it->second;
    }

    // Records with the same member names, types and order share one descriptor. True and false are
    // different types, so records differing only in a flag get two.
    std::int16_t descriptor(const Attrs& attrs) {
        auto [it, fresh] = descriptorIndex_.try_emplace(attrs, std::int16_t(descriptors_.size()));
        if (fresh) {
            if (descriptors_.size() >= 32767) throw std::runtime_error("more than 32767 record shapes");
            descriptors_.push_back(attrs);
        }
        return it->second;
    }

    // Reserves n neighbouring slots and returns the byte offset of the first: with 3 slots taken,
    // 48. The limit comes from the one-byte count in Node.
    std::uint32_t block(std::size_t n, const std::string& what) {
        if (n > 255)
            throw std::runtime_error(what + " has " + std::to_string(n) +
                                     " entries; the binary form holds 255");
        auto first = std::uint32_t(nodes_.size());
        nodes_.resize(nodes_.size() + n);
        return first * 16;
    }

    // Fills node slot `at` with the container v; its children take a block of their own.
    void fill(std::size_t at, const ordered_json& v, const std::string& name) {
        if (v.is_object()) {
            Attrs attrs;
            std::vector<const ordered_json*> kids;
            std::vector<std::string> kidNames;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (it->is_null()) continue;
                if (scalar(*it)) attrs.push_back({typeOf(*it), it.key()});
                kids.push_back(&*it);
                kidNames.push_back(it.key());
            }
            std::int16_t obj = descriptor(attrs);
            // The whole block is reserved before any child is filled, so siblings stay adjacent
            // while grandchildren go behind them. This can move nodes_, which is why slots are
            // passed as indexes and not references.
            std::uint32_t first = block(kids.size(), "record " + name);
            nodes_[at] = {obj, -1, std::uint8_t(kids.size()), str(name), first};
            // Counts scalars only, matching the descriptor: in {"x": 1, "sub": {}, "y": 2} the
            // member y is child 2 but attribute 1.
            std::int16_t a = 0;
            for (std::size_t i = 0; i < kids.size(); ++i) {
                std::size_t slot = first / 16 + i;
                if (scalar(*kids[i]))
                    nodes_[slot] = {obj, a++, 0, str(textOf(*kids[i])), 0};
                else
                    fill(slot, *kids[i], kidNames[i]);
            }
        } else if (v.is_array()) {
            std::uint32_t first = block(v.size(), "list " + name);
            nodes_[at] = {-1, -1, std::uint8_t(v.size()), str(name), first};
            for (std::size_t i = 0; i < v.size(); ++i) {
                std::size_t slot = first / 16 + i;
                const ordered_json& e = v[i];
                // A null keeps its slot in a list, so later entries keep their index; in a record
                // it is left out.
                if (e.is_null())
                    nodes_[slot] = {-1, 0, std::uint8_t('N'), 0, 0};
                else if (scalar(e))
                    nodes_[slot] = {-1, 0, std::uint8_t(typeOf(e)), str(textOf(e)), 0};
                else
                    fill(slot, e, "");
            }
        } else {
            throw std::runtime_error("the root of a binary armature is a record or a list");
        }
    }

    std::string body() {
        // Descriptor names and attribute names go to the string table after the node strings.
        std::string descriptors, attrs;
        // A descriptor takes 12 bytes and ends with the offset of its first attribute, counted
        // from the start of the attribute table. Each attribute takes 8.
        for (const Attrs& d : descriptors_) {
            put32(descriptors, 0);
            put32(descriptors, 0);
            put32(descriptors, std::uint32_t(attrs.size()));
            for (const auto& [type, name] : d) {
                attrs.push_back(type);
                attrs.append(3, '\0');
                put32(attrs, str(name));
            }
        }
        std::string nodes;
        for (const Node& n : nodes_) {
            put16(nodes, n.object);
            put16(nodes, n.attr);
            nodes.push_back(char(n.count));
            nodes.append(3, '\0');
            put32(nodes, n.value);
            put32(nodes, n.extra);
        }
        attrTable_ = std::uint32_t(descriptors.size());
        nodeTable_ = attrTable_ + std::uint32_t(attrs.size());
        stringTable_ = nodeTable_ + std::uint32_t(nodes.size());
        // The strings come last because str() was still adding attribute names above.
        return descriptors + attrs + nodes + strings_;
    }

    std::vector<Node> nodes_;
    std::vector<Attrs> descriptors_;
    std::map<Attrs, std::int16_t> descriptorIndex_;
    std::string strings_;
    std::map<std::string, std::uint32_t> offsets_;
    std::uint32_t attrTable_ = 0, nodeTable_ = 0, stringTable_ = 0;
};

}  // namespace

std::string numberText(double v) {
    if (v == 0) return "0";  // no "-0"
    char buf[32];
    // Without a precision to_chars gives the shortest text that reads back as the same double, and
    // 32 characters hold any of them.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string writeCsb(const ordered_json& tree) { return Writer().file(tree); }

}  // namespace pack
