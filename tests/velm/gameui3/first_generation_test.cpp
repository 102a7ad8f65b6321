// First-generation layout documents built into widgets: child offsets in world space, the older
// bitmap text, classes named by their widget type, and the older copy of the reader.
#include "support.h"
#include "velm/gameui3/ccb_converter.h"
#include "velm/gameui3/group.h"
#include "velm/gameui3/lists.h"
#include "velm/gameui3/widgets.h"
#include "velm/gfx/text/text.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;

/// A first-generation node: class, extra property-map XML and children. `anchored` applies the
/// anchor point (x, y) to the node's box of w by h at editor position (px, py).
std::string oldNode(const std::string& cls, const std::string& member, bool anchored, double ax, double ay,
                    double w, double h, double px, double py, const std::string& props = "",
                    const std::string& children = "") {
    return "<dict><key>class</key><string>" + cls + "</string><key>properties</key><dict>" +
           "<key>memberVarAssignmentName</key><string>" + member + "</string>" +
           "<key>isRelativeAnchorPoint</key>" + boolean(anchored) + "<key>anchorPoint</key>" +
           nums({ax, ay}) + "<key>contentSize</key>" + nums({w, h}) + "<key>position</key>" + nums({px, py}) +
           "<key>rotation</key><real>0</real>" + props + "</dict><key>children</key><array>" + children +
           "</array></dict>";
}
std::string oldDocument(const std::string& top) {
    return R"(<?xml version="1.0"?><plist version="1.0"><dict><key>fileVersion</key><integer>3</integer>
<key>stageWidth</key><integer>480</integer><key>stageHeight</key><integer>320</integer><key>nodeGraph</key>)" +
           top + "</dict></plist>";
}

class FirstGenerationTest : public ToolkitTest {
protected:
    g3::LayoutResult build(const std::string& top) {
        return g3::newCCB(agent, {}, write("ani/" + unique(std::to_string(++n_) + ".ccb"), oldDocument(top)));
    }
    host::Vec2 world(const g3::LayoutResult& r, const std::string& name) {
        return r.symbols->at(name)->node->localToWorld({0, 0});
    }
    int n_ = 0;
};

TEST_F(FirstGenerationTest, ChildrenLandOnTheirFathersBottomLeftCornerOnce) {
    // The stage is 480 by 320 with y down: a father centred at editor (200, 100), 100 by 60, has
    // its bottom-left corner at (150, 250) in world space.
    struct Case {
        bool fatherAnchored;
        double px, py;
        host::Vec2 expected;
    } cases[] = {
        {true, 0, 0, {150, 250}},
        {true, 10, 5, {160, 245}},
        // A father whose anchor does not apply sits with its bottom-left corner on (200, 220).
        {false, 0, 0, {200, 220}},
        {false, 10, 5, {210, 215}},
    };
    for (const auto& c : cases) {
        auto kid = oldNode("CCNode", "kid", false, 0, 0, 4, 4, c.px, c.py);
        auto father = oldNode("CCNode", "father", c.fatherAnchored, 0.5, 0.5, 100, 60, 200, 100, "", kid);
        auto r = build(oldNode("CCLayer", "", false, 0, 0, 480, 320, 0, 0, "", father));
        host::Vec2 at = world(r, "kid");
        EXPECT_DOUBLE_EQ(at.x, c.expected.x) << c.fatherAnchored << " " << c.px;
        EXPECT_DOUBLE_EQ(at.y, c.expected.y) << c.fatherAnchored << " " << c.px;
    }
}

TEST_F(FirstGenerationTest, BitmapLabelsAreTheOlderTextWithoutMaskColour) {
    writeBitmapFont("ani/label.fnt");
    auto label = oldNode("CCLabelBMFont", "title", true, 0, 1, 50, 20, 100, 100,
                         "<key>fontFile</key><string>label.fnt</string>"
                         "<key>string</key><string>Hello</string><key>color</key>" +
                             nums({255, 0, 0}) + "<key>opacity</key><integer>128</integer>");
    auto r = build(oldNode("CCLayer", "", false, 0, 0, 480, 320, 0, 0, "", label));
    auto lable = std::dynamic_pointer_cast<g3::Lable>(r.symbols->at("title"));
    ASSERT_TRUE(lable);
    auto* text = lable->node->presentationAs<velm::Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Hello");
    EXPECT_EQ(text->getAnchor().x, -0.5);  // anchor point (0, 1): the top-left corner
    EXPECT_EQ(text->getAnchor().y, -0.5);
    EXPECT_EQ(lable->color, (std::vector<double>{1, 0, 0, 128.0 / 255}));
    host::Color mask = lable->node->maskColor();
    EXPECT_EQ(mask.r, 1);  // the record's colour is kept, not applied
    EXPECT_EQ(mask.g, 1);
    EXPECT_FLOAT_EQ(mask.a, 128.0f / 255);  // the opacity comes from the father
}

TEST_F(FirstGenerationTest, ClassesAreWidgetTypesFoundOnlyInTheRegistry) {
    host::ConsoleCapture console;
    auto r = build(oldNode("CCLayer", "", false, 0, 0, 480, 320, 0, 0, "",
                           oldNode("CCNode", "radio", false, 0, 0, 10, 10, 0, 0,
                                   "<key>customClass</key><string>gameui3.Group</string>") +
                               oldNode("CCLayer", "list", false, 0, 0, 200, 100, 0, 0,
                                       "<key>customClass</key><string>gameui3.ScrollView</string>",
                                       oldNode("CCNode", "dropped", false, 0, 0, 1, 1, 0, 0))));
    EXPECT_TRUE(std::dynamic_pointer_cast<g3::Group>(r.symbols->at("radio")));
    // A scroll view replaces the document's children by its container.
    auto view = std::dynamic_pointer_cast<g3::ScrollView>(r.symbols->at("list"));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->childs.size(), 1u);
    EXPECT_EQ(view->childs[0], view->container);
    EXPECT_FALSE(r.symbols->count("dropped"));
    EXPECT_EQ(view->contentHeight, 100);
    EXPECT_TRUE(console.contains("this type: gameui3.Group has not been supported yet."));
    try {
        build(oldNode("CCLayer", "", false, 0, 0, 480, 320, 0, 0, "",
                      oldNode("CCNode", "x", false, 0, 0, 10, 10, 0, 0,
                              "<key>customClass</key><string>os.execute</string>")));
        FAIL() << "an unknown class built";
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "gameui3: unknown widget type \"os.execute\"");
    }
}

TEST_F(FirstGenerationTest, OlderCopyKeepsAnchorsAndHandsDownOffsets) {
    host::ConsoleCapture console;
    auto kid = oldNode("CCLayerColor", "kid", false, 0, 0, 4, 4, 10, 5,
                       "<key>color</key>" + nums({0, 255, 0}) + "<key>opacity</key><integer>255</integer>");
    auto father = oldNode("CCNode", "father", true, 0.5, 0.5, 100, 60, 200, 100, "", kid);
    auto uri = write("ani/" + unique("older.ccb"), oldDocument(father));
    auto record = g3::convertCCBToVelmUI_2_1(uri);
    EXPECT_TRUE(console.contains("=====CCB\tres://ani/" + unique("older.ccb") + "\tloaded"));
    const auto& k = record->root.childs.at(0).data;
    EXPECT_EQ(*k.anchorx, -0.5);  // anchor point (0, 0) kept although it does not apply
    EXPECT_EQ(*k.anchory, 0.5);
    EXPECT_FALSE(k.relateAnchorx);
    EXPECT_EQ(*k.x, 10 - 50);  // the father's anchor point to its bottom-left corner
    EXPECT_EQ(*k.y, -5 + 30);
    EXPECT_EQ(*k.color, (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(*k.alpha, 1);
    // Colours need both properties in the older copy.
    auto bare = write("ani/" + unique("bare.ccb"),
                      oldDocument(oldNode("CCLayer", "", false, 0, 0, 1, 1, 0, 0, "",
                                          oldNode("CCLayerColor", "k", false, 0, 0, 1, 1, 0, 0))));
    EXPECT_THROW(g3::convertCCBToVelmUI_2_1(bare), velm::Error);
    EXPECT_NO_THROW(g3::convertCCBToVelmUI(bare));
}

}  // namespace
