// `Attack`: the projectiles and their flights.
#include "game/core/attack.h"

#include "game/core/board.h"
#include "game/core/rules/battle.h"
#include "game/data/define.h"
#include "game/services/helpers.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/runtime/transition.h"

namespace game::core {

namespace tr = velm::transition;

namespace {
// The returned pointer aims at the sheet inside `s` but shares ownership of the whole of `s`, so
// the sheet lives as long as an armature uses it. The null test comes first because the member's
// address is taken through `s`.
std::shared_ptr<const velm::csa::ArmatureSheet> sheetOf(const CsaSheetPtr& s) {
    if (!s) return nullptr;
    return std::shared_ptr<const velm::csa::ArmatureSheet>(s, &s->sheet);
}
}  // namespace

// Common to the three factories: they differ in sheet, first action and starting scale. The result
// must be held by a shared pointer, since the flights call `shared_from_this`.
std::shared_ptr<Attack> Attack::make(Board& board, std::shared_ptr<host::Agent> agent, const AttackArgs& args,
                                     bool barrierSheet, std::string action, double scale) {
    std::shared_ptr<Attack> a(new Attack(board, std::move(agent)));
    a->candyType = args.candyType;
    a->candyIndex = args.candyIndex;
    a->defultAction = std::move(action);
    auto sheet = sheetOf(barrierSheet ? board.getBarrierSheet() : board.getCandySheet());
    a->node = velm::csa::newCSA(*board.petStage, a->rtAgent, sheet, a->defultAction);
    a->node->setPosition(args.x, args.y);
    a->node->setScale(scale);
    return a;
}

// Raises the board's count of box attacks, which the end of `boxFlyToEnemy` or `boxFlyToPet`
// lowers again. A projectile made here has to finish one of those flights, or the count stays up.
// The skill factories leave the count alone.
std::shared_ptr<Attack> Attack::create(Board& board, std::shared_ptr<host::Agent> agent,
                                       const AttackArgs& args) {
    auto a = make(board, std::move(agent), args, false,
                  args.attackDis.value_or("unit" + std::to_string(args.candyIndex) + "_active"), 1);
    // Behind its siblings: projectiles already on their way stay in front.
    auto& kids = board.petStage->children();
    // The comparison keeps the node from being inserted before itself when it is the only child.
    if (!kids.empty() && kids.front() != a->node) board.petStage->insertBefore(a->node, kids.front().get());
    board.boxAttackInc();
    return a;
}

std::shared_ptr<Attack> Attack::newPetSkill(Board& board, std::shared_ptr<host::Agent> agent,
                                            const AttackArgs& args) {
    const auto& up = data::define().action.petFlyToBoxUp;
    return make(board, std::move(agent), args, false,
                args.attackDis.value_or("unit" + std::to_string(args.candyIndex) + "_wait"),
                up.scale0.value_or(0.4));
}

// The action name is built from the enemy's values unless `attackDis` overrides it: `dis` "a" with
// `life` 2 gives "a_life2".
std::shared_ptr<Attack> Attack::newEnemySkill(Board& board, std::shared_ptr<host::Agent> agent,
                                              const AttackArgs& args) {
    const auto& up = data::define().action.enemyFlyToBoxUp;
    return make(board, std::move(agent), args, true,
                args.attackDis.value_or(args.dis + "_life" + std::to_string(args.life)),
                up.scale0.value_or(1));
}

velm::csa::CSA* Attack::display() const { return node ? velm::csa::csaOf(*node) : nullptr; }

// The flag is set before anything is removed, so a repeated or nested call returns at once.
void Attack::remove() {
    if (removed) return;
    removed = true;
    if (auto* d = display()) d->remove();
    node->remove();
}

// One straight stretch of a flight: scale and position change side by side over the same time, and
// longer flights chain legs through `done`. Only the move reports the end. Its callback holds the
// attack, so the projectile survives the flight even if its maker drops it, while the scale setter
// holds the node weakly.
void Attack::leg(double x, double y, double time, double s0, double s1, Callback done) {
    node->setScale(s0);
    std::weak_ptr<host::Node> weakNode = node;
    tr::change(rtAgent, time, tr::setter([weakNode](double s) {
                   if (auto n = weakNode.lock()) n->setScale(s);
               }),
               s0, s1);
    auto self = shared_from_this();
    tr::moveTo(rtAgent, node, time, x, y, [self, done = std::move(done)](const tr::Handle&) {
        if (done) done();
    });
}

// Two legs, a rise and then the flight to the target. The rise is subtracted from y: with a rise
// of 50, a start at 900 goes to 850. The enemy is looked up at launch, so a change of enemy during
// the flight does not redirect the hit.
void Attack::boxFlyToEnemy(double x, double y) {
    const auto& a = data::define().action;
    auto enemy = board_->getEnemy();
    auto p = node->position();
    auto self = shared_from_this();
    leg(p.x, p.y - a.boxFlyToEnemyUp.y, a.boxFlyToEnemyUp.time, 1, a.boxFlyToEnemyUp.scale,
        [self, enemy, x, y] {
            const auto& b = data::define().action.boxFlyToEnemy;
            self->leg(x, y, b.time, data::define().action.boxFlyToEnemyUp.scale, b.scale, [self, enemy] {
                // The count is lowered through `done`, which the enemy receives with the hit;
                // without an enemy the projectile is removed and the count lowered here.
                Board* board = self->board_;
                auto done = [board] { board->boxAttackDec(); };
                if (enemy)
                    enemy->attacked(self, done);
                else {
                    self->remove();
                    done();
                }
            });
        });
}

// On arrival the count drops before `callback` runs, so the callback already sees the lowered
// value. The projectile is not removed: it goes back to its first action and stays for the caller
// to deal with.
void Attack::boxFlyToPet(double x, double y, Callback callback) {
    playSound("ingame_object_to_pet");
    const auto& a = data::define().action;
    auto p = node->position();
    auto self = shared_from_this();
    leg(p.x, p.y - a.boxFlyToPetUp.y, a.boxFlyToPetUp.time, 1, a.boxFlyToPetUp.scale,
        [self, x, y, callback = std::move(callback)] {
            const auto& a2 = data::define().action;
            self->leg(x, y, a2.boxFlyToPet.time, a2.boxFlyToPetUp.scale, a2.boxFlyToPet.scale,
                      [self, callback] {
                          self->board_->boxAttackDec();
                          if (auto* d = self->display()) d->changeAction(self->defultAction);
                          if (callback) callback();
                      });
        });
}

// A single leg that starts from the node's present scale, so there is no jump in size. With an
// enemy, `callback` is handed to `attacked`; otherwise it runs after the hit look and the removal.
void Attack::petFlyToEnemy(double x1, double y1, Callback callback) {
    playSound("ingame_object_to_pet");
    const auto& a = data::define().action.petFlyToEnemy;
    auto enemy = board_->getEnemy();
    auto self = shared_from_this();
    leg(x1, y1, a.time, node->scale().x, a.scale, [self, enemy, callback = std::move(callback)] {
        if (enemy) {
            enemy->attacked(self, callback);
            return;
        }
        // Fired after its enemy died: the hit's look alone, where it was aimed.
        self->kill([self, callback](Point) {
            self->remove();
            if (callback) callback();
        });
    });
}

void Attack::petFlyToBoxUp(Callback callback) {
    const auto& up = data::define().action.petFlyToBoxUp;
    double s0 = data::define().action.petFlyToBox.scale;  // both legs start from 0.7
    auto p = node->position();
    auto self = shared_from_this();
    leg(p.x + up.x, p.y + up.y, up.time, s0, up.scale, [self, callback = std::move(callback)] {
        // The parent stays the same, so this affects only the node's place among its siblings,
        // once the rise is over. A node without a parent is left as it is.
        if (auto* parent = self->node->parent()) parent->addChild(self->node);
        if (callback) callback();
    });
}

void Attack::petFlyToBox(double x1, double y1, Callback callback) {
    auto self = shared_from_this();
    petFlyToBoxUp([self, x1, y1, callback = std::move(callback)] {
        const auto& b = data::define().action.petFlyToBox;
        // The leg sets its own starting scale, so the size returns from the rise's end scale to
        // `b.scale` before it goes to 1.
        self->leg(x1, y1, b.time, b.scale, 1, callback);
    });
}

void Attack::enemyFlyToBoxUp(Callback callback) {
    const auto& up = data::define().action.enemyFlyToBoxUp;
    auto p = node->position();
    auto self = shared_from_this();
    // The starting scale has the same fallback of 1 as in `newEnemySkill`, so a new projectile
    // begins its rise at the size it was made with.
    leg(p.x + up.x, p.y + up.y, up.time, up.scale0.value_or(1), up.scale,
        [self, callback = std::move(callback)] {
            if (auto* parent = self->node->parent()) parent->addChild(self->node);
            if (callback) callback();
        });
}

void Attack::enemyFlyToBox(double x1, double y1, Callback callback) {
    auto self = shared_from_this();
    enemyFlyToBoxUp([self, x1, y1, callback = std::move(callback)] {
        const auto& a = data::define().action;
        // Here the second leg starts at the scale where the rise ended, so the size runs on
        // without a step.
        self->leg(x1, y1, a.enemyFlyToBox.time, a.enemyFlyToBoxUp.scale, a.enemyFlyToBox.scale, callback);
    });
}

// The projectile flies off to a randomly chosen side. It is not removed here; that is left to
// `callback`.
void Attack::ignore(Callback callback) {
    const auto& out = data::define().action.enemyFlyOut;
    auto p = node->position();
    double dx = host::rng().random(10) > 5 ? -out.x : out.x;
    leg(p.x + dx, p.y + out.y, out.time, node->scale().x, out.scale, std::move(callback));
}

// Plays the hit look in place and then passes the node's position to `callback`, which has to
// remove the projectile if it should go. The attack is held weakly: if it is gone by the end of
// the look, `callback` does not run.
void Attack::kill(std::function<void(Point)> callback) {
    playSound("ingame_object_hit_0" + std::to_string(host::rng().random(5)));
    node->setScale(1);
    std::weak_ptr<Attack> weak = weak_from_this();
    auto over = [weak, callback = std::move(callback)] {
        auto self = weak.lock();
        if (!self) return;
        auto p = self->node->position();
        if (callback) callback({p.x, p.y});
    };
    auto* d = display();
    if (d && d->checkAction("unit_jizhongdibing")) {
        // The end of the hit look, or its cancellation, reports once.
        auto fired = std::make_shared<bool>(false);
        auto onceOver = [fired, over] {
            // `exchange` returns the old value: the first call gets false and reports, a later one
            // gets true and does nothing.
            if (!std::exchange(*fired, true)) over();
        };
        d->playAction("unit_jizhongdibing", onceOver, onceOver);
    } else {
        // Without that action in the sheet the callback runs at once, before `kill` returns, so
        // callers can't count on a delay.
        over();
    }
}

}  // namespace game::core
