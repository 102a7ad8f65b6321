// What the tests of the core's real parts share.
#include "real_support.h"

#include <gtest/gtest.h>

#include "game/core/board.h"

namespace testsupport {

HarnessOptions realOptions(int level, std::uint64_t seed) {
    HarnessOptions o;
    o.real = true;
    o.level = level;
    o.seed = seed;
    o.guidesDone = true;
    return o;
}

// Sets real again, so options built by hand work too. A board that does not open within the limit
// fails the test, but the harness is still returned.
std::unique_ptr<PlayHarness> openReal(GameData data, HarnessOptions o) {
    o.real = true;
    auto h = std::make_unique<PlayHarness>(std::move(data), o);
    EXPECT_TRUE(h->runUntil([&] { return h->boardOpen() || h->ended(); }, 10));
    return h;
}

// The pet must be bought before its record can be found and given a level.
void ownPet(game::Record& record, int column, int position, int level) {
    record.buyPet(column, position);
    if (auto* pet = record.getPet(column, position)) pet->level = level;
    record.usePet(column, position);
}

// Null when the current enemy is not a WaveEnemy.
WaveEnemy* enemyOf(PlayHarness& h) { return dynamic_cast<WaveEnemy*>(h.board().getEnemy().get()); }

Map& mapOf(PlayHarness& h) {
    // The waves are the board's own: reached through the current (or the first) enemy.
    auto* enemy = enemyOf(h);
    EXPECT_NE(enemy, nullptr);
    return enemy->map();
}

// Casting to a reference throws std::bad_cast on a part of another class, where a pointer would
// turn null.
BoardPet& petOf(PlayHarness& h, int slot) { return dynamic_cast<BoardPet&>(*h.board().getPet(slot)); }
PetSkill& panelOf(PlayHarness& h) { return dynamic_cast<PetSkill&>(*h.board().petSkillInfo()); }
Item& itemOf(PlayHarness& h) { return dynamic_cast<Item&>(*h.game().item()); }
Hint& hintOf(PlayHarness& h) { return dynamic_cast<Hint&>(*h.board().hint); }

std::vector<std::string> boardRows(std::vector<std::pair<int, std::string>> rows, const std::string& fill) {
    // Nine rows, the first being row 2, so row 8 goes to index 6. Row numbers must lie in 2 to 10.
    std::vector<std::string> out(9, fill);
    for (auto& [row, text] : rows) out[row - 2] = text;
    return out;
}

}  // namespace testsupport
