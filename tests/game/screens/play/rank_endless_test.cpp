// The endless ranking: the score list kept best first with at most 100 entries and the run always
// in it, the player's place, and the seven rows with their medals and the mark of the run's row.
#include "game/screens/play/rank_endless.h"

#include <gtest/gtest.h>

#include <numeric>

#include "game/screens/base/screen_widgets.h"
#include "game/services/record/record.h"
#include "play_support.h"
#include "velm/gameui3/widgets.h"

namespace {

using testsupport::PlayTest;

// The first entry is `from` itself, so n entries end at from - (n - 1) * step: descending(10000,
// 20, 100) runs from 10000 down to 8100.
std::vector<double> descending(double from, int n, double step) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(from - i * step);
    return v;
}

TEST(RankScore, TheListKeepsTheBestHundredOnceEachAndAlwaysTheRun) {
    struct Case {
        const char* name;
        std::vector<double> list;
        double score;
        // Places count from 1, which is why the list is read at place - 1 below.
        int place;
        bool changed;
        std::size_t size;
        double last;
    } cases[] = {
        {"an empty list", {}, 3000, 1, true, 1, 3000},
        {"a score already listed", {9000, 5000, 3000}, 5000, 2, false, 3, 3000},
        {"a hundred scores all above the run", descending(100000, 100, 100), 50, 100, true, 100, 50},
        {"between the seventh and the eighth", descending(10000, 20, 100), 9350, 8, true, 21, 8100},
        {"a new best", descending(10000, 100, 10), 20000, 1, true, 100, 9020},
    };
    // In the full lists the lowest score gives way: a run of 50 replaces 90100 and stands 100th,
    // and a run of 20000 pushes out 9010, which leaves 9020 last. A run of 9350 falls between
    // 9400, the seventh, and 9300, so it takes place 8 and the list grows from 20 to 21.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::Ranking r = game::rankScore(c.list, c.score);
        EXPECT_EQ(r.place, c.place);
        EXPECT_EQ(r.changed, c.changed);
        ASSERT_EQ(r.list.size(), c.size);
        EXPECT_EQ(r.list.back(), c.last);
        // This order check lets equal neighbours pass; it is the size check above that shows a
        // score already listed isn't added a second time.
        EXPECT_TRUE(std::is_sorted(r.list.begin(), r.list.end(), std::greater<>()));
        EXPECT_EQ(r.list[std::size_t(r.place - 1)], c.score);
    }
}

class RankEndlessTest : public PlayTest {
protected:
    // The screen's agent goes before the world it belongs to; it is null when a test opened no
    // screen.
    void TearDown() override {
        if (agent) agent->remove();
        PlayTest::TearDown();
    }
    std::shared_ptr<game::RankEndless> open(double score) {
        agent = loop.root()->createChild();
        auto s = game::RankEndless::create(agent, score);
        run(2);
        return s;
    }
    static std::string text(const game::ScreenLayout& l, const std::string& n) {
        return game::widgetOf<velm::gameui3::Label>(l, n)->text()->text();
    }
    std::shared_ptr<host::Agent> agent;
};

TEST_F(RankEndlessTest, AFirstRunStandsFirstWithTheFirstMedalAndTheOtherRowsShowZero) {
    auto s = open(3000);
    // Opening the screen is enough to store the run: nothing else has written to the list, which
    // was empty before.
    EXPECT_EQ(game::record().getEndlessScoreList(), std::vector<double>{3000});
    EXPECT_EQ(text(s->layout, "player_font_ranking"), "1");
    EXPECT_TRUE(shown(s->layout, "player_img_ranking"));
    EXPECT_EQ(text(s->layout, "player_score"), "3000");
    ASSERT_EQ(s->rows.size(), 7u);
    EXPECT_EQ(text(s->rows[0], "score"), "3000");
    EXPECT_TRUE(shown(s->rows[0], "player_icon"));
    for (int i = 2; i <= 7; ++i) {
        const auto& row = s->rows[std::size_t(i - 1)];
        EXPECT_EQ(text(row, "font_ranking"), std::to_string(i));
        EXPECT_EQ(text(row, "score"), "0");
        EXPECT_FALSE(shown(row, "player_icon"));
        // Medals belong to the row's place, not to a score, so rows 2 and 3 show theirs even with
        // a score of 0.
        EXPECT_EQ(shown(row, "img_ranking"), i <= 3);
    }
    // The rows stand one under the other.
    EXPECT_LT(game::rootWidget(s->rows[0])->node->localToWorld({0, 0}).y,
              game::rootWidget(s->rows[1])->node->localToWorld({0, 0}).y);
}

TEST_F(RankEndlessTest, APlaceBelowTheSeventhHasNoMedalAndMarksNoRow) {
    // The list must be stored before the screen opens, because the run is ranked against it on
    // opening.
    game::record().setEndlessScoreList(descending(10000, 20, 100));
    auto s = open(9350);
    EXPECT_EQ(text(s->layout, "player_font_ranking"), "8");
    EXPECT_FALSE(shown(s->layout, "player_img_ranking"));
    for (const auto& row : s->rows) EXPECT_FALSE(shown(row, "player_icon"));
    // The seventh of the stored scores, 10000 - 6 * 100; the run's 9350 comes right after it and
    // so falls outside the seven rows.
    EXPECT_EQ(text(s->rows[6], "score"), "9400");
    EXPECT_EQ(game::record().getEndlessScoreList().size(), 21u);
}

TEST_F(RankEndlessTest, StartLoadsANewRunAtOnceAndEscapeGoesToTheMainScreenWithTheClouds) {
    auto s = open(100);
    fire(s->layout, "btt_start");
    run(1);
    ASSERT_EQ(loadedScenes(), std::vector<std::string>{"ui.endless_ingame"});
    EXPECT_EQ(requests[0].args[0]["level"], velm::Value(0));
    // Cleared so that the check for the other button sees only the scene that button loads.
    requests.clear();
    s = open(100);
    fire(s->layout, "btt_esc");
    run(1);
    EXPECT_TRUE(requests.empty());  // the clouds close first
    ASSERT_TRUE(runUntil([&] { return !requests.empty(); }, 120));
    EXPECT_EQ(loadedScenes(), std::vector<std::string>{"ui.mode_main"});
}

}  // namespace
