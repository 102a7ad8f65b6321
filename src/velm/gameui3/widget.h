// The widget base: a node record laid out against its father, its display and touch nodes, and
// the operations every widget offers; the widget type registry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/agent.h"
#include "host/scene.h"
#include "host/signal.h"
#include "velm/gameui3/layout_record.h"
#include "velm/runtime/class.h"
#include "velm/runtime/dispatcher.h"
#include "velm/runtime/value.h"

namespace velm::ui {
class TouchNode;
}

namespace velm::gameui3 {

class UIBase;
class CCB;
using WidgetPtr = std::shared_ptr<UIBase>;

/// Member name to widget. Entries hold their widgets, so a removed widget stays valid (without
/// nodes) for as long as its entry does.
using Symbols = std::map<std::string, WidgetPtr>;

/// A father given as a plain record: a display node and the box the layout fills. The toolkit
/// writes the size and anchor it uses into the record where they are absent.
struct FatherRecord {
    std::shared_ptr<host::Node> node;
    std::optional<double> width, height;
    std::optional<double> anchorx, anchory;
    std::optional<std::string> baseuri;
};
using FatherRecordPtr = std::shared_ptr<FatherRecord>;

/// A display node in dispatcher arguments.
class NodeHandle final : public Opaque {
public:
    explicit NodeHandle(std::shared_ptr<host::Node> node) : node(std::move(node)) {}
    std::string_view kind() const override { return "node"; }
    std::shared_ptr<host::Node> node;
};

/// What one layout build shares across its documents.
struct BuildContext {
    std::shared_ptr<Symbols> symbols;
    std::vector<std::string> documents;  // documents being built, outermost first
    /// Makes the widget of each child record (the toolkit's `createNode` when empty).
    std::function<WidgetPtr(std::variant<WidgetPtr, FatherRecordPtr>, const NodeRecord&, BuildContext&,
                            LayoutRecordPtr)>
        createNode;
};

class UIBase : public Object {
public:
    UIBase() = default;
    ~UIBase() override = default;
    std::string toString() const override { return "Object " + type; }

    /// The widget type it was made as ("gameui3.Image" ...).
    std::string type;

    // ---- construction and building

    /// Construction from a node record: fields copied, box and position resolved against the
    /// father, children constructed, the widget entered in the symbols under its name.
    /// `record` must outlive the widget (records live in the cache for the library context's life and
    /// the widget holds `owner`).
    void initWithData(std::variant<WidgetPtr, FatherRecordPtr> father, const NodeRecord& record,
                      BuildContext& ctx, LayoutRecordPtr owner = nullptr);
    /// The same, with the widget's own copy of the fields (and its name) first changed by
    /// `adjust`; the record itself stays as it is.
    void initWithData(std::variant<WidgetPtr, FatherRecordPtr> father, const NodeRecord& record,
                      BuildContext& ctx, LayoutRecordPtr owner, const std::function<void(UIBase&)>& adjust);
    /// Construction from an empty record (`new`).
    void initEmpty(std::variant<WidgetPtr, FatherRecordPtr> father, BuildContext& ctx);
    /// Makes the display node, the touch node and those of the subtree.
    virtual void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent);

    /// A resource path resolved against the widget's base URI; an absent path raises.
    std::string toAbsUri(const std::optional<std::string>& path);

    // ---- operations

    const std::shared_ptr<host::Node>& getNode() const { return node; }
    /// Adds a child node drawing a filled circle of radius 4 at the widget's origin.
    UIBase& withDebug();
    void move(std::optional<double> dx, std::optional<double> dy);
    void setPosition(std::optional<double> x, std::optional<double> y);
    std::pair<double, double> getPosition() const { return {x, y}; }
    std::pair<double, double> getNodePosition() const;
    void setRotation(std::optional<double> r);
    void setScale(std::optional<double> sx, std::optional<double> sy = std::nullopt);
    std::pair<double, double> getScale() const { return {scalex, scaley}; }
    void setAlpha(double a);
    void hide();
    void show();
    /// Swings the opacity between about 0.34 and 1 once per period; again while flashing does
    /// nothing. Needs the agent of `toNode`.
    void flash(double period = 1);
    void stopFlash();
    bool isFlashing() const { return flashListener_ != 0; }
    void replaceNode(UIBase& target);
    /// Tears the widget and its subtree down; again does nothing more. A removed widget stays
    /// valid where `symbols` still hold it: its node operations do nothing (debug builds say so
    /// once per widget).
    virtual void remove();
    bool isRemoved() const { return removed_; }

    // ---- state

    std::optional<std::string> name;
    std::vector<WidgetPtr> childs;
    std::string baseuri;
    double anchorx = 0, anchory = 0;
    double relateAnchorx = 0, relateAnchory = 0;
    double x = 0, y = 0;
    double width = 0, height = 0;
    double scalex = 1, scaley = 1;
    double rotation = 0;
    double z = 0;
    bool visible = true;
    std::optional<double> alpha;
    bool anchorEnabled = true;
    std::optional<BlendNames> blendEff;
    /// The widget's own copy of its record's fields (never the cached record itself).
    WidgetFields fields;
    const NodeRecord* ccbData = nullptr;

    std::shared_ptr<host::Node> node;
    std::weak_ptr<host::Agent> rta;
    std::shared_ptr<host::Signal<>> evRemoved = std::make_shared<host::Signal<>>();

    /// The father widget (empty for a root or once removed).
    WidgetPtr fatherWidget() const { return father_.lock(); }
    const FatherRecordPtr& fatherRecord() const { return fatherRecord_; }
    /// The touch node of `node`, or null.
    std::shared_ptr<ui::TouchNode> touchNode() const;
    std::shared_ptr<UIBase> self() { return std::static_pointer_cast<UIBase>(shared_from_this()); }

protected:
    /// Runs before the base construction reads the fields (measured sizes go in here).
    virtual void prepare(BuildContext&) {}
    /// Runs after the base construction (own fields and defaults).
    virtual void finish(BuildContext&) {}
    void setFather(std::variant<WidgetPtr, FatherRecordPtr> father);
    void construct(BuildContext& ctx);

    std::optional<double> fatherWidth() const;
    std::optional<double> fatherHeight() const;
    double fatherAnchorx() const;
    double fatherAnchory() const;
    std::shared_ptr<host::Node> fatherNode() const;
    std::optional<std::string> fatherBaseuri() const;
    void applyPosition();
    /// True (and, in debug builds, a note on the console the first time) when the widget was
    /// removed: the operation `op` then does nothing.
    bool removedCall(const char* op);

    std::weak_ptr<UIBase> father_;
    FatherRecordPtr fatherRecord_;
    LayoutRecordPtr owner_;
    host::ListenerId flashListener_ = 0;
    bool removed_ = false;
    bool removedNoted_ = false;
};

/// Widget type name to factory; the types are compiled in and registered explicitly.
class WidgetRegistry {
public:
    using Factory = std::function<WidgetPtr()>;
    void add(std::string name, Factory factory) { factories_[std::move(name)] = std::move(factory); }
    /// `name` is built as `target`.
    void alias(std::string name, std::string target) { aliases_[std::move(name)] = std::move(target); }
    /// A new, unconstructed widget of that type; an unknown type raises velm::Error.
    WidgetPtr make(const std::string& type) const;
    bool contains(const std::string& type) const;

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::string> aliases_;
};

/// The toolkit's widget types (filled on first use by `registerWidgetTypes`).
WidgetRegistry& widgetTypes();
void registerWidgetTypes(WidgetRegistry& registry);

/// Constructs the widget that a child record names, under `father`.
WidgetPtr createNode(std::variant<WidgetPtr, FatherRecordPtr> father, const NodeRecord& record,
                     BuildContext& ctx, LayoutRecordPtr owner);

/// Plays a toolkit sound ("ui_bt_normal" ...) through the hook start-up installs.
using PlaySoundHook = std::function<void(const std::string& name, double volume)>;
PlaySoundHook setPlaySound(PlaySoundHook hook);
void playSound(const std::string& name, double volume = 1);

}  // namespace velm::gameui3
