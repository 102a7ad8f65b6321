// Widgets under scripted touches: button state table and event order, the "btt_" pass, switch
// states, removal inside a handler, and the looks of pictures, labels, layers and pop-ups.
#include "velm/gameui3/widgets.h"

#include "support.h"
#include "thirdparty.h"
#include "velm/gfx/primitives/rect.h"
#include "velm/gfx/primitives/scale9.h"
#include "velm/gfx/text/ttffont.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;

// The value is a pair of strings, the second naming the image. The Scale9 case of
// PicturesLabelsAndLayers fills both, with a sheet and a frame in it.
std::string frame(const std::string& image) {
    return "<array><string></string><string>" + image + "</string></array>";
}

/// A top node covering the stage, origin at its top-left corner.
std::string top(const std::string& children) {
    // children is markup already made by node() calls, joined with + when there are several.
    return node("CCLayer", "",
                prop("anchorPoint", nums({0, 1})) + prop("position", nums({0, 0, 1})) +
                    prop("contentSize", nums({100, 100, 1})),
                children);
}

/// A centred button at (x, y) from the top-left corner.
std::string button(const std::string& member, const std::string& selector, double x, double y,
                   const std::string& selected = "btn-a-1.png", const std::string& disabled = "btn-a-2.png",
                   bool enabled = true) {
    // member becomes the key of the widget in symbols, and selector the key of its tap dispatcher
    // in selectors. An empty selected image gives a button without a pressed look.
    return node("CCMenuItemImage", member,
                prop("anchorPoint", nums({0.5, 0.5})) + prop("position", nums({x, y, 1})) +
                    prop("normalSpriteFrame", frame("btn-a-0.png")) +
                    prop("selectedSpriteFrame", frame(selected)) +
                    prop("disabledSpriteFrame", frame(disabled)) + prop("isEnabled", boolean(enabled)) +
                    prop("block", "<array><string>" + selector + "</string><integer>1</integer></array>"));
}

// Builds small documents through build(), then drives them with scripted touches. Sounds and
// listeners write to one shared log, which is how the tests check order.
class WidgetsTest : public ToolkitTest {
protected:
    // The return below leaves SetUp without skipping anything, so tests that write their own
    // pictures still run when the third-party files are absent.
    void SetUp() override {
        ToolkitTest::SetUp();
        // Tests that show these genuine images skip without them (VELM_NEEDS_THIRDPARTY).
        if (!testsupport::hasThirdparty()) return;
        for (const char* f : {"btn-a-0.png", "btn-a-1.png", "btn-a-2.png", "scale-9-demo.png", "logo.png",
                              "markerfelt24shadow.fnt", "markerfelt24shadow.png", "comic andy.ttf"})
            link(fs::path(VELM_THIRDPARTY_DIR) / "ccb/v4_example_project" / f, std::string("ani/") + f);
    }
    // Writes the markup as a new document and builds it. The counter gives each call its own file
    // name, so a test can build several layouts, as ButtonStateTable does for its rows.
    g3::LayoutResult build(const std::string& children) {
        return g3::newCCB(agent, {},
                          write("ani/" + unique(std::to_string(++n_) + ".ccb"), document(top(children))));
    }
    // The result is null when the named widget is not a button; the callers use it without a
    // check, so the name must belong to one.
    std::shared_ptr<g3::Button3State> buttonOf(const g3::LayoutResult& r, const std::string& name) {
        return std::dynamic_pointer_cast<g3::Button3State>(r.symbols->at(name));
    }
    // The tag is captured by value because the listener outlives this call. The selector must
    // already exist in the layout.
    void listen(const g3::LayoutResult& r, const std::string& selector, const std::string& tag) {
        r.selectors->at(selector)->add([this, tag](const velm::Values&) { log.push_back(tag); });
    }
    int n_ = 0;
};

TEST_F(WidgetsTest, ButtonEventOrderAndLooks) {
    writeButtonLooks();
    auto r = build(button("b", "onOk", 200, 300));
    auto b = buttonOf(r, "b");
    // The picture is 100 wide, so the button at x = 200 reaches from 150 to 250. The touches below
    // rely on that.
    EXPECT_EQ(b->width, 100);  // the image's size, whatever the document says
    b->evDisabledTouch->add([this](const velm::Values&) { log.push_back("disabledTouch"); });
    r.selectors->at("onOk")->add([&](const velm::Values& args) {
        // Records the look at the moment of the tap: the listeners must run while the pressed
        // picture is still up, before the button returns to its normal look.
        log.push_back(b->node->presentation() == b->pssSelected ? "tapped while pressed" : "tapped");
        ASSERT_EQ(args.size(), 3u);
        // Touch positions arrive relative to the button's centre: 210 - 200 = 10.
        EXPECT_EQ(args[1].get("x").asNumber(), 10);
    });
    EXPECT_EQ(b->node->presentation(), b->pssNormal);
    down(210, 300);
    EXPECT_EQ(b->node->presentation(), b->pssSelected);
    loop.step();
    up(210, 300);
    // The sound comes before the listeners on an enabled button, the reverse of the disabled case
    // further down.
    EXPECT_EQ(log, (std::vector<std::string>{"sound ui_bt_normal", "tapped while pressed"}));
    EXPECT_EQ(b->node->presentation(), b->pssNormal);

    // Released outside: no tap, no sound, normal look.
    log.clear();
    down(200, 300);
    // x = 400 lies outside the button's 150 to 250.
    up(400, 300);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b->node->presentation(), b->pssNormal);

    // Disabled plain button: the listeners run before the sound, and the look stays.
    b->setEnabled(false);
    EXPECT_EQ(b->node->presentation(), b->pssDisabled);
    down(200, 300);
    EXPECT_EQ(b->node->presentation(), b->pssDisabled);
    up(200, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"disabledTouch", "sound ui_bt_disable"}));
    b->setEnabled(true);
    // Enabling brings the normal look back at once, without waiting for a touch.
    EXPECT_EQ(b->node->presentation(), b->pssNormal);
}

TEST_F(WidgetsTest, ButtonStateTable) {
    // Each row gives a button, the log expected from one press and release, and its scale while
    // held. A plain button sounds and taps; the one named bt_touch taps silently; one without a
    // selected picture shrinks to 0.87 instead; a disabled one sounds but does not tap.
    struct Case {
        std::string member, selected;
        bool enabled;
        std::vector<std::string> expect;
        double pressedScale;
    } cases[] = {
        {"b", "btn-a-1.png", true, {"sound ui_bt_normal", "tap"}, 1},
        {"bt_touch", "btn-a-1.png", true, {"tap"}, 1},
        {"b", "", true, {"sound ui_bt_normal", "tap"}, 0.87},
        {"b", "btn-a-1.png", false, {"sound ui_bt_disable"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member + " " + c.selected + (c.enabled ? " on" : " off"));
        auto r = build(button(c.member, "sel", 200, 300, c.selected, "btn-a-2.png", c.enabled));
        listen(r, "sel", "tap");
        auto b = buttonOf(r, c.member);
        log.clear();
        down(200, 300);
        // Checked between down and up, since the release puts the scale back to 1.
        EXPECT_DOUBLE_EQ(b->node->scale().x, c.pressedScale);
        up(200, 300);
        EXPECT_EQ(log, c.expect);
        EXPECT_DOUBLE_EQ(b->node->scale().x, 1);
        // Each row puts its button at (200, 300), so the old layout has to go before the next row
        // touches that point.
        r.ccb->remove();
    }
}

// A button with no pictures still gets a size and so an area to touch: the default is 64 by 64,
// and a tap in its middle sounds and reaches the listener as usual.
TEST_F(WidgetsTest, ButtonWithoutLooksIs64Square) {
    auto r = build(node("CCMenuItemImage", "bare",
                        prop("anchorPoint", nums({0.5, 0.5})) + prop("position", nums({100, 100, 1})) +
                            prop("block", "<array><string>go</string></array>")));
    auto b = buttonOf(r, "bare");
    EXPECT_EQ(b->width, 64);
    EXPECT_EQ(b->height, 64);
    EXPECT_FALSE(b->node->presentation());
    listen(r, "go", "go");
    tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"sound ui_bt_normal", "go"}));
}

// A selector name holds one dispatcher. When two buttons share the name, the entry is the evTapped
// of the one built later, so listeners added through selectors hear that button.
TEST_F(WidgetsTest, TheLastButtonOfASelectorWins) {
    auto r = build(button("first", "same", 100, 100) + button("second", "same", 300, 100));
    EXPECT_EQ(r.selectors->at("same"), buttonOf(r, "second")->evTapped);
}

// A button whose selector starts with btt_ is special: pressing it darkens the symbol that has the
// selector's name, wherever that widget stands. The selector btf_x does not count.
TEST_F(WidgetsTest, SpecialButtonsDarkenTheirSelectorSymbol) {
    // The sprite is named after the selector of button b, and stands away from it at (500, 500),
    // so the touches hit the button and not the sprite.
    auto mark = node("CCSprite", "btt_ok",
                     prop("displayFrame", frame("logo.png")) + prop("position", nums({500, 500, 1})));
    auto r = build(button("b", "btt_ok", 200, 300) + mark + button("btt_self", "btt_self", 200, 600) +
                   button("f", "btf_x", 400, 300));
    auto b = buttonOf(r, "b");
    auto target = r.symbols->at("btt_ok");
    EXPECT_TRUE(b->specialButton);
    EXPECT_FALSE(buttonOf(r, "f")->specialButton);
    down(200, 300);
    // While the button is held, the red of the symbol's mask drops to 0.3; the release puts it
    // back to 1.
    EXPECT_FLOAT_EQ(target->node->maskColor().r, 0.3f);
    up(200, 300);
    EXPECT_FLOAT_EQ(target->node->maskColor().r, 1);
    // Here the button's own name equals its selector, so it is its own target and darkens itself.
    auto self = buttonOf(r, "btt_self");
    down(200, 600);
    EXPECT_FLOAT_EQ(self->node->maskColor().r, 0.3f);
    up(200, 600);
    EXPECT_FLOAT_EQ(self->node->maskColor().r, 1);

    // Disabled: the touch node takes nothing and the touch goes on.
    listen(r, "btt_ok", "ok");
    // The button is disabled at rest, not during a tap as in the two tests below, so the symbol is
    // not left dark.
    b->setEnabled(false);
    log.clear();
    tap(200, 300);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(target->node->maskColor().r, 1);  // disabled and selected looks differ
    b->setEnabled(true);
    tap(200, 300);
    // Enabling makes the touch node take touches again, and the special button plays the normal
    // sound before its listener runs.
    EXPECT_EQ(log, (std::vector<std::string>{"sound ui_bt_normal", "ok"}));
}

TEST_F(WidgetsTest, SpecialButtonDisabledWithTheSelectedLookStaysDark) {
    auto mark = node("CCSprite", "btt_go", prop("displayFrame", frame("logo.png")));
    // Selected and disabled use the same picture here; the next test repeats the case with two
    // different ones.
    auto r = build(button("b", "btt_go", 200, 300, "btn-a-1.png", "btn-a-1.png") + mark);
    auto b = buttonOf(r, "b");
    // A handler that disables its own button leaves the symbol dark.
    r.selectors->at("btt_go")->add([&](const velm::Values&) { b->setEnabled(false); });
    tap(200, 300);
    EXPECT_FALSE(b->enabled);
    EXPECT_FLOAT_EQ(r.symbols->at("btt_go")->node->maskColor().r, 0.3f);
}

TEST_F(WidgetsTest, AHandlerThatDisablesItsOwnSpecialButtonLeavesTheSymbolDark) {
    auto mark = node("CCSprite", "btt_go", prop("displayFrame", frame("logo.png")));
    auto r = build(button("b", "btt_go", 200, 300) + mark);
    auto b = buttonOf(r, "b");
    r.selectors->at("btt_go")->add([&](const velm::Values&) { b->setEnabled(false); });
    // The handler disables the button between down and the end of the release, so the symbol keeps
    // the 0.3 it got on down.
    tap(200, 300);
    EXPECT_FLOAT_EQ(r.symbols->at("btt_go")->node->maskColor().r, 0.3f);
    // Enabling the button is what brings the symbol back to full brightness.
    b->setEnabled(true);
    EXPECT_FLOAT_EQ(r.symbols->at("btt_go")->node->maskColor().r, 1);
}

TEST_F(WidgetsTest, AHandlerThatRemovesItsOwnLayout) {
    // The result sits in a shared pointer so that the handler can drop the whole layout, widgets
    // included, from inside its own tap.
    auto r = std::make_shared<g3::LayoutResult>(build(button("b", "close", 200, 300)));
    // A separate hold on the dispatcher map, which therefore outlasts r.reset().
    auto selectors = r->selectors;
    selectors->at("close")->add([&r](const velm::Values&) {
        r->ccb->remove();
        r.reset();  // the last holders let go inside the dispatch
    });
    // The button has to get through the rest of its own touch handling after its layout is gone.
    tap(200, 300);
    EXPECT_FALSE(r);
    // One frame passes before the second tap, which must reach no leftover of the removed button.
    loop.step();
    tap(200, 300);  // nothing left to hit
}

// Describes a layout with one switch directly as a record, without going through a document. With
// the anchors set here, a touch at (200, 300) hits the switch placed at those coordinates.
std::shared_ptr<g3::LayoutRecord> switchRecord(const std::string& name, bool state, bool enabled) {
    auto record = std::make_shared<g3::LayoutRecord>();
    record->stageWidth = 720, record->stageHeight = 1280;
    record->root.type = "CCB";
    record->root.data.anchorx = -0.5, record->root.data.anchory = -0.5;
    record->root.data.scaleWidth = record->root.data.scaleHeight = 1;
    g3::NodeRecord sw;
    sw.type = "gameui3.ButtonSwitch";
    // An empty argument leaves the name unset, which is how the unnamed switch below is made.
    if (!name.empty()) sw.name = name;
    sw.data.x = 200, sw.data.y = 300;
    sw.data.relateAnchorx = sw.data.relateAnchory = -0.5;
    sw.data.normal_on = "btn-a-0.png";
    sw.data.selected_on = "btn-a-1.png";
    sw.data.normal_off = "btn-a-2.png";
    sw.data.selected_off = "logo.png";
    sw.data.state = state;
    sw.data.enabled = enabled;
    record->root.childs.push_back(sw);
    return record;
}

// A switch named bt_music offers two selectors, its name with _evOn and with _evOff. The event
// tells the state just entered, so the first tap on a switch that is on logs "off".
TEST_F(WidgetsTest, SwitchStates) {
    auto r = g3::newCCBWithData(agent, {}, switchRecord("bt_music", true, true));
    auto s = std::dynamic_pointer_cast<g3::ButtonSwitch>(r.symbols->at("bt_music"));
    listen(r, "bt_music_evOn", "on");
    listen(r, "bt_music_evOff", "off");
    EXPECT_EQ(s->node->presentation(), s->pssNormalOn);
    down(200, 300);
    // Pressing shows the selected picture of the current state; the state changes on release.
    EXPECT_EQ(s->node->presentation(), s->pssSelectedOn);
    up(200, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"off"}));
    EXPECT_EQ(s->node->presentation(), s->pssNormalOff);
    tap(200, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"off", "on"}));

    log.clear();
    // The switch is already on after the two taps, so asking for on sends no event.
    s->changeState(true);
    EXPECT_TRUE(log.empty());
    // Without an argument the state flips, here from on to off, and the event goes out at once.
    s->changeState();
    EXPECT_EQ(log, (std::vector<std::string>{"off"}));
    EXPECT_EQ(s->node->presentation(), s->pssNormalOn);  // the look waits for setNormal
    s->setNormal();
    EXPECT_EQ(s->node->presentation(), s->pssNormalOff);

    s->setState(true);
    s->setEnabled(false);
    EXPECT_EQ(s->node->presentation(), s->pssDisabled);
    // A disabled switch ignores setState, so the state stays on.
    s->setState(false);
    EXPECT_TRUE(s->getState());
    s->evDisabledTouch->add([this](const velm::Values&) { log.push_back("disabled"); });
    log.clear();
    tap(200, 300);
    // A tap on the disabled switch sends the event of the state it is in and then evDisabledTouch,
    // and flips nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"on", "disabled"}));
    EXPECT_TRUE(s->getState());
}

TEST_F(WidgetsTest, SwitchWithoutNameAndWithPlainImagesFromADocument) {
    auto r = g3::newCCBWithData(agent, {}, switchRecord("", false, false));
    // The selector names are built from the widget's name, so a switch without one adds none.
    EXPECT_TRUE(r.selectors->empty());
    auto ccbSwitch =
        node("VelmSwitch", "sw",
             prop("normalOn", frame("btn-a-0.png")) + prop("selectedOn", frame("btn-a-1.png")) +
                 prop("normalOff", frame("btn-a-2.png")) + prop("selectedOff", frame("btn-a-1.png")) +
                 prop("disabled", frame("btn-a-2.png")));
    // The record above accepts plain pictures, but a document has to take them from a sheet. The
    // expected text says that a switch can only use pictures of a plist sequence. FAIL() catches a
    // build that does not throw.
    try {
        build(ccbSwitch);
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "switch 只能使用plist序列中的图片");
    }
}

TEST_F(WidgetsTest, PicturesLabelsAndLayers) {
    writePicture("ani/logo.png", 332, 64, 0xffcc00ffu);
    writePicture("ani/nine.png", 94, 90, 0x44aa66ffu);
    writeBitmapFont("ani/label.fnt");
    // A TrueType face: the one the project's pack copies from the system's fonts.
    link("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "ani/latin.ttf");
    // One layout holds a child for each case, and each is looked up by its name below.
    auto kids = node("CCSprite", "img",
                     prop("displayFrame", frame("logo.png")) + prop("contentSize", nums({5, 5, 0}))) +
                node("CCSprite", "none", prop("displayFrame", frame("missing.png"))) +
                node("CCLabelBMFont", "bmf",
                     prop("fntFile", str("label.fnt")) + prop("string", str("hi")) +
                         prop("color", nums({255, 0, 0}))) +
                node("CCLabelTTF", "ttf",
                     prop("fontName", str("latin.ttf")) + prop("fontSize", nums({24, 0})) +
                         prop("dimensions", nums({200, 0, 0})) + prop("string", str("x"))) +
                node("CCLabelBMFont", "nofont", "") +
                node("CCLayerColor", "tint",
                     prop("color", nums({0, 255, 0})) + prop("contentSize", nums({40, 30, 0}))) +
                node("CCLayer", "plain", "") +
                node("CCScale9Sprite", "nine",
                     prop("spriteFrame", frame("nine.png")) + prop("preferedSize", nums({200, 100, 0})) +
                         prop("insetLeft", "<real>10</real>") + prop("insetTop", "<real>20</real>") +
                         prop("insetRight", "<real>10</real>") + prop("insetBottom", "<real>20</real>"));
    auto r = build(kids);
    auto img = r.symbols->at("img");
    // The picture's own width of 332 wins over the contentSize of 5 in the document.
    EXPECT_EQ(img->width, 332);
    EXPECT_TRUE(img->node->presentationAs<host::ImageRect>());
    EXPECT_EQ(img->node->maskColor(), (host::Color{1, 1, 1, 1}));
    // A picture that cannot be found leaves the widget in place with nothing to draw, and the
    // build goes on.
    EXPECT_FALSE(r.symbols->at("none")->node->presentation());

    auto bmf = std::dynamic_pointer_cast<g3::Label>(r.symbols->at("bmf"));
    ASSERT_TRUE(bmf->text());
    EXPECT_EQ(bmf->text()->text(), "hi");
    // The document asks for red, which would have made the green channel 0, so a bitmap label does
    // not take that colour.
    EXPECT_FLOAT_EQ(bmf->node->maskColor().g, 1);  // drawn in the font's colours
    bmf->setText(12);
    // A whole number is shown without decimals, and an empty value below becomes an empty text.
    EXPECT_EQ(bmf->text()->text(), "12");
    bmf->setText(velm::Value());
    EXPECT_EQ(bmf->text()->text(), "");
    auto ttf = std::dynamic_pointer_cast<g3::Label>(r.symbols->at("ttf"));
    EXPECT_TRUE(std::dynamic_pointer_cast<velm::ttffont::Font>(ttf->text()->font()));
    // The first of the dimensions becomes the width limit of the text.
    EXPECT_EQ(ttf->text()->getMaxWidth(), 200);
    auto nofont = std::dynamic_pointer_cast<g3::Label>(r.symbols->at("nofont"));
    EXPECT_FALSE(nofont->text());
    // A label without a font has no text object, so setting a text has to pass without effect.
    nofont->setText("ignored");

    auto tint = r.symbols->at("tint");
    auto* rect = tint->node->presentationAs<velm::gfx::Rect>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->getSize().x, 40);
    // The layer's colour goes into the node's mask colour: the document's green (0, 255, 0) gives
    // red 0.
    EXPECT_FLOAT_EQ(tint->node->maskColor().r, 0);
    EXPECT_FALSE(r.symbols->at("plain")->node->presentation());
    bool called = false;
    std::dynamic_pointer_cast<g3::Layer>(r.symbols->at("plain"))->playTrailer([&] { called = true; });
    // Checked with no frame in between: a plain layer does not call back from within playTrailer.
    EXPECT_FALSE(called);

    auto nine = r.symbols->at("nine");
    auto* s9 = nine->node->presentationAs<velm::gfx::Scale9Sprite>();
    ASSERT_TRUE(s9);
    // Slices run from the top-left corner to the bottom-right one, as left, top, right, bottom in
    // the source picture. With insets 10 and 20, the last one starts at 94 - 10 = 84 and 90 - 20 =
    // 70. The preferred size of 200 by 100 does not change these rectangles.
    EXPECT_EQ(s9->slices()[0].src, (host::Rect{0, 0, 10, 20}));
    EXPECT_EQ(s9->slices()[8].src, (host::Rect{84, 70, 94, 90}));

    // A TrueType label needs a fontSize; without one the build throws.
    try {
        build(node("CCLabelTTF", "bad", prop("fontName", str("latin.ttf"))));
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "Pixel size not given.");
    }
    // The expected text says that a scale9 accepts only a picture used directly, and names the
    // refused sheet and frame.
    try {
        build(node("CCScale9Sprite", "s",
                   prop("spriteFrame", "<array><string>s.plist</string><string>f.png</string></array>")));
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "scale9当前仅支持直接使用图片,无法使用plist序列帧s.plist:f.png");
    }
}

TEST_F(WidgetsTest, PopupLayerPopsInAndOut) {
    // The inner dictionary has CCLayer as its base class and CCPopupLayer as its custom class; the
    // custom class decides the widget's type.
    auto r = build(node("CCLayer", "", "",
                        "<dict><key>baseClass</key><string>CCLayer</string><key>customClass</"
                        "key><string>CCPopupLayer</string>"
                        "<key>memberVarAssignmentName</key><string>pop</string><key>properties</key><array/>"
                        "<key>children</key><array/></dict>"));
    auto pop = std::dynamic_pointer_cast<g3::PopupLayer>(r.symbols->at("pop"));
    ASSERT_TRUE(pop);
    // A pop-up starts at scale 0, so nothing of it shows until popup() is called.
    EXPECT_EQ(pop->node->scale().x, 0);
    pop->popup(0.4);
    // Thirty frames are 0.5 s, enough for the 0.4 s of the animation.
    loop.run(30, 1.0 / 60);
    EXPECT_TRUE(pop->node->isVisible());
    EXPECT_DOUBLE_EQ(pop->node->scale().x, 1);
    pop->popdown(0.4);
    loop.run(30, 1.0 / 60);
    EXPECT_FALSE(pop->node->isVisible());
    // The end scale equals the one it was built with, so the layer is ready to pop up again.
    EXPECT_DOUBLE_EQ(pop->node->scale().x, 0);
}

TEST_F(WidgetsTest, ParticleEmitterLivesOnTheStage) {
    auto pair = [](double a, double b) { return nums({a, b}); };
    // The document hides the emitter and gives it no spread in position, and the checks below
    // depend on both.
    std::string props = prop("visible", boolean(false)) + prop("position", nums({50, 60, 1})) +
                        prop("life", pair(1, 0)) + prop("posVar", pair(0, 0)) +
                        prop("startColor", "<array>" + nums({1, 1, 1, 1}) + nums({0, 0, 0, 0}) + "</array>") +
                        prop("endColor", "<array>" + nums({1, 1, 1, 0}) + nums({0, 0, 0, 0}) + "</array>") +
                        prop("startSize", pair(4, 0)) + prop("endSize", pair(1, 0)) +
                        prop("speed", pair(1, 0)) + prop("tangentialAccel", pair(0, 0)) +
                        prop("radialAccel", pair(0, 0)) + prop("startSpin", pair(0, 0)) +
                        prop("endSpin", pair(0, 0)) + prop("blendFunc", pair(1, 771)) +
                        prop("texture", str("fire.png"));
    auto r = build(node("CCParticleSystemQuad", "fx", props));
    auto fx = std::dynamic_pointer_cast<g3::ParticleEmitter>(r.symbols->at("fx"));
    ASSERT_TRUE(fx->emit);
    // The false visible value of the document does not hide this widget.
    EXPECT_TRUE(fx->node->isVisible());
    // The particles hang on the stage root and not under the widget, which is why hiding or
    // removing the widget does not touch them.
    EXPECT_EQ(fx->emit->parent(), r.ccb->stage->root().get());
    EXPECT_DOUBLE_EQ(fx->emit->preHeatTime(), 0.95);
    loop.step();
    ASSERT_FALSE(fx->emit->particleTable.empty());
    // Particles start in stage coordinates: with no spread, the first one has the widget's own x
    // of 50.
    EXPECT_EQ(fx->emit->particleTable.front().sx0, 50);
    // Hiding or removing the widget leaves the particles alone.
    fx->hide();
    r.symbols->at("fx")->remove();
    // fx still holds the widget after its removal, so the emitter can be examined here.
    EXPECT_EQ(fx->emit->parent(), r.ccb->stage->root().get());
}

/// Every genuine document builds headless, first-generation ones included.
TEST_F(WidgetsTest, GenuineDocumentsBuild) {
    VELM_NEEDS_THIRDPARTY();
    fs::path tp = fs::path(VELM_THIRDPARTY_DIR) / "ccb";
    // System fonts that the documents name by family; a shipped TrueType file stands in for them.
    for (const char* family : {"Helvetica", "Helvetica-Bold", "MarkerFelt-Wide", "MarkerFelt-Thin"})
        link(tp / "v4_example_project" / "comic andy.ttf", std::string("ani/") + family);
    // Links the rest of the project folder, subfolders as whole entries. Names that already exist
    // are passed over, because SetUp and the font loop have made some of them.
    for (const auto& entry : fs::directory_iterator(tp / "v4_example_project"))
        if (!fs::exists(root_ / "ani" / entry.path().filename()))
            link(entry.path(), "ani/" + entry.path().filename().string());
    link(tp / "v4_misc", "ani/misc");
    link(tp / "v3", "ani/v3");
    link(tp / "v5plus", "ani/v5");
    // Documents that the genuine ones embed but that did not come with them.
    for (const char* stub : {"Coin.ccb", "Bomb.ccb", "Dragon.ccb", "EndCoin.ccb", "TestHeader.ccb"})
        write(std::string("ani/") + stub, document(node("CCNode", "", ""), 0, 0));
    // The editor's default button sheet, which the documents name but which did not come with them.
    std::string frames;
    // The three button names map to the same 40 by 20 rectangle, since this test checks that
    // documents build and not how they look.
    for (const char* f : {"ccbButton.png", "ccbButtonDisabled.png", "ccbButtonHilite.png"})
        frames += std::string("<key>") + f +
                  "</key><dict><key>frame</key><string>{{0,0},{40,20}}</string><key>offset</"
                  "key><string>{0,0}</string>"
                  "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{40,20}}</string>"
                  "<key>sourceSize</key><string>{40,20}</string></dict>";
    write(
        "ani/ccbResources/ccbDefaultImages.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
            "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
            "<string>ccbDefaultImages.png</string></dict></dict></plist>");
    // A null symbol or selector means there is nothing to look up for that document. Embedded
    // documents are found under keys that begin with ccb_. The paths leave out the ani/ under
    // which the files were linked.
    struct Case {
        const char* uri;
        const char* symbol;
        const char* selector;
    } cases[] = {
        {"HelloCocosBuilder.ccb", "sprtBurst", nullptr},
        {"Tests/TestAnimations.ccb", "ccb_Tests/TestHeader.ccb", nullptr},
        {"Tests/TestButtons.ccb", "lblText", nullptr},
        {"Tests/TestHeader.ccb", "lblTestTitle", nullptr},
        {"Tests/TestLabels.ccb", "lblTestTitle", nullptr},
        {"Tests/TestMenus.ccb", "lblText", "pressedA:"},
        {"Tests/TestParticleSystems.ccb", "ccb_Tests/TestHeader.ccb", nullptr},
        {"Tests/TestScrollViews.ccb", "lblTestTitle", nullptr},
        {"Tests/TestScrollViewsContentA.ccb", nullptr, nullptr},
        {"Tests/TestSprites.ccb", "lblTestTitle", nullptr},
        {"misc/CocosDragon_Explosion.ccb", nullptr, nullptr},
        {"misc/CocosDragon_Level.ccb", "dragon", nullptr},
        {"misc/CocosDragon_MainMenuScene.ccb", nullptr, nullptr},
        {"misc/MainScene_default.ccb", "helloLabel", nullptr},
        {"misc/StatusLayer.ccb", "btnRun", nullptr},
        {"v3/HelloJavaScript.ccb", "sprtLogo", nullptr},
        {"v3/StatusLayer.ccb", "lblStatus", nullptr},
        {"v3/TestAnimations.ccb", "ccb_Tests/TestHeader.ccb", nullptr},
        {"v3/TestParticleSystems.ccb", "ccb_TestHeader.ccb", nullptr},
        {"v3/TestScrollViews.ccb", "lblTestTitle", nullptr},
        {"v3/example.ccb", "sprtIcon", nullptr},
        {"v5/SpriteBuilder_template_MainScene.sb", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        // Takes the console output of one document and ends with the loop body, so each row has
        // its own capture.
        host::ConsoleCapture quiet;
        auto r = g3::newCCB(agent, {}, c.uri);
        ASSERT_TRUE(r.ccb->node);
        if (c.symbol) EXPECT_TRUE(r.symbols->count(c.symbol));
        if (c.selector) EXPECT_TRUE(r.selectors->count(c.selector));
        // One frame has to pass as well, so that errors which show up after the build are caught
        // too.
        loop.step();
        r.ccb->remove();
    }
    // First-generation documents name their editor classes as widget types; the gradient layer
    // builds as a plain layer.
    link(tp / "v2", "ani/v2");
    link(tp / "v1_v2_more", "ani/v12");
    for (const char* uri : {"v2/example.ccb", "v12/cocos2dx_CocosBuilder_v2_example.ccb",
                            "v12/cocos2dx_CocosBuilder_v2_example_relativeposition.ccb"}) {
        SCOPED_TRACE(uri);
        host::ConsoleCapture quiet;
        auto r = g3::newCCB(agent, {}, uri);
        ASSERT_TRUE(r.ccb->node);
        ASSERT_TRUE(r.symbols->count("sprtBurst"));
        // The gradient layer is the first child of the root, and its size of 480 by 320 comes from
        // the document.
        auto gradient = std::dynamic_pointer_cast<g3::Layer>(r.ccb->childs.at(0));
        ASSERT_TRUE(gradient);
        EXPECT_EQ(gradient->width, 480);
        EXPECT_EQ(gradient->height, 320);
        EXPECT_EQ(r.ccb->childs.size(), 8u);
        loop.step();
        r.ccb->remove();
    }
}

}  // namespace
