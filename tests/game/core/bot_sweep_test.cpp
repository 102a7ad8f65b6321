// The bot on the real core with every feature on: pets in some slots, enemies using every skill
// in turn, every obstacle kind and both covers, walls, skill pieces, and props used by script.
// Over a sweep of seeds every frame keeps the round sequence's invariants and every game ends:
// won, or out of steps against a target out of reach.
#include <gtest/gtest.h>

#include "game/core/obstacles.h"
#include "game/services/record/record.h"
#include "real_support.h"

namespace {

using namespace testsupport;

/// Every obstacle code, both covers, walls of each type, skill pieces of every kind.
const std::vector<std::string> kEverything = {
    "r r r r r r r r r r r",       "r r -1 r r>1 r -2 r r r r",  "r 21 r -5 r 1003 r -6^2 r 31 r",
    "r r -7 r -8 r -9 r 2002 r r", "r r r 41 r -10 r r -11 r r", "r -12 r r -13 r 11 r>3 r r r",
    "r r r r r>4 r r^1 r r 24 r",  "r r r r r r r r r r r",      "r r r r r r r r r r r",
};

/// Waves whose skills, one after another, are every barrier skill and an immunity.
const std::string kWaves =
    " wave 1 900 10001 1 1 0 wave 2 900 10004 1 1 0 wave 3 900 10006 1 2 0 wave 4 900 10002 1 1 0"
    " wave 5 900 10005 1 1 0 wave 1 900 10003 1 1 0 wave 2 1200 10009 1 1 0";

/// The props the bot uses: one of each, on cells that suit them.
std::vector<PropStep> propScript() {
    auto obstacle = firstCell([](Box& b) { return !b.getCandyType() && !b.isStatic(); });
    auto candy = firstCell([](Box& b) { return b.getCandyType().has_value(); });
    return {
        {1, 3, 1, {}},        // refresh
        {2, 7, 3, {}},        // power-up
        {3, 5, 5, obstacle},  // shovel
        {4, 9, 2, candy},     // small bomb
        {5, 4, 4, {}},        // broom
        {6, 6, 1, candy},     // protection
        {7, 8, 1, {}},        // lift the immunity
        {8, 9, 2, {}},        // a small bomb released without a cell: refused
    };
}

struct Outcome {
    Phase end = Phase::constructed;
    std::vector<std::string> violations;
    int props = 0;
};

Outcome play(const GameData& data, std::uint64_t seed, bool pets) {
    auto o = realOptions(12, seed);
    if (pets)
        o.record = [](game::Record& r) {
            ownPet(r, 1, 1, 4);
            ownPet(r, 3, 1, 9);
            ownPet(r, 5, 2, 15);
        };
    PlayHarness h(data, o);
    Bot bot(h);
    bot.script = propScript();
    bot.playToEnd(80);
    h.runUntil([&] { return h.ended(); }, 30);
    return {h.game().phase(), h.violations(), bot.propsUsed};
}

struct SweepCase {
    const char* name;
    const char* label;  // the test's name
    std::string level;
    bool pets;
    Phase end;  // how the bot's games end on every seed
};

const SweepCase kSweepCases[] = {
    {"everything, no pets", "NoPets", "step 14 mission enemy 4 mission box 1" + kWaves, false, Phase::won},
    {"everything, three pets", "ThreePets", "step 14 mission candy3 40 mission boom 1" + kWaves, true,
     Phase::outOfSteps},
};

// Named in test listings by its label alone.
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.label; }

// One test a case, so that the two sweeps run side by side.
class BotSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(BotSweep, EveryFeatureOnKeepsTheInvariantsAndEveryGameEnds) {
    const SweepCase& c = GetParam();
    const GameData data = level(c.level, kEverything);
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        auto out = play(data, seed * 17 + 3, c.pets);
        EXPECT_EQ(phaseName(out.end), phaseName(c.end)) << c.name << " seed " << seed;
        EXPECT_EQ(out.violations, std::vector<std::string>{}) << c.name << " seed " << seed;
        EXPECT_GE(out.props, 3) << c.name << " seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BotSweep, ::testing::ValuesIn(kSweepCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
