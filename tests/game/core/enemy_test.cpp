// The enemy waves on the real core: overflow damage across waves, the preview and its bars,
// immunity turning a colour away while its pet still gains energy, hits and their numbers, and
// the skill schedule with its barriers; the scenery is drawn from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/core/attack.h"
#include "game/core/enemy_skill.h"
#include "game/core/looks.h"
#include "game/core/obstacles.h"
#include "game/services/record/record.h"
#include "real_support.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/text/text.h"

namespace {

using namespace testsupport;

/// Skills that never come (round 100): waves that only take hits.
const std::string kQuiet = " 10001 100 1 1";

// Follows 900 damage through three waves. The first has 500 life, so 400 is left over; the second
// has 300 and dies without being seen, which leaves 100; the third starts at 1000 - 100 = 900, so
// both its bars stand at 90 percent.
TEST(Enemy, OverflowKillsTheNextWaveUnseenAndWoundsTheThird) {
    auto h = openReal(randomLevel("step 10 mission enemy 3 wave 1 500" + kQuiet + " wave 2 300" + kQuiet +
                                  " wave 3 1000" + kQuiet));
    auto* first = enemyOf(*h);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->enemyIndex, 1);
    first->calcAttack(900);
    // The preview alone already stores the overflow, before any damage is dealt: 900 - 500 = 400.
    EXPECT_DOUBLE_EQ(mapOf(*h).blood, 400);
    EXPECT_EQ(first->previewText(), (std::pair<std::string, bool>{"900/500", true}));
    first->lifeDec(900, {});
    EXPECT_EQ(h->board().getEnemy(), nullptr);  // dead, the next not yet on
    EXPECT_EQ(h->game().record().enemy, 1);
    h->runSeconds(0.6);
    // The enemy is fetched anew because the third wave is another object than the one that died.
    auto* third = enemyOf(*h);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->enemyIndex, 3);
    EXPECT_DOUBLE_EQ(third->life, 900);
    EXPECT_EQ(third->bars(), (std::pair<double, double>{90, 90}));
    EXPECT_EQ(h->game().record().enemy, 2);
    EXPECT_DOUBLE_EQ(mapOf(*h).blood, 0);
    EXPECT_EQ(h->board().getEnemyNumber(), 1);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(Enemy, TheSceneryStandsOnItsFirstFrameFromTheMomentTheBoardIsBuilt) {
    // No frame has run yet, so no step of the player either: it is drawn all the same.
    auto o = realOptions();
    o.real = true;
    PlayHarness h(randomLevel("step 10 wave 1 500" + kQuiet), o);
    velm::csa::CSA* scenery = game::core::playerOf(mapOf(h).display);
    ASSERT_NE(scenery, nullptr);
    ASSERT_NE(scenery->frame(), nullptr);
    EXPECT_EQ(scenery->fi(), 1u);
    EXPECT_EQ(scenery->actionName(), "ceshi");
}

// A preview is worked out afresh each time the chain changes, so the 400 left over from 900 must
// vanish when the chain shrinks to 300.
TEST(Enemy, APreviewShortenedBelowTheLifeLeavesNoOverflow) {
    auto h = openReal(randomLevel("step 10 wave 1 500" + kQuiet + " wave 2 300" + kQuiet));
    auto* e = enemyOf(*h);
    e->calcAttack(900);
    e->calcAttack(300);
    EXPECT_DOUBLE_EQ(mapOf(*h).blood, 0);
    // The first bar is the life now, the second what the previewed hit would leave: (500 - 300) /
    // 500 is 40 percent. Hiding the preview sets the second bar back to 100.
    EXPECT_EQ(e->bars(), (std::pair<double, double>{100, 40}));
    EXPECT_EQ(e->previewText().first, "300/500");
    e->hideLife();
    EXPECT_FALSE(e->previewText().second);
    EXPECT_EQ(e->bars(), (std::pair<double, double>{100, 100}));
}

// New pieces never take colour 3, as its digit in the candy key is 0. The three pieces of the
// chain are thus the only ones that can count, and the totals at the end are exact.
TEST(Enemy, AnImmuneColourPreviewsNothingIsTurnedAwayAndStillFillsItsPet) {
    auto o = realOptions();
    o.record = [](game::Record& r) { ownPet(r, 3, 1, 1); };
    auto h = openReal(level("step 10 candy 1 1 0 1 1 mission candy1 99 wave 1 500 10009 1 1 0",
                            boardRows({{2, "3 3 3 r r r r r r r r"}})),
                      o);
    auto* e = enemyOf(*h);
    ASSERT_TRUE(e->isIgnore(3));
    EXPECT_EQ(e->hasIgnoreSkill(), std::optional<int>(3));
    h->touchDown(12);
    h->step();
    h->touchMove(13);
    h->step();
    h->touchMove(14);
    h->step();
    EXPECT_EQ(e->previewText().first, "0/500");
    // While the chain is still being drawn, its energy is held apart as ready energy; it shows up
    // in the pet's own energy after the release has played out.
    EXPECT_EQ(petOf(*h, 3).readyEnergy, 3);
    h->touchUp();
    ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 20));
    EXPECT_DOUBLE_EQ(e->life, 500);
    EXPECT_EQ(petOf(*h, 3).energy, 3);
    // The record counts colours from zero, so index 2 is colour 3. The turned-away pieces still
    // count for the mission.
    EXPECT_EQ(h->game().record().candy[2], 3);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

// With an attack of 105 and a combo of 1.5 a hit is worth 157.5. The life keeps the fraction, 500
// - 157.5 = 342.5, while the number shown is rounded up to 158.
TEST(Enemy, AHitTakesThePetsAttackTimesTheComboAndShowsItRoundedUp) {
    auto o = realOptions();
    o.record = [](game::Record& r) { ownPet(r, 1, 1, 1); };  // attack 105
    auto h = openReal(randomLevel("step 10 wave 1 500" + kQuiet), o);
    auto* e = enemyOf(*h);
    // Checked first because every later figure in the test is worked out from it.
    ASSERT_DOUBLE_EQ(h->board().getPet(1)->getAttackNumber(), 105);
    h->board().setComb(1.5);
    e->blood(1);
    EXPECT_DOUBLE_EQ(e->life, 500 - 157.5);
    e->attackedAction(300, -150, 157.5);
    bool shown = false;
    for (auto& n : h->board().enemyStage->children())
        if (auto* t = n->presentationAs<velm::Text>(); t && t->text() == "-158") {
            shown = true;
            EXPECT_DOUBLE_EQ(n->scale().x, 0.8);
        }
    EXPECT_TRUE(shown);
}

// Without a pet a hit is worth 75 times the combo, so two of the four shots are enough for a life
// of 150 and the other two reach an enemy that is already dead.
TEST(Enemy, ShotsArrivingAfterTheEnemyDiedLeaveItDeadAndStillShowTheirNumbers) {
    // No pet owns colour 1: each of the four pieces flies at the enemy by itself, and the first
    // hits kill it while the others are still on their way.
    auto h = openReal(level("step 10 candy 0 0 1 1 1 mission candy1 99 wave 1 150" + kQuiet,
                            boardRows({{2, "1 1 1 1 r r r r r r r"}})));
    auto* e = enemyOf(*h);
    ASSERT_NE(e, nullptr);
    h->drawChain({12, 13, 14, 15});
    std::set<const host::Node*> numbers;
    double perHit = 0;
    ASSERT_TRUE(h->runUntil(
        [&] {
            // Sampled on every frame and kept at its highest, so that the check after the run does
            // not depend on what the combo has become by then.
            perHit = std::max(perHit, h->board().getComb() * 75);
            // Numbers are gathered while the shots play out, not looked up at the end. The set is
            // keyed by node, so a number that stays up for many frames counts once.
            for (auto& n : h->board().enemyStage->children())
                if (auto* t = n->presentationAs<velm::Text>(); t && t->text().rfind('-', 0) == 0)
                    numbers.insert(n.get());
            return h->boardOpen();
        },
        30));
    ASSERT_GE(perHit * 2, 150);  // two hits are enough
    EXPECT_EQ(numbers.size(), 4u);
    EXPECT_TRUE(e->deaded);
    // Late hits must not push the life below zero, nor may they raise the kill count beyond one.
    EXPECT_DOUBLE_EQ(e->life, 0);
    EXPECT_EQ(h->game().record().enemy, 1);
    // Shots that found the enemy dead must have given up their hold on the attack counter too.
    EXPECT_EQ(h->board().boxAttackNumber, 0);
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(Enemy, WithNoEnemyAndNoPetAChainSendsNoShotButCounts) {
    // Projectiles fly on the pet layer; the same chain with the enemy alive sends three.
    for (bool alive : {true, false}) {
        auto h = openReal(level("step 10 candy 0 0 1 1 1 mission candy1 99 wave 1 1000" + kQuiet,
                                boardRows({{2, "1 1 1 r r r r r r r r"}})));
        // The only wave is killed directly, without a chain, so that no step is spent and no candy
        // counted before the chain under test.
        if (!alive) {
            enemyOf(*h)->lifeDec(1000, {});
            ASSERT_TRUE(h->runUntil([&] { return h->board().getEnemy() == nullptr && h->boardOpen(); }, 10));
        }
        std::set<const host::Node*> shots;
        // The nodes already on the layer are noted beforehand, so that only those added during the
        // chain count as shots.
        auto before = h->board().petStage->children();
        h->drawChain({12, 13, 14});
        ASSERT_TRUE(h->runUntil(
            [&] {
                for (auto& n : h->board().petStage->children())
                    if (std::find(before.begin(), before.end(), n) == before.end()) shots.insert(n.get());
                return h->boardOpen();
            },
            30));
        EXPECT_EQ(shots.size(), alive ? 3u : 0u) << alive;
        EXPECT_EQ(h->game().record().candy[0], 3) << alive;
        EXPECT_EQ(h->game().record().step, 9) << alive;
        EXPECT_EQ(h->violations(), std::vector<std::string>{}) << alive;
    }
}

// The wave's skill begins in round 1 and comes back every 2 rounds, so it is heard in rounds 1, 3
// and 5. A life of 100000 keeps the enemy standing through the four turns.
TEST(Enemy, TheSkillIsUsedFromItsStartEveryIntervalForAsLongAsItLives) {
    auto h = openReal(randomLevel("step 12 mission candy1 99 wave 1 100000 10004 1 2 0"));
    Bot bot(*h);
    std::vector<bool> used;
    // Taking the sounds also clears them, so each call tells only about the round since the call
    // before. An extra call in between would lose a throw.
    auto thrown = [&] {
        auto sounds = h->takeSounds();
        return std::count(sounds.begin(), sounds.end(), "ingame_enemy_attack") > 0;
    };
    used.push_back(thrown());  // round 1
    for (int turn = 0; turn < 4; ++turn) {
        ASSERT_TRUE(bot.playTurn());
        ASSERT_TRUE(h->runUntil([&] { return h->boardOpen(); }, 30));
        used.push_back(thrown());
    }
    EXPECT_EQ(used, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(h->violations(), std::vector<std::string>{});
}

TEST(Enemy, ASlugSkillWithSixSlugsOnTheBoardFailsAndTheRoundGoesOn) {
    for (int slugs : {0, 6}) {
        auto o = realOptions();
        // The game is held back because the skill is due in round 1; the slug count has to be set
        // before that round runs.
        o.start = false;
        PlayHarness h(randomLevel("step 10 wave 1 5000 10006 1 3 0"), o);
        // Only the counter is raised, no slugs are put on the board. In the full case a search of
        // the cells therefore finds none, while the counter stays at 6.
        h.board().slugCount = slugs;
        h.game().start();
        ASSERT_TRUE(h.runUntil([&] { return h.boardOpen(); }, 10)) << slugs;
        // Gives the thrown slugs time to land before the cells are searched.
        h.runSeconds(1);
        int placed = 0;
        for (auto& box : h.board().occupants()) placed += dynamic_cast<Slug*>(box.get()) != nullptr;
        EXPECT_EQ(placed, slugs ? 0 : 2) << slugs;
        EXPECT_EQ(h.board().slugCount, slugs ? 6 : 2);
        EXPECT_EQ(h.violations(), std::vector<std::string>{});
    }
}

TEST(Enemy, TheRoundWaitsForTheFirstBarrierEvenWhenTheSecondFailsAtOnce) {
    // Five slugs stand: the first of the two thrown takes the last room, the second fails at once.
    auto o = realOptions();
    o.start = false;
    PlayHarness h(randomLevel("step 10 wave 1 5000 10006 1 3 0"), o);
    h.board().slugCount = 5;
    h.game().start();
    ASSERT_TRUE(h.runUntil([&] { return h.boardOpen(); }, 10));
    // The cells are searched as soon as the board opens, with no extra wait. Running more frames
    // here would let a late slug land and hide a board that opened too early.
    int placed = 0;
    for (auto& box : h.board().occupants()) placed += dynamic_cast<Slug*>(box.get()) != nullptr;
    EXPECT_EQ(placed, 1) << "the board opened before the first slug had landed";
    EXPECT_EQ(h.board().slugCount, 6);
    EXPECT_EQ(h.violations(), std::vector<std::string>{});
}

// Saliva lies over a candy that stays in its cell, with life 1 or 3 depending on the skill; Tooch
// and Stone take the cell themselves.
TEST(Enemy, ThrownBarriersCoverOrReplaceTheirTargets) {
    struct Case {
        int skill;
        const char* cls;
        bool cover;
        double life;
    };
    for (auto c : {Case{10001, "Saliva", true, 1}, Case{10003, "Saliva", true, 3},
                   Case{10004, "Tooch", false, 1}, Case{10005, "Stone", false, 1}}) {
        auto h = openReal(randomLevel("step 10 wave 1 5000 " + std::to_string(c.skill) + " 1 3 0"));
        h->runSeconds(1);
        int found = 0;
        for (auto& box : h->board().occupants()) {
            // A cover hangs on the occupant as its barrier, while a replacing barrier is the
            // occupant, so the two kinds are looked for in different places.
            Box* b = c.cover ? box->barrier.get() : box.get();
            if (b && b->className() == c.cls) {
                ++found;
                EXPECT_DOUBLE_EQ(b->life, c.life) << c.cls;
                // Asks only the replacing kinds to be marked as enemy skills; for covers the
                // condition holds by itself.
                EXPECT_TRUE(b->isEnemySkill() || c.cover);
                if (c.cover) EXPECT_FALSE(box->getCandyType()) << "a covered candy has no colour";
            }
        }
        EXPECT_EQ(found, 1) << c.skill;
        EXPECT_EQ(h->violations(), std::vector<std::string>{});
    }
}

// A candy can be cleared while a barrier is still flying at it. The landing is staged by hand for
// both kinds, and each time the barrier must be discarded and the candy left in its cell without a
// cover.
TEST(Enemy, ABarrierLandingOnACandyBeingClearedIsDropped) {
    auto h = openReal(randomLevel("step 10 mission candy1 99 wave 1 5000" + kQuiet));
    int cell = cellIndex(6, 5);
    auto candy = h->board().getBox(cell);
    candy->life = 0;  // its vanishing runs: it holds the attack counter
    for (bool cover : {false, true}) {
        ThrowReport landing = ThrowReport::of(ThrowReport::landed);
        landing.cell = cell;
        landing.candy = candy;
        landing.barrier = h->board().makeBarrier(cell, cover ? "Saliva" : "Tooch", 1);
        landEnemyBarrier(h->board(), landing, cover);
        EXPECT_TRUE(landing.barrier->removed) << cover;
        EXPECT_EQ(h->board().getBox(cell), candy);
        EXPECT_FALSE(candy->barrier);
    }
    // Gives the candy its life back before the harness is taken down.
    candy->life = 1;
}

}  // namespace
