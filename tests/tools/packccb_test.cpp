// The layout writer: sources written as version-4 documents read back through the toolkit's
// reader to what they say (classes, symbols, geometry, selectors), and refused sources.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ccbwrite.h"
#include "velm/gameui3/ccb_converter.h"
#include "velm/gfx/plist.h"

namespace {

namespace g3 = velm::gameui3;
using nlohmann::json;

// Writes the source as a document, parses that text as a property list and converts it with the
// toolkit, so the checks see what the game would load and not the written text.
g3::LayoutRecordPtr roundTrip(const json& source) {
    velm::Value document = velm::plist::parse(pack::writeLayoutDocument(source));
    // The document was parsed from a string and has no place of its own, so the converter is given
    // a folder as its path.
    document.set("filepath", "res://ani/ccb/");
    return g3::convertCCBDocument(document).record;
}

// at() throws when a child is missing, which fails the test cleanly where plain indexing would
// read past the end.
const g3::NodeRecord& child(const g3::NodeRecord& n, std::size_t i) { return n.childs.at(i); }

// One node of nearly each class is written and read back. The source measures upwards from the
// bottom-left, the record downwards with anchors counted from the centre, so many expected values
// are shifted or change sign.
TEST(PackCcb, ASourceReadsBackThroughTheToolkit) {
    // The children are checked below by index, so a new one belongs at the end, and the count of
    // 12 must follow.
    json source = json::parse(R"({
      "resolutions": [{"name": "phone", "width": 720, "height": 1280}, {"name": "tablet", "width": 768, "height": 1024}],
      "root": {"class": "Layer", "name": "layer_root", "size": [100, 100, "percent"], "children": [
        {"class": "Sprite", "name": "img_bg", "image": "ui/layout/sky.png", "pos": [360, 640]},
        {"class": "Node", "name": "corner", "pos": [10, 20, "topRight"], "anchor": [1, 1], "rotation": 90,
         "scale": [2, 3], "visible": false},
        {"class": "Node", "name": "share", "pos": [50, 25, "percent"], "size": [50, 10, "widthPercent"]},
        {"class": "Button", "name": "bt_ok", "selector": "btt_ok", "normal": "ui/layout/bt_green_normal.png",
         "selected": "ui/layout/bt_green_pressed.png", "enabled": false, "pos": [100, 200, "bottomRight"]},
        {"class": "LabelTTF", "name": "font_score", "font": "res://font/DejaVuSans.ttf", "fontSize": 30,
         "width": 200, "text": "12", "color": [255, 128, 0], "opacity": 51},
        {"class": "LabelBMFont", "name": "fnt_num", "font": "bmfont/num.fnt", "text": "3"},
        {"class": "Scale9", "name": "s9_panel", "image": "ui/layout/panel.png", "size": [300, 200], "insets": [1, 2, 3, 4]},
        {"class": "Animation", "name": "ani_star", "frame": ["star.plist", "star_shine_01.png"], "fps": 12},
        {"class": "Sprite", "name": "spr_sheet", "frame": ["ui/star.plist", "star_01.png"], "blend": [774, 1]},
        {"class": "CCB", "file": "ccb/bar.ccb"},
        {"class": "Particle", "name": "par_sparkle", "texture": "particle/star/star.png",
         "particle": {"total": 30, "rate": 15}},
        {"class": "Menu", "children": [{"class": "Button", "name": "bt_in_menu", "selector": "btt_menu",
                                        "normal": ["ui/ui.plist", "bt.png"]}]}
      ]}})");
    auto record = roundTrip(source);
    ASSERT_TRUE(record);
    // The stage takes its size from the first resolution, the phone, though both are kept in the
    // list.
    EXPECT_EQ(record->stageWidth, 720);
    EXPECT_EQ(record->stageHeight, 1280);
    ASSERT_TRUE(record->resolutions);
    EXPECT_EQ(record->resolutions->size(), 2u);
    const auto& root = record->root;
    // The root becomes a CCB record whatever its class; here it was a Layer. Its size of 100
    // percent reads back as the fraction 1.
    EXPECT_EQ(root.type, "CCB");
    EXPECT_EQ(root.name, "layer_root");
    EXPECT_EQ(root.data.scaleWidth, 1);
    EXPECT_EQ(root.data.scaleHeight, 1);
    ASSERT_EQ(root.childs.size(), 12u);

    const auto& bg = child(root, 0);
    EXPECT_EQ(bg.type, "gameui3.Image");
    EXPECT_EQ(bg.name, "img_bg");
    EXPECT_EQ(bg.data.image, "ui/layout/sky.png");
    EXPECT_EQ(bg.data.x, 360);
    // The source's y points up and the record's down, so 640 becomes -640, while x keeps its sign.
    EXPECT_EQ(bg.data.y, -640);
    EXPECT_EQ(bg.data.anchorx, 0);  // pictures default to the centre
    EXPECT_EQ(bg.data.anchory, 0);

    const auto& corner = child(root, 1);
    EXPECT_EQ(corner.type, "gameui3.Node");
    // Positions from a corner count inwards. From the top right, 10 across is leftwards and gives
    // -10, and 20 is downwards and gives +20.
    EXPECT_EQ(corner.data.x, -10);
    EXPECT_EQ(corner.data.y, 20);
    // Anchors are measured from the centre with y down: x less 0.5, and 0.5 less y. The top right,
    // 1 and 1, becomes 0.5 and -0.5.
    EXPECT_EQ(corner.data.relateAnchorx, 0.5);
    EXPECT_EQ(corner.data.relateAnchory, -0.5);
    EXPECT_EQ(corner.data.anchorx, 0.5);
    EXPECT_EQ(corner.data.anchory, -0.5);
    // Degrees become radians, so 90 gives half of pi.
    EXPECT_NEAR(*corner.data.rotation, M_PI / 2, 1e-12);
    EXPECT_EQ(corner.data.scalex, 2);
    EXPECT_EQ(corner.data.scaley, 3);
    EXPECT_EQ(corner.data.visible, false);

    const auto& share = child(root, 2);
    // Percentages become fractions in percentx and percenty, with y turned over: 25 up is -0.25.
    // The plain x must stay unset, or the node would have two positions.
    EXPECT_EQ(share.data.percentx, 0.5);
    EXPECT_EQ(share.data.percenty, -0.25);
    EXPECT_FALSE(share.data.x);
    // With "widthPercent" the width alone is a share, 50 giving 0.5, and the height stays a plain
    // 10.
    EXPECT_EQ(share.data.scaleWidth, 0.5);
    EXPECT_EQ(share.data.height, 10);
    EXPECT_EQ(share.data.anchorx, -0.5);  // containers default to the bottom-left corner
    EXPECT_EQ(share.data.anchory, 0.5);

    const auto& ok = child(root, 3);
    EXPECT_EQ(ok.type, "gameui3.Button3State");
    EXPECT_EQ(ok.data.selector, "btt_ok");
    EXPECT_EQ(ok.data.normal, "ui/layout/bt_green_normal.png");
    EXPECT_EQ(ok.data.selected, "ui/layout/bt_green_pressed.png");
    // A look the source leaves out is an empty string. setsMap stays unset because these looks are
    // plain image files; the button in the menu below shows the other form.
    EXPECT_EQ(ok.data.disabled, "");
    EXPECT_FALSE(ok.data.setsMap);
    EXPECT_EQ(ok.data.enabled, false);
    // From the bottom right, inwards means left and up, so both offsets come out negative.
    EXPECT_EQ(ok.data.x, -100);
    EXPECT_EQ(ok.data.y, -200);

    const auto& score = child(root, 4);
    EXPECT_EQ(score.type, "gameui3.Label");
    EXPECT_EQ(score.data.fontType, "ttf");
    EXPECT_EQ(score.data.font, "res://font/DejaVuSans.ttf");
    EXPECT_EQ(score.data.fontSize, 30);
    EXPECT_EQ(score.data.lineWidth, 200);
    EXPECT_EQ(score.data.string, "12");
    ASSERT_TRUE(score.data.color);
    // Colour components of 0 to 255 become fractions, here 128 / 255. Opacity goes the same way
    // into alpha: 51 / 255 is 0.2.
    EXPECT_EQ((*score.data.color)[1], 128.0 / 255);
    EXPECT_NEAR(*score.data.alpha, 0.2, 1e-12);

    const auto& num = child(root, 5);
    EXPECT_EQ(num.data.fontType, "bmf");
    EXPECT_EQ(num.data.font, "bmfont/num.fnt");

    const auto& s9 = child(root, 6);
    EXPECT_EQ(s9.type, "gameui3.Scale9Sprite");
    EXPECT_EQ(s9.data.width, 300);
    EXPECT_EQ(s9.data.height, 200);
    // The four insets keep the order in which the source gives them.
    EXPECT_EQ(s9.data.inset, (std::array<double, 4>{1, 2, 3, 4}));

    const auto& star = child(root, 7);
    EXPECT_EQ(star.type, "gameui3.Sprite");
    // An Animation splits its frame name: from "star_shine_01.png" the middle part, "shine",
    // becomes the action to play, at the given 12 frames a second.
    EXPECT_EQ(star.data.animFlag, 1);
    EXPECT_EQ(star.data.animFps, 12);
    EXPECT_EQ(star.data.action, "shine");

    const auto& sheet = child(root, 8);
    // A Sprite on a sheet is a still picture: the whole frame name is kept as its action and
    // animFlag is 0.
    EXPECT_EQ(sheet.data.sets, "ui/star.plist");
    EXPECT_EQ(sheet.data.action, "star_01.png");
    EXPECT_EQ(sheet.data.animFlag, 0);
    ASSERT_TRUE(sheet.data.blendEff);
    // The source gives OpenGL's blend factor numbers and the record their names: 774 is the
    // destination colour and 1 is one.
    EXPECT_EQ(sheet.data.blendEff->src, "dstColor");
    EXPECT_EQ(sheet.data.blendEff->dst, "one");

    const auto& nested = child(root, 9);
    EXPECT_EQ(nested.type, "gameui3.CCB");
    EXPECT_EQ(nested.uri, "ccb/bar.ccb");
    // A sub-document without a name is called "ccb_" followed by its file, hence the doubled
    // "ccb".
    EXPECT_EQ(nested.name, "ccb_ccb/bar.ccb");

    const auto& sparkle = child(root, 10);
    EXPECT_EQ(sparkle.type, "gameui3.ParticleEmitter");
    EXPECT_EQ(sparkle.data.textureFileName, "particle/star/star.png");
    ASSERT_TRUE(sparkle.data.psd);
    // The particle's "total" is the limit on how many live at once, read back as maxParticles.
    EXPECT_EQ(sparkle.data.psd->maxParticles, 30);

    const auto& menu = child(root, 11);
    EXPECT_EQ(menu.type, "gameui3.MenuNode");
    const auto& inMenu = child(menu, 0);
    EXPECT_EQ(inMenu.data.selector, "btt_menu");
    // For a look given as [sheet, frame], the sheet goes to setsMap and the frame name to the look
    // itself.
    ASSERT_TRUE(inMenu.data.setsMap);
    EXPECT_EQ(inMenu.data.setsMap->normal, "ui/ui.plist");
    EXPECT_EQ(inMenu.data.normal, "bt.png");
}

// A switch has five looks but a single sheet name in its record, so the source must give sheet
// frames. The source here leaves out the pressed "on" look and the disabled one to check what
// stands in for them.
TEST(PackCcb, ASwitchReadsBackWithItsFiveSheetLooks) {
    json source = json::parse(R"({"root": {"class": "Layer", "children": [
        {"class": "Switch", "name": "bt_music", "on": ["ui/plist/ui.plist", "on.png"],
         "off": ["ui/plist/ui.plist", "off.png"], "offSelected": ["ui/plist/ui.plist", "off_down.png"],
         "state": true}]}})");
    auto record = roundTrip(source);
    ASSERT_TRUE(record);
    const auto& sw = child(record->root, 0);
    EXPECT_EQ(sw.type, "gameui3.ButtonSwitch");
    EXPECT_EQ(sw.name, "bt_music");
    EXPECT_EQ(sw.data.sets, "ui/plist/ui.plist");
    EXPECT_EQ(sw.data.normal_on, "on.png");
    EXPECT_EQ(sw.data.selected_on, "on.png");  // a missing pressed look is its state's look
    EXPECT_EQ(sw.data.normal_off, "off.png");
    EXPECT_EQ(sw.data.selected_off, "off_down.png");
    // With no disabled look given, the "off" look is used, even though the switch starts in the on
    // state.
    EXPECT_EQ(sw.data.disabled, "off.png");
    EXPECT_EQ(sw.data.state, true);
    EXPECT_EQ(sw.data.enabled, true);
    EXPECT_EQ(sw.data.anchorx, 0);  // centred, like buttons

    // Both looks are plain images, and "on" is the one reported. The whole message is compared,
    // including the path of the node, which is just "root" here.
    json plain = json::parse(R"({"root": {"class": "Switch", "on": "ui/on.png", "off": "ui/off.png"}})");
    try {
        pack::writeLayoutDocument(plain);
        FAIL() << "a switch of plain images was written";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "root: \"on\" must be [sheet, frame]: switches draw sheet frames");
    }
}

// The same source must give the same text twice, so that a rebuild does not change the output.
TEST(PackCcb, WritingIsDeterministic) {
    json source = json::parse(
        R"({"root": {"class": "Layer", "children": [{"class": "Node", "name": "a", "pos": [0.1, 2.5]}]}})");
    EXPECT_EQ(pack::writeLayoutDocument(source), pack::writeLayoutDocument(source));
    auto record = roundTrip(source);
    EXPECT_EQ(record->stageWidth, 720);  // the default resolution
    // Compared exactly and not nearly: 0.1 has to be written with enough digits to read back as
    // the same double.
    EXPECT_EQ(record->root.childs.at(0).data.x, 0.1);
}

// Each source breaks one rule, and the writer must refuse it with exactly this message. Nothing is
// read back here.
TEST(PackCcb, RefusedSourcesNameTheNode) {
    struct Case {
        const char* source;
        const char* message;
    };
    // The path in a message is the child's index after a slash, then a colon and the node's name
    // if it has one: "root/0:n" is the first child of the root, named n. An unknown key outside
    // the nodes has no path.
    const Case cases[] = {
        {R"({"root": {"class": "Layer", "children": [{"class": "Widget"}]}})",
         "root/0: unknown class \"Widget\""},
        {R"({"root": {"class": "Layer", "children": [{"class": "Node", "name": "n", "colour": [1, 2, 3]}]}})",
         "root/0:n: key \"colour\" is not one of a Node's"},
        {R"({"root": {"class": "Node", "pos": [1, 2, "middle"]}})", "root: unknown position type \"middle\""},
        {R"({"root": {"class": "Node", "size": [1]}})", "root: \"size\" must hold 2 to 2 numbers"},
        {R"({"root": {"class": "Sprite"}})", "root: a picture needs \"image\" or \"frame\""},
        {R"({"root": {"class": "Button", "selector": "x"}})", "root: a button needs \"normal\""},
        {R"({"root": {"class": "CCB"}})", "root: a sub-document needs \"file\""},
        {R"({"root": {"class": "LayerColor", "color": [0, 0, 300]}})",
         "root: \"color\" components run from 0 to 255"},
        {R"({"root": {"class": "Layer"}, "stage": 1})", "unknown key \"stage\" (resolutions, root, about)"},
    };
    for (const auto& c : cases) {
        try {
            pack::writeLayoutDocument(json::parse(c.source));
            ADD_FAILURE() << c.source;
        } catch (const std::runtime_error& e) {
            // The full text is compared, so a change of wording in the writer has to be made here
            // as well.
            EXPECT_EQ(std::string(e.what()), c.message) << c.source;
        }
    }
}

}  // namespace
