// `WaveEnemy`: one enemy's life, hits, death, immunity and skill.
#include "game/core/enemy.h"

#include <cmath>

#include "game/core/attack.h"
#include "game/core/blast.h"
#include "game/core/board.h"
#include "game/core/enemy_skill.h"
#include "game/core/looks.h"
#include "game/core/rules/battle.h"
#include "game/data/barrier.h"
#include "game/data/define.h"
#include "game/data/levelcfg.h"
#include "game/data/pet.h"
#include "game/services/checked_int.h"
#include "game/services/helpers.h"
#include "host/console.h"
#include "host/texture.h"
#include "velm/gfx/action.h"
#include "velm/gfx/armature/csa_player.h"
#include "velm/gfx/effect_tables.h"
#include "velm/gfx/primitives/progress_bar.h"
#include "velm/gfx/text/text.h"
#include "velm/runtime/transition.h"

namespace game::core {

namespace tr = velm::transition;

namespace {

/// Whole numbers as the number font shows them (it has no decimal point): rounded up.
std::string whole(double v) { return std::to_string(game::checkedInt(std::ceil(v - 1e-9))); }

// Gives null both for a missing node and for a node that presents something else, so callers test
// the result before using it. That lets the bar methods run before `createDisplay`.
velm::gfx::ProgressBar* barOf(const std::shared_ptr<host::Node>& node) {
    return node ? node->presentationAs<velm::gfx::ProgressBar>() : nullptr;
}

}  // namespace

// The three life values start equal and then part: `life` falls with hits, `maxLife` stays the
// base of the percentages, and `recordLife` is the total shown in the preview text. A skill id
// that stands for an immunity fills `ignore` and leaves `skill` empty, so `checkSkill` has nothing
// to use for such an enemy.
WaveEnemy::WaveEnemy(Map& map, int enemyIndex, const EnemyWave& wave, std::shared_ptr<host::Agent> agent)
    : enemyIndex(enemyIndex),
      life(wave.life),
      maxLife(wave.life),
      recordLife(wave.life),
      armatureId(wave.id),
      rtAgent(std::move(agent)),
      map_(map) {
    if (auto colour = immuneColour(wave.skill.id))
        ignore = colour;
    else
        skill = wave.skill;
}

Board& WaveEnemy::board() const { return map_.board; }

// Builds the whole view hidden; `showEnemy` reveals it. The figure sits in its own child
// `displayNode`, so the entry animation and the alpha set by `setItemIgnoreClear` leave the life
// bars and the immunity sign alone.
void WaveEnemy::createDisplay() {
    Board& b = board();
    const auto& place = data::define().enemy.position;
    node = b.enemyStage->newNode();
    node->setPosition(place.x, place.y);
    node->setVisible(false);
    displayNode = node->newNode();
    figure_ =
        newArmature(*displayNode, rtAgent, rescache().getCsaSheet("enemy", armatureId), std::string("wait"));
    lifeNode = node->newNode();
    lifeNode->setPosition(0, -200);
    lifeNode->newPresentationNode(
        std::make_shared<host::ImageRect>(host::Texture::fromUri("res://ani/game/enemy/lifebar1.png")));
    lifeBar2_ = lifeNode->newPresentationNode(velm::gfx::ProgressBar::newWithTexture(
        "res://ani/game/enemy/lifebar2.png", std::nullopt, 100, 100, 174, 22));
    lifeBar3_ = lifeNode->newPresentationNode(velm::gfx::ProgressBar::newWithTexture(
        "res://ani/game/enemy/lifebar3.png", std::nullopt, 100, 100, 174, 22));
    lifeNum = numberText(*lifeNode, "0/" + whole(recordLife));
    lifeNum->setPosition(0, data::define().action.enemyLifeShow.y);
    lifeNum->setVisible(false);
    // The immunity sign is a candy of the ignored colour with a shield: `ignore` 3 shows
    // "unit3_wait". Only the shield is kept, because `attacked` plays its hurt action.
    if (ignore) {
        auto holder = node->newNode();
        holder->setPosition(0, -50);
        auto candy =
            newArmature(*holder, rtAgent, b.getCandySheet(), "unit" + std::to_string(*ignore) + "_wait");
        candy->setScale(0.8);
        ignoreDisplay = newArmature(*holder, rtAgent, b.getCandySheet(), std::string("unit_shield_wait"));
        ignoreDisplay->setScale(1.5);
    }
}

// Can be called repeatedly; `removed_` lets only the first call through. The running entry and
// growth animations are stopped before the node and the agent they work on are removed.
void WaveEnemy::remove() {
    if (removed_) return;
    removed_ = true;
    if (appear_) appear_->remove();
    if (grow_) grow_->cancel();
    if (node) node->remove();
    rtAgent->remove();
}

void WaveEnemy::changeAction(const std::string& act) {
    if (auto* p = playerOf(figure_))
        if (p->checkAction(act)) p->changeAction(act);
}

void WaveEnemy::playAction(const std::string& act, Callback onOver) {
    playOnce(figure_, act, std::move(onOver));
}

// ---- appearance and life

void WaveEnemy::showEnemy(Callback callback) {
    node->setVisible(true);
    // Binds the table's "node" symbol to `displayNode`, so the keyframes act on the figure and not
    // on the outer node that carries the position.
    auto symbols = std::make_shared<velm::KeyframeTargets>();
    (*symbols)["node"] = velm::KeyframeTarget(displayNode);
    try {
        velm::Value table = velm::loadEffectTable("enemyAction");
        velm::setSymbols(table, symbols);
        appear_ = velm::Action::create(rtAgent, nullptr, table);
        appear_->playAction("fin", callback);
    } catch (const velm::Error& e) {
        // An entry animation that fails with an error is printed and skipped. The callback still
        // runs, since whoever waits for the enemy to appear would otherwise wait forever.
        host::print(e.what());
        if (callback) callback();
    }
    rtAgent->setTimeout([] { playSound("ingame_enemy_appear"); }, 1);
    updateLife();
}

void WaveEnemy::setBars(double lifePercent, double previewPercent) {
    if (auto* bar = barOf(lifeBar2_)) bar->setValue(lifePercent);
    if (auto* bar = barOf(lifeBar3_)) bar->setValue(previewPercent);
}

std::pair<double, double> WaveEnemy::bars() const {
    auto* life = barOf(lifeBar2_);
    auto* preview = barOf(lifeBar3_);
    return {life ? life->getValue() : 0, preview ? preview->getValue() : 0};
}

std::pair<std::string, bool> WaveEnemy::previewText() const {
    auto* text = lifeNum ? lifeNum->presentationAs<velm::Text>() : nullptr;
    return {text ? text->text() : "", lifeNum && lifeNum->isVisible()};
}

// Sets both bars to the real life, which also wipes a preview: life 120 of 500 puts both at 24.
void WaveEnemy::updateLife() {
    double p = std::max(life, 0.0) / maxLife * 100;
    setBars(p, p);
}

// Changes no life. Only the preview bar moves, so the gap to the life bar shows the expected
// damage, and the preview's `blood` is left in the map for later use.
void WaveEnemy::calcAttack(double atk) {
    LifePreview preview = previewLife(life, atk);
    map_.blood = preview.blood;
    if (auto* bar = barOf(lifeBar3_)) bar->setValue(preview.remaining / maxLife * 100);
    showLife(atk);
}

// The previous number is kept so that the text grows only when the damage rises: 200 then 240
// plays the growth, 240 then 200 just changes the text. After `hideLife` the comparison starts
// from 0 again.
void WaveEnemy::showLife(double atk) {
    lastBloodNum = caclBloodNum;
    caclBloodNum = atk;
    if (auto* text = lifeNum->presentationAs<velm::Text>())
        text->setText(std::string_view(whole(atk) + "/" + whole(recordLife)));
    lifeNum->setVisible(true);
    if (atk > lastBloodNum) {
        const auto& show = data::define().action.enemyLifeShow;
        if (grow_) grow_->cancel();
        // The tween holds the node weakly, so a frame that comes after the node is gone does
        // nothing.
        std::weak_ptr<host::Node> weak = lifeNum;
        grow_ = tr::change(rtAgent, show.time1 + show.time2, tr::setter([weak](double s) {
                               if (auto n = weak.lock()) n->setScale(s);
                           }),
                           1.0, show.scale);
    }
}

// The total in the preview text is renewed only here. With 500 life and a hit of 120 the text
// keeps "/500" until this call, and the next preview shows "/380".
void WaveEnemy::hideLife() {
    caclBloodNum = lastBloodNum = 0;
    if (lifeNum) lifeNum->setVisible(false);
    recordLife = life;
    updateLife();
}

// ---- hits and death

bool WaveEnemy::isIgnore(int candyType) const { return !itemIgnoreClear && ignore == candyType; }

// While the flag is set, `isIgnore` answers false for every colour, so hits of the immune colour
// do damage too.
void WaveEnemy::setItemIgnoreClear(bool flag) {
    itemIgnoreClear = flag;
    if (displayNode) displayNode->setAlpha(flag ? 10.0f : 1.0f);
}

Point WaveEnemy::getPosition() { return enemyAim(host::rng()); }

// An immune colour only plays the shield and ends the attack without damage. Otherwise the damage
// is applied at once by `blood`, before the attack has flown; its arrival just shows the number
// and runs the callback. The enemy may therefore be dead before the hit is seen.
void WaveEnemy::attacked(const std::shared_ptr<Attack>& attack, Callback callback) {
    if (isIgnore(attack->candyType)) {
        playOnce(ignoreDisplay, "unit_shield_hurt", {});
        attack->ignore([attack, callback] {
            attack->remove();
            if (callback) callback();
        });
        return;
    }
    Pet* pet = board().getPet(attack->candyType);
    // Worked out before the flight, so the number shown belongs to the combo at launch even if the
    // combo changes meanwhile. Attack 30 at a combo factor of 1.5 shows 45. A colour without a pet
    // uses `defaultAttack`. `blood` uses the same formula, and the two must stay alike.
    double point = (pet ? pet->getAttackNumber() : data::petTable().defultAttack) * board().getComb();
    blood(attack->candyType);
    // The flight must not keep the enemy alive, so it holds it weakly. The map is held by plain
    // pointer and has to outlive the flight.
    std::weak_ptr<WaveEnemy> weak = weak_from_this();
    Map* map = &map_;
    attack->kill([weak, map, attack, callback, point](Point at) {
        // The hit number shows even when this enemy died meanwhile; the layer is the board's.
        if (auto self = weak.lock(); self && !self->removed_)
            self->attackedAction(at.x, at.y, point);
        else
            WaveEnemy::hitNumber(map->board, at.x, at.y, point);
        attack->remove();
        if (callback) callback();
    });
}

// Hits on a dead enemy are dropped, so late attacks neither lower life nor start another death.
void WaveEnemy::blood(int candyType) {
    if (deaded) return;
    Pet* pet = board().getPet(candyType);
    double damage = (pet ? pet->getAttackNumber() : data::petTable().defultAttack) * board().getComb();
    // Several hits in one round play "power" once; `round` raises `roundIndex` and so allows it
    // again.
    if (lastRoundIndex != roundIndex) {
        lastRoundIndex = roundIndex;
        playAction("power");
    }
    lifeDec(damage, {});
}

// The callback runs at once for a survivor, but after a death it is handed on and waits for the
// next wave. Life 100 hit by 140 gives -40: the bar is held at 0, `life` is reset to 0 and the
// excess of 40 is not recorded here.
void WaveEnemy::lifeDec(double atk, Callback callback) {
    life -= atk;
    if (auto* bar = barOf(lifeBar2_)) bar->setValue(std::max(life, 0.0) / maxLife * 100);
    if (life <= 0) {
        life = 0;
        dead(std::move(callback));
    } else if (callback) {
        callback();
    }
}

// `deaded` makes the kill count and the move to the next wave happen once; a repeated call plays
// the sound and runs its callback directly.
void WaveEnemy::dead(Callback callback) {
    playSound("ingame_enemy_die");
    if (deaded) {
        if (callback) callback();
        return;
    }
    deaded = true;
    board().gameCore->killEnemy();
    // The delay runs on the map's agent because `remove` takes away the enemy's own agent.
    // `nextMap` is called even if the enemy is already gone, so the waves go on.
    auto agent = map_.rtAgent;
    enemyDeadParticle(board(), agent, {});
    std::weak_ptr<WaveEnemy> weak = weak_from_this();
    Map* map = &map_;
    agent->setTimeout(
        [weak, map, callback] {
            if (auto self = weak.lock()) self->remove();
            map->nextMap(callback);
        },
        0.5);
}

// Unlike `dead`, this has no sound, particles or delay and does not call `nextMap`; bringing on
// the following enemy is left to the caller.
void WaveEnemy::deadUnseen() {
    deaded = true;
    life = 0;
    remove();
    board().gameCore->killEnemy();
}

void WaveEnemy::attackedAction(double x, double y, double point) { hitNumber(board(), x, y, point); }

// Static, and drawn on the board's layer with the board's agent, so that a hit landing after the
// enemy's removal can still show its number.
void WaveEnemy::hitNumber(Board& board, double x, double y, double point) {
    auto text = numberText(*board.enemyStage, hitText(point));
    text->setPosition(x, y);
    HitLook look = hitLook(board.getComb());
    if (look.tint)
        text->setMaskColor({float((*look.tint)[0]), float((*look.tint)[1]), float((*look.tint)[2]), 1});
    text->setScale(look.scale);
    riseAndFade(board.rtAgent, text);
}

// ---- the skill

void WaveEnemy::checkSkill(Callback done) {
    // Without a skill, or in a round whose turn is not `use`, `done` runs before this method
    // returns.
    if (!skill || skillTurn(*skill, roundIndex) != SkillTurn::use) {
        done();
        return;
    }
    useSkill(skill->id, std::move(done));
}

void WaveEnemy::useSkill(int sid, Callback callback) {
    const auto* row = data::levelcfg().enemySkill(sid);
    const auto* kind = row ? data::barrierTable().find(row->cls) : nullptr;
    // An unknown skill, an unknown barrier class or a count below 1 throws nothing. No report
    // would ever come, so the round is sent on here.
    if (!row || !kind || row->num < 1) {
        callback();
        return;
    }
    playSound("ingame_enemy_attack");
    attackPlaying_ = false;
    // The round goes on at the first barrier's landing or failure; the others land on their own,
    // even when one of them fails before the first has landed.
    auto pending = std::make_shared<Callback>(std::move(callback));
    std::weak_ptr<WaveEnemy> weak = weak_from_this();
    Board* b = &board();
    bool cover = row->saliva;
    for (int i = 0; i < row->num; ++i) {
        Callback roundGoesOn;
        if (i == 0)
            roundGoesOn = [pending] {
                // The callback is taken out before it runs, so a further report of the first throw
                // finds it empty and cannot continue the round twice.
                if (auto go = std::exchange(*pending, nullptr)) go();
            };
        else
            roundGoesOn = [] {};
        ThrowArgs args;
        args.board = b;
        args.from = {node->position().x, node->position().y};
        args.life = row->life;
        args.bClass = kind;
        // Each throw has its own agent, which can be removed after its flight without touching the
        // others. Its parent is the map's agent, so a flight does not end with the enemy's
        // removal.
        args.rtAgent = map_.rtAgent->createChild();
        args.report = [weak, roundGoesOn, b, cover](const ThrowReport& report) {
            switch (report.kind) {
                case ThrowReport::attack:
                    // The flight starts whether or not the enemy still exists; only the animation
                    // below needs it. `attackPlaying_` keeps several throws of one turn from
                    // restarting "attack" while it plays.
                    if (report.next) report.next();
                    if (auto self = weak.lock(); self && !self->attackPlaying_) {
                        self->attackPlaying_ = true;
                        self->playAction("attack", [weak] {
                            if (auto s = weak.lock()) s->attackPlaying_ = false;
                        });
                    }
                    return;
                case ThrowReport::fail:
                    roundGoesOn();
                    return;
                case ThrowReport::landed:
                    // The barrier is laid before the round goes on, so the next step already sees
                    // it on the board.
                    landEnemyBarrier(*b, report, cover);
                    roundGoesOn();
                    return;
            }
        };
        throwEnemySkill(args);
    }
}

}  // namespace game::core
