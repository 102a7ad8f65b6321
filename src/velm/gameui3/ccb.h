// The document root widget `gameui3.CCB` and the plain containers.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "velm/gameui3/widget.h"

namespace velm::gameui3 {

/// Where a layout is built: nowhere (a new 2D stage), into a record's node, or into a widget.
using LayoutFather = std::variant<std::monostate, FatherRecordPtr, WidgetPtr>;

/// Options of a layout build; every one optional.
struct LayoutArgs {
    std::optional<double> x, y;                  // root position
    std::optional<double> width, height;         // root box where the father has none
    bool autoWidth = false, autoHeight = false;  // "auto": cWidth, cHeight
    std::optional<std::string> name;             // the root's symbol name
    std::optional<bool> visible;                 // false builds the root hidden
    std::shared_ptr<host::Node> fatherNode;      // the parent instead of a new stage
    std::optional<std::string> filterType;       // resolution whose size is the stage size
};

/// The widget standing for a whole layout document (a root, or a nested document node).
class CCB final : public UIBase {
public:
    /// Builds from a document URI; a relative one resolves against the father's base, else
    /// "res://ani". A document that embeds itself, directly or through others, raises.
    void initWithUri(LayoutFather father, const std::string& uri, BuildContext& ctx, LayoutArgs args = {});
    /// Builds from a converted record.
    void initWithRecord(LayoutFather father, LayoutRecordPtr record, BuildContext& ctx, LayoutArgs args = {});
    /// A nested document node of an embedding document: builds the document it names.
    void initNested(const WidgetPtr& father, const NodeRecord& node, BuildContext& ctx);

    /// The stage of the root's node, after `toNode`.
    std::shared_ptr<host::Stage2D> getStage() const { return node ? node->stage() : nullptr; }

    std::string shorturi;
    std::weak_ptr<Symbols> symbolTable;
    /// The stage made for a build without father; the caller removes it.
    std::shared_ptr<host::Stage2D> stage;
    LayoutRecordPtr record;

private:
    void buildRoot(std::variant<WidgetPtr, FatherRecordPtr> father, BuildContext& ctx,
                   const LayoutArgs& args);
};

/// `gameui3.Node`: a container with the base's construction and node creation.
class Node final : public UIBase {};

}  // namespace velm::gameui3
