// The superseded toolkit entry: the moving base of relative names, screens from records in memory
// and in data files, document roots that never write into the cached record, and its weak cache.
#include "velm/gameui3/old_init.h"

#include "support.h"
#include "velm/gameui3/widgets.h"
#include "velm/runtime/stdlib_ex.h"

namespace {

using namespace gameui3_test;
namespace g3 = velm::gameui3;
namespace old = velm::gameui3::old;

// Fixture that adds the old entry's program-wide state to ToolkitTest. The base SetUp must run
// first, because write() needs the resource root it creates.
class OldInitTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // Read before load(), so TearDown puts back the value from before the old entry and not
        // the 30000 that a test sees while it is loaded.
        version_ = velm::getGlobal("_GAME_UI_VER");
        old::load();
        // A document with one named child: a layer "panel" at (30, 40) from the top-left corner.
        write("data/ui/x.ccb", document(node("CCLayer", "top", "",
                                             node("CCLayer", "panel",
                                                  prop("position", nums({30, 40, 1})) +
                                                      prop("contentSize", nums({10, 10, 0}))))));
    }
    /// The old entry's version leaves with the test: the toolkit publishes its own only once.
    void TearDown() override {
        velm::GlobalAlertExemption exempt;
        velm::setGlobal("_GAME_UI_VER", version_);
        ToolkitTest::TearDown();
    }

private:
    velm::Value version_;
};

TEST_F(OldInitTest, RelativeNamesFollowTheLastAbsoluteOne) {
    EXPECT_EQ(old::toAbsolute("a.png"), "res://data/ui/a.png");
    EXPECT_EQ(old::toAbsolute("res://ani/ccb/x.ccb"), "res://ani/ccb/x.ccb");
    EXPECT_EQ(old::toAbsolute("a.png"), "res://ani/ccb/a.png");
    EXPECT_EQ(velm::getGlobal("_GAME_UI_VER").asNumber(), 30000);
}

TEST_F(OldInitTest, ScreensFromRecordsNestDocumentsAndRemoveEverything) {
    g3::NodeRecord nested;
    nested.type = "CCBRoot";
    nested.uri = "x.ccb";
    // Position given on the outer record, not in x.ccb. It must reach the root of the nested
    // document, which is checked as (5, 6) below.
    nested.data.x = 5, nested.data.y = 6;
    g3::NodeRecord plain;
    plain.type = "gameui3.Node";
    plain.name = "plain";
    auto screen = old::create({nested, plain}, agent);
    // The key is "ccb_" plus the URI as the record writes it, not the resolved one. Names inside
    // the nested document, such as "panel", share this one table with the screen's own.
    ASSERT_TRUE(screen.symbols->count("ccb_x.ccb"));
    EXPECT_TRUE(screen.symbols->count("panel"));
    EXPECT_TRUE(screen.symbols->count("root"));
    auto doc = screen.symbols->at("ccb_x.ccb");
    // CCBRoot is only the type of the request; the built root is an ordinary gameui3.Node.
    EXPECT_EQ(doc->type, "gameui3.Node");
    EXPECT_EQ(doc->getPosition(), (std::pair<double, double>{5, 6}));
    EXPECT_FALSE(screen.stage->root()->children().empty());
    screen.remove();
    EXPECT_TRUE(screen.stage->root()->children().empty());
    // The symbols outlive the screen, so both lookups still work after remove(); only their
    // display nodes are gone.
    EXPECT_FALSE(doc->node);
    EXPECT_FALSE(screen.symbols->at("plain")->node);
}

TEST_F(OldInitTest, LaterBuildsDoNotInheritAnEarlierBuildsRootValues) {
    g3::LayoutArgs first;
    first.x = 100, first.y = 200;
    auto a = old::createWithCCB(nullptr, "res://data/ui/x.ccb", agent, nullptr, nullptr, first);
    EXPECT_EQ(a.document->getPosition(), (std::pair<double, double>{100, 200}));
    EXPECT_EQ(a.document->name, "ccbroot");
    // Same document without layout arguments. A position of (100, 200) here would mean the first
    // build had written into the shared record.
    auto b = old::createWithCCB(nullptr, "res://data/ui/x.ccb", agent);
    EXPECT_EQ(b.document->getPosition(), (std::pair<double, double>{0, 0}));

    // A nested document hidden in one screen is shown in the next; each takes its own name.
    g3::NodeRecord hidden;
    hidden.type = "CCBRoot";
    hidden.uri = "res://data/ui/x.ccb";
    hidden.data.visible = false;
    auto s1 = old::create({hidden}, agent);
    EXPECT_FALSE(s1.symbols->at("ccb_res://data/ui/x.ccb")->visible);
    g3::NodeRecord shown = hidden;
    // Unset, not true: the second screen says nothing of visibility, so a false left over from the
    // first would show through.
    shown.data.visible.reset();
    auto s2 = old::create({shown}, agent);
    EXPECT_TRUE(s2.symbols->at("ccb_res://data/ui/x.ccb")->visible);
    // Read after four builds that gave the root a position, a visibility and names such as
    // "ccbroot". The record must still hold what the file says.
    auto record = old::loadFromCache("res://data/ui/x.ccb");
    EXPECT_EQ(record->root.data.x, 0);  // as the document gives it, not an earlier build's 100
    // Checks that the optional is empty, not that it holds false.
    EXPECT_FALSE(record->root.data.visible);
    EXPECT_EQ(record->root.name, "top");

    a.remove();
    EXPECT_TRUE(a.node->children().empty());
}

TEST_F(OldInitTest, RecordFilesAreDataNeverCode) {
    // Here the nested document's URI sits in the data table, while the in-memory test sets it on
    // the record. Both forms give the symbol "ccb_x.ccb".
    write("data/ui/screen.dat",
          R"(return {{type = "gameui3.Node", name = "box", data = {x = 12, y = 34}},
                     {type = "CCBRoot", data = {uri = "x.ccb"}}})");
    auto screen = old::create("data/ui/screen.dat", agent);
    EXPECT_EQ(screen.symbols->at("box")->getPosition(), (std::pair<double, double>{12, 34}));
    EXPECT_TRUE(screen.symbols->count("ccb_x.ccb"));

    // The file begins with a call where a returned table is expected, and loading it ends in
    // velm::Error.
    write("data/ui/code.dat", R"(os.execute("touch /tmp/pwned") return {})");
    EXPECT_THROW(old::create("data/ui/code.dat", agent), velm::Error);
    // Well-formed data with text where a number belongs. It passes parsing and fails the type
    // check, whose message names the field.
    write("data/ui/wrong.dat", R"(return {{type = "gameui3.Node", data = {x = "left"}}})");
    try {
        old::create("data/ui/wrong.dat", agent);
        FAIL() << "no error";
    } catch (const velm::Error& e) {
        EXPECT_NE(std::string(e.what()).find("\"x\" must be a number"), std::string::npos) << e.what();
    }
}

TEST_F(OldInitTest, TheCacheHoldsRecordsWeaklyAndTheOldNewCCBHasNoButtonPass) {
    // The returned shared pointer is a temporary that dies at the end of this statement, so the
    // weak one is already expired.
    std::weak_ptr<const g3::LayoutRecord> weak = old::loadFromCache("res://data/ui/x.ccb");
    EXPECT_TRUE(weak.expired());  // nothing holds it, so it is read again next time
    auto held = old::loadFromCache("res://data/ui/x.ccb");
    // Compares pointers: while `held` lives, the cache hands out the same object.
    EXPECT_EQ(old::loadFromCache("res://data/ui/x.ccb"), held);

    writeButtonLooks();
    auto frame = [](const char* f) {
        return "<array><string></string><string>" + std::string(f) + "</string></array>";
    };
    auto uri = write(
        "ani/" + unique("b.ccb"),
        document(node("CCLayer", "", "",
                      node("CCMenuItemImage", "b",
                           prop("normalSpriteFrame", frame("btn-a-0.png")) +
                               prop("selectedSpriteFrame", frame("btn-a-1.png")) +
                               prop("disabledSpriteFrame", frame("btn-a-2.png")) +
                               prop("block", "<array><string>btt_b</string><integer>1</integer></array>")))));
    // One document goes through both entries. Only the current newCCB marks the button as special,
    // so the old one must leave the flag false.
    auto r = old::newCCB(agent, {}, uri);
    EXPECT_FALSE(std::dynamic_pointer_cast<g3::Button3State>(r.symbols->at("b"))->specialButton);
    EXPECT_TRUE(std::dynamic_pointer_cast<g3::Button3State>(g3::newCCB(agent, {}, uri).symbols->at("b"))
                    ->specialButton);
}

}  // namespace
