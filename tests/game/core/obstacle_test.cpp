// The obstacle kinds on the real core: their lives under the neighbouring chains of successive
// rounds, their covers, their awards to the save record and the game record, the bomb obstacle's
// explosion, the cannon's schedule and the slug's meals.
#include <gtest/gtest.h>

#include "game/core/candy.h"
#include "game/core/link.h"
#include "game/core/obstacles.h"
#include "game/services/record/record.h"
#include "real_support.h"

namespace {

using namespace testsupport;

constexpr int kTarget = cellIndex(6, 5);
/// Three cells of column 5 beside the target; only colour 1 falls, so they refill for the next round.
const std::vector<int> kBeside = {cellIndex(5, 4), cellIndex(5, 5), cellIndex(5, 6)};

GameData besideBoard(const std::string& code) {
    return level("step 20 candy 1 0 0 0 0 mission candy2 1 wave 1 100000 10001 100 1 1",
                 boardRows({{5, "2 3 4 2 1 " + code + " 2 3 4 2 3"}}, "2 3 4 2 1 2 3 4 2 3 4"));
}

/// Draws the chain beside the target and waits for the next round's opening.
void chainBeside(PlayHarness& h) {
    ASSERT_TRUE(h.runUntil([&] { return h.boardOpen(); }, 30));
    h.drawChain(kBeside);
    ASSERT_TRUE(h.runUntil([&] { return !h.boardOpen(); }, 2));
    ASSERT_TRUE(h.runUntil([&] { return h.boardOpen(); }, 30));
}

std::string classAt(PlayHarness& h, int cell) {
    auto box = h.board().getBox(cell);
    return box ? std::string(box->className()) : ".";
}

TEST(Obstacles, EachKindLosesLifeToNeighbouringChainsOnceARoundAndAwardsOnItsEnd) {
    struct Case {
        const char* code;
        int rounds;             // chains beside it until its end (0: it never ends)
        const char* after;      // what stands in the cell then
        const char* saveAward;  // "gem", "key", "stuff1" or ""
        int saveAmount;
        const char* gameField;  // the game record's counter that grows
    };
    const Case cases[] = {
        {"-5", 1, "Candy", "", 0, ""},             // Barrier1
        {"-6", 2, "Candy", "", 0, ""},             // Barrier2
        {"-7", 3, "Candy", "", 0, ""},             // Barrier3, one life a round
        {"-13", 1, "Candy", "", 0, ""},            // the pitch
        {"-9", 1, "Candy", "gem", 1, "gem"},       // gem
        {"-8", 1, "Candy", "key", 1, "key"},       // key
        {"-10", 3, "Chest", "stuff1", 50, "box"},  // the chest opens and stays
        {"-1", 0, "Factory", "", 0, ""},
        {"-2", 0, "Grass", "", 0, ""},
        {"-3", 0, "Grass", "", 0, ""},
        {"-4", 0, "Grass", "", 0, ""},
        {"-11", 0, "Bomb", "", 0, ""},  // only blasts break it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto h = openReal(besideBoard(c.code), realOptions(5));
        double before = c.saveAward[0] ? *infoField(game::record().getUserInfos(), c.saveAward) : 0;
        // Every award counter of the game record starts at 0 (a key target too).
        if (c.gameField[0]) EXPECT_EQ(h->game().record().field(c.gameField), std::optional<int>(0));
        int rounds = c.rounds ? c.rounds : 3;
        for (int r = 1; r <= rounds; ++r) {
            chainBeside(*h);
            if (r < c.rounds) EXPECT_NE(classAt(*h, kTarget), "Candy") << "round " << r;
        }
        EXPECT_EQ(classAt(*h, kTarget), c.after);
        if (c.saveAward[0]) {
            EXPECT_DOUBLE_EQ(*infoField(game::record().getUserInfos(), c.saveAward), before + c.saveAmount);
            EXPECT_GE(h->game().record().field(c.gameField).value_or(0), 1);
        }
        EXPECT_EQ(h->violations(), std::vector<std::string>{});
    }
}

TEST(Obstacles, AnOpenedChestTakesNoFurtherHit) {
    auto h = openReal(besideBoard("-10"), realOptions(5));
    for (int r = 0; r < 3; ++r) chainBeside(*h);
    auto chest = h->board().getBox(kTarget);
    ASSERT_EQ(chest->className(), "Chest");
    EXPECT_EQ(chest->armor, 5);
    double stuff = game::record().getstuff1();
    chest->itemBomb({3, 5, false}, {});
    chainBeside(*h);
    EXPECT_EQ(h->board().getBox(kTarget), chest);
    EXPECT_DOUBLE_EQ(game::record().getstuff1(), stuff);
    EXPECT_EQ(h->game().record().box, 1);
}

TEST(Obstacles, ACoverAnswersForItsCandyUntilItsLifeRunsOut) {
    // A level's saliva (life 3) and cage (life 1) over a candy of colour 1.
    for (auto [code, rounds] : {std::pair<const char*, int>{"1001", 3}, {"2001", 1}}) {
        SCOPED_TRACE(code);
        auto h = openReal(besideBoard(code), realOptions(5));
        auto candy = h->board().getBox(kTarget);
        ASSERT_TRUE(candy->barrier);
        EXPECT_FALSE(candy->getCandyType());
        EXPECT_FALSE(candy->canMove());
        EXPECT_FALSE(candy->canBeConnect());
        for (int r = 1; r <= rounds; ++r) {
            EXPECT_TRUE(candy->barrier) << "round " << r;
            chainBeside(*h);
        }
        EXPECT_FALSE(candy->barrier);
        EXPECT_EQ(h->board().getBox(kTarget), candy);
        EXPECT_EQ(candy->getCandyType(), std::optional<int>(1));
        EXPECT_EQ(h->violations(), std::vector<std::string>{});
    }
}

TEST(Obstacles, ACagedCandyCannotJoinAChain) {
    auto h = openReal(level("step 20 candy 0 0 1 1 1 mission candy2 1 wave 1 100000 10001 100 1 1",
                            boardRows({{5, "1 1 2001 1 r r r r r r r"}})),
                      realOptions(5));
    h->touchDown(cellIndex(1, 5));
    h->step();
    h->touchMove(cellIndex(2, 5));
    h->step();
    h->touchMove(cellIndex(3, 5));
    h->step();
    EXPECT_EQ(h->board().link->size(), 2);
    h->touchUp();
    h->runSeconds(0.3);
    EXPECT_TRUE(h->boardOpen());
    EXPECT_EQ(h->game().record().step, 20);
}

TEST(Obstacles, TheBombObstacleInABlastAreaAwardsBoomAndExplodesItsDiamond) {
    // A ring bomb candy of colour 1 carried to (5, 6): its 3 x 3 area holds the bomb obstacle.
    auto h = openReal(level("step 20 candy 0 1 1 1 1 mission boom 1 wave 1 100000 10001 100 1 1",
                            boardRows({{4, "r r r r 1 r r r r r r"},
                                       {5, "r r r r 21 -11 r -7 r r r"},
                                       {6, "r r r r 1 r r r r r r"}})),
                      realOptions(5));
    ASSERT_EQ(classAt(*h, kTarget), "Bomb");
    h->drawChain(kBeside);
    ASSERT_TRUE(h->runUntil([&] { return h->ended() || h->game().phase() == Phase::petAttack; }, 20));
    EXPECT_EQ(h->game().record().boom, 1);
    // Its diamond of distance 6 went off: the block of life 3 two cells from it broke at once.
    EXPECT_NE(classAt(*h, cellIndex(8, 5)), "Barrier");
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(Obstacles, TheCannonTakesACandyFromItsSecondRoundAndRestsThreeRoundsWhenBroken) {
    auto h = openReal(besideBoard("-12"), realOptions(5));
    auto cannon = std::dynamic_pointer_cast<Cannon>(h->board().getBox(kTarget));
    ASSERT_TRUE(cannon);
    auto roundOf = [&] {
        cannon->round();
        int before = cannon->boxIndex;
        bool done = false;
        cannon->checkSkill([&] { done = true; });
        EXPECT_TRUE(h->runUntil([&] { return done; }, 5));
        return cannon->boxIndex != before;
    };
    // It counted its first round when the level began.
    EXPECT_TRUE(roundOf());   // round 2: it moves
    EXPECT_FALSE(roundOf());  // round 3: back to life 1, its count reset once
    EXPECT_TRUE(roundOf());   // round 4
    ++h->board().roundIndex;  // a new board round for the hit
    cannon->bomb(2, [] {});
    h->runSeconds(1);  // its breaking look
    EXPECT_DOUBLE_EQ(cannon->life, 0);
    EXPECT_EQ(h->board().getBox(cannon->boxIndex), cannon);  // never removed
    EXPECT_FALSE(roundOf());
    EXPECT_FALSE(roundOf());
    EXPECT_FALSE(roundOf());  // three rounds after the break it comes back
    EXPECT_DOUBLE_EQ(cannon->life, 1);
    EXPECT_TRUE(roundOf());
}

TEST(Obstacles, ASlugEatsOneCandyARoundFromTheRoundAfterItLanded) {
    auto h = openReal(randomLevel("step 20 mission candy1 99 wave 1 100000 10006 1 100 1"), realOptions(5));
    h->runSeconds(1);
    std::vector<std::shared_ptr<Box>> slugs;
    for (auto& box : h->board().occupants())
        if (dynamic_cast<Slug*>(box.get())) slugs.push_back(box);
    ASSERT_EQ(slugs.size(), 2u);
    std::vector<int> cells = {slugs[0]->boxIndex, slugs[1]->boxIndex};
    Bot bot(*h);
    ASSERT_TRUE(bot.playTurn());
    // Frame by frame through the next round: every move of a slug, and the mission record when
    // it set off (what it eats counts for nothing).
    std::vector<int> moves(2, 0);
    std::optional<int> totalWhenEating;
    for (int frame = 0; frame < 30 * 60 && !h->boardOpen(); ++frame) {
        h->step();
        for (int i = 0; i < 2; ++i) {
            if (slugs[i]->removed || slugs[i]->boxIndex == cells[i]) continue;
            ++moves[i];
            cells[i] = slugs[i]->boxIndex;
            if (!totalWhenEating) totalWhenEating = h->game().record().total;
        }
    }
    ASSERT_TRUE(h->boardOpen());
    int moved = 0, alive = 0;
    for (int i = 0; i < 2; ++i) {
        if (slugs[i]->removed) continue;
        ++alive;
        moved += moves[i] > 0;
        EXPECT_EQ(moves[i], 1) << "slug " << i << " eats one candy a round";
        EXPECT_EQ(h->board().getBox(slugs[i]->boxIndex), slugs[i]);
        // It has arrived: it stands at its new cell's centre.
        EXPECT_DOUBLE_EQ(slugs[i]->getPosition().x, slugs[i]->getBoxPosition().x);
        EXPECT_DOUBLE_EQ(slugs[i]->getPosition().y, slugs[i]->getBoxPosition().y);
    }
    EXPECT_GE(moved, 1);
    EXPECT_EQ(moved, alive);
    ASSERT_TRUE(totalWhenEating);
    EXPECT_EQ(h->game().record().total, *totalWhenEating);
    EXPECT_EQ(h->board().slugCount,
              int(std::count_if(slugs.begin(), slugs.end(), [](auto& s) { return !s->removed; })));
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

}  // namespace
