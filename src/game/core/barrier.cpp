// `Barrier`: the base of every obstacle, and the plain breakable block.
#include "game/core/barrier.h"

#include <array>
#include <cmath>

#include "game/core/board.h"
#include "game/services/checked_int.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "game/services/record/record_ops.h"
#include "velm/gfx/armature/csa_player.h"

namespace game::core {

namespace {
// Builds an obstacle from its data row, shows the look of its remaining life and takes it off the
// board again. A hit enters at bombAction and passes through lifeAction to the sheet's player;
// once that look has ended, an obstacle with life below 1 goes on through bombed and remove to
// grantAwards. `dis` picks both the look and the sound, while `cls_` is the key under which the
// board counts it. Delayed callbacks hold the obstacle weakly and still call back when it has
// gone.
std::shared_ptr<const velm::csa::ArmatureSheet> sheetOf(const CsaSheetPtr& s) {
    if (!s) return nullptr;
    return std::shared_ptr<const velm::csa::ArmatureSheet>(s, &s->sheet);
}

// Life is floored, so "snow" with life 2.5 gives "snow_life2".
std::string lifeName(const std::string& dis, double life) {
    return dis + "_life" + std::to_string(game::checkedInt(std::floor(life)));
}

/// The destruction sound of a display name, or nothing.
const char* destroySound(std::string_view dis) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 4> sounds = {{
        {"branch", "ingame_destory_twig"},
        {"snow", "ingame_destory_snow_chunk"},
        {"snowwall", "ingame_destory_snow_brick"},
        {"stake", "ingame_destory_trunk"},
    }};
    for (const auto& [name, sound] : sounds)
        if (name == dis) return sound;
    return nullptr;
}
}  // namespace

Barrier::Barrier(const ObstacleArgs& args)
    : Box(BoxArgs{args.board, args.id, args.rtAgent}), bClass(args.bClass) {
    armor = bClass ? bClass->armor : 0;
    life = args.life ? *args.life : bClass ? bClass->lifeOrDefault() : 1;
    if (args.dis)
        dis = *args.dis;
    else if (bClass && bClass->dis)
        dis = std::string(*bClass->dis);
    if (bClass) cls_ = std::string(bClass->cls);
    // Reads `dis` and `life` through initAction, so both must be set before this call.
    createDisplay();
    board().recordBarrier(cls_, 1);
}

Barrier::Barrier(const BoxArgs& args, Plain) : Box(args) {}

void Barrier::remove() {
    if (removed) return;
    // popBox may drop the last owner; this reference keeps the object alive until the awards are
    // granted.
    auto keep = shared_from_this();
    Point at = getPosition();
    board().recordBarrier(cls_, -1);
    // A cover sits in its occupant's `barrier`, not in the store, so the cell is emptied only if
    // it holds this very obstacle.
    if (board().getBox(boxIndex).get() == this) board().popBox(boxIndex);
    Box::remove();
    grantAwards(at);
}

void Barrier::grantAwards(Point at) {
    if (!bClass) return;
    for (const auto& award : bClass->award) {
        // An award named "Gem" looks for the operation "addGem"; without one, only the board hears
        // of it.
        std::string op = "add" + std::string(award.name);
        double n = award.num;
        if (findRecordOp(op)) callRecordOp(game::record(), op, {&n, 1});
        board().addAward(award.name, award.num, at.x, at.y);
    }
}

velm::csa::CSA* Barrier::display() const { return displayNode ? velm::csa::csaOf(*displayNode) : nullptr; }

void Barrier::createDisplay() {
    displayNode = velm::csa::newCSA(*boxNode, rtAgent, sheetOf(board().getBarrierSheet()));
    initAction();
}

void Barrier::initAction() {
    if (auto* d = display()) {
        d->resume();
        if (!dis.empty()) d->changeAction(lifeName(dis, life));
    }
}

void Barrier::lifeAction(Callback callback) {
    board().barrierBomb(*this);
    auto* d = display();
    std::string name = lifeName(dis, life);
    // With no look to play, the callback runs inside this call, before lifeAction returns.
    if (!d || dis.empty() || !d->checkAction(name)) {
        callback();
        return;
    }
    d->resume();
    std::weak_ptr<Box> weak = weakSelf();
    // Both callbacks given to playAction are the same function; the shared flag lets only the
    // first call through.
    auto done = std::make_shared<bool>(false);
    Callback over = [weak, name, done, callback] {
        if (std::exchange(*done, true)) return;
        if (auto self = std::static_pointer_cast<Barrier>(weak.lock()))
            if (auto* player = self->display()) {
                player->changeAction(name);
                player->pause();
            }
        callback();
    };
    d->playAction(name, over, over);
}

void Barrier::bombAction(int, Callback callback) {
    if (const char* sound = destroySound(dis)) playSound(sound);
    std::weak_ptr<Box> weak = weakSelf();
    lifeAction([weak, callback = std::move(callback)] {
        if (auto self = weak.lock())
            if (self->life < 1) self->bombed({});
        callback();
    });
}

void Barrier::bombed(Callback callback) {
    auto keep = shared_from_this();
    remove();
    if (callback) callback();
}

bool Barrier::addBarrier(std::shared_ptr<Box> cover) {
    barrier = std::move(cover);
    return true;
}

// Goes up through stacked covers, so only the outermost one is readied.
void Barrier::readySkillBomb() {
    if (barrier)
        barrier->readySkillBomb();
    else
        Box::readySkillBomb();
}

void Barrier::cancelSkillBomb() {
    if (barrier)
        barrier->cancelSkillBomb();
    else
        Box::cancelSkillBomb();
}

void registerBarrier() {
    coreParts().obstacles["Barrier"] = [](const ObstacleArgs& args) -> std::shared_ptr<Box> {
        return std::make_shared<Barrier>(args);
    };
}

}  // namespace game::core
