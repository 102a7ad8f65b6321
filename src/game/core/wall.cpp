// `Wall`: a wall between two neighbouring cells.
#include "game/core/wall.h"

#include "game/core/board.h"
#include "game/data/define.h"
#include "velm/gfx/armature/csa_player.h"

namespace game::core {

// Places a wall on the edge between two cells and gives it the strength of its type. `create`
// supplies the node the wall lives in, and `remove` opens the pair on the board before the node
// goes.
Wall::Wall(const BoxArgs& args, int from, int to, int form, int wallType, std::string display)
    : Barrier(args, Plain{}), from(from), to(to), form(form), wallType(wallType) {
    dis = std::move(display);
    if (const auto* kind = data::define().wall(wallType)) {
        armor = kind->armor;
        life = kind->life;
    }
    if (form == 0) {
        boxNode->setPosition(0, 45);
    } else {
        // 45 is half of the 90-unit cell, and the quarter turn stands the wall upright.
        boxNode->setPosition(45, 0);
        boxNode->setRotation(1.57079);
    }
    if (!dis.empty()) {
        createDisplay();
        auto candySheet = board().getCandySheet();
        if (candySheet) {
            // The aliasing pointer points at the inner sheet but owns the whole candy sheet, so
            // the inner one cannot outlive its owner.
            auto hidden = velm::csa::newCSA(
                *boxNode, rtAgent,
                std::shared_ptr<const velm::csa::ArmatureSheet>(candySheet, &candySheet->sheet));
            hidden->setVisible(false);
        }
    }
}

std::shared_ptr<Wall> Wall::create(Board& board, int from, int to, int form, int wallType, std::string dis) {
    return std::make_shared<Wall>(BoxArgs{&board, from, board.rtAgent->createChild()}, from, to, form,
                                  wallType, std::move(dis));
}

void Wall::remove() {
    if (removed) return;
    // Holds the wall alive to the end of the call, even if one of the next two calls drops the
    // last other reference.
    auto keep = shared_from_this();
    board().popWall(from, to);
    Box::remove();
}

}  // namespace game::core
