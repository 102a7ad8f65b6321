// The switch group: taps through the gesture layer in plain and strict groups, selection by
// code, enabling, removal, and groups made outside a layout.
#include "velm/gameui3/group.h"

#include "support.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;

std::string text(const velm::Value& v) {
    if (v.isNil()) return "nil";
    if (v.isString()) return v.asString();
    if (v.isBool()) return v.asBool() ? "true" : "false";
    return v.typeName();
}

/// A layout whose group "grp" holds the switches a, b, c, 200 apart on one row.
std::shared_ptr<g3::LayoutRecord> groupRecord() {
    // The root comes from `screenRecord`, and the group with its three switches is added below it,
    // so a build gives symbols for "grp", "a", "b" and "c" as well as selectors prefixed with
    // those names.
    auto record = screenRecord();
    g3::NodeRecord group;
    group.type = "gameui3.Group";
    group.name = "grp";
    group.data.anchorx = group.data.anchory = -0.5;
    group.data.scaleWidth = group.data.scaleHeight = 1;
    int i = 0;
    for (const char* key : {"a", "b", "c"}) {
        g3::NodeRecord sw;
        sw.type = "gameui3.ButtonSwitch";
        sw.name = key;
        // The counter steps on as x is computed, so a lands at 100, b at 300 and c at 500, with y
        // fixed at 300. The gaps keep a tap on one switch away from its neighbours.
        sw.data.x = 100 + 200 * i++, sw.data.y = 300;
        sw.data.relateAnchorx = sw.data.relateAnchory = -0.5;
        sw.data.normal_on = "btn-a-0.png";
        sw.data.selected_on = "btn-a-1.png";
        sw.data.normal_off = "btn-a-2.png";
        sw.data.selected_off = "btn-a-1.png";
        group.childs.push_back(sw);
    }
    record->root.childs.push_back(group);
    return record;
}

class GroupTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        writeButtonLooks();
        fresh();
    }
    /// A new build of the layout, the old one's stages and touch nodes gone.
    void fresh() {
        // The order matters: touch state is reset before the stages go, and the log is emptied
        // before the new group can be listened to. A test may call this again midway, as the tap
        // table does for each case.
        velm::ui::gesture().reset();
        velm::display::removeAllStages();
        log.clear();
        layout = g3::newCCBWithData(agent, {}, groupRecord());
        group = std::dynamic_pointer_cast<g3::Group>(layout.symbols->at("grp"));
        for (const char* key : {"a", "b", "c"})
            switches[key] = std::dynamic_pointer_cast<g3::ButtonSwitch>(layout.symbols->at(key));
        // Listeners go on last, so whatever the build itself dispatches is not logged. They hang
        // on this build's selectors and have to be added again after every rebuild.
        listen(*layout.selectors);
    }
    void listen(velm::Selectors& s) {
        // Only the first and third arguments are logged, the key and a flag, which gives lines
        // such as "selected b false".
        s.at("grp_ItemSelected")->add([this](const velm::Values& a) {
            log.push_back("selected " + text(a.at(0)) + " " + text(a.at(2)));
        });
        // The suffix tells whether the second argument was nil: "clear nil nil" means there was no
        // old selection, while "clear b" means that b was left and a second argument came with it.
        s.at("grp_ClearSelected")->add([this](const velm::Values& a) {
            log.push_back("clear " + text(a.at(0)) + (a.at(1).isNil() ? " nil" : ""));
        });
        s.at("grp_AllCleared")->add([this](const velm::Values&) { log.push_back("allCleared"); });
    }
    /// Taps the switch of that key (centred at its position).
    void tapSwitch(const std::string& key) {
        auto [x, y] = switches.at(key)->getPosition();
        tap(x, y);
    }
    // One digit per switch in the order a, b, c, so "010" means that only b is on.
    std::string states() {
        std::string s;
        for (const char* key : {"a", "b", "c"}) s += switches[key]->getState() ? "1" : "0";
        return s;
    }

    g3::LayoutResult layout;
    std::shared_ptr<g3::Group> group;
    std::map<std::string, std::shared_ptr<g3::ButtonSwitch>> switches;
};

TEST_F(GroupTest, TapTableOfPlainAndStrictGroups) {
    struct Case {
        bool strict;
        // A strict case needs at least two taps, because the check at the end of the loop compares
        // the last tap with the one before it.
        std::vector<std::string> taps;
        std::vector<std::string> log;
        std::string states;
        std::optional<std::string> selected;
    } cases[] = {
        {false, {"b"}, {"clear nil nil", "selected b false"}, "010", "b"},
        {false, {"b", "c"}, {"clear nil nil", "selected b false", "clear b", "selected c false"}, "001", "c"},
        {false,
         {"b", "b"},
         {"clear nil nil", "selected b false", "clear b", "allCleared"},
         "000",
         std::nullopt},
        {true, {"b", "b"}, {"clear nil nil", "selected b false"}, "010", "b"},
        {true,
         {"a", "c", "c"},
         {"clear nil nil", "selected a false", "clear a", "selected c false"},
         "001",
         "c"},
    };
    for (const auto& c : cases) {
        fresh();
        // Turning strict on here selects nothing, although the group already holds switches: the
        // strict cases still begin with "clear nil nil" on their first tap.
        group->setStrict(c.strict);
        std::vector<std::string> own;
        // The key is captured by an initialiser because C++17 lambdas cannot capture a structured
        // binding directly. `own` is new for each case, as are the switches that write to it.
        for (const auto& [key, sw] : switches)
            sw->evOff->add([&own, key = key](const velm::Values&) { own.push_back("off " + key); });
        for (const auto& key : c.taps) {
            tapSwitch(key);
            loop.step();
        }
        EXPECT_EQ(log, c.log) << c.strict << " " << c.taps.size();
        EXPECT_EQ(states(), c.states);
        EXPECT_EQ(group->selected, c.selected);
        // With no selection the group returns a null pointer, which is what the plain group gives
        // after b is tapped twice.
        EXPECT_EQ(group->getSelection(), c.selected ? switches[*c.selected] : nullptr);
        // A strict group sets the tapped selection back on, but the switch's own listeners ran.
        if (c.strict && c.taps.back() == c.taps[c.taps.size() - 2])
            EXPECT_EQ(own.back(), "off " + c.taps.back());
    }
}

TEST_F(GroupTest, SelectionByCode) {
    // Selecting by code logs one line more than a tap does: "clear a" comes between leaving the
    // old selection and reporting the new one.
    group->select("a");
    EXPECT_EQ(log, (std::vector<std::string>{"clear nil nil", "clear a", "selected a false"}));
    EXPECT_EQ(states(), "100");
    log.clear();
    group->select("a");  // already on: only the old selection is left
    EXPECT_EQ(log, (std::vector<std::string>{"clear a"}));
    log.clear();
    group->clearSelection();
    EXPECT_EQ(log, (std::vector<std::string>{"clear a", "allCleared"}));
    EXPECT_EQ(states(), "000");
    group->select("c");
    log.clear();
    // Unlike `clearSelection`, which reports the cleared key and then that all are cleared,
    // `reset` turns c off and forgets the selection without dispatching anything. The log is
    // emptied just before, so only its events would show.
    group->reset();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(states(), "000");
    EXPECT_FALSE(group->selected);
}

TEST_F(GroupTest, DisabledGroupIgnoresTouchesAndKeepsLooks) {
    auto look = switches["b"]->node->presentation();
    group->setEnabled(false);
    tapSwitch("b");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(states(), "000");
    EXPECT_EQ(switches["b"]->node->presentation(), look);
    // The same tap works once the group is enabled again, which shows that the silence above came
    // from disabling and not from a tap that missed.
    group->setEnabled(true);
    tapSwitch("b");
    EXPECT_EQ(states(), "010");
}

TEST_F(GroupTest, RemovedSwitchStaysButNoLongerReports) {
    int screenHeard = 0;
    layout.selectors->at("b_evOn")->add([&](const velm::Values&) { ++screenHeard; });
    group->removeSwitch("b");
    tapSwitch("b");
    EXPECT_TRUE(switches["b"]->getState());  // still a working switch on screen
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(screenHeard, 0);  // its selectors' listeners went with it
    // Removal works by key or by the switch itself. With b and a gone, c is the one left for
    // `removeAllSwitch`.
    group->removeSwitch(*switches["a"]);
    group->removeAllSwitch();
    EXPECT_TRUE(group->switches().empty());
}

TEST_F(GroupTest, GroupsMadeByCode) {
    // A strict group selects the first switch added to it.
    auto strict = g3::Group::create(true);
    // The test keeps its own pointers to both switches, since a group made by `create` would not
    // keep them alive.
    auto first = std::make_shared<g3::ButtonSwitch>();
    auto second = std::make_shared<g3::ButtonSwitch>();
    strict->addSwitch("one", first);
    EXPECT_EQ(strict->selected, "one");
    EXPECT_TRUE(first->getState());
    strict->addSwitch("two", second);
    EXPECT_EQ(strict->selected, "one");
    EXPECT_FALSE(second->getState());
    // The change is made on the switch, not through the group. The group hears it, moves the
    // selection to "two" and turns the first switch off.
    second->changeState(true);
    EXPECT_EQ(strict->selected, "two");
    EXPECT_FALSE(first->getState());

    // The plain map holds its switches weakly; newWithSwitch holds them and drops press looks.
    auto weak = g3::Group::create();
    // The temporary pointer is the only owner and dies at the end of this statement, so the
    // expired entry no longer shows up in `switches()`.
    weak->addSwitch("gone", std::make_shared<g3::ButtonSwitch>());
    EXPECT_TRUE(weak->switches().empty());
    auto held = g3::Group::newWithSwitch({{"x", std::make_shared<g3::ButtonSwitch>()}});
    ASSERT_EQ(held->switches().size(), 1u);
    EXPECT_FALSE(held->switches()[0].second->autoLook);
    held->switches()[0].second->changeState(true);
    EXPECT_EQ(held->selected, "x");
}

TEST_F(GroupTest, RemovedSwitchLeftInSymbolsIsSafeToCallAndSaysSoOnce) {
    host::ConsoleCapture console;
    // The fixture's map still owns the widget, so the calls below reach a live object whose place
    // on the screen is gone.
    switches["a"]->remove();
    group->select("a");
    switches["a"]->setEnabled(false);
    switches["a"]->setPosition(1, 2);
    switches["a"]->flash();
    EXPECT_FALSE(switches["a"]->getState());
    EXPECT_FALSE(switches["a"]->isFlashing());
#ifndef NDEBUG
    // The whole console text is compared, so exactly one message may appear. It names
    // `changeState` because `select` reaches the switch through it; the later calls add nothing.
    // Builds with NDEBUG skip this check.
    EXPECT_EQ(console.text(), "gameui3: changeState on the removed widget \"a\" does nothing\n");
#endif
}

}  // namespace
