// The superseded toolkit entry.
#include "velm/gameui3/old_init.h"

#include <unordered_map>

#include "velm/runtime/context.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/serializer.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/uri.h"
#include "velm/ui/touch.h"

namespace velm::gameui3::old {

namespace {

// Builds widget trees from layout documents or record lists and hangs them on scene nodes. Names
// are resolved against a shared base, documents come converted from a shared cache, and widgets
// are made under a root that already has its node and box before `toNode` is called on them. The
// base moves whenever an absolute name is resolved, so the order of calls decides where later
// relative names point. `create` and `createWithCCB` return a closure that takes the build down;
// `newCCB` and `newCCBWithData` drive a CCB widget without using this base or cache directly.
struct OldToolkit {
    std::string base = "res://data/ui";
    std::unordered_map<std::string, std::weak_ptr<const LayoutRecord>> cache;
};
OldToolkit& state() { return context().states.get<OldToolkit>(); }

BuildContext buildContext(std::shared_ptr<Symbols> symbols) {
    // Passing this namespace's `createNode` lets "CCBRoot" records met during the build be handled
    // here; the CCB entries below leave that slot empty.
    return BuildContext{std::move(symbols), {}, old::createNode};
}

/// A plain node widget standing for a root record: `node` with a box of w by h whose origin is
/// its top-left corner. Its children are made under it; it is never removed itself.
WidgetPtr rootWidget(const std::shared_ptr<host::Node>& node, double w, double h, const std::string& base) {
    auto root = widgetTypes().make("gameui3.Node");
    auto record = std::make_shared<FatherRecord>();
    record->node = node;
    record->width = w, record->height = h;
    record->anchorx = record->anchory = -0.5;
    record->baseuri = base;
    BuildContext ctx{nullptr, {}, {}};
    root->initEmpty(record, ctx);
    // The node, box and anchors are set by hand because `toNode` is not called on this root.
    root->node = node;
    root->width = w, root->height = h;
    root->anchorx = root->anchory = -0.5;
    root->baseuri = base;
    return root;
}

std::pair<double, double> stageSize(const LayoutRecord& record, const LayoutArgs& args) {
    // The document's own stage size is the fallback: an absent or unknown filter type keeps it, a
    // known one replaces both sides.
    double w = record.stageWidth, h = record.stageHeight;
    if (args.filterType && record.resolutions)
        if (auto it = record.resolutions->find(*args.filterType); it != record.resolutions->end())
            w = it->second.width, h = it->second.height;
    return {w, h};
}

/// The document-root step: the document at the resolved URI as a plain node under `father`,
/// positioned, named and shown by this build's own values.
WidgetPtr buildDocument(std::variant<WidgetPtr, FatherRecordPtr> father, const std::string& resolved,
                        std::optional<std::string> name, std::optional<bool> visible, BuildContext& ctx,
                        LayoutArgs args) {
    LayoutRecordPtr record = loadFromCache(resolved);
    auto [sw, sh] = stageSize(*record, args);
    // The automatic sides overwrite any explicit size, so they must be settled before the father's
    // box is filled in below.
    if (args.autoWidth) args.width = cWidth();
    if (args.autoHeight) args.height = cHeight();
    // Fills just the gaps of the caller's own record, in place: a father with width 300 and no
    // height keeps 300 and gains a height. A widget father already has its box, so the sizes in
    // `args` are not used for it.
    if (auto* r = std::get_if<FatherRecordPtr>(&father)) {
        FatherRecord& fr = **r;
        if (!fr.width) fr.width = args.width.value_or(sw);
        if (!fr.height) fr.height = args.height.value_or(sh);
        if (!fr.anchorx) fr.anchorx = -0.5;
        if (!fr.anchory) fr.anchory = -0.5;
    }
    auto widget = widgetTypes().make("gameui3.Node");
    // The overrides go to the widget's fields, not to the record, because the cached record may be
    // shared by several builds. Position is always assigned, even over the document's own;
    // visibility just when given.
    widget->initWithData(std::move(father), record->root, ctx, record, [&](UIBase& w) {
        w.fields.x = args.x;
        w.fields.y = args.y;
        if (visible) w.fields.visible = visible;
        w.name = name && !name->empty() ? name : std::optional<std::string>("ccb_root_node");
    });
    return widget;
}

void emptyNode(host::Node& node) {
    // Walks a copy, so removing children cannot disturb the loop.
    auto children = node.children();
    for (const auto& child : children) {
        // The touch node is looked up by the child's pointer, so it goes first, while the child is
        // still in place.
        if (auto tn = ui::gesture().touchNodeOf(child.get())) tn->remove();
        child->remove();
    }
}

}  // namespace

void load() {
    GlobalAlertExemption exempt;
    setGlobal("_GAME_UI_VER", kVersion);
    state().base = "res://data/ui";
}

std::string toAbsolute(std::string_view name) {
    auto& s = state();
    if (uri::isabs(name)) {
        s.base = uri::dirname(name);
        return std::string(name);
    }
    return s.base + "/" + std::string(name);
}

LoadHandle loadCCBFile(std::string_view docUri) {
    // Converts even when a live record is cached; holders of the earlier record keep theirs, later
    // lookups get the new one.
    Conversion c = convertCCBToVelmUI(docUri);
    state().cache[std::string(docUri)] = c.record;
    return {std::string(docUri)};
}

LayoutRecordPtr loadFromCache(std::string_view docUri) {
    auto& cache = state().cache;
    // An expired entry counts as a miss and is overwritten below. The key is the exact string, so
    // two spellings of one URI are converted separately.
    if (auto it = cache.find(std::string(docUri)); it != cache.end())
        if (auto record = it->second.lock()) return record;
    Conversion c = convertCCBToVelmUI(docUri);
    cache[std::string(docUri)] = c.record;
    return c.record;
}

WidgetPtr createNode(std::variant<WidgetPtr, FatherRecordPtr> father, const NodeRecord& record,
                     BuildContext& ctx, LayoutRecordPtr owner) {
    if (record.type != "CCBRoot")
        return gameui3::createNode(std::move(father), record, ctx, std::move(owner));
    if (!record.uri || record.uri->empty()) throw Error("gameui3: a CCBRoot record needs a uri");
    LayoutArgs args;
    args.x = record.data.x;
    args.y = record.data.y;
    // Resolving may move the base for records built later, while the widget's name keeps the URI
    // as written in the record.
    return buildDocument(std::move(father), toAbsolute(*record.uri), "ccb_" + *record.uri,
                         record.data.visible, ctx, args);
}

Screen create(std::vector<NodeRecord> records, const std::shared_ptr<host::Agent>& agent,
              std::shared_ptr<Symbols> symbols, std::shared_ptr<Selectors> selectors) {
    if (!symbols) symbols = std::make_shared<Symbols>();
    if (!selectors) selectors = std::make_shared<Selectors>();
    auto stage = display::newStage2D();
    WidgetPtr root = rootWidget(stage->root(), cWidth(), cHeight(), state().base);
    (*symbols)["root"] = root;
    // The loose records are moved into a layout record made for this build, giving the widgets an
    // owner like that of a converted document.
    auto owner = std::make_shared<LayoutRecord>();
    owner->root.childs = std::move(records);
    BuildContext ctx = buildContext(symbols);
    for (const NodeRecord& r : owner->root.childs) {
        WidgetPtr w = old::createNode(root, r, ctx, owner);
        root->childs.push_back(w);
        w->toNode(*selectors, agent);
        // Alpha is applied once `toNode` has run; a widget without one gets 1.
        w->setAlpha(w->alpha.value_or(1));
    }
    // Weak captures keep the closure from prolonging the life of root or stage; a part that has
    // already gone is skipped.
    std::weak_ptr<UIBase> weakRoot = root;
    std::weak_ptr<host::Stage2D> weakStage = stage;
    return {stage, symbols, selectors, [weakRoot, weakStage] {
                if (auto r = weakRoot.lock()) {
                    auto children = r->childs;
                    for (const auto& c : children) c->remove();
                }
                if (auto st = weakStage.lock()) emptyNode(*st->root());
            }};
}

Screen create(std::string_view recordsUri, const std::shared_ptr<host::Agent>& agent,
              std::shared_ptr<Symbols> symbols, std::shared_ptr<Selectors> selectors) {
    std::string abs = uri::absolute(recordsUri);
    std::string error;
    auto text = readFile(abs, &error);
    if (!text) throw Error(error);
    Values values = eval(*text);
    if (values.size() != 1 || !values[0].isTable())
        throw Error(abs + ": the file must give one list of widget records");
    std::vector<NodeRecord> records;
    for (const Value& v : values[0].asTable()->listPart()) records.push_back(nodeRecordFromValue(v, abs));
    Value base = getGlobal("BASE_DATA_UI_URI");
    // Set before building, since nested documents resolve against it, but after parsing, so an
    // unreadable file leaves the base alone. It stays in force after this call.
    state().base = base.isString() ? base.asString() : uri::dirname(abs);
    return create(std::move(records), agent, std::move(symbols), std::move(selectors));
}

Built createWithCCB(std::shared_ptr<host::Node> fatherNode, std::string_view docUri,
                    const std::shared_ptr<host::Agent>& agent, std::shared_ptr<Symbols> symbols,
                    std::shared_ptr<Selectors> selectors, LayoutArgs args) {
    if (!symbols) symbols = std::make_shared<Symbols>();
    if (!selectors) selectors = std::make_shared<Selectors>();
    if (!fatherNode) fatherNode = display::newStage2D()->root();
    std::string resolved = toAbsolute(docUri);
    // Holding the record here keeps its weak cache entry alive, so `buildDocument` finds it again
    // instead of converting the document twice.
    LayoutRecordPtr record = loadFromCache(resolved);
    auto [sw, sh] = stageSize(*record, args);
    // Automatic size wins over an explicit one, which wins over the stage: with a stage 640 wide
    // and `args.width` 800, the root is 800 wide.
    double w = args.autoWidth ? cWidth() : args.width.value_or(sw);
    double h = args.autoHeight ? cHeight() : args.height.value_or(sh);
    WidgetPtr root = rootWidget(fatherNode, w, h, uri::dirname(resolved));
    (*symbols)["root"] = root;
    BuildContext ctx = buildContext(symbols);
    WidgetPtr document = buildDocument(root, resolved, "ccbroot", std::nullopt, ctx, args);
    root->childs.push_back(document);
    document->toNode(*selectors, agent);
    std::weak_ptr<UIBase> weakDoc = document;
    std::weak_ptr<host::Node> weakNode = fatherNode;
    return {fatherNode, symbols, selectors, document, [weakDoc, weakNode] {
                if (auto d = weakDoc.lock()) d->remove();
                // Empties the node completely, including children that were on it before this
                // build.
                if (auto n = weakNode.lock()) emptyNode(*n);
            }};
}

LayoutResult newCCB(const std::shared_ptr<host::Agent>& agent, LayoutFather father, std::string_view docUri,
                    std::shared_ptr<Symbols> symbols, std::shared_ptr<Selectors> selectors) {
    if (!symbols) symbols = std::make_shared<Symbols>();
    if (!selectors) selectors = std::make_shared<Selectors>();
    auto ccb = std::static_pointer_cast<CCB>(widgetTypes().make("gameui3.CCB"));
    BuildContext ctx{symbols, {}, {}};
    // The URI is passed on as given, without `toAbsolute`, so the moving base neither affects it
    // nor is changed here.
    ccb->initWithUri(std::move(father), std::string(docUri), ctx);
    ccb->toNode(*selectors, agent);
    return {ccb, symbols, selectors};
}

LayoutResult newCCBWithData(const std::shared_ptr<host::Agent>& agent, LayoutFather father,
                            LayoutRecordPtr record, std::shared_ptr<Symbols> symbols,
                            std::shared_ptr<Selectors> selectors) {
    if (!symbols) symbols = std::make_shared<Symbols>();
    if (!selectors) selectors = std::make_shared<Selectors>();
    auto ccb = std::static_pointer_cast<CCB>(widgetTypes().make("gameui3.CCB"));
    BuildContext ctx{symbols, {}, {}};
    ccb->initWithRecord(std::move(father), std::move(record), ctx);
    ccb->toNode(*selectors, agent);
    return {ccb, symbols, selectors};
}

}  // namespace velm::gameui3::old
