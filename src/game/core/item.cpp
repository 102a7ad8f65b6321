// `Item`: the props in play.
#include "game/core/item.h"

#include "game/core/blast.h"
#include "game/core/board.h"
#include "game/core/candy.h"
#include "game/core/flow.h"
#include "game/core/game.h"
#include "game/core/link.h"
#include "game/core/looks.h"
#include "game/core/rules/areas.h"
#include "game/services/helpers.h"
#include "host/console.h"
#include "velm/gfx/action.h"
#include "velm/gfx/effect_tables.h"

namespace game::core {

namespace {
// Carries out the props of a running game by looking up a prop id and running the operation its
// table row names. A prop without delay acts at once; one with delay is only remembered in
// `itemSelectIndex` until a cell arrives, and stays selected until its operation reports no error.
// Effects that last until the next round wait in `roundTimeout` and are undone from `round()`.
// Animated operations finish in callbacks that reach the game, board or this object again through
// weak pointers, because an animation can outlast them.
constexpr double kPowerUp = 1.2;
constexpr int kBombedCandyTries = 11;
// The two hits differ only in the last flag, false for the shovel and true for the small bomb.
const ItemBombArgs kShovelHit{2, 5, false};
const ItemBombArgs kSmallBombHit{2, 5, true};
}  // namespace

// Rows are indexed by their own `id`, not by the table's key. The map holds pointers rather than
// copies, so the rows must stay in place as long as this object uses them.
Item::Item(Game& game) : game_(game), board_(game.board()), rtAgent_(game.board().rtAgent) {
    for (const auto& [cls, row] : data::itemTable().getItems()) itemcfg[row->id] = row;
}

void Item::round() {
    // The counter moves before the functions run, so they are given the number of the round that
    // is starting.
    ++roundIndex;
    // A time-out that has done its work leaves the list.
    auto due = std::move(roundTimeout);
    // Emptied before the calls so that a function adding a new time-out appends to this list and
    // not to the one being walked. Such an addition is first called at the next round.
    roundTimeout.clear();
    for (auto& fn : due)
        if (!fn(roundIndex)) roundTimeout.push_back(std::move(fn));
}

void Item::use(int id) {
    auto it = itemcfg.find(id);
    if (it == itemcfg.end()) {
        host::print("Item: no prop " + std::to_string(id));
        return;
    }
    const data::ItemRecord& row = *it->second;
    // The board is untouched at this point. Choosing another delayed prop before a cell is touched
    // simply replaces the first choice.
    if (row.delay) {
        itemSelectIndex = id;
        return;
    }
    static const std::map<std::string_view, void (Item::*)()> immediate = {
        {"doRefresh", &Item::doRefresh},
        {"doBroom", &Item::doBroom},
        {"doPowerUp", &Item::doPowerUp},
        {"doClearIgnore", &Item::doClearIgnore},
    };
    auto op = immediate.find(row.trigger);
    if (op == immediate.end()) {
        // The props whose operations the core does not have (the extra five steps, the enemy
        // killer): named, and left alone.
        host::print("Item: no operation " + std::string(row.trigger) + " for prop " + std::to_string(id));
        return;
    }
    (this->*op->second)();
}

// `done` receives an empty error on success and a short word on refusal. A refusal leaves the prop
// selected, so the player can touch another cell.
void Item::trigger(std::optional<int> cell, std::function<void(PropError)> done) {
    using Delayed = void (Item::*)(std::optional<int>, std::function<void(PropError)>);
    static const std::map<std::string_view, Delayed> delayed = {
        {"doShovel", &Item::doShovel},
        {"doProtection", &Item::doProtection},
        {"doSmallBomb", &Item::doSmallBomb},
    };
    if (game_.propsRefused()) {
        // The prop took effect and is still at work (its selection ends when it reports): the
        // second release check of the drag whose start released it must not use it again.
        done(std::string("busy"));
        return;
    }
    // No selection, an unknown id and a row without a delayed operation all end as
    // `delayed.end()`, so the single test below covers the three cases.
    auto it = itemSelectIndex ? itemcfg.find(*itemSelectIndex) : itemcfg.end();
    auto op = it == itemcfg.end() ? delayed.end() : delayed.find(it->second->trigger);
    if (op == delayed.end()) {
        host::print("Item: no delayed prop waits for a cell");
        done(std::string("notbox"));
        return;
    }
    std::weak_ptr<Item> weak = weak_from_this();
    (this->*op->second)(cell, [weak, done](PropError error) {
        // The selection ends here and not when the operation starts, since an operation may report
        // only after its animation. By then this object may be gone, but the caller still gets its
        // answer.
        if (auto self = weak.lock(); self && !error) self->itemSelectIndex.reset();
        done(error);
    });
}

// A prop that is unknown or names no check passes. A check name that is not handled here refuses
// the prop.
bool Item::verify(int id) {
    auto it = itemcfg.find(id);
    if (it == itemcfg.end() || !it->second->verify) return true;
    std::string_view name = *it->second->verify;
    if (name == "canBroom") return canBroom();
    if (name == "canClearIgnore") return canClearIgnore();
    host::print("Item: no verify " + std::string(name) + " for prop " + std::to_string(id));
    return false;
}

bool Item::checkPosition(int column, int row) const { return inInnerWindow(column, row); }

bool Item::canBroom() const {
    for (auto& box : board_.occupants())
        if (box->isEnemySkill()) return true;
    return false;
}

bool Item::canClearIgnore() const {
    auto enemy = board_.getEnemy();
    return enemy && enemy->hasIgnoreSkill();
}

void Item::tookEffect() { game_.propTookEffect(); }

// ---- immediate props

void Item::doRefresh() {
    std::vector<std::shared_ptr<Box>> pieces;
    for (auto& box : board_.occupants())
        if (box->getCandyType() && box->asCandy()) pieces.push_back(box);
    // With nothing to replace the function leaves before taking the lock, as no piece would be
    // there to release it.
    if (pieces.empty()) return;
    // A chain being drawn is given up, and the board stays locked until the last piece is
    // replaced, so that no chain reaches the clearing with a removed piece.
    if (!board_.link->isEmpty()) board_.link->clear();
    board_.lockOperate();
    // Raised for the whole batch before the first shake, so a shake that finishes immediately
    // cannot bring the count below zero.
    refreshing += static_cast<int>(pieces.size());
    std::weak_ptr<Item> weak = weak_from_this();
    std::weak_ptr<Board> weakBoard = board_.weak_from_this();
    auto parts = joinParts(
        pieces.size(),
        [weakBoard] {
            if (auto b = weakBoard.lock()) b->unlockOperate();
        },
        "refresh");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::weak_ptr<Box> weakPiece = pieces[i];
        Callback part = parts[i];
        pieces[i]->shake([weak, weakBoard, weakPiece, part] {
            auto b = weakBoard.lock();
            auto piece = weakPiece.lock();
            if (auto self = weak.lock()) --self->refreshing;
            // During the shake the piece may have been removed or may have left its cell. Only a
            // piece still standing where the board lists it is replaced, otherwise a newcomer in
            // that cell would be overwritten.
            if (b && piece && !piece->removed && b->getBox(piece->boxIndex) == piece) {
                int cell = piece->boxIndex;
                piece->remove();
                b->newCandy(cell, std::nullopt)->shake({});
            }
            // Called even when nothing was replaced, because the unlock waits for a part from each
            // piece.
            part();
        });
    }
}

void Item::doBroom() {
    board_.lockOperate();
    tookEffect();
    // `random(n)` counts from 1, as the `- 1` on the index below shows, so one to three barriers
    // are asked for. With two on the board and a draw of 3, the loop stops after two.
    int n = static_cast<int>(host::rng().random(3));
    std::vector<std::shared_ptr<Box>> list;
    for (auto& box : board_.occupants())
        if (box->isEnemySkill()) list.push_back(box);
    auto chosen =
        std::make_shared<std::vector<std::pair<std::shared_ptr<Box>, std::shared_ptr<host::Node>>>>();
    for (int k = 0; k < n && !list.empty(); ++k) {
        auto i = host::rng().random(static_cast<std::int64_t>(list.size())) - 1;
        auto barrier = list[i];
        // Taking the barrier off the list keeps it from being drawn twice.
        list.erase(list.begin() + i);
        chosen->emplace_back(barrier, newArmature(*barrier->node, barrier->rtAgent, board_.getCandySheet()));
    }
    std::weak_ptr<Game> weakGame = game_.weak_from_this();
    auto agent = rtAgent_;
    // The barriers go one after another: `next` is called only once the previous animation is over
    // and its barrier removed. The refill starts after the last.
    series(
        agent, chosen->size(),
        [chosen](std::size_t i, Callback next) {
            auto barrier = (*chosen)[i].first;
            playOnce((*chosen)[i].second, "unit_mofasaozhou2", [barrier, next] {
                barrier->remove();
                next();
            });
        },
        [weakGame] {
            if (auto game = weakGame.lock()) game->refreshBox();
        });
}

void Item::doPowerUp() {
    for (int slot = 1; slot <= 5; ++slot)
        if (Pet* pet = board_.getPet(slot)) pet->setPowerUp(kPowerUp);
    // Used in round 4, `until` is 5. The next `round()` raises the counter to 5, the test `5 < 5`
    // fails, and the boost is taken back at that round's start.
    int until = roundIndex + 1;
    std::weak_ptr<Board> weak = board_.weak_from_this();
    for (int slot = 1; slot <= 5; ++slot)
        addRoundTimeout([weak, slot, until](int round) {
            if (round < until) return false;
            // The pet is looked up again by slot instead of keeping the pointer from above, which
            // might no longer be valid a round later.
            if (auto b = weak.lock())
                if (Pet* pet = b->getPet(slot)) pet->setPowerUp(std::nullopt);
            return true;
        });
}

void Item::doClearIgnore() {
    auto enemy = board_.getEnemy();
    if (!enemy) return;
    enemy->setItemIgnoreClear(true);
    // Tied to this particular enemy. If it is gone by the next round, the time-out has nothing to
    // undo but still answers true, so it leaves the list.
    std::weak_ptr<Enemy> weak = enemy;
    int until = roundIndex + 1;
    addRoundTimeout([weak, until](int round) {
        if (round < until) return false;
        if (auto e = weak.lock()) e->setItemIgnoreClear(false);
        return true;
    });
}

// ---- delayed props

void Item::doShovel(std::optional<int> cell, std::function<void(PropError)> done) {
    auto occupant = cell ? board_.getBox(*cell) : nullptr;
    // A null occupant also covers the case without a cell, so `*cell` can be read freely after
    // this test.
    if (!occupant || occupant->isStatic()) {
        playSound("ui_bt_disable");
        done(std::string("notbox"));
        return;
    }
    // Board and props are closed before the animation begins, so no chain or second prop can touch
    // the piece while the shovel is moving.
    board_.lockOperate();
    tookEffect();
    Point at = cellCentre(*cell);
    auto place = board_.boxStage->newNode();
    place->setPosition(at.x, at.y);
    occupant->toFront();
    std::weak_ptr<Game> weakGame = game_.weak_from_this();
    // Shared by the normal end and the failure path. It holds the occupant strongly, so the piece
    // exists until the hit is delivered, and it reports `done` before the refill starts.
    auto finish = [weakGame, occupant, place, done] {
        // The piece's node comes back to its cell as it was, for a piece the hit leaves standing.
        if (!occupant->removed) {
            occupant->node->setScale(1);
            occupant->node->setRotation(0);
            occupant->node->setAlpha(1);
            occupant->setPosition();
        }
        place->remove();
        occupant->itemBomb(kShovelHit, {});
        done(std::nullopt);
        if (auto game = weakGame.lock()) game->refreshBox();
    };
    try {
        velm::Value table = velm::loadEffectTable("spadeAction");
        auto player = velm::Action::create(
            rtAgent_, velm::LayoutParent(place), table, [occupant](const velm::LayoutBuild& build) {
                // The animation drives the piece's own node in place of its `img_candy` symbol,
                // which is why `finish` has to restore scale, rotation, alpha and position.
                if (build.symbols) (*build.symbols)["img_candy"] = velm::KeyframeTarget(occupant->node);
            });
        // The callback keeps the player alive until the action ends. Resetting `*keep` there
        // breaks the loop in which player and callback would hold each other.
        auto keep = std::make_shared<std::shared_ptr<velm::Action>>(player);
        player->playAction("action", [keep, finish] {
            if (*keep) (*keep)->remove();
            keep->reset();
            finish();
        });
    } catch (const velm::Error& e) {
        host::print(e.what());
        // When the effect cannot be loaded or built, the shovel still hits, only without its
        // animation. Otherwise the locked board would wait for an end that never comes.
        finish();
    }
}

void Item::doProtection(std::optional<int> cell, std::function<void(PropError)> done) {
    auto occupant = cell ? board_.getBox(*cell) : nullptr;
    Candy* candy = occupant ? occupant->asCandy() : nullptr;
    if (!candy || !candy->getCandyType()) {
        playSound("ui_bt_disable");
        done(std::string("nobox"));
        return;
    }
    // Takes effect on the spot, with no lock, refill or `tookEffect()`, so the result can be
    // reported directly.
    candy->setItemProtection();
    done(std::nullopt);
}

void Item::doSmallBomb(std::optional<int> cell, std::function<void(PropError)> done) {
    if (!cell || !inInnerWindow(*cell)) {
        done(std::string("outside"));
        return;
    }
    tookEffect();
    Point at = cellCentre(*cell);
    auto bomb = newArmature(*board_.boxStage, rtAgent_, board_.getCandySheet());
    bomb->setPosition(at.x, at.y);
    std::weak_ptr<Item> weak = weak_from_this();
    std::weak_ptr<Game> weakGame = game_.weak_from_this();
    int c = *cell;
    // The fall and the explosion are chained one-shots. If the sheet lacks either action,
    // `playOnce` goes straight on, so the cross is still hit.
    playOnce(bomb, "unit_zhadan2_down", [weak, weakGame, bomb, c, done] {
        playOnce(bomb, "unit_zhadan2_boom", [weak, weakGame, bomb, c, done] {
            auto self = weak.lock();
            if (!self) return;
            self->bombSmallBomb(c, [weakGame, bomb, done] {
                done(std::nullopt);
                bomb->remove();
                if (auto game = weakGame.lock()) game->petAttacked();
            });
        });
    });
}

// ---- the small bomb's cross

void Item::readySmallBomb(int cell) {
    for (int c : smallBombCross(cell))
        if (auto box = board_.getBox(c)) box->setLock(true);
}

// Draws an arm of the cross at random, skipping arms that are off the board or empty. The same arm
// can come up repeatedly, so null after the last try does not prove the cross is empty, and
// callers must handle it.
std::shared_ptr<Box> Item::getBombedCandy(int cell) {
    auto cross = crossCells(cell);
    for (int k = 0; k < kBombedCandyTries; ++k) {
        auto c = cross[host::rng().random(static_cast<std::int64_t>(cross.size())) - 1];
        if (!c) continue;
        if (auto box = board_.getBox(*c)) return box;
    }
    return nullptr;
}

void Item::bombSmallBomb(int cell, Callback callback) {
    board_.lockOperate();
    auto cells = smallBombCross(cell);
    // Null when the board has no blasts or has another implementation. The hits then go ahead
    // without markers.
    auto* blasts = dynamic_cast<BoardBlasts*>(board_.blasts.get());
    auto parts = joinParts(cells.size(), std::move(callback), "small bomb");
    for (std::size_t i = 0; i < cells.size(); ++i) {
        int c = cells[i];
        auto marker = blasts ? std::make_shared<Blast>(*blasts, board_, cellCentre(c)) : nullptr;
        // Exactly one taker gets `parts[i]`: the piece if there is one, else the marker, else it
        // is called directly. A part called twice or not at all would upset the count that
        // `callback` depends on.
        if (auto box = board_.getBox(c)) {
            if (marker) marker->bomb({});
            box->itemBomb(kSmallBombHit, parts[i]);
        } else if (marker) {
            marker->bomb(parts[i]);
        } else {
            parts[i]();
        }
    }
}

// Pending time-outs are dropped without being run, so boosts still in force are not taken back
// here.
void Item::remove() { roundTimeout.clear(); }

}  // namespace game::core
