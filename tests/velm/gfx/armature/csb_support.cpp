// Test helpers for armature readers.
#include "csb_support.h"

#include <zlib.h>

#include <cmath>

namespace csbtest {
namespace {

// Writes v least significant byte first over bytes that already exist: 0x0102 becomes 02 01 00 00.
// The string must hold at + 4 bytes, which is why append32 grows it before calling here.
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}
void append32(std::string& s, std::uint32_t v) {
    s.resize(s.size() + 4);
    put32(s, s.size() - 4, v);
}

}  // namespace

// Node record 0 is reserved for the root that setRoot fills in later, and string offset 0 holds a
// lone terminator, so a zero offset reads as empty text.
CsbWriter::CsbWriter() : nodes_(1) { strings_.push_back('\0'); }

std::uint32_t CsbWriter::str(const std::string& s) {
    if (s.empty()) return 0;
    auto off = std::uint32_t(strings_.size());
    strings_ += s;
    strings_.push_back('\0');
    return off;
}

std::int16_t CsbWriter::object(const std::string& name,
                               const std::vector<std::pair<char, std::string>>& attrs) {
    objects_.push_back({name, attrs});
    return std::int16_t(objects_.size() - 1);
}

std::uint32_t CsbWriter::nodes(const std::vector<Node>& recs) {
    // Taken before the insert, in bytes at 16 per record. The first call returns 16, since the
    // root already occupies record 0.
    auto off = std::uint32_t(nodes_.size() * 16);
    nodes_.insert(nodes_.end(), recs.begin(), recs.end());
    return off;
}

std::string CsbWriter::body(std::uint32_t* attrsOut, std::uint32_t* nodesOut,
                            std::uint32_t* stringsOut) const {
    // Names of descriptors go into a copy of the string table, after the node strings.
    std::string strings = strings_;
    auto add = [&](const std::string& s) {
        auto off = std::uint32_t(strings.size());
        strings += s;
        strings.push_back('\0');
        return off;
    };
    std::string descriptors, attrTable;
    // A descriptor takes 12 bytes: a zero word, the offset of the name and the byte offset of the
    // object's first attribute. That last offset must be read before the attributes are appended;
    // at 8 bytes per attribute, an object after one with two attributes starts at 16.
    for (const auto& [name, attrs] : objects_) {
        append32(descriptors, 0);
        append32(descriptors, add(name));
        append32(descriptors, std::uint32_t(attrTable.size()));
        for (const auto& [type, attrName] : attrs) {
            attrTable.push_back(type);
            attrTable.append(3, '\0');
            append32(attrTable, add(attrName));
        }
    }
    std::string nodeTable;
    for (const Node& n : nodes_) {
        // Low byte first, so the index -1 is stored as ff ff. With three bytes of padding after
        // the count, a record comes to 16 bytes, the stride that nodes() counts in.
        nodeTable.push_back(char(std::uint16_t(n.object) & 0xff));
        nodeTable.push_back(char(std::uint16_t(n.object) >> 8));
        nodeTable.push_back(char(std::uint16_t(n.attr) & 0xff));
        nodeTable.push_back(char(std::uint16_t(n.attr) >> 8));
        nodeTable.push_back(char(n.count));
        nodeTable.append(3, '\0');
        append32(nodeTable, n.value);
        append32(nodeTable, n.extra);
    }
    *attrsOut = std::uint32_t(descriptors.size());
    *nodesOut = *attrsOut + std::uint32_t(attrTable.size());
    *stringsOut = *nodesOut + std::uint32_t(nodeTable.size());
    return descriptors + attrTable + nodeTable + strings;
}

std::string CsbWriter::file(std::optional<std::uint32_t> announced) const {
    std::uint32_t a, n, s;
    std::string b = body(&a, &n, &s);
    return rawFile(b, announced.value_or(std::uint32_t(b.size())), a, n, s);
}

std::string rawFile(const std::string& body, std::uint32_t announced, std::uint32_t attrs,
                    std::uint32_t nodes, std::uint32_t strings, bool compress) {
    std::string out(88, '\0');
    out.replace(0, 13, "Cocostudio-UI");
    out.replace(32, 6, "V1.0.1");
    std::string packed = body;
    if (compress) {
        // compressBound gives the largest size the result can take; compress2 then puts the real
        // length into len, and the resize cuts off the unused tail so that the size stored at 68
        // matches the bytes that follow.
        uLongf len = compressBound(uLong(body.size()));
        packed.assign(len, '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &len, reinterpret_cast<const Bytef*>(body.data()),
                  uLong(body.size()), 9);
        packed.resize(len);
    }
    put32(out, 64, announced);
    put32(out, 68, std::uint32_t(packed.size()));
    put32(out, 72, 0);
    put32(out, 76, attrs);
    put32(out, 80, nodes);
    put32(out, 84, strings);
    return out + packed;
}

namespace {

bool isEmpty(const velm::Value& v) {
    return (v.isString() && v.asString().empty()) || (v.isTable() && v.asTable()->empty());
}

std::string compareAt(const velm::Value& a, const velm::Value& b, double tol, const std::string& path) {
    if (a.isNumber() && b.isNumber()) {
        if (std::abs(a.asNumber() - b.asNumber()) > tol)
            return path + ": " + a.toString() + " vs " + b.toString();
        return {};
    }
    if (a.type() != b.type()) return path + ": " + a.typeName() + " vs " + b.typeName();
    if (!a.isTable()) return a == b ? std::string() : path + ": " + a.toString() + " vs " + b.toString();
    const auto& ta = *a.asTable();
    const auto& tb = *b.asTable();
    if (ta.length() != tb.length())
        return path + ": list lengths " + std::to_string(ta.length()) + " vs " + std::to_string(tb.length());
    // A member the second tree lacks comes back from get as nil, so it surfaces in the recursive
    // call as a difference of types.
    for (const auto& [k, v] : ta.entries()) {
        std::string d = compareAt(v, tb.get(k), tol, path + "/" + k.toString());
        if (!d.empty()) return d;
    }
    for (const auto& [k, v] : tb.entries()) {
        // Additions are tolerated in this direction alone: an extra empty text or table passes,
        // while an extra 0 or false is reported.
        if (ta.get(k).isNil() && !isEmpty(v)) return path + "/" + k.toString() + ": only in the second tree";
    }
    return {};
}

}  // namespace

std::string compareTrees(const velm::Value& expected, const velm::Value& extra, double tol) {
    return compareAt(expected, extra, tol, "");
}

}  // namespace csbtest
