// List and scroll widgets: grid placement and the choice modes, scrolling range and run-out under
// scripted touches, the scroll bar's thumb, and a bar attached to a view.
#include "velm/gameui3/lists.h"

#include "support.h"
#include "velm/gfx/primitives/scale9.h"
#include "velm/runtime/stdlib_ex.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;

class ListsTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        father = stageFather(stage);
    }
    /// A view of 300 by 400 whose top-left corner is at (100, 100) on the screen.
    std::shared_ptr<g3::ScrollView> view(double contentHeight) {
        velm::gameui3::WidgetFields f;
        f.width = 300, f.height = 400;
        f.anchorx = f.anchory = -0.5;
        f.x = 100, f.y = 100;
        auto v = g3::newScrollView(agent, father, f);
        v->setContentSize(std::nullopt, contentHeight);
        // The content size has to be set first, because `setScroll` compares it with the view's
        // height: 1000 in a view of 400 leaves a range of 600, while 400 in 400 is logged as not
        // scrolling.
        v->setScroll();
        return v;
    }
    // x stays at 200, inside the view's span of 100 to 400, so a drag is purely vertical. The time
    // is passed in, which lets a test script the finger's speed.
    void touch(const char* type, double y, double t) { velm::ui::gesture().touch(1, type, 200, y, t); }

    std::shared_ptr<host::Stage2D> stage;
    g3::FatherRecordPtr father;
};

struct Item : g3::ListItem {
    int position = 0;
    // -1 marks an item that has not been placed, since no cell centre is negative.
    double x = -1, y = -1;
};

TEST_F(ListsTest, GridCellsSkipTheReserveAndItemsSitInTheirCentres) {
    std::vector<int> positions;
    auto list = g3::newListView(agent, father, 5, 3, 2, 1, [&](g3::ListView&, int position, int, int) {
        positions.push_back(position);
        auto item = std::make_shared<Item>();
        item->position = position;
        // The callback keeps a raw pointer because the item owns the callback; a shared pointer
        // here would make the item own itself and never be freed.
        item->setPosition = [raw = item.get()](double x, double y) { raw->x = x, raw->y = y; };
        return item;
    });
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 4, 5}));
    std::vector<std::pair<int, int>> cells;
    for (const auto& i : list->listItems) cells.emplace_back(i->row, i->line);
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(list->width, 12);
    EXPECT_EQ(list->height, 256);

    list->setItemPosition(300, 200);
    auto last = std::static_pointer_cast<Item>(list->listItems.back());
    EXPECT_EQ(last->x, 250);
    EXPECT_EQ(last->y, 150);

    // Placing stops at the first item that cannot be placed.
    auto fourth = std::static_pointer_cast<Item>(list->listItems[3]);
    fourth->setPosition = nullptr;
    fourth->x = -1;
    // The mark is put back so that the 250 from the first placing cannot be taken for a new one.
    last->x = -1;
    host::ConsoleCapture console;
    list->setItemPosition(600, 400);
    EXPECT_TRUE(console.contains("List items need setPosition method."));
    // Cells are now 200 by 200, and the first item sits in the second column, so its centre is at
    // 1.5 * 200 = 300. Items before the failing one keep their new places.
    EXPECT_EQ(std::static_pointer_cast<Item>(list->listItems[0])->x, 300);
    EXPECT_EQ(last->x, -1);

    list->removeItems();
    // Placing must also cope with a list that has no items left.
    list->setItemPosition(300, 200);
    EXPECT_TRUE(list->listItems.empty());
}

TEST_F(ListsTest, ChoiceModes) {
    // Items 1 and 2 are switches (evOn / evOff), item 3 is tapped.
    auto list = g3::newListView(agent, father, 3, 3, 1, 0, [](g3::ListView&, int position, int, int) {
        auto item = std::make_shared<g3::ListItem>();
        if (position < 3) {
            item->evOn = std::make_shared<velm::Dispatcher>();
            item->evOff = std::make_shared<velm::Dispatcher>();
        } else {
            item->evTapped = std::make_shared<velm::Dispatcher>();
        }
        return item;
    });
    auto& items = list->listItems;
    int unselected = 0;
    // Each item counts into the same variable, so the total shows how many items the list told to
    // drop their selected look.
    for (auto& i : items) i->unselect = [&unselected] { ++unselected; };
    auto index = [&](const g3::ListItemPtr& i) {
        // Numbers start at 1, to match the positions the factory receives.
        return std::to_string(std::find(items.begin(), items.end(), i) - items.begin() + 1);
    };
    list->evItemSelected->add([&](const g3::ListItemPtr& i) { log.push_back("selected " + index(i)); });
    list->evClearSelected->add([&](const g3::ListItemPtr& i) { log.push_back("cleared " + index(i)); });
    list->evAllCleared->add([&] { log.push_back("all cleared"); });
    std::size_t confirmed = 0;
    list->evConfirmChoose->add([&](const std::vector<g3::ListItemPtr>& c) { confirmed = c.size(); });

    list->setMultiChoose();
    // A switch reports its state through two dispatchers, while a tapped item has one that
    // toggles. After these calls items 1 and 3 are chosen, which is why two are confirmed.
    items[0]->evOn->dispatch({});
    items[2]->evTapped->dispatch({});
    items[1]->evOn->dispatch({});
    items[1]->evOff->dispatch({});
    items[2]->evTapped->dispatch({});  // a second tap takes it back
    items[2]->evTapped->dispatch({});
    EXPECT_EQ(log, (std::vector<std::string>{"selected 1", "selected 3", "selected 2", "cleared 2",
                                             "cleared 3", "selected 3"}));
    list->confirmMultiChoose();
    EXPECT_EQ(confirmed, 2u);
    log.clear();
    // Clearing calls `unselect` on the two chosen items and reports once for the whole list; there
    // is no "cleared" line for each item.
    list->clearChoose();
    EXPECT_EQ(log, (std::vector<std::string>{"all cleared"}));
    EXPECT_EQ(unselected, 2);
    EXPECT_TRUE(list->choosedItems().empty());

    list->setSingleChoose();
    std::vector<std::string> clicked;
    list->evItemClicked->add([&](const g3::ListItemPtr& i) { clicked.push_back(index(i)); });
    // In single mode a tap and a switch turning on both arrive as a click on the item.
    items[2]->evTapped->dispatch({});
    items[0]->evOn->dispatch({});
    EXPECT_EQ(clicked, (std::vector<std::string>{"3", "1"}));
}

TEST_F(ListsTest, ScrollRangeHoldsAtTheEndsAndRunsOutAt2000PerSecondSquared) {
    auto v = view(1000);
    // The finger goes up 300; the drag starts once it has moved 30: the content follows by 270.
    double t = now();
    touch("down", 450, t);
    touch("move", 420, t + 0.05);
    touch("move", 150, t + 0.5);
    EXPECT_DOUBLE_EQ(v->scrollValue(), 270);
    // The container moves against the scroll value: scrolling forward by 270 puts it at -270.
    EXPECT_DOUBLE_EQ(v->container->getNodePosition().second, -270);
    // Past either end the content holds at the end.
    touch("move", -800, t + 1);
    EXPECT_DOUBLE_EQ(v->scrollValue(), 600);
    touch("move", 2000, t + 1.5);
    EXPECT_DOUBLE_EQ(v->scrollValue(), 0);
    // The finger was moving fast towards the start when it lifted, yet the content is already at
    // that end, so the steps that follow must not carry it beyond 0.
    touch("up", 2000, t + 1.6);
    loop.run(10);
    EXPECT_DOUBLE_EQ(v->scrollValue(), 0);

    // A release while moving runs on and slows by 2000 units per second every second.
    loop.step();
    t = now();
    touch("down", 450, t);
    // Equal moves of 30 every 0.1 seconds give the release a steady speed to run on from.
    touch("move", 420, t + 0.1);
    touch("move", 390, t + 0.2);
    touch("move", 360, t + 0.3);
    touch("move", 330, t + 0.4);
    touch("up", 330, t + 0.4);
    std::vector<double> values;
    for (int i = 0; i < 120; ++i, loop.step()) values.push_back(v->scrollValue());
    // The content must still be moving here; otherwise the slowing measured below would mean
    // nothing.
    ASSERT_GT(values[3], values[2]);
    for (int i = 2; i < 10; ++i) {
        // The second difference of three samples divided by the squared step gives the
        // acceleration. Steps of 1/60 second make that a factor of 3600, so at -2000 each step is
        // about 0.56 units shorter than the one before.
        double accel = (values[i + 1] - 2 * values[i] + values[i - 1]) * 3600;
        EXPECT_NEAR(accel, -2000, 1) << i;
    }
    EXPECT_EQ(values.back(), values[values.size() - 20]);  // stopped
    // Stopping short of 600 shows that the slowing ended the run, not the end of the range.
    EXPECT_LT(values.back(), 600);
}

TEST_F(ListsTest, ContentNoTallerThanTheViewDoesNotScroll) {
    // The capture starts before the view is made, because the message is logged while the view is
    // being set up.
    host::ConsoleCapture console;
    auto v = view(400);
    EXPECT_TRUE(console.contains("No Scroll\t400\t400"));
    touch("down", 450, now());
    touch("move", 150, now() + 0.5);
    EXPECT_EQ(v->scrollValue(), 0);
}

TEST_F(ListsTest, ListsLogThroughTheReplaceableGlobalHooks) {
    g3::logLine({});  // the toolkit is loaded
    // This local hides the fixture's `log` for the rest of the test. It also keeps the original
    // hook so that it can be put back at the end.
    velm::Value log = velm::getGlobal("gameui3Log");
    velm::Value logTable = velm::getGlobal("gameui3LogTable");
    ASSERT_TRUE(log.isFunction());
    ASSERT_TRUE(logTable.isFunction());
    {
        host::ConsoleCapture console;
        log.call({"a", 1.5, true, velm::Value()});
        EXPECT_TRUE(console.contains("a\t1.5\ttrue\tnil")) << console.text();
        velm::Value record = velm::makeTable({{"k", "v"}, {"sub", velm::makeTable({{"deep", 1}})}});
        console.clear();
        // The second argument limits the depth, so the nested table's own entries are left out.
        logTable.call({record, 1});  // the top level only
        EXPECT_TRUE(console.contains("\tk\t=\tv")) << console.text();
        EXPECT_FALSE(console.contains("deep")) << console.text();
        console.clear();
        logTable.call({record});  // six levels
        EXPECT_TRUE(console.contains("\tdeep\t=\t1")) << console.text();
    }
    // A program that replaces the hook takes the lists' output; without a function they are silent.
    std::vector<std::string> taken;
    velm::setGlobal("gameui3Log", velm::Value::function([&](const velm::Values& args) {
                        std::string line;
                        for (const auto& a : args) line += a.toString() + "|";
                        taken.push_back(line);
                        return velm::Values{};
                    }));
    host::ConsoleCapture console;
    view(400);
    velm::setGlobal("gameui3Log", velm::Value());
    // This content does not scroll either, but the hook is nil now, so nothing is printed and
    // `taken` keeps its single line.
    view(300);
    velm::setGlobal("gameui3Log", log);
    EXPECT_EQ(taken, std::vector<std::string>{"No Scroll|400|400|"});
    EXPECT_TRUE(console.text().empty()) << console.text();
}

TEST_F(ListsTest, ScrollBarThumbClampAndVisibility) {
    g3::ScrollBarArgs a = g3::ScrollBarArgs::defaults();
    a.fields.height = 200;
    a.length = 1000;
    a.containerLength = 400;
    a.insetFrame = a.insetContainer = std::array<double, 4>{2, 2, 10, 18};
    auto bar = g3::newScrollBar(agent, father, a);
    // The bar's height times the visible share: 200 * 400 / 1000 = 80.
    EXPECT_DOUBLE_EQ(bar->thumbLength(), 80);  // 40 % of the bar
    // The value is held at length less container length, 1000 - 400 = 600. There the thumb touches
    // the bar's end, at an offset of 200 - 80 = 120.
    bar->setValue(900);
    EXPECT_EQ(bar->getValue(), 600);
    EXPECT_DOUBLE_EQ(bar->thumbOffset(), 120);
    EXPECT_EQ(bar->thumbNode->position().y, 120);
    // From the top of the first slice to the bottom of the last is the height actually drawn,
    // which has to agree with `thumbLength`.
    EXPECT_EQ(bar->thumb->slices()[8].dst.b - bar->thumb->slices()[0].dst.t, 80);
    bar->setValue(-5);
    EXPECT_EQ(bar->getValue(), 0);
    EXPECT_TRUE(bar->node->isVisible());
    bar->setLength(1);
    bar->setContainerLength(1);
    EXPECT_FALSE(bar->node->isVisible());  // the whole content is visible
    bar->setLength(10);
    EXPECT_TRUE(bar->node->isVisible());

    // Ratio mode: the thumb is that share of the bar and the value runs over the whole length.
    bar->setContainerRatio(0.25);
    EXPECT_FALSE(bar->containerLength);
    EXPECT_DOUBLE_EQ(bar->thumbLength(), 50);
    bar->setValue(10);
    EXPECT_DOUBLE_EQ(bar->thumbOffset(), 150);
}

TEST_F(ListsTest, ABarOnAViewFollowsTheScrollAndDraggingItsThumbScrolls) {
    velm::gameui3::WidgetFields f;
    f.width = 300, f.height = 400;
    f.anchorx = f.anchory = -0.5;
    f.x = 100, f.y = 100;
    g3::ScrollBarArgs a = g3::ScrollBarArgs::defaults();
    // Without a height of its own the bar takes the view's, 400.
    a.fields.height.reset();
    a.maxWidth = 24;
    host::ConsoleCapture console;
    auto v = g3::newScrollViewWithBar(agent, father, f, a);
    EXPECT_TRUE(console.contains("ret.width\t300"));
    auto bar = v->scrollBar;
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->height, 400);
    // The bar hangs on the view's right edge, its top on the view's top.
    host::Vec2 top = bar->thumbPoint->localToWorld({0, 0});
    EXPECT_DOUBLE_EQ(top.x, 400);
    EXPECT_DOUBLE_EQ(top.y, 100);

    v->setContentSize(std::nullopt, 1000);
    v->setScroll();
    // 400 * 400 / 1000 = 160, so the thumb has 240 pixels of travel for 600 units of content, or
    // 2.5 units per pixel.
    EXPECT_DOUBLE_EQ(bar->thumbLength(), 160);
    touch("down", 450, now());
    touch("move", 420, now() + 0.05);
    touch("move", 250, now() + 0.5);
    EXPECT_DOUBLE_EQ(bar->getValue(), v->scrollValue());
    touch("up", 250, now() + 0.5);
    // The run-out after the release has to finish first, or the starting value read next would
    // still be changing.
    loop.run(120);

    // Dragging the thumb down by 100 pixels scrolls by 250 content units.
    double before = v->scrollValue();
    std::vector<double> reported;
    bar->evValueChanged->add([&](double value) { reported.push_back(value); });
    // The touch has to land on the thumb, so its middle is worked out from the current offset and
    // converted to screen coordinates.
    host::Vec2 thumb = bar->thumbPoint->localToWorld({0, bar->thumbOffset() + bar->thumbLength() / 2});
    velm::ui::gesture().touch(1, "down", thumb.x, thumb.y, now());
    velm::ui::gesture().touch(1, "move", thumb.x, thumb.y + 30, now() + 0.05);
    EXPECT_EQ(bar->frame->slices()[8].dst.r - bar->frame->slices()[0].dst.l, 24);  // thicker while dragged
    // The full 100 pixels count, including the 30 that started the drag; a drag on the view itself
    // leaves out that first stretch.
    velm::ui::gesture().touch(1, "move", thumb.x, thumb.y + 100, now() + 0.1);
    ASSERT_FALSE(reported.empty());
    EXPECT_NEAR(reported.back(), before + 250, 1e-9);
    EXPECT_NEAR(v->scrollValue(), before + 250, 1e-9);
    velm::ui::gesture().touch(1, "up", thumb.x, thumb.y + 100, now() + 0.1);
    EXPECT_EQ(bar->frame->slices()[8].dst.r - bar->frame->slices()[0].dst.l, 12);
    std::size_t count = reported.size();
    bar->setValue(0);
    EXPECT_EQ(reported.size(), count);  // code never reports
}

TEST_F(ListsTest, ScissorClipsToTheBoxWidenedForTheBar) {
    auto clipOf = [](const g3::ScrollView& v) {
        // If the last effect is not a scissor the helper gives an empty rectangle, so the
        // comparison fails instead of a null pointer being read.
        auto* clip = dynamic_cast<const host::ScissorEffect*>(v.node->effects().back().get());
        return clip ? clip->rect() : host::Rect{};
    };
    auto plain = view(1000);
    plain->setScissor();
    EXPECT_EQ(clipOf(*plain), (host::Rect{0, 0, 300, 400}));
    velm::gameui3::WidgetFields f;
    f.width = 300, f.height = 400;
    g3::ScrollBarArgs a = g3::ScrollBarArgs::defaults();
    a.maxWidth = 24;
    auto barred = g3::newScrollViewWithBar(agent, father, f, a);
    // Half of the widest bar, 24 / 2 = 12, is added on the right only: 150 + 12 = 162. The other
    // three edges stay on the view's box.
    barred->setScissor();
    // A centred view: its box from (-150, -200), and half the bar's thickness more.
    EXPECT_EQ(clipOf(*barred), (host::Rect{-150, -200, 162, 200}));
}

}  // namespace
