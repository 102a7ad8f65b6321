// The props bar: taking a prop from the temporary stock before the saved one, selecting a prop that
// needs a target cell and giving it back to the stock it came from, the other buttons' states, the
// broom's usability, and a selected prop given back when the level is left.
#include "game/screens/play/item_game.h"

#include <gtest/gtest.h>

#include "game/core/parts.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/play/ingame.h"
#include "game/services/record/record.h"
#include "play_support.h"
#include "velm/gameui3/widgets.h"
#include "velm/runtime/display_ex.h"

namespace {

using testsupport::PlayTest;

/// The props in play: records what the buttons use and answers the broom's check as told.
struct PropsLog {
    // Holds the ids in the order of the use() calls, so comparing the whole vector proves both
    // which prop was used and that it was used once. A selection already counts as a use here,
    // before any cell is chosen.
    std::vector<int> used;
    // Read afresh at each check, so a test can switch it in the middle of a level. It starts
    // false, which stands for a board without a barrier.
    bool broom = false;
};

class RecordingProps final : public game::core::Props {
public:
    // The core asks the factory for this object and holds it, so the test sees the calls only
    // through the log it shares with it.
    explicit RecordingProps(std::shared_ptr<PropsLog> log) : log_(std::move(log)) {}
    void round() override {}
    void use(int id) override { log_->used.push_back(id); }
    // Reports completion inside the call with a default PropError, so a trigger never leaves a
    // prop pending in these tests.
    void trigger(std::optional<int>, std::function<void(game::core::PropError)> done) override { done({}); }
    // Only id 4 depends on the log. The other ids pass whatever the board holds, which is why
    // button 4 alone changes state below.
    bool verify(int id) override { return id != 4 || log_->broom; }
    bool canBroom() const override { return log_->broom; }
    void readySmallBomb(int) override {}
    std::shared_ptr<game::core::Box> getBombedCandy(int) override { return nullptr; }
    void bombSmallBomb(int, game::core::Callback callback) override { callback(); }
    void remove() override {}

private:
    std::shared_ptr<PropsLog> log_;
};

class ItemGameTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The capture copies the shared pointer rather than taking the fixture, so the factory
        // left in the global parts never points at a destroyed test object.
        game::core::coreParts().newItem = [log = props](game::core::Game&) {
            return std::make_shared<RecordingProps>(log);
        };
    }
    std::shared_ptr<game::Ingame> open(std::vector<int> bought = {}) {
        // A null screen is passed on without waiting, so callers assert on the result first.
        // Otherwise the wait ends when the stage takes input, or after 300 rounds at the latest.
        auto s = startLevel(6, std::move(bought));
        if (s) runUntil([&] { return !velm::display::isLocked(s->ccbStage.get()); }, 300);
        return s;
    }
    game::ItemGame& button(const game::Ingame& s, int b) {
        // Buttons are numbered from 1 and the list from 0: button 5 is itemList[4].
        return *s.itemList[static_cast<std::size_t>(b - 1)];
    }
    static bool enabled(const game::ItemGame& b) {
        return game::widgetOf<velm::gameui3::Button3State>(b.layout, "bt_item")->isEnabled();
    }
    static std::string text(const game::ItemGame& b, const std::string& label) {
        return game::widgetOf<velm::gameui3::Label>(b.layout, label)->text()->text();
    }
    // A prop without an entry in the record counts as a stock of 0, so tests need not create one
    // first.
    static int saved(int id) { return static_cast<int>(game::record().getitem(id).value_or(0)); }
    int count(const std::vector<std::string>& sounds, const std::string& name) {
        return int(std::count(sounds.begin(), sounds.end(), name));
    }
    std::shared_ptr<PropsLog> props = std::make_shared<PropsLog>();
};

TEST_F(ItemGameTest, ATemporaryPropIsUsedBeforeTheSavedStockAndItsBubbleShowsZeroUntilTheUseEnds) {
    game::record().additem(3, 2);
    // Three numberings meet here: bought number 2 fills button 1, whose prop has id 3. Likewise
    // number 3 in the next test fills button 2 with id 9.
    auto s = open({2});  // one temporary refresh on button 1
    ASSERT_TRUE(s);
    auto& refresh = button(*s, 1);
    EXPECT_EQ(text(refresh, "font_num_linshi"), "1");
    // Drops the sounds of the level's opening, so the count after the tap covers the tap alone.
    takeSounds();
    refresh.tap();
    EXPECT_EQ(props->used, std::vector<int>{3});
    // Zero and no value differ: 0 keeps the temporary bubble on the button while the animation
    // runs, and nullopt afterwards hands the button back to the saved stock.
    EXPECT_EQ(refresh.tempNum, std::optional<int>(0));
    EXPECT_EQ(saved(3), 2);
    EXPECT_EQ(count(takeSounds(), "ui_get_new_item"), 0);  // the saved stock did not change
    EXPECT_TRUE(shown(refresh.layout, "img_poo_linshi"));
    EXPECT_EQ(text(refresh, "font_num_linshi"), "0");
    run(60);  // the use animation ends
    EXPECT_EQ(refresh.tempNum, std::nullopt);
    EXPECT_FALSE(shown(refresh.layout, "img_poo_linshi"));
    EXPECT_TRUE(shown(refresh.layout, "img_poo"));
    EXPECT_EQ(text(refresh, "font_num"), "2");
}

TEST_F(ItemGameTest, ASelectedPropGoesBackToTheStockItCameFromAndTheOtherButtonsReturn) {
    struct Case {
        const char* name;
        int button, id;
        std::optional<int> temp;
        int saved;
    } cases[] = {
        {"shovel from the saved stock", 5, 5, std::nullopt, 2},
        {"small bomb from the temporary stock", 2, 9, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the record outlive a case, so both are emptied here; otherwise the first
        // case's ids and stock would count in the second.
        props->used.clear();
        game::record().getitems() = {};
        if (c.saved) game::record().additem(c.id, c.saved);
        auto s = open(c.temp ? std::vector<int>{3} : std::vector<int>{});
        ASSERT_TRUE(s);
        auto& b = button(*s, c.button);
        takeSounds();
        b.tap();
        EXPECT_TRUE(b.isSelected);
        EXPECT_EQ(props->used, std::vector<int>{c.id});
        // The prop is taken at selection. For the shovel the saved stock goes 2, 1 and back to 2;
        // for the bomb the temporary one goes 1, 0 and back to 1 while the saved stock stays 0.
        EXPECT_EQ(b.tempNum, c.temp ? std::optional<int>(*c.temp - 1) : std::nullopt);
        EXPECT_EQ(saved(c.id), c.temp ? c.saved : c.saved - 1);
        for (int other = 1; other <= 5; ++other)
            if (other != c.button) EXPECT_FALSE(enabled(button(*s, other))) << other;
        b.tap();  // given back
        EXPECT_FALSE(b.isSelected);
        EXPECT_EQ(b.tempNum, c.temp);
        EXPECT_EQ(saved(c.id), c.saved);
        // The sound goes with each change of the saved stock: once for taking and once for giving
        // back makes 2, and the temporary stock makes none.
        EXPECT_EQ(count(takeSounds(), "ui_get_new_item"), c.temp ? 0 : 2);
        run(10);
        for (int other = 1; other <= 5; ++other)
            if (other != c.button)
                EXPECT_EQ(enabled(button(*s, other)), other != 4) << other;  // no barrier: no broom
        // Ends this case's level before the next open() starts another one.
        sceneAgent->remove();
        sceneAgent.reset();
    }
}

TEST_F(ItemGameTest, WithoutAnyStockATapDoesNothing) {
    auto s = open();
    ASSERT_TRUE(s);
    auto& shovel = button(*s, 5);
    EXPECT_TRUE(shown(shovel.layout, "img_poo_no"));
    shovel.tap();
    EXPECT_FALSE(shovel.isSelected);
    EXPECT_TRUE(props->used.empty());
    // The stock must stay at 0 and not drop to -1, which a tap that took first and checked later
    // would cause.
    EXPECT_EQ(saved(5), 0);
}

TEST_F(ItemGameTest, TheBroomIsUsableOnlyWhileAnEnemyBarrierLiesOnTheBoard) {
    auto s = open();
    ASSERT_TRUE(s);
    auto& broom = button(*s, 4);
    EXPECT_FALSE(enabled(broom));
    EXPECT_FALSE(broom.verifyFlag);
    props->broom = true;
    // Changing the log alone does not touch the button; its state follows only when verifyItem()
    // asks the props again.
    s->verifyItem();
    EXPECT_TRUE(enabled(broom));
    props->broom = false;
    s->verifyItem();
    EXPECT_FALSE(enabled(broom));
    EXPECT_TRUE(enabled(button(*s, 1)));  // a prop without a check is left as it was
}

TEST_F(ItemGameTest, APropSelectedFromTheSavedStockGoesBackWhenTheLevelIsLeftUnused) {
    game::record().additem(9, 1);
    auto s = open();
    ASSERT_TRUE(s);
    button(*s, 2).tap();
    // The saved stock is already down from 1 to 0 although no cell was chosen, so leaving now has
    // something to give back.
    EXPECT_EQ(saved(9), 0);
    // Lets go of the test's own reference first, so that it does not keep the screen alive beyond
    // the end of its scene.
    s.reset();
    sceneAgent->remove();  // the scene ends
    sceneAgent.reset();
    EXPECT_EQ(saved(9), 1);
    // And it is in the progress file, not only in memory.
    auto reread = game::Record::load({[] { return 1.7e9; }, [](std::string_view) {}, [] { return false; }});
    EXPECT_EQ(reread.getitem(9), std::optional<double>(1));
}

TEST_F(ItemGameTest, APropUsedOnACellIsNotGivenBackWhenTheLevelIsLeft) {
    game::record().additem(5, 1);
    auto s = open();
    ASSERT_TRUE(s);
    button(*s, 5).tap();
    // Ends the selection as applied rather than cancelled. From here the prop is spent, and the
    // later removal of the scene must not add it back: the stock goes 1, 0 and stays 0.
    s->clearItemSelect(42);  // the core applied it on a cell
    run(40);
    sceneAgent->remove();
    sceneAgent.reset();
    EXPECT_EQ(saved(5), 0);
}

}  // namespace
