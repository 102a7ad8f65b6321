// Type-checked reading of layout document values (every mismatch becomes an error naming the
// document, the node and the property), and the class dispatch and children walk of both readers.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velm/gameui3/layout_record.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/value.h"

namespace velm::gameui3::detail {

/// How a bare number is read where a list of numbers is expected.
enum class Bare {
    pair,   // n stands for (n, n): scales, sizes, anchors
    first,  // n stands for (n, 0 ...): a value without variance
};

/// The properties of one node, folded into a map, with the node's place for messages.
class Props {
public:
    explicit Props(std::string where) : where_(std::move(where)) {}

    void set(const std::string& name, Value v) { map_[name] = std::move(v); }
    bool has(std::string_view name) const { return find(name) != nullptr; }
    const Value* find(std::string_view name) const;
    const std::string& where() const { return where_; }

    std::optional<double> number(std::string_view name) const;
    /// Booleans; a number counts as true when it is not 0.
    std::optional<bool> boolean(std::string_view name) const;
    /// A text, or a list whose first entry is a text (localised strings).
    std::optional<std::string> text(std::string_view name) const;
    /// The first `count` entries of a list of numbers; entries the list lacks take `defaults`
    /// (0 where `defaults` is short). A list entry that is no number is an error.
    std::optional<std::vector<double>> numbers(std::string_view name, std::size_t count,
                                               Bare bare = Bare::pair,
                                               std::vector<double> defaults = {}) const;
    /// Like `numbers`, but an absent property is an error too.
    std::vector<double> requireNumbers(std::string_view name, std::size_t count,
                                       Bare bare = Bare::first) const;
    /// A sprite frame (sheet, frame); a bare text is a plain image ("", text).
    std::optional<std::pair<std::string, std::string>> frame(std::string_view name) const;
    std::pair<std::string, std::string> requireFrame(std::string_view name) const;
    /// Two lists of four numbers (particle colour and its variance).
    std::pair<std::vector<double>, std::vector<double>> requireColorPair(std::string_view name) const;

    [[noreturn]] void fail(std::string_view name, std::string_view expected, const Value& got) const;
    [[noreturn]] void missing(std::string_view name) const;

private:
    std::vector<double> listNumbers(std::string_view name, const Value& v, std::size_t count, Bare bare,
                                    const std::vector<double>& defaults) const;
    std::string where_;
    std::map<std::string, Value, std::less<>> map_;
};

/// One editor class a reader knows: the widget type it becomes, and the reading of the class's
/// own properties besides the geometry (none for plain nodes).
template <class Reader>
struct ClassEntry {
    void (Reader::*read)(NodeRecord&, const Props&) const;
    const char* type;
};
template <class Reader>
using ClassTable = std::unordered_map<std::string, ClassEntry<Reader>>;

/// Gives the node its widget type and reads its class's properties; a class the table lacks is
/// warned about and becomes `unknownType`.
template <class Reader>
void readClass(const Reader& reader, const ClassTable<Reader>& table, const std::string& cls, NodeRecord& n,
               const Props& props, const std::string& unknownType) {
    auto it = table.find(cls);
    if (it == table.end()) {
        warning("this type: " + cls + " has not been supported yet.");
        n.type = unknownType;
        return;
    }
    n.type = it->second.type;
    if (it->second.read) (reader.*(it->second.read))(n, props);
}

/// Appends the record `read` makes of each entry of the node's `children`; a node without that
/// list is refused.
template <class ReadChild>
void readChildren(const Value& src, const Props& props, NodeRecord& n, ReadChild read) {
    Value children = src.get("children");
    if (!children.isTable()) throw Error(props.where() + ": the node has no list of children");
    for (const Value& child : children.asTable()->listPart()) n.childs.push_back(read(child));
}

/// A whole number in int range as an int; anything else (fractions, NaN, huge values) is -1.
int toInt(double v);

/// The text form of a value's kind for messages ("number", "text", "list" ...).
std::string kindOf(const Value& v);

}  // namespace velm::gameui3::detail
