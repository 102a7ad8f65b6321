// The real parts of a level.
#include "game/core/core_parts.h"

#include "game/core/blast.h"
#include "game/core/board.h"
#include "game/core/enemy.h"
#include "game/core/game.h"
#include "game/core/hint.h"
#include "game/core/item.h"
#include "game/core/obstacles.h"
#include "game/core/pet.h"
#include "game/core/win_bonus.h"

namespace game::core {

// Each slot gets a lambda, so nothing is built here: a part comes into being when its slot is
// called. The lambdas return base-class pointers, so code that calls a slot works without knowing
// the concrete class behind it. They capture nothing and take the board or game as an argument.
void registerCoreParts() {
    auto& parts = coreParts();
    parts.newPet = [](Board& board, int slot, const data::PetRecord* petcfg, std::optional<int> level,
                      std::shared_ptr<host::Agent> agent) -> std::shared_ptr<Pet> {
        return BoardPet::create(board, slot, petcfg, level, std::move(agent));
    };
    parts.newPetSkill = [](Board& board, const std::vector<PetInfo>& infos,
                           std::shared_ptr<host::Agent> agent) -> std::shared_ptr<PetSkillPanel> {
        return PetSkill::create(board, infos, std::move(agent));
    };
    // Building a map takes two steps: the constructor, then `createDisplay`. Both run here, so a
    // caller gets a map whose display has been created. The unnamed level value is ignored; the
    // waves come from `enemys` alone.
    parts.newMap = [](Board& board, const velm::Value&, const std::vector<EnemyWave>& enemys,
                      std::shared_ptr<host::Agent> agent) -> std::shared_ptr<EnemyWaves> {
        auto map = std::make_shared<Map>(board, enemys, std::move(agent));
        map->createDisplay();
        return map;
    };
    parts.newBlasts = [](Board& board) -> std::shared_ptr<Blasts> {
        return std::make_shared<BoardBlasts>(board);
    };
    parts.newHint = [](Board& board) -> std::shared_ptr<HintShuffle> {
        return std::make_shared<Hint>(board);
    };
    parts.newWin = [](Board& board) -> std::shared_ptr<WinSequence> {
        return std::make_shared<WinBonus>(board);
    };
    parts.newItem = [](Game& game) -> std::shared_ptr<Props> { return std::make_shared<Item>(game); };
    // Obstacles have no slot of their own in this function; their kinds are registered separately.
    registerObstacles();
}

}  // namespace game::core
