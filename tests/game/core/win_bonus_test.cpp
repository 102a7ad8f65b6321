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
    std::shared_ptr<Box> getBombedCandy(int cell) override {
        auto found = inner_.getBombedCandy(cell);
        inCrosses += found != nullptr;
        return found;
    }
    void bombSmallBomb(int cell, Callback callback) override {
        times.push_back(h_.now());
        inner_.bombSmallBomb(cell, std::move(callback));
    }
    void remove() override {}
    std::vector<double> times;
    int inCrosses = 0;  // occupants of picked crosses given to stars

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
    // Three candies in column 5, rows 2 to 4, among cells that never move; they are chained, and
    // the refill brings three more. The first star's cross locks two or three of them, so the
    // tasks of 0.4 s and 0.6 s find at most one free candy while the first star (0.5 s of flight)
    // has not landed: at least one of them spends nothing. Every later star lands on an occupant
    // of a picked cross and places no bomb.
    const std::string blocked = "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1";
    const std::string column5 = "-1 -1 -1 -1 1 -1 -1 -1 -1 -1 -1";
    auto h = openReal(level("step 15 wave 1 100000 10001 100 1 1",
                            boardRows({{2, column5}, {3, column5}, {4, column5}}, blocked)));
    h->drawChain({cellIndex(5, 2), cellIndex(5, 3), cellIndex(5, 4)});
    ASSERT_TRUE(h->runUntil([&] { return h->game().phase() == Phase::winSequence; }, 20));
    ASSERT_EQ(h->game().record().step, 14);
    CrossTimes crosses(*h->game().item(), *h);
    h->board().props = &crosses;
    int stars = 0, step = 14;
    while (h->game().phase() == Phase::winSequence && h->now() < 60) {
        h->step();
        stars += step - h->game().record().step;
        step = h->game().record().step;
    }
    h->board().props = h->game().item();
    ASSERT_EQ(h->game().phase(), Phase::won);
    int left = h->game().record().step;
    EXPECT_GE(left, 1);
    EXPECT_LE(left, 2);
    EXPECT_EQ(stars, 14 - left);
    const int bombs = static_cast<int>(crosses.times.size());  // one cross per picked candy
    EXPECT_GE(bombs, 1);
    EXPECT_LE(bombs, 2);
    EXPECT_EQ(crosses.inCrosses, stars - bombs);
    EXPECT_EQ(h->game().record().gamePoint, 300 + (14 - left) * 2500);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(WinBonus, SkillPiecesGoOffAsBonusBlastsThatCountNothing) {
    // A line piece of colour 2 in row 5: its bonus blast clears its row inside the window
    // without counting the pieces.
    auto h = openReal(level("step 3 candy 0 0 1 1 1 wave 1 100000 10001 100 1 1",
                            boardRows({{2, "1 1 1 r r r r r r r r"}, {5, "r r r r r 32 r r r r r"}})));
    auto piece = h->board().getBox(cellIndex(6, 5));
    ASSERT_TRUE(piece && piece->getCandySkill());
    std::vector<std::shared_ptr<Box>> row;  // its row inside the window, columns 3 to 9
    for (int column = 3; column <= 9; ++column) row.push_back(h->board().getBox(cellIndex(column, 5)));
    h->drawChain(kChain);
    ASSERT_TRUE(h->runUntil([&] { return h->game().phase() == Phase::winSequence; }, 20));
    const int steps = h->game().record().step;
    ASSERT_GT(steps, 0);
    // The blasts are over before the first star flies; the small bombs that follow do count.
    ASSERT_TRUE(h->runUntil([&] { return h->game().record().step < steps; }, 20));
    // Without its pet the line has power 2: its own cell and two cells on either side.
    EXPECT_TRUE(piece->removed);
    for (std::size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ(row[i]->removed, i >= 1 && i <= 5) << "column " << i + 3;
    EXPECT_EQ(h->game().record().total, 3);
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
