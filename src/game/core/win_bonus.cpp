// `WinBonus`: the win sequence and bonus time.
#include "game/core/win_bonus.h"

#include "game/core/board.h"
#include "game/core/candy.h"
#include "game/core/flow.h"
#include "game/core/looks.h"
#include "game/data/define.h"
#include "host/console.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/particle.h"
#include "velm/runtime/transition.h"

namespace game::core {

namespace {
// Plays the end of a won level as a chain of callbacks. `perilTime` is one animation and then the
// caller's callback; `bonusTime` runs `bonusBomb`, then `bonusStep`, then a last refresh of the
// board that receives the callback. Inside a stage, `joinParts` hands out one callback per piece
// or step, so each branch has to call its own or the chain stops there. Delayed work holds the
// board weakly, and the sequence ends quietly once the board is gone.
constexpr Point kVictoryAt{495, 761};
constexpr Point kStarFrom{360, -480};
constexpr double kStepSpacing = 0.2;
constexpr double kStarFlight = 0.5;
constexpr double kBombSpacing = 0.2;
constexpr int kStarPoints = 2500;
}  // namespace

// The armature sits in a holder of its own, which carries the position and can be removed as a
// whole.
std::shared_ptr<host::Node> WinBonus::victory() {
    auto holder = board_.bonusStage->newNode();
    holder->setPosition(kVictoryAt.x, kVictoryAt.y);
    return newArmature(*holder, board_.rtAgent, rescache().getCsaSheet("win", "shengli"));
}

void WinBonus::perilTime(Callback callback) {
    board_.gameWin();
    auto node = victory();
    // The animation's callback belongs to the node's own player, so it refers to the node weakly
    // and does not keep it alive.
    std::weak_ptr<host::Node> weak = node;
    playOnce(node, "Animation2", [weak, callback] {
        if (auto n = weak.lock()) {
            if (auto* parent = n->parent()) parent->remove();
        }
        callback();
    });
}

void WinBonus::bonusTime(Callback callback) {
    board_.gameWin();
    // Nothing waits for this animation: the blasts start while it plays.
    playOnce(victory(), "Animation1", {});
    std::weak_ptr<Board> weak = board_.weak_from_this();
    // A raw pointer, used only after the board has been locked, so this object must live as long
    // as the board does.
    WinBonus* self = this;
    bonusBomb([weak, self, callback] {
        if (!weak.lock()) return;
        self->bonusStep([weak, callback] {
            if (auto board = weak.lock()) board->refreshCandy(callback);
        });
    });
}

std::vector<std::shared_ptr<Box>> WinBonus::getCanMoveSkillCandyList() const {
    std::vector<std::shared_ptr<Box>> out;
    for (auto& box : board_.occupants())
        if (box->getCandyType() && box->canMove() && box->getCandySkill()) out.push_back(box);
    return out;
}

std::shared_ptr<Box> WinBonus::getBonusCandy() const {
    std::vector<std::shared_ptr<Box>> list;
    // The reverse of the skill filter above: only pieces without a skill qualify, so the two lists
    // never share a piece.
    for (auto& box : board_.occupants())
        if (box->getCandyType() && box->canMove() && !box->getCandySkill()) list.push_back(box);
    if (list.empty()) return nullptr;
    // The draw is 1 to n, hence the minus one: with 3 pieces, 1..3 become indexes 0..2. An empty
    // list has to be ruled out first.
    return list[host::rng().random(static_cast<std::int64_t>(list.size())) - 1];
}

void WinBonus::bonusBomb(Callback callback) {
    auto pieces = getCanMoveSkillCandyList();
    std::weak_ptr<Board> weak = board_.weak_from_this();
    // The refill starts only after every piece has reported its part, and the caller's callback is
    // passed on to it.
    auto parts = joinParts(
        pieces.size(),
        [weak, callback] {
            if (auto board = weak.lock()) board->refresh(callback);
        },
        "bonus blast");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Candy* candy = pieces[i]->asCandy();
        // The list was taken before the loop, so a blast started for an earlier piece may have
        // removed this one. Its part is still reported.
        if (!candy || candy->removed) {
            parts[i]();
            continue;
        }
        if (candy->getCandySkill() == 1) {
            if (board_.props)
                board_.props->bombSmallBomb(candy->boxIndex, parts[i]);
            else
                parts[i]();
            continue;
        }
        candy->readySkill();
        if (board_.blasts) board_.blasts->removeSelect();
        // The area is taken over by the blast, and the clear leaves the queue empty whatever the
        // move left in it.
        SkillArea area = std::move(candy->readySkillQueue);
        candy->readySkillQueue.clear();
        if (board_.blasts)
            board_.blasts->bonusBlast(board_, area, candy->skillPower, parts[i]);
        else
            parts[i]();
    }
}

void WinBonus::bonusFly(const std::shared_ptr<Box>& piece, Callback callback) {
    GameCore* game = board_.gameCore;
    // The step is spent at launch, so the counter drops when the star sets off and not when it
    // lands.
    --game->record().step;
    game->updateView();
    std::weak_ptr<Board> weak = board_.weak_from_this();
    std::shared_ptr<velm::ParticleEmit> emit;
    // The star is only decoration. If its files cannot be loaded, the message is printed and the
    // flight is replaced by a timer of the same length.
    try {
        emit = velm::newParticleEmitWithPlist(*board_.bonusStage, "res://ani/particle/star/fly.plist",
                                              board_.rtAgent, "res://ani/particle/star/star.png");
        emit->setPosition(kStarFrom.x, kStarFrom.y);
    } catch (const velm::Error& e) {
        host::print(e.what());
    }
    // The target is fixed at launch; the star does not follow a piece that moves.
    Point to = piece->getPosition();
    std::weak_ptr<Box> weakPiece = piece;
    auto land = [weak, weakPiece, emit, callback] {
        if (emit) emit->removeEmit();
        auto board = weak.lock();
        auto p = weakPiece.lock();
        // Points need both the board and the piece, but the callback below runs in either case, so
        // the step's part is not lost.
        if (board && p) board->addPoint(*p, kStarPoints);
        callback();
    };
    if (emit)
        velm::transition::moveTo(board_.rtAgent, std::static_pointer_cast<host::Node>(emit), kStarFlight,
                                 to.x, to.y, [land](const velm::transition::Handle&) { land(); });
    else
        board_.rtAgent->setTimeout(land, kStarFlight);
}

void WinBonus::bonusStep(Callback callback) {
    // A copy fixes the number of stars, because `bonusFly` lowers the record's count as they
    // launch.
    int steps = board_.gameCore->record().step;
    // Shared by all the star timers and `explode`. It fills in the order of landing and keeps the
    // candies alive until their bombs are done.
    auto picked = std::make_shared<std::vector<std::shared_ptr<Box>>>();
    std::weak_ptr<Board> weak = board_.weak_from_this();
    WinBonus* self = this;
    auto explode = [weak, picked, callback] {
        auto board = weak.lock();
        if (!board) return;
        auto crosses = joinParts(picked->size(), callback, "bonus bomb");
        for (std::size_t i = 0; i < picked->size(); ++i) {
            auto candy = (*picked)[i];
            // The cell is noted before the delay, so the cross goes off there even if the candy
            // has been removed by then.
            int cell = candy->boxIndex;
            Callback done = crosses[i];
            board->rtAgent->setTimeout(
                [weak, candy, cell, done] {
                    auto b = weak.lock();
                    if (!b) return;
                    auto cross = [weak, cell, done] {
                        if (auto b2 = weak.lock(); b2 && b2->props)
                            b2->props->bombSmallBomb(cell, done);
                        else
                            done();
                    };
                    if (!candy->removed && candy->itemBombDisplay)
                        playOnce(candy->itemBombDisplay, "unit_zhadan2_boom", cross);
                    else
                        cross();
                },
                kBombSpacing * double(i + 1));
        }
    };
    // A negative count would turn into a huge unsigned size, so it is raised to 0.
    auto tasks = joinParts(static_cast<std::size_t>(std::max(steps, 0)), explode, "bonus step");
    for (int i = 1; i <= steps; ++i) {
        Callback end = tasks[i - 1];
        // Stars start 0.2 s apart and fly 0.5 s, so several are in the air together: 3 steps
        // launch at 0.2, 0.4 and 0.6 s, and the last lands at 1.1 s.
        board_.rtAgent->setTimeout(
            [weak, self, picked, end] {
                auto board = weak.lock();
                if (!board) return;
                if (auto candy = self->getBonusCandy()) {
                    // The next draw comes 0.2 s later, in the middle of this flight, so the piece
                    // is readied and locked at launch, not on landing.
                    if (board->props) board->props->readySmallBomb(candy->boxIndex);
                    candy->setLock(true);
                    self->bonusFly(candy, [weak, candy, picked, end] {
                        auto b = weak.lock();
                        if (!b) return;
                        picked->push_back(candy);
                        if (!candy->removed) {
                            auto mark = newArmature(*b->boxStage, b->rtAgent, b->getCandySheet());
                            Point at = candy->getBoxPosition();
                            mark->setPosition(at.x, at.y);
                            candy->itemBombDisplay = mark;
                            std::weak_ptr<host::Node> weakMark = mark;
                            playOnce(mark, "unit_zhadan2_down",
                                     [weakMark] {
                                         if (auto* p = playerOf(weakMark.lock()))
                                             p->changeAction("unit_zhadan2_wait");
                                     },
                                     {});
                        }
                        // The part ends as the star lands, without waiting for the mark's
                        // animation.
                        end();
                    });
                    return;
                }
                // With no plain candy left, a random bomb already landed chooses the target
                // through `getBombedCandy`. That star scores but adds no bomb to `picked`.
                if (!picked->empty()) {
                    auto pick = (*picked)[host::rng().random(static_cast<std::int64_t>(picked->size())) - 1];
                    if (board->props)
                        if (auto target = board->props->getBombedCandy(pick->boxIndex)) {
                            self->bonusFly(target, end);
                            return;
                        }
                }
                // Nothing to fly to: the part ends and the step is not spent, as only `bonusFly`
                // lowers the count.
                end();
            },
            kStepSpacing * i);
    }
}

}  // namespace game::core
