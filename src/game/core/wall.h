// `Wall`: a wall between two neighbouring cells; it blocks chains, falls and hints across it and
// breaks under hits like an obstacle.
#pragma once

#include <utility>

#include "game/core/barrier.h"

namespace game::core {

class Wall final : public Barrier {
public:
    /// A wall below `from` (form 0) or right of it (form 1), of type 1..4, with its theme's look.
    Wall(const BoxArgs& args, int from, int to, int form, int wallType, std::string dis);
    static std::shared_ptr<Wall> create(Board& board, int from, int to, int form, int wallType,
                                        std::string dis);

    std::string_view className() const override { return "Wall"; }
    /// Opens the pair again and removes node and agent.
    void remove() override;
    std::pair<int, int> getWallIndex() const { return {from, to}; }

    int from = 0;
    int to = 0;
    int form = 0;
    int wallType = 1;
};

}  // namespace game::core
