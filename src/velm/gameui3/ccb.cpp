// The document root widget: URI resolution, the root box, nested documents.
#include "velm/gameui3/ccb.h"

#include <algorithm>

#include "velm/gameui3/gameui3.h"
#include "velm/runtime/display_ex.h"

namespace velm::gameui3 {

namespace {

/// Keeps a document on the build's stack while its tree is constructed.
struct DocumentGuard {
    BuildContext& ctx;
    DocumentGuard(BuildContext& c, const std::string& uri) : ctx(c) {
        // The stack holds resolved URIs. If a embeds b and b embeds a, the error shows "a -> b ->
        // a". Throwing before the push keeps the stack balanced, as the destructor of a half-made
        // guard does not run.
        if (std::find(ctx.documents.begin(), ctx.documents.end(), uri) != ctx.documents.end()) {
            std::string chain;
            for (const auto& d : ctx.documents) chain += d + " -> ";
            throw Error("gameui3: the document " + uri + " embeds itself (" + chain + uri + ")");
        }
        ctx.documents.push_back(uri);
    }
    // Popping at the end of a build lets one document be embedded twice side by side.
    ~DocumentGuard() { ctx.documents.pop_back(); }
};

}  // namespace

void CCB::initWithUri(LayoutFather father, const std::string& docUri, BuildContext& ctx, LayoutArgs args) {
    if (args.autoWidth) args.width = cWidth();
    if (args.autoHeight) args.height = cHeight();
    std::optional<std::string> base;
    if (auto* r = std::get_if<FatherRecordPtr>(&father)) base = (*r)->baseuri;
    if (auto* w = std::get_if<WidgetPtr>(&father); w && !(*w)->baseuri.empty()) base = (*w)->baseuri;
    baseuri = base.value_or("res://ani");
    std::string resolved = toAbsUri(docUri);
    baseuri = "res://ani";
    shorturi = resolved;
    // The guard lasts to the end of the function, so nested documents built under buildRoot find
    // this URI on the stack.
    DocumentGuard guard(ctx, resolved);
    record = loadFromCache(resolved);

    std::variant<WidgetPtr, FatherRecordPtr> f;
    if (std::holds_alternative<std::monostate>(father)) {
        auto fr = std::make_shared<FatherRecord>();
        if (args.fatherNode) {
            fr->node = args.fatherNode;
        } else {
            stage = display::newStage2D();
            fr->node = stage->root();
        }
        fr->baseuri = "res://ani";
        f = fr;
    } else if (auto* r = std::get_if<FatherRecordPtr>(&father)) {
        f = *r;
    } else {
        f = std::get<WidgetPtr>(father);
    }
    symbolTable = ctx.symbols;
    buildRoot(f, ctx, args);
    visible = args.visible.value_or(true);
}

void CCB::initWithRecord(LayoutFather father, LayoutRecordPtr rec, BuildContext& ctx, LayoutArgs args) {
    if (!rec) throw Error("gameui3: newCCBWithData needs a record");
    record = std::move(rec);
    baseuri = "res://ani";
    std::variant<WidgetPtr, FatherRecordPtr> f;
    if (auto* r = std::get_if<FatherRecordPtr>(&father)) {
        f = *r;
    } else if (auto* w = std::get_if<WidgetPtr>(&father)) {
        f = *w;
    } else {
        auto fr = std::make_shared<FatherRecord>();
        stage = args.fatherNode ? nullptr : display::newStage2D();
        fr->node = args.fatherNode ? args.fatherNode : stage->root();
        fr->baseuri = "res://ani";
        f = fr;
    }
    symbolTable = ctx.symbols;
    // A record with a URI is listed under it, so a nested document naming that URI raises.
    DocumentGuard guard(ctx, record->uri.empty() ? "(record)" : record->uri);
    buildRoot(f, ctx, args);
}

// Position, name and visibility come from the embedding node. Its `uri` is read unchecked, so the
// caller must pass a node that has one.
void CCB::initNested(const WidgetPtr& father, const NodeRecord& nodeRecord, BuildContext& ctx) {
    LayoutArgs args;
    args.x = nodeRecord.data.x;
    args.y = nodeRecord.data.y;
    args.name = nodeRecord.name;
    args.visible = nodeRecord.data.visible;
    initWithUri(father, *nodeRecord.uri, ctx, args);
}

void CCB::buildRoot(std::variant<WidgetPtr, FatherRecordPtr> father, BuildContext& ctx,
                    const LayoutArgs& args) {
    double stageW = record->stageWidth, stageH = record->stageHeight;
    if (args.filterType) {
        const Resolution* found = nullptr;
        if (record->resolutions)
            if (auto it = record->resolutions->find(*args.filterType); it != record->resolutions->end())
                found = &it->second;
        if (!found)
            throw Error("gameui3: " + (shorturi.empty() ? std::string("the document") : shorturi) +
                        " has no resolution named \"" + *args.filterType + "\"");
        stageW = found->width, stageH = found->height;
    }
    if (auto* r = std::get_if<FatherRecordPtr>(&father)) {
        FatherRecord& fr = **r;
        // Values already in the father record win, then the arguments, then the stage size. With
        // args.width 600 and a stage of 1024 by 768, an empty record becomes 600 by 768. The
        // record is shared, so reusing it for another build keeps these numbers.
        if (!fr.width) fr.width = args.width.value_or(stageW);
        if (!fr.height) fr.height = args.height.value_or(stageH);
        if (!fr.anchorx) fr.anchorx = -0.5;
        if (!fr.anchory) fr.anchory = -0.5;
    }
    // The root's position comes from this build's arguments; the cached record is not touched.
    NodeRecord const& top = record->root;
    ccbData = &top;
    // ccbData points into the record, so the widget holds the record to keep that pointer valid.
    owner_ = record;
    setFather(father);
    fields = top.data;
    // Absent arguments clear the position copied from the record instead of keeping it.
    fields.x = args.x;
    fields.y = args.y;
    if (args.name)
        name = args.name;
    else if (top.name)
        name = top.name;
    else
        name = "ccb_" + shorturi;
    // Passing an empty name is the way to get a root without a name, since it skips both fallbacks
    // above and is dropped here.
    if (name && name->empty()) name.reset();
    prepare(ctx);
    construct(ctx);
    finish(ctx);
}

}  // namespace velm::gameui3
