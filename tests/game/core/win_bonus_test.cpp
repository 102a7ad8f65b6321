// The win sequence on the real core: bonus time turning the steps left into stars and small
// bombs 0.2 s apart, the short sequence with no step left, and more steps than free candies.
#include "game/core/win_bonus.h"

#include <gtest/gtest.h>

#include <set>

#include "real_support.h"

namespace {

using namespace testsupport;

/// Row 2 starts with three candies of colour 1; the other cells are random plain pieces.
GameData winAfterOneChain(int steps, const std::string& rest = "r r r r r r r r r r r") {
    return level("step " + std::to_string(steps) + " wave 1 100000 10001 100 1 1",
                 boardRows({{2, "1 1 1 r r r r r r r r"}}, rest));
}

const std::vector<int> kChain = {12, 13, 14};

/// The game's props with the times at which small-bomb crosses go off written down.
class CrossTimes final : public Props {
public:
    CrossTimes(Props& inner, PlayHarness& h) : inner_(inner), h_(h) {}
    void round() override { inner_.round(); }
    void use(int id) override { inner_.use(id); }
    void trigger(std::optional<int> cell, std::function<void(PropError)> done) override {
        inner_.trigger(cell, std::move(done));
    }
    bool verify(int id) override { return inner_.verify(id); }
    bool canBroom() const override { return inner_.canBroom(); }
    void readySmallBomb(int cell) override { inner_.readySmallBomb(cell); }
    std::shared_ptr<Box> getBombedCandy(int cell) override { return inner_.getBombedCandy(cell); }
    void bombSmallBomb(int cell, Callback callback) override {
        times.push_back(h_.now());
        inner_.bombSmallBomb(cell, std::move(callback));
    }
    void remove() override {}
    std::vector<double> times;

private:
    Props& inner_;
    PlayHarness& h_;
};

TEST(WinBonus, FiveStepsLeftBecomeFiveStarsAndFiveBombsTwoTenthsApart) {
    auto h = openReal(winAfterOneChain(6));
    h->drawChain(kChain);
    ASSERT_TRUE(h->runUntil([&] { return h->game().phase() == Phase::winSequence; }, 20));
    int points = h->game().record().gamePoint;
    EXPECT_EQ(points, 300);
    CrossTimes crosses(*h->game().item(), *h);
    h->board().props = &crosses;
    std::vector<double> stars;
    int step = h->game().record().step;
    ASSERT_EQ(step, 5);
    while (h->game().phase() == Phase::winSequence && h->now() < 60) {
        h->step();
        if (h->game().record().step != step) {
            step = h->game().record().step;
            stars.push_back(h->now());
        }
    }
    h->board().props = h->game().item();
    const auto& bombs = crosses.times;
    ASSERT_EQ(h->game().phase(), Phase::won);
    EXPECT_EQ(h->game().record().step, 0);
    EXPECT_EQ(h->game().record().gamePoint, 300 + 5 * 2500);
    ASSERT_EQ(stars.size(), 5u);
    for (std::size_t i = 1; i < stars.size(); ++i) EXPECT_NEAR(stars[i] - stars[i - 1], 0.2, 1.5 / 60);
    ASSERT_EQ(bombs.size(), 5u);
    for (std::size_t i = 1; i < bombs.size(); ++i) EXPECT_NEAR(bombs[i] - bombs[i - 1], 0.2, 1.5 / 60);
    // What the crosses removed counts for the mission counters.
    EXPECT_GT(h->game().record().total, 3);
    ASSERT_TRUE(coreLog().win);
    EXPECT_EQ(coreLog().win->point, 300 + 5 * 2500);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(WinBonus, NoStepLeftPlaysOnlyTheShortSequence) {
    auto h = openReal(winAfterOneChain(1));
    h->drawChain(kChain);
    ASSERT_TRUE(h->runUntil([&] { return h->game().phase() == Phase::won; }, 20));
    EXPECT_EQ(h->game().record().gamePoint, 300);
    EXPECT_EQ(h->game().record().total, 3);
    EXPECT_EQ(coreLog().count("screen.Win"), 1);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(WinBonus, MoreStepsThanFreeCandiesSpendOnlyTheStarsThatLand) {
    // Three columns of candies among cells that never move.
    std::string rest = "r r r -1 -1 -1 -1 -1 -1 -1 -1";
    auto h = openReal(level("step 15 wave 1 100000 10001 100 1 1",
                            boardRows({{2, "1 1 1 -1 -1 -1 -1 -1 -1 -1 -1"}}, rest)));
    h->drawChain(kChain);
    ASSERT_TRUE(h->runUntil([&] { return h->game().phase() == Phase::won; }, 60));
    int left = h->game().record().step;
    EXPECT_GE(left, 0);
    EXPECT_EQ(h->game().record().gamePoint, 300 + (14 - left) * 2500);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(WinBonus, SkillPiecesGoOffAsBonusBlastsThatCountNothing) {
    // A line piece of colour 2 in row 5: its bonus blast clears its row inside the window
    // without counting the pieces.
    auto h = openReal(level("step 3 candy 0 0 1 1 1 wave 1 100000 10001 100 1 1",
                            boardRows({{2, "1 1 1 r r r r r r r r"}, {5, "r r r r r 32 r r r r r"}})));
    h->drawChain(kChain);
    ASSERT_TRUE(h->runUntil([&] { return h->game().phase() == Phase::won; }, 30));
    EXPECT_EQ(h->game().record().candy[1], 0);  // the line piece itself counts nothing either
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(WinBonus, ASkillPieceUnderACoverIsNotSetOff) {
    // Two line pieces of colour 2 in row 5, the second under saliva: only the free one is listed.
    auto h = openReal(level("step 3 candy 0 0 1 1 1 wave 1 100000 10001 100 1 1",
                            boardRows({{5, "r r r 32 r r r 1032 r r r"}})));
    auto* bonus = dynamic_cast<WinBonus*>(h->board().win.get());
    ASSERT_NE(bonus, nullptr);
    ASSERT_TRUE(h->board().getBox(cellIndex(8, 5))->barrier);
    auto pieces = bonus->getCanMoveSkillCandyList();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->boxIndex, cellIndex(4, 5));
}

}  // namespace
