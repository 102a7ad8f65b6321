// Layout builds: geometry of nested layouts, fathers and root boxes, the record cache, symbol
// precedence, refused documents, removal, and the genuine documents built headless.
#include "support.h"
#include "velm/runtime/stdlib_ex.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;

/// A top node filling its father (contentSize 100 %) with the given anchor point and position.
std::string top(const std::string& member, const std::string& children, double ax = 0, double ay = 0,
                const std::string& extra = "") {
    // The third number of each property selects its unit: 1 on contentSize means percent, so 100,
    // 100 fills the father. `extra` is appended to the same property list and must itself consist
    // of prop() results.
    return node("CCLayer", member,
                prop("anchorPoint", nums({ax, ay})) + prop("position", nums({0, 0, 0})) +
                    prop("contentSize", nums({100, 100, 1})) + extra,
                children);
}

class BuildTest : public ToolkitTest {};

TEST_F(BuildTest, GeometryOfANestedLayout) {
    auto uri = write("ani/" + unique("a.ccb"),
                     document(top("root", node("CCNode", "kid", prop("position", nums({100, 200, 0}))))));
    auto r = g3::newCCB(agent, {}, uri);
    ASSERT_TRUE(r.ccb->stage);
    EXPECT_EQ(r.ccb->node->parent(), r.ccb->stage->root().get());
    // The root takes 100 % of the document's stage, which is 720 by 1280 unless document() is told
    // otherwise.
    EXPECT_EQ(r.ccb->width, 720);
    EXPECT_EQ(r.ccb->height, 1280);
    EXPECT_EQ(r.ccb->node->position().x, 0);
    // Documents measure y upwards from the bottom left, nodes downwards from the top. The root's
    // origin therefore lands at y = 1280, and the child's 200 becomes -200 relative to it.
    EXPECT_EQ(r.ccb->node->position().y, 1280);
    auto kid = r.symbols->at("kid");
    EXPECT_EQ(kid->node->position().x, 100);
    EXPECT_EQ(kid->node->position().y, -200);
    EXPECT_EQ(kid->getPosition(), (std::pair<double, double>{100, -200}));
}

TEST_F(BuildTest, PercentPositionsAreFixedAtConstructionAndRelateOffsetsFollowTheFather) {
    auto uri = write(
        "ani/" + unique("p.ccb"),
        document(top("root", node("CCNode", "kid", prop("position", nums({25, 0, 4}))), -0.5 + 0.5, 1)));
    auto r = g3::newCCB(agent, {}, uri);
    auto kid = r.symbols->at("kid");
    // Unit 4 is a percentage of the father: 25 % of 720 is 180.
    EXPECT_EQ(kid->x, 180);
    // The father is widened behind the child's back, then setPosition without values places the
    // node again from the stored x. Were the percentage evaluated afresh, the result would be 250.
    r.ccb->width = 1000;
    kid->setPosition(std::nullopt, std::nullopt);
    EXPECT_EQ(kid->x, 180);
    // relate -0.5 against the root's anchor -0.5: no offset either way.
    EXPECT_EQ(kid->node->position().x, 180);
}

TEST_F(BuildTest, OneDocumentEmbeddedTwiceMakesTwoTreesFromOneRecord) {
    auto inner = unique("inner.ccb");
    write("ani/" + inner, document(node("CCNode", "innerTop", prop("contentSize", nums({50, 50, 0})),
                                        node("CCNode", "leaf", ""))));
    std::string embeds =
        node("CCBFile", "one", prop("ccbFile", str(inner)) + prop("position", nums({10, 20, 1}))) +
        node("CCBFile", "two",
             prop("ccbFile", str(inner)) + prop("position", nums({30, 40, 1})) +
                 prop("visible", boolean(false)));
    auto uri = write("ani/" + unique("outer.ccb"), document(top("", embeds, 0, 1)));
    // The counter runs on across builds, so the tests compare differences and do not depend on
    // what was converted before.
    auto before = g3::conversionCount();
    auto r = g3::newCCB(agent, {}, uri);
    // One conversion for the outer document and one for the inner; the second embedding finds the
    // inner record in the cache.
    EXPECT_EQ(g3::conversionCount() - before, 2u);
    auto one = std::dynamic_pointer_cast<g3::CCB>(r.symbols->at("one"));
    auto two = std::dynamic_pointer_cast<g3::CCB>(r.symbols->at("two"));
    ASSERT_TRUE(one && two);
    EXPECT_NE(one->node, two->node);
    // Nodes differ while the record is the same object. Whatever belongs to one embedding, such as
    // its position or visibility, must therefore live on the widget and not in the record.
    EXPECT_EQ(one->record, two->record);
    EXPECT_EQ(one->x, 10);
    EXPECT_EQ(two->x, 30);
    EXPECT_TRUE(one->node->isVisible());
    EXPECT_FALSE(two->node->isVisible());
    EXPECT_EQ(r.symbols->count("innerTop"), 0u);  // the embedding node's name wins
    // The shared record is not written by the builds.
    EXPECT_EQ(one->record->root.data.x, 0);
    EXPECT_FALSE(r.symbols->count(""));  // the outer root's empty member name enters nothing
}

TEST_F(BuildTest, TwoBuildsConvertOnceAndShareTheRecord) {
    auto uri = write("ani/" + unique("twice.ccb"), document(top("root", "")));
    auto before = g3::conversionCount();
    auto a = g3::newCCB(agent, {}, uri);
    // The lambda is called on the spot to fill the arguments in place. Its x of 50 must reach the
    // second widget alone, leaving the first build and the cached record at 0.
    auto b = g3::newCCB(agent, {}, uri, nullptr, nullptr, [] {
        g3::LayoutArgs args;
        args.x = 50;
        return args;
    }());
    EXPECT_EQ(g3::conversionCount() - before, 1u);
    EXPECT_EQ(a.ccb->record, b.ccb->record);
    EXPECT_NE(a.ccb->node, b.ccb->node);
    EXPECT_EQ(b.ccb->x, 50);
    EXPECT_EQ(a.ccb->x, 0);
    EXPECT_EQ(a.ccb->record->root.data.x, 0);  // the cache keeps the document's own value
}

TEST_F(BuildTest, FatherForms) {
    auto uri = write("ani/" + unique("f.ccb"), document(top("root", ""), 640, 960));
    // This local shares its name with the host namespace. A name in front of :: is looked up among
    // namespaces and types, so the qualified calls still compile.
    auto host = host::Stage2D::create();
    g3::LayoutArgs args;
    args.fatherNode = host->root();
    auto r = g3::newCCB(agent, {}, uri, nullptr, nullptr, args);
    // A build creates a stage of its own when it is given no father; with a father node it hangs
    // its tree there and leaves `stage` empty.
    EXPECT_FALSE(r.ccb->stage);
    EXPECT_EQ(r.ccb->node->parent(), host->root().get());

    // A father record is both input and output: the build writes the document's 640 by 960 and
    // centred anchors into a record that gives no size.
    auto record = std::make_shared<g3::FatherRecord>();
    record->node = host->newNode();
    g3::newCCB(agent, record, uri);
    EXPECT_EQ(record->width, 640);
    EXPECT_EQ(record->height, 960);
    EXPECT_EQ(record->anchorx, -0.5);
    EXPECT_EQ(record->anchory, -0.5);

    auto sized = std::make_shared<g3::FatherRecord>();
    sized->node = host->newNode();
    sized->width = 100;
    auto s = g3::newCCB(agent, sized, uri);
    // A width that is already set wins over the document's, and the root's 100 % is then measured
    // against it, giving 100 and not 640.
    EXPECT_EQ(sized->width, 100);
    EXPECT_EQ(s.ccb->width, 100);

    g3::LayoutArgs wide;
    wide.autoWidth = true;
    auto automatic = std::make_shared<g3::FatherRecord>();
    automatic->node = host->newNode();
    g3::newCCB(agent, automatic, uri, nullptr, nullptr, wide);
    // With autoWidth, the unset width comes from cWidth() and not from the document.
    EXPECT_EQ(automatic->width, g3::cWidth());

    // A layout under a widget measures against that widget's box and stays out of its childs.
    auto w = g3::newCCB(agent, r.symbols->at("root"), uri);
    // 100 % of the father widget, whose own width is 640. The father's childs list stays empty, so
    // code that walks it will not meet this layout.
    EXPECT_EQ(w.ccb->width, 640);
    EXPECT_TRUE(r.symbols->at("root")->childs.empty());
    g3::LayoutArgs bad;
    // An unknown filter name makes the whole build throw; it is not ignored.
    bad.filterType = "nope";
    EXPECT_THROW(g3::newCCB(agent, {}, uri, nullptr, nullptr, bad), velm::Error);
}

TEST_F(BuildTest, SymbolPrecedence) {
    // Sets up two name clashes: a parent and its own child, and two siblings told apart by their x
    // of 1 and 2.
    std::string kids = node("CCNode", "same", "", node("CCNode", "same", "") + node("CCNode", "inner", "")) +
                       node("CCNode", "sib", prop("position", nums({1, 0, 1}))) +
                       node("CCNode", "sib", prop("position", nums({2, 0, 1})));
    auto uri = write("ani/" + unique("s.ccb"), document(top("", kids)));
    auto r = g3::newCCB(agent, {}, uri);
    auto same = r.symbols->at("same");
    EXPECT_EQ(same->childs.size(), 2u);  // the parent, not its child of the same name
    // Between siblings the later one takes the name. A nested widget such as "inner" enters the
    // same flat table as the top ones.
    EXPECT_EQ(r.symbols->at("sib")->x, 2);
    EXPECT_EQ(r.symbols->count("inner"), 1u);

    // This node has no member name key at all, unlike top(""), whose name is present but empty.
    // The absent name falls back to ccb_ plus the document's uri, while an empty one enters
    // nothing.
    std::string noName =
        R"(<dict><key>baseClass</key><string>CCLayer</string><key>properties</key><array/><key>children</key><array/></dict>)";
    auto unnamed = write("ani/" + unique("u.ccb"), document(noName));
    auto u = g3::newCCB(agent, {}, unnamed);
    EXPECT_EQ(u.symbols->count("ccb_" + unnamed), 1u);
}

TEST_F(BuildTest, SelfEmbeddingDocumentsAreRefused) {
    auto a = unique("a.ccb"), b = unique("b.ccb");
    // The cycle runs through two documents, a to b and back to a, so comparing a document with its
    // direct parent would not find it. Without the refusal the build would recurse without end.
    write("ani/" + a, document(top("", node("CCBFile", "", prop("ccbFile", str(b))))));
    write("ani/" + b, document(top("", node("CCBFile", "", prop("ccbFile", str(a))))));
    try {
        g3::newCCB(agent, {}, "res://ani/" + a);
        FAIL();
    } catch (const velm::Error& e) {
        // Searches for the phrase alone, so the rest of the message may change freely.
        EXPECT_NE(std::string(e.what()).find("embeds itself"), std::string::npos) << e.what();
    }
    auto self = unique("self.ccb");
    write("ani/" + self, document(top("", node("CCBFile", "", prop("ccbFile", str(self))))));
    EXPECT_THROW(g3::newCCB(agent, {}, "res://ani/" + self), velm::Error);
}

TEST_F(BuildTest, UnknownWidgetTypesAreRefused) {
    // The record is made by hand so that the odd type name reaches the widget registry directly.
    auto record = std::make_shared<g3::LayoutRecord>();
    record->stageWidth = 100, record->stageHeight = 100;
    record->root.type = "CCB";
    g3::NodeRecord odd;
    odd.type = "gameui3.Nope";
    record->root.childs.push_back(odd);
    try {
        g3::newCCBWithData(agent, {}, record);
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "gameui3: unknown widget type \"gameui3.Nope\"");
    }
    EXPECT_TRUE(g3::widgetTypes().contains("CCBRoot"));
    // A second registered name for the plain node: the widget it makes reports gameui3.Node as its
    // type, so code must not expect to read the requested name back.
    EXPECT_EQ(g3::widgetTypes().make("gameui3.MenuNode")->type, "gameui3.Node");
}

TEST_F(BuildTest, RemovalLeavesSymbolsValid) {
    auto uri = write(
        "ani/" + unique("r.ccb"),
        document(top("root", node("CCNode", "a", "") + node("CCNode", "b", "", node("CCNode", "c", "")))));
    auto r = g3::newCCB(agent, {}, uri);
    int removed = 0;
    // Symbols own their widgets, so the object and its dispatcher outlive the removal that
    // triggers this listener.
    r.symbols->at("b")->evRemoved->add([&] { ++removed; });
    r.symbols->at("b")->remove();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(r.ccb->childs.size(), 1u);
    EXPECT_EQ(r.ccb->childs[0], r.symbols->at("a"));
    // Removing "b" takes its whole subtree along: "c" loses its node although remove() was not
    // called on it.
    EXPECT_FALSE(r.symbols->at("c")->node);
    r.symbols->at("c")->show();  // a removed widget takes calls without harm
    // Removing a widget for the second time is allowed, and so is removing the root after part of
    // its tree has gone.
    r.symbols->at("b")->remove();
    r.ccb->remove();
    EXPECT_FALSE(r.symbols->at("a")->node);
    EXPECT_TRUE(r.ccb->stage->root()->children().empty());
}

TEST_F(BuildTest, BaseOperations) {
    auto uri = write("ani/" + unique("ops.ccb"),
                     document(top("root", node("CCNode", "n", prop("position", nums({0, 0, 1}))))));
    auto r = g3::newCCB(agent, {}, uri);
    auto n = r.symbols->at("n");
    // One argument scales both axes; with nullopt first, x keeps its 2 and y alone changes to 3.
    n->setScale(2);
    EXPECT_EQ(n->getScale(), (std::pair<double, double>{2, 2}));
    n->setScale(std::nullopt, 3);
    EXPECT_EQ(n->getScale(), (std::pair<double, double>{2, 3}));
    n->move(5, std::nullopt);
    EXPECT_EQ(n->getPosition(), (std::pair<double, double>{5, 0}));
    // Starting twice must leave a single frame handler, and stopping twice must not fail. The
    // alpha is back at 1 afterwards, so an interrupted flash does not leave the widget half faded.
    n->flash(1);
    n->flash(1);
    EXPECT_EQ(agent->onFrame.size(), 1u);
    n->stopFlash();
    n->stopFlash();
    EXPECT_EQ(agent->onFrame.size(), 0u);
    EXPECT_EQ(n->node->alpha(), 1);
    // A widget can also be set up without any record. Its defaults are zero size and anchors,
    // scale 1 and visible; a scale of 0 would hide it.
    g3::BuildContext ctx;
    auto plain = g3::widgetTypes().make("gameui3.Node");
    plain->initEmpty(n, ctx);
    EXPECT_EQ(plain->width, 0);
    EXPECT_EQ(plain->anchorx, 0);
    EXPECT_EQ(plain->scalex, 1);
    EXPECT_TRUE(plain->visible);
}

TEST_F(BuildTest, VisibilityAndBaseUris) {
    // The document's own hidden top node is shown by newCCB; args can hide it.
    auto hidden = write("ani/" + unique("hidden.ccb"),
                        document(top("root", "", 0, 0, prop("visible", boolean(false)))));
    EXPECT_TRUE(g3::newCCB(agent, {}, hidden).ccb->node->isVisible());
    g3::LayoutArgs args;
    args.visible = false;
    // The arguments are applied over the document's value: the same document is shown without them
    // and hidden with visible = false.
    EXPECT_FALSE(g3::newCCB(agent, {}, hidden, nullptr, nullptr, args).ccb->node->isVisible());

    // Documents under res://ani/effect/ resolve their images against res://ani.
    auto effect =
        write("ani/effect/" + unique("e.ccb"),
              document(top(
                  "", node("CCSprite", "pic",
                           prop("displayFrame", "<array><string></string><string>a.png</string></array>")))));
    auto e = g3::newCCB(agent, {}, effect);
    // The effect/ folder is dropped from the image's path, so the picture is looked up beside the
    // other ani images.
    EXPECT_EQ(e.symbols->at("pic")->toAbsUri("a.png"), "res://ani/a.png");

    // A father whose base names ani_1 resolves a relative document under res://ani_1/ui/.
    write("ani_1/ui/" + unique("d.ccb"), document(top("other", "")));
    auto father = std::make_shared<g3::FatherRecord>();
    father->node = host::Stage2D::create()->root();
    father->baseuri = "res://ani_1";
    // unique() gives the same result for the same suffix within a test, so this call names the
    // document written above. It is passed without a scheme, which leaves the father's base uri to
    // decide where it is found.
    auto d = g3::newCCB(agent, father, unique("d.ccb"));
    EXPECT_EQ(d.ccb->shorturi, "res://ani_1/ui/" + unique("d.ccb"));
}

TEST_F(BuildTest, MeasuredSizesStayOnTheWidget) {
    std::string kids =
        node("CCSprite", "pic",
             prop("displayFrame", "<array><string></string><string>logo.png</string></array>") +
                 prop("contentSize", nums({5, 5, 0})));
    // Written before the build because the sprite takes its size from the picture: 332 wide, in
    // place of the 5 the document states.
    writePicture("ani/logo.png", 332, 64, 0xffcc00ffu);
    auto uri = write("ani/" + unique("m.ccb"), document(top("", kids)));
    auto r = g3::newCCB(agent, {}, uri);
    EXPECT_EQ(r.symbols->at("pic")->width, 332);
    EXPECT_EQ(g3::loadFromCache(uri)->root.childs.at(0).data.width, 5);  // the shared record is untouched
    // A second build from the cache must measure again and reach 332 too, which shows that neither
    // build depends on a size left behind by the other.
    auto again = g3::newCCB(agent, {}, uri);
    EXPECT_EQ(again.symbols->at("pic")->width, 332);
}

TEST_F(BuildTest, ReloadingReplacesTheCachedRecordOnly) {
    auto uri = write("ani/" + unique("reload.ccb"), document(top("root", "")));
    auto a = g3::newCCB(agent, {}, uri);
    // Unlike a build, loadCCBFile converts the document even though it is cached and puts a new
    // record in its place. Widgets already built share ownership of the old record, so it stays
    // alive for them.
    auto handle = g3::loadCCBFile(uri);
    EXPECT_TRUE(handle.isLoaded());
    EXPECT_TRUE(handle.resList);
    EXPECT_NE(g3::loadFromCache(uri), a.ccb->record);
    EXPECT_EQ(a.ccb->record->root.name, "root");  // the old build keeps its record
    {
        // The capture has a block of its own, so it ends before the next one begins further down.
        host::ConsoleCapture console;
        // The switches are shared by the whole process, so debug is turned off again straight
        // after the one load that needs it.
        g3::switches().debug = true;
        g3::loadCCBFile(uri);
        g3::switches().debug = false;
        EXPECT_TRUE(console.contains("------------Converted CCB Data-------------")) << console.text();
        EXPECT_TRUE(console.contains("root")) << console.text();
    }
    int hits = 0;
    velm::Selectors selectors;
    selectors["x"] = std::make_shared<velm::Dispatcher>();
    // "y" has no dispatcher in the table. Its listener is skipped without an error, and one
    // dispatch of "x" counts exactly one hit.
    g3::addListeners(selectors, {{"x", [&](const velm::Values&) { ++hits; }},
                                 {"y", [&](const velm::Values&) { ++hits; }}});
    host::ConsoleCapture console;
    // Gives the selectors a listener that prints their name, so a dispatch can be seen on the
    // console; it works beside the counting listener already added.
    g3::addDefaultListener(selectors);
    selectors["x"]->dispatch({});
    EXPECT_EQ(hits, 1);
    EXPECT_TRUE(console.contains("x has dispatched"));
    g3::showSymbols(*a.symbols);
    EXPECT_TRUE(console.contains("START PRINT SYMBOLS:"));
    EXPECT_TRUE(console.contains("\troot\t=\t"));
    // The module's globals: its version, and the listing's switch.
    EXPECT_EQ(velm::getGlobal("_GAME_UI_VER").asNumber(), 30001);
    // Earlier output has to go first, or the check for an empty console would fail on the listing
    // printed above.
    console.clear();
    velm::setGlobal("_GAME_UI_SHOW_SYMBOLS", false);
    g3::showSymbols(*a.symbols);
    EXPECT_TRUE(console.text().empty());
    // Globals outlast this function, so the listing is switched on again for whatever runs next.
    velm::setGlobal("_GAME_UI_SHOW_SYMBOLS", true);
}

}  // namespace
