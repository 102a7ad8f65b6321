// Blasts on the real core: rings going off 0.3 s apart with the walls inside them, the inner
// window cutting an area, and areas that hold each other prepared and withdrawn.
#include "game/core/blast.h"

#include <gtest/gtest.h>

#include "game/core/candy.h"
#include "game/core/link.h"
#include "game/services/record/record.h"
#include "real_support.h"

namespace {

using namespace testsupport;

const std::string kKeys = "step 20 mission candy5 99 wave 1 100000 10001 100 1 1";

std::string classAt(PlayHarness& h, int cell) {
    auto box = h.board().getBox(cell);
    return box ? std::string(box->className()) : ".";
}

TEST(Blasts, RingsGoOffThreeTenthsApartAndHitTheWallsInsideThem) {
    // A horizontal line piece of colour 1 (power 3 with the level-5 pet of colour 1) carried to
    // (5, 6); blocks of life 1 two and three cells along its row, out of the chain's reach, a wall
    // of life 1 between them.
    auto o = realOptions();
    o.record = [](game::Record& r) { ownPet(r, 1, 1, 5); };
    auto h = openReal(level(kKeys + " candy 0 0 1 1 1", boardRows({{6, "r r 1 31 1 r -5>1 -5 r r r"}})), o);
    ASSERT_EQ(h->board().getPet(1)->getSkillPower(), 3);
    ASSERT_TRUE(h->board().wallGrid().right(cellIndex(7, 6)));
    h->drawChain({cellIndex(3, 6), cellIndex(4, 6), cellIndex(5, 6)});
    double released = h->now();
    std::vector<double> gone(2, -1);
    double wallGone = -1;
    while (h->now() - released < 5) {
        h->step();
        for (int k = 0; k < 2; ++k)
            if (gone[k] < 0 && classAt(*h, cellIndex(7 + k, 6)) != "Barrier") gone[k] = h->now();
        if (wallGone < 0 && !h->board().wallGrid().right(cellIndex(7, 6))) wallGone = h->now();
    }
    ASSERT_GT(gone[0], 0);
    ASSERT_GT(gone[1], 0);
    // Rings 2 and 3 of the same area: 0.3 s apart (the breaking looks take the same time).
    EXPECT_NEAR(gone[1] - gone[0], 0.3, 1.5 / 60);
    EXPECT_GT(wallGone, 0);  // in ring 2, with the first cell that reaches it
    EXPECT_NEAR(wallGone, gone[0], 1.5 / 60);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(Blasts, TheInnerWindowCutsTheArea) {
    // A ring bomb of colour 1 carried to (3, 6), the window's left edge: of the blocks on the
    // corners of its 3 x 3 square, the one in column 2 (outside) stays, the one in column 4 breaks.
    auto h = openReal(level(kKeys + " candy 0 0 1 1 1", boardRows({{4, "r r 1 r r r r r r r r"},
                                                                   {5, "r r 21 r r r r r r r r"},
                                                                   {6, "r r 1 r r r r r r r r"},
                                                                   {7, "r -5 r -5 r r r r r r r"}})),
                      realOptions());
    h->drawChain({cellIndex(3, 4), cellIndex(3, 5), cellIndex(3, 6)});
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 30));
    EXPECT_EQ(classAt(*h, cellIndex(2, 7)), "Barrier");
    EXPECT_NE(classAt(*h, cellIndex(4, 7)), "Barrier");
}

TEST(Blasts, AreasThatHoldEachOtherArePreparedTogetherAndWithdrawnTogether) {
    // Two ring bombs of colour 1 side by side: each one's 3 x 3 area holds the other.
    auto h = openReal(level(kKeys + " candy 0 0 1 1 1", boardRows({{5, "r r r 1 21 21 1 r r r r"}})),
                      realOptions());
    auto& link = *h->board().link;
    auto* blasts = dynamic_cast<BoardBlasts*>(h->board().blasts.get());
    ASSERT_NE(blasts, nullptr);
    h->touchDown(cellIndex(4, 5));
    h->step();
    double alone = link.bombAttack;
    h->touchMove(cellIndex(5, 5));
    h->step();
    EXPECT_GT(link.bombAttack, alone);
    auto* other = h->board().getBox(cellIndex(6, 5))->asCandy();
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->readySkillQueue.empty());  // the nested area is prepared too
    // Back to the first piece: both areas are withdrawn and the preview is as before.
    h->touchMove(cellIndex(4, 5));
    h->step();
    EXPECT_DOUBLE_EQ(link.bombAttack, alone);
    EXPECT_TRUE(other->readySkillQueue.empty());
    EXPECT_EQ(other->isReadySkillBomb(), 0);
    h->touchUp();
    h->runSeconds(0.3);
    EXPECT_TRUE(h->boardOpen());
    EXPECT_TRUE(blasts->shown.empty());
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

}  // namespace
