// Test helpers for armature readers: a writer of small binary armature files and deep tree
// comparison.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "velm/runtime/value.h"

namespace csbtest {

/// Assembles a binary document: object descriptors, attribute table, node table, strings.
class CsbWriter {
public:
    struct Node {
        std::int16_t object = -1, attr = -1;
        std::uint8_t count = 0;
        std::uint32_t value = 0, extra = 0;
    };

    CsbWriter();
    std::uint32_t str(const std::string& s);
    /// An object descriptor with attributes (type character, name); returns its index.
    std::int16_t object(const std::string& name, const std::vector<std::pair<char, std::string>>& attrs);
    /// Appends contiguous node records; returns the offset of the first in the node table.
    std::uint32_t nodes(const std::vector<Node>& recs);
    void setRoot(const Node& root) { nodes_[0] = root; }

    Node attr(std::int16_t obj, std::int16_t index, const std::string& value) {
        return {obj, index, 0, str(value), 0};
    }
    Node record(std::int16_t obj, const std::string& name, std::uint32_t children, std::uint8_t count) {
        return {obj, -1, count, str(name), children};
    }
    Node bare(char type, const std::string& name, const std::string& value) {
        return {-1, 0, std::uint8_t(type), str(value), str(name)};
    }
    Node list(const std::string& name, std::uint32_t children, std::uint8_t count) {
        return {-1, -1, count, str(name), children};
    }

    /// The inflated body and its three table offsets.
    std::string body(std::uint32_t* attrs, std::uint32_t* nodes, std::uint32_t* strings) const;
    /// The whole file; `announced` overrides the inflated size written in the header.
    std::string file(std::optional<std::uint32_t> announced = std::nullopt) const;

private:
    std::vector<std::pair<std::string, std::vector<std::pair<char, std::string>>>> objects_;
    std::vector<Node> nodes_;
    std::string strings_;
};

/// A file from a raw body and header fields.
std::string rawFile(const std::string& body, std::uint32_t announced, std::uint32_t attrs,
                    std::uint32_t nodes, std::uint32_t strings, bool compress = true);

/// Empty when the trees agree: numbers within tol, members present only in `extra`
/// allowed when empty (an empty text or table); otherwise the first difference.
std::string compareTrees(const velm::Value& expected, const velm::Value& extra, double tol);

}  // namespace csbtest
