// The bar view's colours, fills and anchors, the screen mask under scripted touches and the
// simple dialog's forwarding.
#include "velm/gameui3/bars.h"

#include "support.h"
#include "velm/gfx/primitives/progress_bar.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;

// Adds a stage and a father record on it to the toolkit fixture, fresh for each test, so that bars
// can be built without a layout document.
class BarsTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        father = stageFather(stage);
    }
    // Runs toNode, which the tests need before they read containerNode, barNode or progress. The
    // selector table is local and dropped on return, so a bar built here publishes its selectors
    // to nobody.
    std::shared_ptr<g3::BarView> built(std::shared_ptr<g3::BarView> bar) {
        velm::Selectors selectors;
        bar->toNode(selectors, agent);
        return bar;
    }
    // Gives the colour as a plain list, which gtest can compare and print in one expectation.
    // Alpha is left out, so these checks say nothing about it.
    std::vector<float> mask(const std::shared_ptr<host::Node>& n) {
        host::Color c = n->maskColor();
        return {c.r, c.g, c.b};
    }

    // Handed to stageFather empty in SetUp and filled there; the mask test later creates its own
    // node on it.
    std::shared_ptr<host::Stage2D> stage;
    g3::FatherRecordPtr father;
};

TEST_F(BarsTest, DefaultBarRunsFromRedToGreenOnABlackFrame) {
    auto bar = built(g3::BarView::newWithData(father));
    EXPECT_EQ(bar->width, 36);
    EXPECT_EQ(bar->y, -64);
    EXPECT_EQ(mask(bar->containerNode), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(mask(bar->barNode), (std::vector<float>{1, 0, 0}));
    bar->setValue(0.5);
    // The three sampled values fit (1 - value, value, 0): red at 0, an even mix at 0.5, green at
    // 1.
    EXPECT_EQ(mask(bar->barNode), (std::vector<float>{0.5, 0.5, 0}));
    EXPECT_DOUBLE_EQ(bar->progress->filled().width(), 18);  // drawn half full
    bar->setValue(1);
    EXPECT_EQ(mask(bar->barNode), (std::vector<float>{0, 1, 0}));
    EXPECT_EQ(bar->getValue(), 1);
    // The length is the value that counts as full, and changing it leaves the value alone: value 1
    // of length 4 on a width of 36 fills 36 * 1 / 4 = 9.
    bar->setLength(4);
    EXPECT_EQ(bar->getLength(), 4);
    EXPECT_DOUBLE_EQ(bar->progress->filled().width(), 9);
    // Zero would be the divisor of that share, so it is refused. The exact text is compared, which
    // makes the message part of the contract.
    try {
        bar->setLength(0);
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "length of ProgressBar CANNOT be zero!");
    }
}

TEST_F(BarsTest, OneColourBarsVerticalBarsAndAnchors) {
    auto bar = built(g3::BarView::newWithColor(father, {0.2, 0.4, 0.6}, std::nullopt, std::nullopt, 10, 40));
    // With one colour the value changes the fill but not the tint, so the mask must be the same at
    // empty, partly filled and full.
    for (double v : {0.0, 0.3, 1.0}) {
        bar->setValue(v);
        EXPECT_EQ(mask(bar->barNode), (std::vector<float>{0.2f, 0.4f, 0.6f})) << v;
    }
    EXPECT_FALSE(bar->containerNode->presentation());  // no frame colour: no frame
    // The offset is minus anchor times size: x = 0.5 * 10 = 5 and y = -0.5 * 40 = -20.
    bar->setAnchor(-0.5, 0.5);
    EXPECT_EQ(bar->barNode->position().x, 5);
    EXPECT_EQ(bar->barNode->position().y, -20);

    g3::BarViewArgs a;
    a.fields.width = 10, a.fields.height = 40;
    a.vertical = true;
    a.value = 0.25;
    auto up = built(g3::BarView::newWithData(father, a));
    // Being an ASSERT, this also stops the test when progress is null, before the next lines
    // dereference it. The height expected there is 0.25 * 40 = 10, ending at 20, half the bar's
    // height.
    ASSERT_TRUE(dynamic_cast<velm::gfx::ProgressBar1*>(up->progress.get()));
    EXPECT_DOUBLE_EQ(up->progress->filled().height(), 10);  // fills from the bottom
    EXPECT_DOUBLE_EQ(up->progress->filled().b, 20);
    EXPECT_EQ(mask(up->barNode), (std::vector<float>{1, 1, 1}));  // no colours: white
}

TEST_F(BarsTest, ImageBarsShowTheirFilledShareAndKeepTheirFrameColours) {
    // The picture has to exist before the bar is built, because the texture is checked right
    // after. The bar names it without the ani/ folder it is written to.
    writePicture("ani/logo.png", 332, 64, 0xffcc00ffu);
    auto bar = built(g3::BarView::newWithImage(father, "logo.png", "logo.png", 100, 20));
    EXPECT_EQ(mask(bar->containerNode), (std::vector<float>{1, 1, 1}));
    ASSERT_TRUE(bar->progress);
    EXPECT_TRUE(bar->progress->texture());
    bar->setValue(0.75);
    // The drawn width and the source rectangle shrink by the same share, 0.75, so the image is
    // cropped at the fill edge and not squeezed into it.
    EXPECT_DOUBLE_EQ(bar->progress->filled().width(), 75);
    EXPECT_DOUBLE_EQ(bar->progress->filledSource().width(), bar->progress->source()->width() * 0.75);
}

TEST_F(BarsTest, ScreenMaskTakesTapsAndDragsFromEverythingBelow) {
    // A drag catcher under the mask, and the mask made from a widget record by its type name.
    auto below = stage->newNode();
    auto belowTouch = velm::ui::gesture().registerNode(agent, below);
    belowTouch->withShape(velm::ui::ScreenMask::create());
    // The node below catches both gestures, so an empty trace from it later means that the mask
    // took the touch, not that nobody was listening for it.
    belowTouch->catchDrag().catchTap();
    belowTouch->events().evDragBegin.add(
        [&](velm::ui::TouchNode&, velm::ui::TouchPoint&) { log.push_back("drag below"); });
    belowTouch->events().evTapped.add(
        [&](velm::ui::TouchNode&, const velm::ui::TapInfo&) { log.push_back("tap below"); });

    // The record is assembled by hand, which skips document conversion and tests the type lookup
    // and the build alone.
    auto record = std::make_shared<g3::LayoutRecord>();
    record->stageWidth = 720, record->stageHeight = 1280;
    record->root.type = "CCB";
    g3::NodeRecord m;
    m.type = "gameui3.ScreenMask";
    m.name = "mask";
    record->root.childs.push_back(m);
    auto layout = g3::newCCBWithData(agent, {}, record);
    // Without a selector in the record, the event is published as the widget's name plus
    // _evTapped. The assertion guards the at() call, which throws for an absent key.
    ASSERT_TRUE(layout.selectors->count("mask_evTapped"));
    layout.selectors->at("mask_evTapped")->add([&](const velm::Values&) { log.push_back("mask tapped"); });

    tap(600, 1200);
    // One finger goes down, moves 200 units on both axes and lifts, with rising times. The log
    // must still hold a single entry afterwards: the drag reaches neither the node below nor the
    // mask's tap event.
    velm::ui::gesture().touch(1, "down", 100, 100, now());
    velm::ui::gesture().touch(1, "move", 300, 300, now() + 0.1);
    velm::ui::gesture().touch(1, "up", 300, 300, now() + 0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"mask tapped"}));

    // A mask with a selector publishes under it.
    record->root.childs[0].data.selector = "btt_block";
    // The same record is edited and built again. The name changes too, so the last check shows
    // that a selector replaces the name-based key and is not added beside it.
    record->root.childs[0].name = "other";
    auto second = g3::newCCBWithData(agent, {}, record);
    EXPECT_TRUE(second.selectors->count("btt_block"));
    EXPECT_FALSE(second.selectors->count("other_evTapped"));
}

TEST_F(BarsTest, SimpleDialogForwardsSelectorsOnlyWhileOpen) {
    auto bar = built(g3::BarView::newWithData(father));
    auto selector = std::make_shared<velm::Dispatcher>();
    g3::SimpleDialog dialog(bar);
    // The link is made before start() and takes effect once the dialog is open. The listener takes
    // no arguments, yet the dispatch below carries one.
    dialog.addSelector(selector, "evOk").add([&] { log.push_back("ok"); });
    dialog.start();
    EXPECT_TRUE(bar->node->isVisible());
    selector->dispatch({velm::Value(3)});
    EXPECT_EQ(log, (std::vector<std::string>{"ok"}));
    // Closing hides the view and empties the dialog's dispatcher but keeps its key in events, so
    // at("evOk") still works.
    dialog.close();
    EXPECT_FALSE(bar->node->isVisible());
    selector->dispatch({});
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(dialog.events.at("evOk")->empty());
    dialog.start();
    // Listeners do not survive close(), so a reopened dialog has to be wired again; the single new
    // entry in the log shows that the old listener is gone.
    dialog.addSelector(selector, "evOk").add([&] { log.push_back("ok again"); });
    selector->dispatch({});
    EXPECT_EQ(log, (std::vector<std::string>{"ok", "ok again"}));
    // A view that was made but not put through toNode is refused by the constructor.
    EXPECT_THROW(g3::SimpleDialog(std::make_shared<g3::BarView>()), velm::Error);
}

}  // namespace
