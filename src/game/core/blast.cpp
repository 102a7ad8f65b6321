// `Blast`: markers, skill areas and their explosions.
#include "game/core/blast.h"

#include <algorithm>

#include "game/core/board.h"
#include "game/core/candy.h"
#include "game/core/rules/areas.h"
#include "game/core/rules/hit_rule.h"
#include "game/core/wall.h"
#include "game/data/define.h"
#include "game/services/helpers.h"
#include "host/console.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/particle.h"

namespace game::core {

namespace {
// Turns a skill's shape into board cells or walls, marks the cells and sets them off ring by ring.
// getBombList makes the area with one marker per cell; bombBlast and bonusBlast send it through
// byRings, each with its own action per entry. The area entries own the markers, while `shown`
// refers to them weakly so that their outlines can be hidden together. bombBlast keeps the board's
// attack counter raised until its explosions end, and bonusBlast leaves that counter alone.
// getChangeList recolours candies at once and needs no markers.
std::shared_ptr<const velm::csa::ArmatureSheet> candySheet(Board& board) {
    auto s = board.getCandySheet();
    if (!s) return nullptr;
    return std::shared_ptr<const velm::csa::ArmatureSheet>(s, &s->sheet);
}
}  // namespace

// ---- the marker

Blast::Blast(BoardBlasts& owner, Board& board, Point at) : owner_(&owner), rtAgent_(board.rtAgent) {
    node = board.boxStage->newNode();
    node->setPosition(at.x, at.y);
    auto sheet = candySheet(board);
    selectDisplay = velm::csa::newCSA(*node, rtAgent_, sheet, std::string("unit_baozha_xuxian"));
    bombDisplay = velm::csa::newCSA(*node, rtAgent_, sheet);
    // The outline shows from the start; the explosion display waits hidden until bomb.
    bombDisplay->setVisible(false);
}

void Blast::hideSelect() {
    if (selectDisplay) selectDisplay->setVisible(false);
}

void Blast::bomb(Callback callback) {
    playSound("ingame_bomb_explode");
    hideSelect();
    bombDisplay->setVisible(true);
    // The strong reference keeps the marker alive until its explosion ends, even if the area that
    // held it is dropped.
    auto self = shared_from_this();
    // playAction gets `over` twice, so the flag keeps removal and callback to a single run.
    auto fired = std::make_shared<bool>(false);
    auto over = [self, fired, callback = std::move(callback)] {
        if (std::exchange(*fired, true)) return;
        self->remove();
        if (callback) callback();
    };
    auto* player = velm::csa::csaOf(*bombDisplay);
    if (player && player->checkAction("unit_baozha"))
        player->playAction("unit_baozha", over, over);
    else
        over();
}

void Blast::remove() {
    if (removed_) return;
    removed_ = true;
    auto& list = owner_->shown;
    // Drops this marker and, in the same pass, entries whose marker no longer exists.
    std::erase_if(list, [this](const std::weak_ptr<Blast>& w) {
        auto b = w.lock();
        return !b || b.get() == this;
    });
    node->remove();
}

// ---- areas

SkillArea BoardBlasts::getChangeList(Board& board, int candyType, int, int skillPower, int w, int h) {
    auto cells = morphAreaCells(skillPower, w, h, [&](int cell) {
        // Only a coloured candy that can move and be connected, and carries no skill, qualifies
        // for the change.
        auto box = board.getBox(cell);
        Candy* candy = box ? box->asCandy() : nullptr;
        return candy && candy->getCandyType() && candy->canMove() && candy->canBeConnect() &&
               !candy->getCandySkill();
    });
    SkillArea area(cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r)
        for (int cell : cells[r]) {
            auto box = board.getBox(cell);
            Candy* candy = box->asCandy();
            AreaEntry e;
            e.box = cell;
            // Read before skillChangeType below, so the entry keeps the index the candy had before
            // the change.
            e.candyType = candy->getCandyIndex();
            e.occupant = box;
            area[r].push_back(std::move(e));
            candy->skillChangeType(candyType, true);
        }
    return area;
}

SkillArea BoardBlasts::getBombList(Board& board, int skillID, int skillPower, int w, int h) {
    auto rings = bombAreaCells(skillID, skillPower, w, h, board.wallGrid());
    SkillArea area(rings.size());
    for (std::size_t r = 0; r < rings.size(); ++r)
        for (const auto& entry : rings[r]) {
            AreaEntry e;
            if (entry.isWall()) {
                e.wall = board.getWall(entry.wall.first, entry.wall.second);
                if (!e.wall) continue;
                area[r].push_back(std::move(e));
                continue;
            }
            // An empty cell gets a marker but no `box`, so the explosion plays there and hits
            // nothing.
            if (auto occupant = board.getBox(entry.cell)) {
                e.box = entry.cell;
                occupant->readySkillBomb();
            }
            auto marker = std::make_shared<Blast>(*this, board, cellCentre(entry.cell));
            // The list holds the marker weakly; the entry below is its owner, so the caller must
            // keep the area until it is set off.
            shown.push_back(marker);
            e.blast = marker;
            area[r].push_back(std::move(e));
        }
    return area;
}

void BoardBlasts::byRings(Board& board, const SkillArea& area, std::function<void(const AreaEntry&)> goOff,
                          Callback callback) {
    // The timers run after this call returns, so they share a copy instead of pointing into the
    // caller's area.
    auto rings = std::make_shared<SkillArea>(area);
    double cd = data::define().action.bombBlastCD;
    auto ring = [rings, goOff](std::size_t k) {
        for (const auto& entry : (*rings)[k]) goOff(entry);
    };
    if (rings->empty()) {
        if (callback) callback();
        return;
    }
    ring(0);
    if (rings->size() == 1) {
        if (callback) callback();
        return;
    }
    for (std::size_t k = 1; k < rings->size(); ++k) {
        bool last = k + 1 == rings->size();
        // The timers are all started now, each with its full delay: with bombBlastCD at 0.3, ring
        // 1 goes off after 0.3 s and ring 2 after 0.6 s. They belong to the board's agent and end
        // with it.
        board.rtAgent->setTimeout(
            [ring, k, last, callback] {
                ring(k);
                if (last && callback) callback();
            },
            cd * double(k));
    }
}

void BoardBlasts::bombBlast(Board& board, const SkillArea& area, int, Callback callback) {
    // One count across the rings, so that the counter cannot reach 0 while a ring is still to
    // come; each entry holds its own count until its explosion ends.
    board.boxAttackInc();
    std::weak_ptr<Board> weak = board.weak_from_this();
    auto goOff = [weak](const AreaEntry& entry) {
        auto b = weak.lock();
        if (!b) return;
        b->boxAttackInc();
        if (entry.wall) {
            // A wall recorded in the area may have been broken since, by an earlier ring for
            // instance.
            if (!entry.wall->removed) entry.wall->bomb(kBlastPower, [] {});
            b->boxAttackDec();
            return;
        }
        if (entry.box)
            if (auto occupant = b->getBox(*entry.box)) occupant->bomb(kBlastPower, [] {});
        auto marker = std::static_pointer_cast<Blast>(entry.blast);
        if (!marker) {
            // No explosion will end for this entry, so its count is given back here.
            b->boxAttackDec();
            return;
        }
        marker->bomb([weak] {
            if (auto b2 = weak.lock()) b2->boxAttackDec();
        });
    };
    byRings(board, area, goOff, [weak, callback] {
        // The callback runs before the overall count is released, so anything it adds to the
        // counter is in place before that count goes.
        if (callback) callback();
        if (auto b = weak.lock()) b->boxAttackDec();
    });
}

void BoardBlasts::bonusBlast(Board& board, const SkillArea& area, int, Callback callback) {
    std::weak_ptr<Board> weak = board.weak_from_this();
    auto goOff = [weak](const AreaEntry& entry) {
        auto b = weak.lock();
        if (!b) return;
        const ItemBombArgs hit{kBlastPower, 5, false};
        if (entry.wall) {
            if (!entry.wall->removed) entry.wall->bonusBomb(hit);
            return;
        }
        if (entry.box)
            if (auto occupant = b->getBox(*entry.box)) occupant->bonusBomb(hit);
        if (auto marker = std::static_pointer_cast<Blast>(entry.blast)) marker->bomb({});
    };
    // The callback comes when the last ring starts, while its explosions may still be playing.
    byRings(board, area, goOff, std::move(callback));
}

void BoardBlasts::removeSelect() {
    for (auto& w : shown)
        if (auto b = w.lock()) b->hideSelect();
    shown.clear();
}

// ---- particles

void enemyDeadParticle(Board& board, const std::shared_ptr<host::Agent>& agent, Callback callback) {
    const auto& at = data::define().enemy.particlePos;
    // A failure to make the emitter must not stall the sequence: the catch branch prints it and
    // runs the callback after the same delay.
    try {
        auto holder = board.enemyStage->newNode();
        auto emit = velm::newParticleEmitWithPlist(*holder, "res://ani/particle/enemy/dead.plist", agent,
                                                   "res://ani/particle/enemy/dead.png");
        emit->setPosition(at.x, at.y);
        std::weak_ptr<velm::ParticleEmit> weak = emit;
        std::weak_ptr<host::Node> weakHolder = holder;
        agent->setTimeout(
            [weak, weakHolder, callback] {
                // The holder node goes only when removeEmit calls back; `callback` does not depend
                // on that.
                if (auto e = weak.lock())
                    e->removeEmit([weakHolder] {
                        if (auto h = weakHolder.lock()) h->remove();
                    });
                if (callback) callback();
            },
            data::define().action.particleTime);
    } catch (const velm::Error& e) {
        host::print(e.what());
        agent->setTimeout(callback, data::define().action.particleTime);
    }
}

}  // namespace game::core
