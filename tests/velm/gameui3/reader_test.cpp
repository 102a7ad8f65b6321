// The version-4 reader and the reader front: property folding, geometry tables, class handlers,
// type checks, stage sizes and the genuine documents.
#include <cmath>
#include <numbers>

#include "support.h"
#include "thirdparty.h"
#include "velm/gameui3/ccb_converter.h"

namespace {

using namespace gameui3_test;
using velm::gameui3::convertCCBToVelmUI;
using velm::gameui3::NodeRecord;

// Fixture for tests that need just one converted node and no stage or touches.
class ReaderTest : public ToolkitTest {
protected:
    /// The record of a document whose top node holds one child node.
    NodeRecord child(const std::string& childXml) {
        // Every call within one test overwrites the same doc.ccb, so the table tests depend on the
        // converter reading the file afresh each time.
        auto uri = write("ani/" + unique("doc.ccb"), document(node("CCLayer", "", "", childXml)));
        auto c = convertCCBToVelmUI(uri);
        // Returned by value, because the record that owns the node may end with `c`. at() throws
        // if the conversion dropped the child.
        return c.record->root.childs.at(0);
    }
};

// Anchors go from a 0 to 1 range with y upwards to a range centred on 0 with y downwards: ax = x -
// 0.5 and ay = 0.5 - y. So (1, 1) becomes (0.5, -0.5). A missing or ignored anchor counts as (0,
// 0), giving (-0.5, 0.5).
TEST_F(ReaderTest, AnchorTable) {
    struct Case {
        std::string props;
        double ax, ay;
    } cases[] = {
        {prop("anchorPoint", nums({0.5, 0.5})), 0, 0},
        {prop("anchorPoint", nums({0, 0})), -0.5, 0.5},
        {prop("anchorPoint", nums({1, 1})), 0.5, -0.5},
        {prop("anchorPoint", nums({0.5, 0.5})) + prop("ignoreAnchorPointForPosition", boolean(true)), -0.5,
         0.5},
        {"", -0.5, 0.5},
    };
    for (const auto& c : cases) {
        auto n = child(node("CCNode", "", c.props));
        // The value is read without a check, so the reader has to fill in the anchor even for a
        // node that gives none.
        EXPECT_EQ(*n.data.anchorx, c.ax) << c.props;
        EXPECT_EQ(*n.data.anchory, c.ay) << c.props;
    }
}

// The third number picks the point of the father that the position is measured from: 0 bottom
// left, 1 top left, 2 top right, 3 bottom right, 5 the centre. Offsets are turned to x rightwards
// and y downwards, so (10, 20) from the bottom right becomes (-10, -20).
TEST_F(ReaderTest, PositionTable) {
    struct Case {
        std::vector<double> pos;
        // Type 4 gives percentages instead: (50, 25) becomes 0.5 and -0.25 of the father, with x
        // and y left empty.
        std::optional<double> x, y, px, py;
        double rx, ry;
    } cases[] = {
        {{10, 20, 0}, 10, -20, {}, {}, -0.5, 0.5},    {{10, 20, 1}, 10, 20, {}, {}, -0.5, -0.5},
        {{10, 20, 2}, -10, 20, {}, {}, 0.5, -0.5},    {{10, 20, 3}, -10, -20, {}, {}, 0.5, 0.5},
        {{50, 25, 4}, {}, {}, 0.5, -0.25, -0.5, 0.5}, {{10, 20, 5}, 10, -20, {}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        auto n = child(node("CCNode", "", prop("position", nums({c.pos[0], c.pos[1], c.pos[2]}))));
        // Both sides are optionals, so an empty expectation fails if the reader sets the field at
        // all.
        EXPECT_EQ(n.data.x, c.x) << c.pos[2];
        EXPECT_EQ(n.data.y, c.y) << c.pos[2];
        EXPECT_EQ(n.data.percentx, c.px) << c.pos[2];
        EXPECT_EQ(n.data.percenty, c.py) << c.pos[2];
        EXPECT_EQ(*n.data.relateAnchorx, c.rx) << c.pos[2];
        EXPECT_EQ(*n.data.relateAnchory, c.ry) << c.pos[2];
    }
}

// The third number says, for each side, whether it is a length or a percentage. With (100, 50),
// type 0 gives 100 by 50, type 1 gives the factors 1 and 0.5, and types 3 and 4 mix the two.
TEST_F(ReaderTest, SizeTable) {
    struct Case {
        // Type 2 reads like type 0. Type 5 fills the father whatever the numbers are, and the
        // unknown type 9 leaves all four fields empty.
        double type;
        std::optional<double> w, h, sw, sh;
    } cases[] = {
        {0, 100, 50, {}, {}},  {1, {}, {}, 1, 0.5}, {2, 100, 50, {}, {}}, {3, {}, 50, 1, {}},
        {4, 100, {}, {}, 0.5}, {5, {}, {}, 1, 1},   {9, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        auto n = child(node("CCNode", "", prop("contentSize", nums({100, 50, c.type}))));
        EXPECT_EQ(n.data.width, c.w) << c.type;
        EXPECT_EQ(n.data.height, c.h) << c.type;
        EXPECT_EQ(n.data.scaleWidth, c.sw) << c.type;
        EXPECT_EQ(n.data.scaleHeight, c.sh) << c.type;
    }
}

TEST_F(ReaderTest, RotationScaleAndBareNumbers) {
    auto n = child(node("CCNode", "", prop("rotation", "<real>90</real>") + prop("scale", "<real>2</real>")));
    // Degrees become radians with the sign kept; the first-generation reader turns the sign round.
    EXPECT_DOUBLE_EQ(*n.data.rotation, std::numbers::pi / 2);
    // A bare number where the editor writes (x, y, ...) stands for both factors.
    EXPECT_EQ(*n.data.scalex, 2);
    EXPECT_EQ(*n.data.scaley, 2);
}

TEST_F(ReaderTest, WrongTypesAreReportedWithTheDocumentNodeAndProperty) {
    // A string where a list belongs. The message must name the document, the property and the
    // expected shape, so that the faulty file can be found.
    auto uri = write("ani/" + unique("bad.ccb"),
                     document(node("CCLayer", "", "", node("CCNode", "", prop("position", str("left"))))));
    try {
        convertCCBToVelmUI(uri);
        FAIL() << "no error";
    } catch (const velm::Error& e) {
        std::string m = e.what();
        EXPECT_NE(m.find("bad.ccb"), std::string::npos) << m;
        EXPECT_NE(m.find("\"position\""), std::string::npos) << m;
        EXPECT_NE(m.find("a list of numbers"), std::string::npos) << m;
    }
    // A proper list whose element is text. This shows that the elements are checked too, not only
    // the outer type.
    auto uri2 =
        write("ani/" + unique("bad2.ccb"),
              document(node("CCLayer", "", "",
                            node("CCNode", "", prop("position", "<array><string>a</string></array>")))));
    EXPECT_THROW(convertCCBToVelmUI(uri2), velm::Error);
}

TEST_F(ReaderTest, SpritesImagesAndAnimations) {
    // displayFrame is a pair of sheet and frame. An empty sheet name means the second entry is a
    // picture of its own, hence an Image.
    auto image = child(node(
        "CCSprite", "", prop("displayFrame", "<array><string></string><string>ui/bg.png</string></array>")));
    EXPECT_EQ(image.type, "gameui3.Image");
    EXPECT_EQ(*image.data.image, "ui/bg.png");

    // With a sheet named, the node becomes a Sprite whose action is the whole frame name; animFlag
    // 0 marks it as a still frame.
    auto sprite = child(node(
        "CCSprite", "",
        prop("displayFrame", "<array><string>ui/star.plist</string><string>star_01.png</string></array>")));
    EXPECT_EQ(sprite.type, "gameui3.Sprite");
    EXPECT_EQ(*sprite.data.sets, "ui/star.plist");
    EXPECT_EQ(*sprite.data.action, "star_01.png");
    EXPECT_EQ(*sprite.data.animFlag, 0);

    // The custom class Animation turns a sheet frame into a running action. Written out by hand
    // because node() leaves customClass empty and has no customProperties, where fps sits.
    auto uri =
        write("ani/" + unique("anim.ccb"),
              document(node(
                  "CCLayer", "", "",
                  "<dict><key>baseClass</key><string>CCSprite</string><key>customClass</key>"
                  "<string>Animation</string><key>properties</key><array>" +
                      prop("displayFrame",
                           "<array><string>star.plist</string><string>star_shine_01.png</string></array>") +
                      "</array><key>customProperties</key><array>" + prop("fps", "<integer>12</integer>") +
                      "</array><key>children</key><array/></dict>")));
    velm::gameui3::ResList res;
    // The middle argument picks no resolution; the last one collects the resources that the
    // document needs.
    auto c = convertCCBToVelmUI(uri, std::nullopt, &res);
    const auto& a = c.record->root.childs.at(0);
    EXPECT_EQ(a.type, "gameui3.Sprite");
    // "star_shine_01.png" loses its leading "star" and its trailing number, which leaves the
    // action "shine".
    EXPECT_EQ(*a.data.action, "shine");
    EXPECT_EQ(*a.data.animFlag, 1);
    EXPECT_EQ(*a.data.animFps, 12);
    // Must stop the test here if the list is empty, since back() on an empty container is
    // undefined.
    ASSERT_FALSE(res.anim.empty());
    EXPECT_EQ(res.anim.back(), (std::pair<std::string, int>{"star.plist", 1}));
    // The texture's name follows from the sheet's: star.plist gives star.png.
    EXPECT_EQ(res.res.back(), "star.png");
}

TEST_F(ReaderTest, UnknownCustomClassIsAPlainContainerWithAWarning) {
    // Has to exist before the conversion, or the warning would be missed.
    host::ConsoleCapture console;
    auto uri =
        write("ani/" + unique("custom.ccb"),
              document(node(
                  "CCLayer", "", "",
                  "<dict><key>baseClass</key><string>CCSprite</string><key>customClass</key>"
                  "<string>Fancy</string><key>properties</key><array/><key>children</key><array/></dict>")));
    auto c = convertCCBToVelmUI(uri);
    // The custom class decides, so the base class CCSprite does not make this an image.
    EXPECT_EQ(c.record->root.childs.at(0).type, "gameui3.Node");
    EXPECT_TRUE(console.contains("this type: Fancy has not been supported yet.")) << console.text();
}

TEST_F(ReaderTest, ButtonsLabelsNestedDocumentsAndVisibility) {
    auto off = child(node("CCMenuItemImage", "", prop("isEnabled", boolean(false))));
    EXPECT_EQ(off.type, "gameui3.Button3State");
    EXPECT_EQ(*off.data.enabled, false);
    // Nothing is said about isEnabled here, so the button defaults to enabled. The selector is the
    // first entry of the block list.
    auto on = child(node("CCMenuItemImage", "",
                         prop("block", "<array><string>btt_ok</string><integer>1</integer></array>")));
    EXPECT_EQ(*on.data.enabled, true);
    EXPECT_EQ(*on.data.selector, "btt_ok");

    // A font size of 0 counts as not given and leaves the field empty.
    auto ttf = child(node("CCLabelTTF", "", prop("fontSize", nums({0, 0})) + prop("fontName", str("a.ttf"))));
    EXPECT_EQ(*ttf.data.fontType, "ttf");
    EXPECT_FALSE(ttf.data.fontSize);

    auto nested = child(node("CCBFile", "", prop("ccbFile", str("ccb/bar.ccb"))));
    EXPECT_EQ(nested.type, "gameui3.CCB");
    // The member name is empty, so the name is made from "ccb_" and the document's URI.
    EXPECT_EQ(*nested.name, "ccb_ccb/bar.ccb");
    EXPECT_EQ(*nested.uri, "ccb/bar.ccb");

    // A nested document node without ccbFile has nothing to load and ends the whole conversion
    // with this exact message.
    auto uri =
        write("ani/" + unique("nouri.ccb"), document(node("CCLayer", "", "", node("CCBFile", "", ""))));
    try {
        convertCCBToVelmUI(uri);
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "CCBFile Need URI.");
    }

    // Both lists set "visible". The custom properties are folded over the plain ones, so false
    // wins over true.
    auto hidden = write(
        "ani/" + unique("vis.ccb"),
        document(node("CCLayer", "", "",
                      "<dict><key>baseClass</key><string>CCNode</string><key>properties</key><array>" +
                          prop("visible", boolean(true)) + "</array><key>customProperties</key><array>" +
                          prop("visible", boolean(false)) + "</array><key>children</key><array/></dict>")));
    EXPECT_EQ(*convertCCBToVelmUI(hidden).record->root.childs.at(0).data.visible, false);
}

// Covers a node whose member name is empty but whose display name is "panel".
TEST_F(ReaderTest, DisplayNamesNameNodesOnlyWhileTheSwitchIsOn) {
    std::string kid =
        "<dict><key>baseClass</key><string>CCNode</string><key>displayName</key><string>panel</string>"
        "<key>memberVarAssignmentName</key><string></string><key>properties</key><array/>"
        "<key>children</key><array/></dict>";
    EXPECT_EQ(child(kid).name, "");
    velm::gameui3::switches().useViewName = true;
    auto named = child(kid);
    // The switch is shared by the whole program, so it is put back straight after the conversion
    // and before the checks.
    velm::gameui3::switches().useViewName = false;
    EXPECT_EQ(named.name, "panel");
    EXPECT_EQ(named.displayName, "panel");
}

TEST_F(ReaderTest, ColourRule) {
    // Channels are divided by 255, so 128 becomes 128/255 and the opacity 51 becomes 0.2. The
    // opacity is stored twice: as the fourth colour entry and as alpha.
    auto n = child(node("CCSprite", "",
                        prop("color", nums({255, 128, 0})) + prop("opacity", "<integer>51</integer>") +
                            prop("displayFrame", "<array><string></string><string>a.png</string></array>")));
    ASSERT_TRUE(n.data.color);
    EXPECT_EQ(*n.data.color, (std::vector<double>{1, 128.0 / 255, 0, 0.2}));
    EXPECT_DOUBLE_EQ(*n.data.alpha, 0.2);
    EXPECT_EQ(velm::gameui3::numToBlendState(775), "invDestColor");
    EXPECT_FALSE(velm::gameui3::numToBlendState(776));
    // A fraction is refused, not rounded to the nearby known 770.
    EXPECT_FALSE(velm::gameui3::numToBlendState(770.5));
    // Far outside any integer type. The range has to be checked before a cast, which would be
    // undefined for this value.
    EXPECT_FALSE(velm::gameui3::numToBlendState(1e300));
}

// Three conversions in a row: two resolutions without a choice, the same text with "B" chosen,
// then no resolutions at all. Each result must depend on its own document only.
TEST_F(ReaderTest, ResolutionsAndStageSizeDoNotLeakBetweenConversions) {
    std::string two =
        R"(<?xml version="1.0"?><plist version="1.0"><dict><key>fileVersion</key><integer>5</integer>
<key>resolutions</key><array><dict><key>name</key><string>A</string><key>width</key><integer>720</integer><key>height</key><integer>1280</integer></dict>
<dict><key>name</key><string>B</string><key>width</key><integer>640</integer><key>height</key><integer>960</integer></dict></array>
<key>nodeGraph</key>)" +
        node("CCNode", "", "") + "</dict></plist>";
    auto c = convertCCBToVelmUI(write("ani/" + unique("two.ccb"), two));
    // With no choice given, the first resolution is taken and its name is kept as the last filter
    // type.
    EXPECT_EQ(velm::gameui3::lastFilterType(), "A");
    EXPECT_EQ(c.record->stageWidth, 720);
    EXPECT_EQ(c.record->stageHeight, 1280);
    ASSERT_TRUE(c.record->resolutions);
    EXPECT_EQ(c.record->resolutions->size(), 2u);
    EXPECT_EQ(convertCCBToVelmUI(write("ani/" + unique("b.ccb"), two), "B").record->stageWidth, 640);

    // Converted after a 720 and a 640 wide document. The size must come out as 0 by 0, not as a
    // leftover from either.
    std::string none =
        R"(<?xml version="1.0"?><plist version="1.0"><dict><key>fileVersion</key><integer>4</integer>
<key>resolutions</key><array/><key>nodeGraph</key>)" +
        node("CCNode", "", "") + "</dict></plist>";
    auto n = convertCCBToVelmUI(write("ani/" + unique("none.ccb"), none));
    EXPECT_EQ(n.record->stageWidth, 0);
    EXPECT_EQ(n.record->stageHeight, 0);
    EXPECT_EQ(n.record->root.type, "CCB");
}

TEST_F(ReaderTest, TheShapeChoosesTheReader) {
    // A file version 3 document of the version-4 shape goes to the version-4 reader.
    std::string v3 =
        R"(<?xml version="1.0"?><plist version="1.0"><dict><key>fileVersion</key><integer>3</integer>
<key>nodeGraph</key>)" +
        node("CCLayer", "top", "", node("CCSprite", "s", "")) + "</dict></plist>";
    auto c = convertCCBToVelmUI(write("ani/" + unique("v3.ccb"), v3));
    // A filled resource list tells which reader ran: the first-generation one leaves it empty.
    EXPECT_TRUE(c.resList);
    // The sprite has no displayFrame and still converts, as an Image.
    EXPECT_EQ(c.record->root.childs.at(0).type, "gameui3.Image");
    EXPECT_EQ(*c.record->root.name, "top");
    // A property list without a version or node graph fits neither reader and is refused.
    EXPECT_THROW(convertCCBToVelmUI(write("ani/" + unique("nover.ccb"), "<plist><dict/></plist>")),
                 velm::Error);
    // The same refusal when an empty table is handed in directly, without a file.
    EXPECT_THROW(velm::gameui3::convertCCBDocument(velm::Value::table()), velm::Error);
}

// Most settings are pairs of a value and its variance, so life (2, 0.5) becomes a lifespan of 2
// with variance 0.5. posVar and gravity are x and y instead.
TEST_F(ReaderTest, ParticleMapping) {
    auto uri = "res://ani/" + std::string("pt/") + unique("p.ccb");
    auto pair = [](double a, double b) { return nums({a, b}); };
    std::string props =
        prop("emitterMode", "<integer>0</integer>") + prop("totalParticles", "<integer>50</integer>") +
        prop("emissionRate", "<real>10</real>") + prop("duration", "<real>-1</real>") +
        prop("life", pair(2, 0.5)) + prop("posVar", pair(3, 4)) +
        prop("startColor", "<array>" + nums({1, 0.5, 0, 1}) + nums({0, 0, 0, 0.1}) + "</array>") +
        prop("endColor", "<array>" + nums({0, 0, 1, 0}) + nums({0, 0, 0, 0}) + "</array>") +
        prop("startSize", pair(30, 5)) + prop("endSize", pair(10, 1)) + prop("angle", pair(90, 10)) +
        prop("speed", pair(60, 20)) + prop("gravity", pair(0, -90)) + prop("tangentialAccel", pair(1, 0)) +
        prop("radialAccel", pair(2, 0)) + prop("startSpin", pair(0, 0)) + prop("endSpin", pair(0, 0)) +
        prop("blendFunc", pair(770, 1)) + prop("texture", str("fire.png"));
    write(uri.substr(6), document(node("CCLayer", "", "", node("CCParticleSystemQuad", "fx", props))));
    auto c = convertCCBToVelmUI(uri);
    const auto& fx = c.record->root.childs.at(0);
    EXPECT_EQ(fx.type, "gameui3.ParticleEmitter");
    // Stops the test before the reference below would read an empty optional.
    ASSERT_TRUE(fx.data.psd);
    const auto& d = *fx.data.psd;
    EXPECT_EQ(d.maxParticles, 50);
    EXPECT_EQ(d.particleLifespan, 2);
    EXPECT_EQ(d.particleLifespanVariance, 0.5);
    EXPECT_EQ(d.sourcePositionVariancex, 3);
    EXPECT_EQ(d.startColorGreen, 0.5);
    EXPECT_EQ(d.startColorVarianceAlpha, 0.1);
    EXPECT_EQ(d.finishColorBlue, 1);
    // Unlike positions, gravity keeps its sign, and the angle stays in degrees.
    EXPECT_EQ(d.gravityy, -90);
    EXPECT_EQ(d.angle, 90);
    // The blend factor is passed on as a number here; elsewhere the readers turn it into a name.
    EXPECT_EQ(d.blendFuncSource, 770);
    EXPECT_EQ(*fx.data.textureFileName, "fire.png");
    // A particle node without one of its lists is refused.
    write("ani/" + unique("q.ccb"),
          document(node("CCLayer", "", "", node("CCParticleSystemQuad", "fx", ""))));
    EXPECT_THROW(convertCCBToVelmUI("res://ani/" + unique("q.ccb")), velm::Error);
}

/// Genuine documents: every one converts, with a few known values each.
TEST_F(ReaderTest, GenuineDocumentsConvert) {
    // Stands before link(), which copies from the folder of genuine documents.
    VELM_NEEDS_THIRDPARTY();
    struct Case {
        const char* path;
        // Counts every node, the root included, so the dragon level's 54 is its whole tree.
        std::size_t nodes;
        double stageWidth, stageHeight;
        // A node name that must occur somewhere in the tree; nullptr skips this check.
        const char* aName;
    } cases[] = {
        {"v3/HelloJavaScript.ccb", 8, 480, 320, "sprtBurst"},
        {"v3/StatusLayer.ccb", 10, 320, 480, "lblStatus"},
        {"v3/TestAnimations.ccb", 16, 480, 320, nullptr},
        {"v3/TestParticleSystems.ccb", 7, 480, 320, nullptr},
        {"v3/TestScrollViews.ccb", 5, 480, 320, nullptr},
        {"v3/example.ccb", 12, 0, 0, "sprtIcon"},
        {"v4_example_project/HelloCocosBuilder.ccb", 15, 480, 320, "sprtBurst"},
        {"v4_example_project/Tests/TestAnimations.ccb", 17, 480, 320, nullptr},
        {"v4_example_project/Tests/TestAnimationsSub.ccb", 2, 1024, 1024, nullptr},
        {"v4_example_project/Tests/TestButtons.ccb", 8, 480, 320, "lblText"},
        {"v4_example_project/Tests/TestHeader.ccb", 5, 480, 40, "lblTestTitle"},
        {"v4_example_project/Tests/TestLabels.ccb", 8, 480, 320, nullptr},
        {"v4_example_project/Tests/TestMenus.ccb", 11, 480, 320, "lblText"},
        {"v4_example_project/Tests/TestParticleSystems.ccb", 7, 480, 320, nullptr},
        {"v4_example_project/Tests/TestScrollViews.ccb", 5, 480, 320, nullptr},
        {"v4_example_project/Tests/TestScrollViewsContentA.ccb", 2, 1024, 1024, nullptr},
        {"v4_example_project/Tests/TestSprites.ccb", 15, 480, 320, nullptr},
        {"v4_misc/CocosDragon_Explosion.ccb", 3, 0, 0, nullptr},
        {"v4_misc/CocosDragon_Level.ccb", 54, 320, 4096, "dragon"},
        {"v4_misc/CocosDragon_MainMenuScene.ccb", 10, 320, 480, nullptr},
        {"v4_misc/MainScene_default.ccb", 4, 480, 320, "helloLabel"},
        {"v4_misc/StatusLayer.ccb", 10, 320, 480, "btnRun"},
        {"v5plus/SpriteBuilder_template_MainScene.sb", 3, 568, 320, nullptr},
    };
    // Copied once for all cases, since the loop only reads the files.
    link(fs::path(VELM_THIRDPARTY_DIR) / "ccb", "ani/tp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // One capture per case, ended with each round, so warnings about unsupported classes stay
        // out of the test's output.
        host::ConsoleCapture quiet;
        auto conv = convertCCBToVelmUI(std::string("res://ani/tp/") + c.path);
        std::size_t count = 0;
        bool named = c.aName == nullptr;
        // Held in a std::function so that the lambda can call itself through the captured name.
        std::function<void(const NodeRecord&)> walk = [&](const NodeRecord& n) {
            ++count;
            // The name is optional; an empty one compares unequal to the text and needs no check
            // of its own.
            if (c.aName && n.name == c.aName) named = true;
            for (const auto& ch : n.childs) walk(ch);
        };
        walk(conv.record->root);
        EXPECT_EQ(count, c.nodes);
        EXPECT_EQ(conv.record->stageWidth, c.stageWidth);
        EXPECT_EQ(conv.record->stageHeight, c.stageHeight);
        EXPECT_TRUE(named);
        EXPECT_EQ(conv.record->root.type, "CCB");
    }
}

TEST_F(ReaderTest, GenuineDocumentDetails) {
    VELM_NEEDS_THIRDPARTY();
    link(fs::path(VELM_THIRDPARTY_DIR) / "ccb", "ani/tp");
    host::ConsoleCapture quiet;
    auto buttons = convertCCBToVelmUI("res://ani/tp/v4_example_project/Tests/TestMenus.ccb");
    std::vector<std::string> selectors;
    std::function<void(const NodeRecord&)> walk = [&](const NodeRecord& n) {
        // Buttons without a selector are passed over, so one that has it is enough for the check
        // below.
        if (n.type == "gameui3.Button3State" && n.data.selector) selectors.push_back(*n.data.selector);
        for (const auto& ch : n.childs) walk(ch);
    };
    walk(buttons.record->root);
    EXPECT_FALSE(selectors.empty());
    auto particles = convertCCBToVelmUI("res://ani/tp/v4_example_project/Tests/TestParticleSystems.ccb");
    int emitters = 0;
    std::function<void(const NodeRecord&)> count = [&](const NodeRecord& n) {
        if (n.type == "gameui3.ParticleEmitter") {
            ++emitters;
            // Every emitter found must carry its settings and its texture name.
            EXPECT_TRUE(n.data.psd);
            EXPECT_TRUE(n.data.textureFileName);
        }
        for (const auto& ch : n.childs) count(ch);
    };
    count(particles.record->root);
    // Without this, a tree with no emitters would pass, as the checks inside the walk would never
    // run.
    EXPECT_GT(emitters, 0);
}

/// A first-generation node: class, property map entries (XML) and children.
std::string oldNode(const std::string& cls, const std::string& props, const std::string& children = "") {
    // This generation keeps properties as one map, not as a list of name and value records. Every
    // node gets anchor (0.5, 0.5), size (10, 20), position (30, 40) and rotation 90; `props` adds
    // keys to the same map.
    return "<dict><key>class</key><string>" + cls +
           "</string><key>properties</key><dict>"
           "<key>anchorPoint</key>" +
           nums({0.5, 0.5}) + "<key>contentSize</key>" + nums({10, 20}) + "<key>position</key>" +
           nums({30, 40}) + "<key>rotation</key><real>90</real>" + props +
           "</dict><key>children</key><array>" + children + "</array></dict>";
}
std::string oldDocument(const std::string& top) {
    // The stage size stands directly in the document, with no resolutions list.
    return R"(<?xml version="1.0"?><plist version="1.0"><dict><key>fileVersion</key><integer>2</integer>
<key>stageWidth</key><integer>480</integer><key>stageHeight</key><integer>320</integer><key>nodeGraph</key>)" +
           top + "</dict></plist>";
}

// The three children are checked by index below, so their order in `kids` matters.
TEST_F(ReaderTest, VersionOneReader) {
    host::ConsoleCapture console;
    std::string kids =
        oldNode("CCNode", "<key>isRelativeAnchorPoint</key><true/><key>zOrder</key><integer>3</integer>") +
        oldNode("CCLabelTTF", "") +
        oldNode("CCSprite", "<key>spriteFile</key><string>a.png</string><key>blendFunc</key>" +
                                nums({770, 771}) + "<key>color</key>" + nums({255, 0, 0}) +
                                "<key>opacity</key><integer>255</integer>");
    auto c = convertCCBToVelmUI(write("ani/" + unique("old.ccb"), oldDocument(oldNode("CCLayer", "", kids))));
    EXPECT_FALSE(c.resList);
    EXPECT_EQ(c.record->stageWidth, 480);
    EXPECT_FALSE(c.record->resolutions);
    const auto& root = c.record->root;
    // The sign is turned round here: 90 degrees becomes minus a quarter turn, where the version-4
    // reader gives a plus.
    EXPECT_DOUBLE_EQ(*root.data.rotation, -std::numbers::pi / 2);
    EXPECT_EQ(*root.data.anchorx, -0.5);  // the anchor does not apply
    EXPECT_EQ(*root.data.anchory, 0.5);
    // Positions count from the bottom, so 40 upwards becomes -40.
    EXPECT_EQ(*root.data.y, -40);
    const auto& anchored = root.childs.at(0);
    // isRelativeAnchorPoint makes this node's anchor (0.5, 0.5) count, which gives 0 and 0. The
    // root has the same anchor without the flag and gets (-0.5, 0.5).
    EXPECT_EQ(*anchored.data.anchorx, 0);
    EXPECT_EQ(*anchored.data.anchory, 0);
    EXPECT_EQ(*anchored.data.z, 3);
    // An unsupported class keeps its own name as type in this reader, along with the warning.
    EXPECT_EQ(root.childs.at(1).type, "CCLabelTTF");
    EXPECT_TRUE(console.contains("this type: CCLabelTTF has not been supported yet."));
    const auto& sprite = root.childs.at(2);
    EXPECT_EQ(sprite.type, "gameui3.Image");
    // The numbers 770 and 771 are turned into blend names, source first.
    EXPECT_EQ(sprite.data.blendEff, (velm::gameui3::BlendNames{"srcAlpha", "invSrcAlpha"}));
    // Each channel is divided by 255, and the opacity of 255 becomes the fourth entry, 1.
    EXPECT_EQ(*sprite.data.color, (std::vector<double>{1, 0, 0, 1}));
    // A sprite without blendFunc ends the conversion.
    EXPECT_THROW(convertCCBToVelmUI(write("ani/" + unique("noblend.ccb"),
                                          oldDocument(oldNode("CCLayer", "", oldNode("CCSprite", ""))))),
                 velm::Error);
}

TEST_F(ReaderTest, GenuineFirstGenerationDocumentsConvert) {
    VELM_NEEDS_THIRDPARTY();
    link(fs::path(VELM_THIRDPARTY_DIR) / "ccb", "ani/tp");
    // The three files share one layout, so the same indexes and values are checked for each.
    for (const char* path : {"v2/example.ccb", "v1_v2_more/cocos2dx_CocosBuilder_v2_example.ccb",
                             "v1_v2_more/cocos2dx_CocosBuilder_v2_example_relativeposition.ccb"}) {
        SCOPED_TRACE(path);
        host::ConsoleCapture quiet;
        auto c = convertCCBToVelmUI(std::string("res://ani/tp/") + path);
        EXPECT_FALSE(c.resList);
        EXPECT_EQ(c.record->stageWidth, 480);
        EXPECT_EQ(c.record->stageHeight, 320);
        const auto& burst = c.record->root.childs.at(1);
        EXPECT_EQ(*burst.name, "sprtBurst");
        EXPECT_EQ(*burst.data.image, "burst.png");
        // The gradient layer is not translated either: its class name stays as the type.
        EXPECT_EQ(c.record->root.childs.at(0).type, "CCLayerGradient");
        EXPECT_EQ(c.record->root.childs.size(), 8u);
    }
}

}  // namespace
