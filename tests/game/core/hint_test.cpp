// The hint and the reshuffle on the real core: the hint's shake 3 s after the board opens, a
// chain begun meanwhile stopping it, the reshuffle of a board without a triple (gems stay), a
// board whose only triples end on morph pieces, no move at all, and the loss boost.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "game/core/candy.h"
#include "game/services/record/record.h"
#include "real_support.h"

namespace {

using namespace testsupport;

const std::string kKeys = "step 20 mission candy1 99 wave 1 100000 10001 100 1 1";

/// The row's cell `column` (1-based) of a board row given as eleven words, replaced.
std::string withCell(const std::string& row, int column, const std::string& code) {
    std::istringstream in(row);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    words[column - 1] = code;
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

int hints(PlayHarness& h) {
    auto s = h.takeSounds();
    return int(std::count(s.begin(), s.end(), "ingame_object_hint"));
}

TEST(HintFlow, TheHintShakesItsThreePiecesOnceThreeSecondsAfterTheBoardOpens) {
    auto h = openReal(randomLevel(kKeys));
    hints(*h);
    h->runSeconds(2.9);
    EXPECT_EQ(hints(*h), 0);
    h->runSeconds(3);
    EXPECT_EQ(hints(*h), 3);
    h->runSeconds(10);
    EXPECT_EQ(hints(*h), 0);
}

TEST(HintFlow, AChainHeldWhenTheTimerFiresStopsTheHintOneGivenUpBeforeLeavesItArmed) {
    for (bool heldAtThree : {true, false}) {
        auto h = openReal(randomLevel(kKeys));
        hints(*h);
        int cell = (*h->board().tipList)[1];
        h->runSeconds(1);
        h->touchDown(cell);
        h->runSeconds(heldAtThree ? 2.5 : 0.5);
        h->touchUp();
        h->runSeconds(4);
        EXPECT_EQ(hints(*h), heldAtThree ? 0 : 3) << heldAtThree;
    }
}

TEST(HintFlow, ABoardWithoutATripleIsReshuffledAndGemsStay) {
    auto rows = noMoveRows();
    rows[3] = withCell(rows[3], 6, "-9");  // a gem at (6, 5)
    auto h = openReal(level(kKeys, rows));
    ASSERT_TRUE(h->boardOpen());
    EXPECT_EQ(hintOf(*h).shuffles(), 1);
    EXPECT_EQ(h->board().getBox(cellIndex(6, 5))->className(), "Gem");
    EXPECT_FALSE(longestChain(h->board()).empty());
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(HintFlow, ATripleEndingOnMorphPiecesIsNoMoveAndTheReshuffleBringsOneThatCanBegin) {
    // The only pieces: a plain candy between two morph candies of its colour. No chain can begin
    // on a morph piece, so the board is reshuffled: the plain one goes to a neighbour.
    auto rows = std::vector<std::string>(9, "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1");
    rows[0] = "11 1 11 -1 -1 -1 -1 -1 -1 -1 -1";
    auto h = openReal(level(kKeys, rows));
    ASSERT_TRUE(h->boardOpen());
    EXPECT_EQ(hintOf(*h).shuffles(), 1);
    auto t = *h->board().tipList;
    EXPECT_TRUE(h->board().getBox(t[0])->canBeStartCandy() || h->board().getBox(t[1])->canBeStartCandy());
    EXPECT_EQ(longestChain(h->board()).size(), 3u);
}

TEST(HintFlow, NoMoveAtAllLosesAtOnce) {
    auto rows = std::vector<std::string>(9, "-1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1");
    rows[0] = "1 2 3 4 5 1 2 3 4 5 -1";
    PlayHarness h(level(kKeys, rows), realOptions());
    ASSERT_TRUE(h.runUntil([&] { return h.ended(); }, 5));
    EXPECT_EQ(h.game().phase(), Phase::lost);
    EXPECT_EQ(coreLog().count("screen.Lose"), 1);
    EXPECT_EQ(h.game().record().step, 20);
}

TEST(HintFlow, AfterALossTheMostNeededColourFallsMoreOften) {
    auto o = realOptions(1);
    o.record = [](game::Record& r) {
        if (auto* e = r.getLevelInfo(1)) e->loseNum = 1;
    };
    PlayHarness h(randomLevel("step 20 mission candy2 10 wave 1 100000 10001 100 1 1"), o);
    auto p = h.board().getCandyProbabilityList();
    EXPECT_NEAR(p[1], 110 / 5.1, 1e-9);
    EXPECT_NEAR(p[0], 100 / 5.1, 1e-9);
}

TEST(HintFlow, ANodThatAnotherCancelsStillReportsOnce) {
    auto h = openReal(randomLevel(kKeys));
    auto* candy = h->board().getBox(cellIndex(6, 5))->asCandy();
    ASSERT_NE(candy, nullptr);
    int first = 0, second = 0;
    candy->tipShake([&] { ++first; });
    candy->shake([&] { ++second; });  // cancels the first nod
    h->runSeconds(1.5);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

}  // namespace
