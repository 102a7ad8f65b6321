// What the tests of the core's real parts share: a harness with every part real, the pets a test
// gives the player, and the board's parts as their classes.
#pragma once

#include <memory>

#include "game/core/enemy.h"
#include "game/core/hint.h"
#include "game/core/item.h"
#include "game/core/pet.h"
#include "game/core/support/levels.h"
#include "support/bot.h"
#include "support/harness.h"

namespace testsupport {

/// Options with the real parts, at a level and a seed.
HarnessOptions realOptions(int level = 10, std::uint64_t seed = 1);
/// A harness with the real parts, run until the board first opens.
std::unique_ptr<PlayHarness> openReal(GameData data, HarnessOptions o = realOptions());
/// Gives the player the pet at (column, position) at a level, in use for its slot.
void ownPet(game::Record& record, int column, int position, int level);

WaveEnemy* enemyOf(PlayHarness& h);
Map& mapOf(PlayHarness& h);
BoardPet& petOf(PlayHarness& h, int slot);
PetSkill& panelOf(PlayHarness& h);
Item& itemOf(PlayHarness& h);
Hint& hintOf(PlayHarness& h);

/// Rows 2 to 10 all of one random colour except the given rows (row number, its 11 cells).
std::vector<std::string> boardRows(std::vector<std::pair<int, std::string>> rows,
                                   const std::string& fill = "r r r r r r r r r r r");

}  // namespace testsupport
