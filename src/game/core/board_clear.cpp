// `Board`: clearing a released chain, scoring, awards, the refill, and the glue of the round's
// skill steps to the pets, the enemy and the occupants.
#include <algorithm>
#include <array>
#include <cmath>

#include "game/core/board.h"
#include "game/core/candy.h"
#include "game/core/flow.h"
#include "game/core/link.h"
#include "game/core/looks.h"
#include "game/core/rules/chain.h"
#include "game/core/rules/hit_rule.h"
#include "game/core/rules/refill.h"
#include "game/core/wall.h"
#include "game/data/define.h"
#include "game/services/context.h"
#include "game/services/helpers.h"
#include "host/console.h"
#include "velm/gfx/animation.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/effect_tables.h"
#include "velm/gfx/particle.h"
#include "velm/gfx/text/font.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/transition.h"

namespace game::core {

namespace {

constexpr const char* kPointFont = "res://ani/bmfont/quorvelin.fnt";
constexpr const char* kUiSheet = "res://ani/ui/plist/ui.plist";
constexpr const char* kBrokenParticles = "res://ani/particle/broken/broken.plist";
constexpr const char* kBrokenFolder = "res://ani/particle/broken/";

// What clearing reads once and keeps, in the game context.
struct ClearingLooks {
    // Held weakly: the font lives as long as some board keeps it in its own `pointFont_`, and a
    // later board builds it again once the last holder is gone.
    std::weak_ptr<velm::Font> pointFont;
    std::shared_ptr<velm::Animation> uiSheet;
    // Empty until the first lookup. A failed load is stored as an empty table, so the module is
    // tried once and not again for each burst.
    std::optional<velm::Value> brokencfg;
};
ClearingLooks& looks() { return context().states.get<ClearingLooks>(); }

/// The score numbers' font, kept in `held`: points pop one after another all through a level,
/// and a held font (its glyph table and page) is not built again for each.
const std::shared_ptr<velm::Font>& pointFont(std::shared_ptr<velm::Font>& held) {
    if (held) return held;
    // A reference into the context's state, so the assignment below also refreshes the shared
    // entry that other boards look up.
    std::weak_ptr<velm::Font>& cached = looks().pointFont;
    held = cached.lock();
    if (!held) cached = held = velm::Font::newWithUri(kPointFont);
    return held;
}

/// The break effect's particle image of a display name, from `brokencfg` (read once).
std::string brokenImage(std::string_view dis) {
    std::optional<velm::Value>& loaded = looks().brokencfg;
    if (!loaded) {
        try {
            loaded = velm::loadDataModule("ani.particle.broken.brokencfg");
        } catch (const velm::Error& e) {
            host::print(e.what());
            loaded = velm::Value::table();
        }
    }
    const velm::Value& table = *loaded;
    // An empty name, or an entry that is not a string, falls through to the default image.
    if (!dis.empty())
        if (auto v = table[velm::Value(dis)]; v.isString()) return v.asString();
    return "particle.png";
}

}  // namespace

// ---- clearing

void Board::boxAttacking(const std::vector<std::shared_ptr<Candy>>& list) {
    // Must run before the refill: it reads `petComb`, which `refresh` sets back to 1.
    appraise();
    boxToBack();
    tipList.reset();
    gameCore->startBoxAttack();
    bombCD = core::bombCD(static_cast<int>(list.size()));
    // One guard count across the whole series: the counter cannot reach 0 between two pieces.
    clearing_ = true;
    boxAttackInc();
    // Weak references, because the blast of one piece may remove others further down the chain
    // before their turn comes.
    std::vector<std::weak_ptr<Candy>> pieces(list.begin(), list.end());
    std::weak_ptr<Board> weak = weak_from_this();
    series(
        rtAgent, pieces.size(),
        [weak, pieces](std::size_t i, Callback next) {
            auto self = weak.lock();
            auto piece = pieces[i].lock();
            // Being alive is not enough: the piece must still be the occupant of its own cell. A
            // skipped piece has to call `next`, or the series would stop here and the guard count
            // would never be given back.
            if (!self || !piece || piece->removed || self->getBox(piece->boxIndex) != piece) {
                next();  // no longer on the board: skipped
                return;
            }
            piece->bomb(kChainPower, next);
        },
        [weak] {
            // Gives back the guard count. If other holders still count at this point,
            // `boxAttacked` waits for the last of them.
            if (auto self = weak.lock()) self->boxAttackDec();
        });
}

// Picks the cheer by the chain's factor, testing the highest threshold first: 1.3 fails 2 and 1.5,
// passes 1.2 and draws one of the three `good` names, while 1.1 shows nothing. `random(n)` yields
// 1..n, hence the -1 for the array index.
void Board::appraise() {
    static constexpr std::array<std::string_view, 3> good = {"good", "nice", "well done"};
    static constexpr std::array<std::string_view, 2> excellent = {"excellent", "great"};
    std::string name;
    if (petComb >= 2)
        name = "unbelieveable";
    else if (petComb >= 1.5)
        name = std::string(excellent[host::rng().random(2) - 1]);
    else if (petComb >= 1.2)
        name = std::string(good[host::rng().random(3) - 1]);
    else
        return;
    auto sheet = rescache().getCsaSheet("appraise", "biaoqing");
    if (!sheet) return;
    // The aliasing pointer points at the inner `sheet` but shares ownership of the whole cached
    // object, so the armature data stays valid while the animation plays.
    auto node = velm::csa::newCSA(*appraiseStage, rtAgent,
                                  std::shared_ptr<const velm::csa::ArmatureSheet>(sheet, &sheet->sheet));
    std::weak_ptr<host::Node> weakNode = node;
    auto done = [weakNode] {
        if (auto n = weakNode.lock()) {
            if (auto* player = velm::csa::csaOf(*n)) player->remove();
            n->remove();
        }
    };
    playOnce(node, name, done);
}

void Board::boxAttackInc() { ++boxAttackNumber; }

// Each call must match an earlier `boxAttackInc`. Reaching 0 reports to the game only while
// `clearing_` is armed, so counts taken outside a clearing end silently.
void Board::boxAttackDec() {
    if (boxAttackNumber <= 0) {
        // Never reports the clearing over a second time.
        host::print("attack number error");
        boxAttackNumber = 0;
        return;
    }
    if (--boxAttackNumber == 0 && clearing_) {
        // Disarmed before the call, so that a new clearing started from within `boxAttacked` keeps
        // its own armed flag.
        clearing_ = false;
        gameCore->boxAttacked();
    }
}

// An open side passes the blast to the neighbour's occupant, and a closed one lets the wall take
// the hit instead, leaving the occupant behind it untouched. With neither occupant nor wall
// nothing happens. The empty callbacks mean that nothing here waits for the blast to end.
void Board::ignite(int from, int to) {
    if (isConnect(from, to)) {
        if (auto occupant = getBox(to)) occupant->bomb(kIgnitePower, [] {});
    } else if (auto wall = getWall(from, to)) {
        wall->bomb(kIgnitePower, [] {});
    }
}

void Board::addPoint(Box& piece, int points) {
    Point at = piece.getPosition();
    auto node = velm::newText(*boxStage, pointFont(pointFont_), velm::Value("+" + std::to_string(points)));
    node->setPosition(at.x, at.y);
    node->setMaskColor({243 / 255.0f, 152 / 255.0f, 0, 1});
    node->setScale(0.6);
    pointAction(node);
    gameCore->setPoint(points);
}

void Board::addAward(std::string_view name, int num, double x, double y) {
    // Booked before anything is drawn, so a missing image cannot cost the player the award.
    gameCore->addAward(name, num);
    auto node = boxStage->newNode();
    node->setPosition(x, y);
    try {
        // A reference to the shared slot: a load that throws leaves it null, and the next award
        // tries again. The count text below is drawn even without the image.
        std::shared_ptr<velm::Animation>& sheet = looks().uiSheet;
        if (!sheet) {
            velm::SheetFps fps;
            fps.all = 24;
            sheet = velm::Animation::newWithPlist(velm::Value(kUiSheet), fps);
        }
        velm::newImageRectWithAni(*node, sheet, "ui_public_" + std::string(name) + ".png");
    } catch (const velm::Error& e) {
        host::print(e.what());
    }
    auto text = velm::newText(*node, pointFont(pointFont_), velm::Value("X" + std::to_string(num)));
    text->setPosition(80, 0);
    pointAction(node);
}

// Moves and grows the node from 0 to 0.75. The fade starts at 0.5 and lasts 0.3, so the removal
// comes at 0.8, after the other two have ended. Change these times together, or the node may
// vanish in mid-move.
void Board::pointAction(const std::shared_ptr<host::Node>& node) {
    namespace tr = velm::transition;
    auto p = node->position();
    tr::moveTo(rtAgent, node, 0.75, p.x, p.y - 50);
    tr::change(rtAgent, 0.75, tr::setter([w = std::weak_ptr<host::Node>(node)](double s) {
                   if (auto n = w.lock()) n->setScale(s);
               }),
               1.0, 1.25);
    std::weak_ptr<host::Node> weak = node;
    // The timer is stored on this agent, so a strong pointer in its closure would make the agent
    // hold itself.
    std::weak_ptr<host::Agent> agent = rtAgent;
    rtAgent->setTimeout(
        [weak, agent] {
            auto a = agent.lock();
            if (!a) return;
            tr::change(a, 0.3, tr::setter(std::shared_ptr<host::Node>(weak.lock()), &host::Node::setAlpha),
                       1.0, 0.5, [weak](const tr::Handle&) {
                           if (auto n = weak.lock()) n->remove();
                       });
        },
        0.5);
}

// Colours outside 1..5 are ignored, which also keeps the index inside the array; element 0 stays
// unused.
void Board::recordCandy(int colour, int delta) {
    if (colour >= 1 && colour <= 5) candyRecord[colour] += delta;
}

void Board::recordBarrier(std::string_view className, int delta) {
    // Counts only classes that already have an entry; a class without one is ignored, not added.
    if (auto it = barrierRecord.find(className); it != barrierRecord.end()) it->second += delta;
}

void Board::barrierBomb(Box& occupant) {
    try {
        Point at = occupant.getPosition();
        auto emit = velm::newParticleEmitWithPlist(*boxStage, kBrokenParticles, rtAgent,
                                                   kBrokenFolder + brokenImage(occupant.displayName()));
        // Every cleared piece bursts with one of a few images: held, they are not looked for and
        // opened again for each burst.
        if (const auto& image = emit->texture();
            image && std::find(burstImages_.begin(), burstImages_.end(), image) == burstImages_.end())
            burstImages_.push_back(image);
        emit->setPosition(at.x, at.y);
        std::weak_ptr<velm::ParticleEmit> weak = emit;
        rtAgent->setTimeout(
            [weak] {
                if (auto e = weak.lock()) e->removeEmit();
            },
            data::define().action.particleTime);
    } catch (const velm::Error& e) {
        host::print(e.what());
    }
}

// ---- refill

void Board::refresh(Callback callback) {
    // The factor belongs to a single chain, so it goes back to neutral before the pieces fall.
    setComb(1);
    if (auto enemy = getEnemy()) enemy->hideLife();
    refreshCandy(std::move(callback));
}

void Board::lancherRefresh(Callback callback) {
    updateCandyProbability();
    map_->nextMap({});
    for (auto& box : occupants())
        if (box->canMove()) box->backToBoxPosition([] {});
    refresh(std::move(callback));
}

void Board::setLancherPosition() {
    double dy = data::define().action.lancherPosition;
    for (auto& box : occupants())
        if (box->canMove()) {
            Point c = box->getBoxPosition();
            // Shifts only the drawn position from the cell's own place; the store and the piece's
            // cell index stay as they are.
            box->setPosition(c.x, c.y + dy);
        }
}

void Board::refreshCandy(Callback callback) {
    downDegree = 0;
    downTipList.clear();
    refillPass(std::move(callback));
}

bool Board::canCreateGem() {
    // `operator[]` adds a zero entry for "Gem" when there is none, and from then on
    // `recordBarrier` counts gems.
    return core::canCreateGem(spawn, barrierRecord["Gem"], lastCombo, gameCore->record().total);
}

bool Board::canCreateKey() { return core::canCreateKey(spawn, gameCore->level(), roundIndex, host::rng()); }

// A gem is asked for first, then a key, and a candy is the fallback, so one spawn yields one
// piece. The piece is not stored here; the caller puts it into its slot.
std::shared_ptr<Box> Board::spawnPiece(int cell) {
    if (canCreateGem()) return makeBarrier(cell, "Gem");
    if (canCreateKey()) return makeBarrier(cell, "Key");
    auto candy = Candy::create(BoxArgs{this, cell, rtAgent->createChild()}, std::nullopt);
    ++made_;
    return candy;
}

// One step of the refill: classify the cells, plan the moves, start them all, and run again when
// the last has landed. The loop ends when the plan comes back empty. If the board is destroyed
// between passes, the callback is not called.
void Board::refillPass(Callback callback) {
    boxToBack();
    RefillCells cells{};
    for (int i = 1; i <= kCells; ++i) {
        const auto& box = store_[i];
        cells[i] = !box ? RefillCell::empty : box->canMove() ? RefillCell::movable : RefillCell::blocked;
    }
    auto moves = planRefillPass(cells, walls_);
    // The closing, empty pass is counted too: two passes with moves end at 3, while a board with
    // nothing to fill ends at 1.
    ++downDegree;
    if (moves.empty()) {
        finishRefill(std::move(callback));
        return;
    }
    // Points into `downTipList`, so it may be used only until the `push_back` below, which can
    // move the elements.
    const std::vector<Fall>* previous = downTipList.empty() ? nullptr : &downTipList.back();
    // Gives the length of the unbroken fall so far, 0 for a piece that did not move in the
    // previous pass. A piece moving in passes 1, 2 and 3 reaches 3; if it rests in pass 4 and
    // moves in pass 5, it starts again at 1.
    auto countBefore = [previous](const Box* piece) {
        if (previous)
            for (const auto& f : *previous)
                if (f.piece.lock().get() == piece) return f.count;
        return 0;
    };
    std::vector<std::pair<std::shared_ptr<Box>, int>> falls;
    std::vector<Fall> pass;
    for (const auto& mv : moves) {
        std::shared_ptr<Box> piece;
        if (mv.spawned) {
            piece = spawnPiece(mv.from);
            pushBox(mv.slot, piece);
        } else {
            // All pieces are gathered before any `changeTo` of this pass starts, so `from` still
            // refers to the layout the plan was made on.
            piece = store_[mv.from];
        }
        if (!piece) continue;
        pass.push_back({piece, countBefore(piece.get()) + 1});
        falls.emplace_back(piece, mv.to);
    }
    // Pieces that moved in the last pass but not in this one have just landed, and shake according
    // to how far they fell.
    if (previous)
        for (const auto& f : *previous) {
            auto piece = f.piece.lock();
            if (!piece || piece->removed) continue;
            bool moving = false;
            for (const auto& [p, to] : falls) moving = moving || p == piece;
            if (!moving) piece->shake([] {}, f.count);
        }
    downTipList.push_back(std::move(pass));
    double time = fallTime(downDegree);
    std::weak_ptr<Board> weak = weak_from_this();
    auto parts = joinParts(
        falls.size(),
        [weak, callback = std::move(callback)]() mutable {
            if (auto self = weak.lock()) self->refillPass(std::move(callback));
        },
        "refill move");
    for (std::size_t i = 0; i < falls.size(); ++i) falls[i].first->changeTo(falls[i].second, time, parts[i]);
}

void Board::finishRefill(Callback callback) {
    // Above 1 means that at least one pass moved something. Pieces of the last such pass have had
    // no later pass to shake them, so it is done here, for values 1..7 out of 10, about 70% of
    // them.
    if (downDegree > 1 && !downTipList.empty())
        for (const auto& f : downTipList.back()) {
            auto piece = f.piece.lock();
            if (piece && !piece->removed && host::rng().random(10) < 8) piece->shake([] {}, f.count);
        }
    // Cleared before the callback, so that `refilling()` is already false there and the callback
    // may start another refill.
    downDegree = 0;
    downTipList.clear();
    boxToFront();
    if (callback) callback();
}

// ---- pets, enemies and obstacle skills

void Board::newPetAttack(const PetAttack& attack) {
    if (Pet* pet = getPet(attack.candyType)) pet->newPetAttack(attack);
    // Told to the game even when no pet stands in the slot of this colour.
    gameCore->bombCandy(attack.candyType);
}

void Board::startPetAttack() {
    tipList.reset();
    petAttacking_ = true;
    // All five counts are taken before any slot starts, because an empty slot calls `done` at
    // once. With a pet only in slot 3, the others bring 5 down to 1 and the pet's own `done`
    // brings it to 0; counting slot by slot would report the end at slot 1.
    for (int i = 0; i < 5; ++i) petAttackInc();
    std::weak_ptr<Board> weak = weak_from_this();
    for (int slot = 1; slot <= 5; ++slot) {
        Callback done = once(
            [weak] {
                if (auto self = weak.lock()) self->petAttackDec();
            },
            "pet attack");
        if (Pet* pet = getPet(slot))
            pet->startAttack(done);
        else
            done();
    }
}

void Board::petAttackInc() { ++petAttackNumber; }

void Board::petAttackDec() {
    if (petAttackNumber <= 0) {
        host::print("attack number error");
        petAttackNumber = 0;
        return;
    }
    if (--petAttackNumber == 0 && petAttacking_) {
        petAttacking_ = false;
        gameCore->petAttacked();
    }
}

void Board::petUseSkill(Callback callback) {
    petUseSkillNum = 0;
    auto parts = joinParts(5, std::move(callback), "pet skill");
    for (int slot = 1; slot <= 5; ++slot) {
        if (Pet* pet = getPet(slot))
            pet->checkSkill(parts[slot - 1]);
        else
            parts[slot - 1]();
    }
}

void Board::enemyUseSkill(Callback callback) {
    if (auto enemy = getEnemy())
        enemy->checkSkill(std::move(callback));
    else
        callback();
}

void Board::boxUseSkill(Callback callback) {
    // The walk goes over a snapshot; an occupant that an earlier skill removed is not asked.
    auto all = occupants();
    auto parts = joinParts(all.size(), std::move(callback), "occupant skill");
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i]->removed)
            parts[i]();
        else
            all[i]->checkSkill(parts[i]);
    }
}

// Plain candies only: coloured, movable, without a skill and unprotected. They keep the index
// order of `occupants()`, which `getCandyForPetSkill` relies on.
std::vector<std::shared_ptr<Box>> Board::getCanMoveCandyList() const {
    std::vector<std::shared_ptr<Box>> out;
    for (auto& box : occupants())
        if (box->getCandyType() && box->canMove() && !box->getCandySkill() && !box->hasProtection())
            out.push_back(box);
    return out;
}

// Candies with a skill join the plain ones, and each entry has the same chance. Null when there is
// none.
std::shared_ptr<Box> Board::getCanMoveCandy() {
    auto list = getCanMoveCandyList();
    for (auto& box : occupants())
        if (box->getCandyType() && box->canMove() && box->getCandySkill() && !box->hasProtection())
            list.push_back(box);
    if (list.empty()) return nullptr;
    return list[host::rng().random(static_cast<std::int64_t>(list.size())) - 1];
}

std::shared_ptr<Box> Board::getCandyForPetSkill() {
    auto list = getCanMoveCandyList();
    if (list.empty()) return nullptr;
    // Scanned from the end: the position of the last element whose row is above every row seen
    // so far is the number of entries in the topmost row.
    std::size_t top = list.size();
    // One past the last row, so the first entry scanned always sets `best` and `top`.
    int best = kRows + 1;
    for (std::size_t i = list.size(); i-- > 0;) {
        int row = rowOf(list[i]->boxIndex);
        // Strictly less, so further entries of the same row leave `top` alone. For rows 3, 3, 4, 6
        // `top` goes 4, 3, 2 and stays at 2, and the draw is between the first two entries.
        if (row < best) {
            best = row;
            top = i + 1;
        }
    }
    return list[host::rng().random(static_cast<std::int64_t>(top)) - 1];
}

std::shared_ptr<Box> Board::getCanMoveCandyWithoutSkill() {
    auto list = getCanMoveCandyList();
    if (list.empty()) return nullptr;
    return list[host::rng().random(static_cast<std::int64_t>(list.size())) - 1];
}

void Board::gameWin() {
    tipList.reset();
    playSound("ingame_pet_cheers");
    for (int slot = 1; slot <= 5; ++slot)
        if (Pet* pet = getPet(slot)) pet->winer();
}

void Board::bonusTime(Callback callback) { win->bonusTime(std::move(callback)); }

void Board::perilTime(Callback callback) { win->perilTime(std::move(callback)); }

}  // namespace game::core
