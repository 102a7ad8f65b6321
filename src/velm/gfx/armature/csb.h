// Armature and widget documents as plain value trees: the CocoStudio binary form and JSON.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "velm/runtime/value.h"

namespace host {
class Agent;
class Node;
}  // namespace host

namespace velm::csb {

/// Bounds on what the readers accept from a file.
struct Limits {
    std::size_t maxBodySize = 64u << 20;  // announced inflated size of a binary body
    int maxDepth = 128;                   // nesting of records and lists
};

/// Reads the file at uri: the binary form when its extension (velm::uri) is exactly ".csb", JSON
/// otherwise. Failures raise velm::Error; reader errors carry the URI in front
/// ("res://a.csb: Unknown type: X88"), an unreadable file gives "Cannot open uri " + uri.
velm::Value load(std::string_view uri, const Limits& limits = {});

/// Decodes the binary form (records, lists, texts, numbers, booleans; "N" values absent).
/// Raises velm::Error with what is wrong; nothing is returned on failure.
velm::Value parseBinary(std::string_view bytes, const Limits& limits = {});

/// Decodes JSON into the same tree shapes (null is absent). Raises velm::Error.
velm::Value parseJSON(std::string_view text, const Limits& limits = {});

// ---- widget builder -------------------------------------------------------------------------

/// What the builder needs of a display node: a way to make child nodes.
class WidgetNode {
public:
    virtual ~WidgetNode() = default;
    virtual std::shared_ptr<WidgetNode> newChild() = 0;
};
using WidgetNodePtr = std::shared_ptr<WidgetNode>;

/// A widget class, called in this order for every widget it builds.
class WidgetClass {
public:
    virtual ~WidgetClass() = default;
    /// Sizes and places the node; may return a container for the children (null: the node).
    virtual WidgetNodePtr layout(const WidgetNodePtr& node, const velm::Value& options) = 0;
    /// Attaches what the widget draws; resources are named relative to baseUri.
    virtual void presentation(const WidgetNodePtr& node, const velm::Value& options,
                              const std::string& baseUri) = 0;
    /// Attaches input handling on the agent.
    virtual void interactive(const WidgetNodePtr& node, host::Agent* rta, const velm::Value& options) = 0;
};

/// Widget classes by CocoStudio class name. Nothing is ever loaded by name: a class is found
/// here or the build fails.
class WidgetRegistry {
public:
    /// Registers a class; a later registration of a name replaces the earlier one.
    void add(std::string name, std::shared_ptr<WidgetClass> cls);
    const std::shared_ptr<WidgetClass>* find(const std::string& name) const;

private:
    std::unordered_map<std::string, std::shared_ptr<WidgetClass>> classes_;
};

/// The current library context's registry, empty at start; nothing in the system adds to it.
WidgetRegistry& widgetClasses();

using SymbolMap = std::unordered_map<std::string, WidgetNodePtr>;

struct BuiltWidgets {
    WidgetNodePtr root;
    SymbolMap symbols;
};

/// A widget node over a display node.
class DisplayWidgetNode final : public WidgetNode {
public:
    explicit DisplayWidgetNode(std::shared_ptr<host::Node> node) : node(std::move(node)) {}
    std::shared_ptr<WidgetNode> newChild() override;
    std::shared_ptr<host::Node> node;
};

/// The root `create` makes when it is given no base: a node on a new 2-D stage placed at
/// y = the content height with a vertical scale of -1, so that the tree works y-up with its
/// origin at the bottom-left corner of the content area.
WidgetNodePtr newStageRoot();

/// Makes the root when `create` is given no base (`newStageRoot` when empty).
using RootMaker = std::function<WidgetNodePtr()>;

/// Builds `widgetTree` of data under base (or a root from makeRoot when base is null).
/// Raises "Module csb.<class> does not provide a class" for a class not in the registry.
BuiltWidgets create(const velm::Value& data, const std::string& baseUri, host::Agent* rta, WidgetNodePtr base,
                    const RootMaker& makeRoot = {}, const WidgetRegistry& registry = widgetClasses());
/// The URI form: the tree is loaded from uri, which becomes the base URI.
BuiltWidgets create(std::string_view uri, host::Agent* rta, WidgetNodePtr base,
                    const RootMaker& makeRoot = {}, const WidgetRegistry& registry = widgetClasses());

/// Builds one widget record and its descendants as a child of base; returns its node.
WidgetNodePtr createNode(const velm::Value& data, host::Agent* rta, const WidgetNodePtr& base,
                         const std::string& baseUri, SymbolMap* symbols,
                         const WidgetRegistry& registry = widgetClasses());

}  // namespace velm::csb
