/*
 * Lets a bot play a seeded random level with the real parts to its end, then prints the phase,
 * board, violations and console. Only reaching the end is asserted; the rest is output for reading
 * when a run stalls.
 */
#include <gtest/gtest.h>

#include "game/core/candy.h"
#include "support/bot.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {
using namespace testsupport;
TEST(RealSmoke, BotPlays) {
    HarnessOptions o;
    o.real = true;
    o.seed = 3;
    PlayHarness h(randomLevel("step 10 mission candy1 30 wave 1 500 10001 1 1 0 wave 2 800 10006 1 1 0"), o);
    Bot bot(h);
    int turns = bot.playToEnd();
    std::cout << "turns " << turns << " phase " << phaseName(h.game().phase()) << "\n" << h.boardText();
    for (auto& v : h.violations()) std::cout << v << "\n";
    // Walks the 11 by 11 grid for candies left with no life, a bomb flag or a lock.
    for (int i = 1; i <= 121; ++i)
        if (auto b = h.board().getBox(i))
            if (auto* c = b->asCandy(); c && (c->life <= 0 || c->bombFlag > 0 || c->isLocked))
                std::cout << "cell " << i << " life " << c->life << " flag " << c->bombFlag << " locked "
                          << c->isLocked << "\n";
    std::cout << "attack " << h.board().boxAttackNumber << " pet " << h.board().petAttackNumber << "\n";
    // Prints the last 3000 characters; the size test keeps the unsigned subtraction from wrapping
    // on shorter text.
    std::cout << h.console().text().substr(h.console().text().size() > 3000 ? h.console().text().size() - 3000
                                                                            : 0);
    EXPECT_TRUE(h.ended());
}
}  // namespace
