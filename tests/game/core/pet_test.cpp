// The pets on the real core: energy from a long chain and the skill it fires, several skills in
// one round, no target for a skill, the power-up, the eggs of empty slots and the skill panel.
#include "game/data/pet.h"

#include <gtest/gtest.h>

#include "game/core/buy_pet_tips.h"
#include "game/core/candy.h"
#include "game/services/record/record.h"
#include "real_support.h"

namespace {

using namespace testsupport;

// The leading space lets a test append this straight to its own level string. The enemy it sets up
// has 100000 life, the number the chain test subtracts its damage from.
const std::string kQuietWave = " wave 1 100000 10001 100 1 1";

/// Twenty cells of row 2 and row 3, drawn as a snake.
std::vector<int> snake20() {
    // Row 2 runs left to right over 11 cells, then row 3 runs back from column 11 to column 3 over
    // 9 cells, which makes 20. Each cell touches the one before it, the turn included, because
    // (11, 2) lies directly above (11, 3). Columns 1 and 2 of row 3 are left out.
    std::vector<int> path;
    for (int c = 1; c <= 11; ++c) path.push_back(cellIndex(c, 2));
    for (int c = 11; c >= 3; --c) path.push_back(cellIndex(c, 3));
    return path;
}

// The match is on the whole code, skill kind times ten plus colour, so plain candies of the same
// colour do not count. Occupants that are not candies give a null asCandy and are skipped.
int skillCandies(Board& board, int code) {
    int n = 0;
    for (auto& box : board.occupants())
        if (Candy* c = box->asCandy(); c && c->candyIndex == code) ++n;
    return n;
}

// Follows one round through its phases in order: the chain, petAttack, petSkill, then the open
// board. Each stop reads state that the next phase changes, so the checks cannot be moved past the
// following runUntil.
TEST(Pets, AChainOfTwentyFillsThePetFiresTwentyShotsAndItsSkillTurnsACandy) {
    auto o = realOptions();
    o.record = [](game::Record& r) { ownPet(r, 2, 1, 1); };  // threshold 16
    auto h = openReal(level("step 10 candy 1 0 1 1 1 mission candy2 99" + kQuietWave,
                            boardRows({{2, "2 2 2 2 2 2 2 2 2 2 2"}, {3, "r r 2 2 2 2 2 2 2 2 2"}})),
                      o);
    auto& pet = petOf(*h, 2);
    const auto* cfg = pet.petcfg;
    ASSERT_NE(cfg, nullptr);
    ASSERT_EQ(cfg->level(1)->energy, 16);
    // The same encoding as the piece codes: skill kind 2 and colour 2 would give 22.
    int code = cfg->skillType * 10 + cfg->candyType;
    double attack = pet.getAttackNumber();
    auto* enemy = enemyOf(*h);
    h->drawChain(snake20());
    ASSERT_TRUE(h->runUntil([&] { return h->game().phase() == Phase::petAttack; }, 20));
    // The energy is already complete when petAttack begins, one per piece, and is not capped at
    // the threshold of 16. The queue still holds all twenty shots because none has left yet.
    EXPECT_EQ(pet.energy, 20);
    EXPECT_EQ(pet.attackQueue.size(), 20u);
    double start = h->now();
    ASSERT_TRUE(h->runUntil([&] { return h->game().phase() == Phase::petSkill; }, 20));
    // 0.5 s before the first shot, 19 intervals of 0.1 s, the last shot's flight.
    EXPECT_GE(h->now() - start, 0.5 + 1.9 + 0.2 - 1e-6);
    // Read as petSkill begins, so this also shows that every shot has landed before the skill
    // phase starts.
    EXPECT_DOUBLE_EQ(enemy->life, 100000 - 20 * attack * 2);  // combo 2 for 20 pieces
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_EQ(pet.energy, 0);  // the 4 above the threshold are lost
    EXPECT_EQ(skillCandies(h->board(), code), 1);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

// The chain is of colour 4 while the pets stand in slots 1 to 3, so their energy comes only from
// the values set by hand.
TEST(Pets, ThreeSkillsInOneRoundEachReportBackNinetenthsOfASecondAfterLanding) {
    auto o = realOptions();
    o.record = [](game::Record& r) {
        for (int c = 1; c <= 3; ++c) ownPet(r, c, 1, 1);
    };
    auto h = openReal(level("step 10 candy 0 0 0 1 1 mission candy4 99" + kQuietWave,
                            boardRows({{8, "4 4 4 r r r r r r r r"}})),
                      o);
    for (int c = 1; c <= 3; ++c) petOf(*h, c).energy = 16;
    h->drawChain({cellIndex(1, 8), cellIndex(2, 8), cellIndex(3, 8)});
    // Sums one count per pet, so it becomes true once the board holds three matching skill candies
    // in all. The time taken at that moment is the start of the 0.9 s measured below.
    auto landed = [&] {
        int n = 0;
        for (int c = 1; c <= 3; ++c) {
            const auto* cfg = petOf(*h, c).petcfg;
            n += skillCandies(h->board(), cfg->skillType * 10 + cfg->candyType);
        }
        return n == 3;
    };
    ASSERT_TRUE(h->runUntil(landed, 20));
    EXPECT_EQ(h->board().petUseSkillNum, 3);
    double at = h->now();
    ASSERT_TRUE(h->runUntil([&] { return h->game().phase() != Phase::petSkill; }, 5));
    // The tolerance is 0.025 s, because time is only seen at the steps of the harness.
    EXPECT_NEAR(h->now() - at, 0.9, 1.5 / 60);
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(petOf(*h, c).energy, 0);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(Pets, WithNoFreePlainCandyAReadyPetKeepsItsEnergy) {
    auto o = realOptions();
    o.record = [](game::Record& r) { ownPet(r, 1, 1, 1); };
    auto h = openReal(randomLevel("step 10 mission candy1 99" + kQuietWave), o);
    auto& pet = petOf(*h, 1);
    pet.energy = 16;
    // Protecting each candy on the board leaves the skill no target.
    for (auto& box : h->board().occupants())
        if (Candy* c = box->asCandy()) c->setItemProtection();
    bool done = false;
    // The callback has to run even when no skill fires, or the round would wait for it. It runs
    // inside the call, as no step of the harness comes between.
    pet.checkSkill([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(pet.energy, 16);
    EXPECT_TRUE(pet.canUseSkill());
}

TEST(Pets, ThePowerUpRaisesTheLevelPartUntilTheNextRoundWhileThePanelShowsTheOldAttack) {
    auto o = realOptions();
    o.record = [](game::Record& r) { ownPet(r, 1, 1, 5); };
    auto h = openReal(randomLevel("step 10 mission candy1 99" + kQuietWave), o);
    auto& pet = petOf(*h, 1);
    // Level 5 gives 90 + 5 * 15 = 165. With the power-up only the level part grows: 90 + 75 * 1.2
    // = 180.
    EXPECT_DOUBLE_EQ(pet.getAttackNumber(), 165);
    h->game().useItem(7);
    EXPECT_DOUBLE_EQ(pet.getAttackNumber(), 180);
    // The panel keeps the number it was given before the item was used, so it differs from
    // getAttackNumber until it is rebuilt.
    EXPECT_EQ(panelOf(*h).skills[0].attack, 165);
    EXPECT_EQ(itemOf(*h).roundTimeout.size(), 5u);
    Bot bot(*h);
    ASSERT_TRUE(bot.playTurn());
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 30));
    EXPECT_DOUBLE_EQ(pet.getAttackNumber(), 165);
    EXPECT_TRUE(itemOf(*h).roundTimeout.empty());  // fired time-outs leave the list
}

TEST(Pets, AnEmptySlotOffersItsEggFromLevelFiveAndHoldsTheBoardUntilTheDialogCloses) {
    // Level 4 is the last without the egg and level 5 the first with it, so the pair pins the
    // limit.
    for (int lvl : {4, 5}) {
        std::vector<game::core::BuyPetTipsArgs> opened;
        auto h = openReal(randomLevel("step 10 mission candy1 99" + kQuietWave), realOptions(lvl));
        game::core::setBuyPetTips([&](game::core::BuyPetTipsArgs a) { opened.push_back(std::move(a)); });
        auto& pet = petOf(*h, 4);
        EXPECT_EQ(pet.displayNode != nullptr, lvl >= 5) << "egg at level " << lvl;
        auto at = pet.node->position();
        // The tap lands 60 below the slot's node position, which is where the slot answers
        // touches.
        h->tapAt({at.x, at.y - 60});
        h->step();
        if (lvl < 5) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].index, 4);
        EXPECT_EQ(h->board().lockCount(), 1);
        // Bought: the slot holds the pet, the panel is built again with it.
        game::record().buyPet(4, 1);
        // Updating the view and releasing the board are separate calls: the lock counted above
        // stays until unlock runs.
        opened[0].updateView();
        EXPECT_TRUE(pet.level().has_value());
        // The panel's list starts at zero, so slot 4 is entry 3.
        EXPECT_TRUE(panelOf(*h).skills[3].level.has_value());
        opened[0].unlock(std::string("esc"));
        EXPECT_EQ(h->board().lockCount(), 0);
        EXPECT_TRUE(h->boardOpen());
        game::core::setBuyPetTips({});
    }
}

TEST(Pets, ThePanelLocksTheBoardWhileOpenAndARebuildClosesItFirst) {
    auto o = realOptions();
    o.record = [](game::Record& r) { ownPet(r, 2, 1, 3); };
    auto h = openReal(randomLevel("step 10 mission candy1 99" + kQuietWave), o);
    auto at = petOf(*h, 2).node->position();
    h->tapAt({at.x, at.y - 60});
    h->step();
    EXPECT_TRUE(panelOf(*h).isOpen());
    EXPECT_EQ(h->board().lockCount(), 1);
    // The rebuild replaces the panel. An open one has to give back its lock first, or the count
    // would stay at 1 with nothing left to close.
    h->board().updatePetSkill();
    EXPECT_FALSE(panelOf(*h).isOpen());
    EXPECT_EQ(h->board().lockCount(), 0);
    // A second tap opens the new panel, a third closes it.
    h->tapAt({at.x, at.y - 60});
    h->step();
    EXPECT_EQ(h->board().lockCount(), 1);
    h->tapAt({at.x, at.y - 60});
    h->step();
    EXPECT_EQ(h->board().lockCount(), 0);
}

TEST(Pets, TheWheelsShowPendingAndCollectedEnergy) {
    auto o = realOptions();
    o.record = [](game::Record& r) { ownPet(r, 2, 1, 1); };  // threshold 16
    auto h = openReal(level("step 10 candy 1 0 1 1 1 mission candy2 99" + kQuietWave,
                            boardRows({{2, "2 2 2 2 r r r r r r r"}})),
                      o);
    for (int c = 1; c <= 4; ++c) {
        // The first cell presses and the rest drag. The finger stays down, so the four pieces are
        // linked but not yet collected.
        c == 1 ? h->touchDown(cellIndex(c, 2)) : h->touchMove(cellIndex(c, 2));
        h->step();
    }
    // The wheels show the share still missing: 4 of 16 energy leaves 1 - 4 / 16 = 0.75. While the
    // chain is held only the first value counts the pending pieces; after collection both do.
    EXPECT_EQ(panelOf(*h).wheels(2), (std::pair<double, double>{0.75, 1}));
    h->touchUp();
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_EQ(panelOf(*h).wheels(2), (std::pair<double, double>{0.75, 0.75}));
}

}  // namespace
