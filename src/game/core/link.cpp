// `Link`: the chain on the board, its line sprites, its preview and the tutorial's forced path.
#include "game/core/link.h"

#include <algorithm>
#include <cmath>

#include "game/core/board.h"
#include "game/core/candy.h"
#include "game/core/looks.h"
#include "game/services/checked_int.h"
#include "game/services/debugcfg.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/helpers.h"
#include "velm/gfx/armature/csa_player.h"

namespace game::core {

// Connects the chain rules in `model_` to the board: the model decides which pieces join and calls
// back here for facts about pieces and for visible changes. Each view update brings the line
// sprites, combo factor and damage preview in step with the queue. On release the chain is either
// given up or handed to the board for clearing, and in both cases the sprites must go before the
// state is reset. A tutorial path can restrict the pieces; it survives a chain that is given up
// and ends with an attack.
Link::Link(Board& board) : board_(board), rtAgent_(board.rtAgent), model_(*this) {
    Board* b = &board;
    guideManager().registerStep(rtAgent_, "linkGuide", [b](GuideNext next, const GuideArgs& args) {
        std::vector<int> path;
        std::optional<std::vector<int>> disorder;
        auto cells = [](const GuideArg& a) {
            std::vector<int> out;
            if (a.isList())
                for (const auto& e : a.list())
                    if (e.isNumber()) out.push_back(game::checkedInt(e.number()));
            return out;
        };
        if (!args.empty()) path = cells(args[0]);
        // Without a second argument `disorder` stays unset, which is different from an empty list.
        // Entries that are not numbers are skipped.
        if (args.size() > 1) disorder = cells(args[1]);
        b->link->setGuide(std::move(path), std::move(disorder));
        next();
    });
    reset();
}

// ---- the release

void Link::checkAttack() {
    // A forced path of five cells sends a chain of four to `clear()`, although four would be
    // enough without a guide.
    if (size() < 3 || (guideLinkList && guideLinkList->size() > static_cast<std::size_t>(size())))
        clear();
    else
        attack();
}

void Link::clear() {
    // Read before the pieces are popped, since the board needs to know whether there was a chain
    // to cancel.
    bool hadPieces = !isEmpty();
    model_.popAll();
    removeSprites();
    reset();
    board_.cancelLink(hadPieces);
    if (auto enemy = board_.getEnemy()) enemy->hideLife();
    // The path is still in force after a failed attempt, so its highlighting is applied again.
    if (guideLinkList) guideBrightness();
}

void Link::attack() {
    endGuide();
    // A copy, because `reset()` empties the model before the list reaches the board.
    std::vector<CandyPtr> list = model_.queue();
    removeSprites();
    reset();
    for (auto& piece : list)
        if (piece->shield) {
            piece->shield->remove();
            piece->shield.reset();
        }
    board_.boxAttacking(list);
}

// Only forgets the sprite nodes without removing them from the scene, so `removeSprites()` has to
// run first whenever lines are showing.
void Link::reset() {
    model_.reset();
    chain_.clear();
    chainNames_.clear();
    bombAttack = 0;
    if (board_.blasts) board_.blasts->removeSelect();
}

// ---- line sprites, combo and preview

void Link::removeSprites() {
    for (auto& s : chain_) s->remove();
    chain_.clear();
    chainNames_.clear();
}

void Link::createChain(const CandyPtr& a, const CandyPtr& b) {
    LineSprite s = lineSprite(a->boxIndex, b->boxIndex);
    auto sheet = board_.getCandySheet();
    // The pointer handed over shares ownership of the cached sheet while pointing at the armature
    // data inside it, so the data lives as long as the sprite needs it.
    auto node = velm::csa::newCSA(
        *board_.linkStage, rtAgent_,
        std::shared_ptr<const velm::csa::ArmatureSheet>(sheet, sheet ? &sheet->sheet : nullptr),
        s.name + "1");
    node->setPosition(s.position.x, s.position.y);
    node->setScale(s.flipX ? -1 : 1, s.flipY ? -1 : 1);
    chain_.push_back(node);
    // The name is kept without its suffix, at the same index as the node, so that `checkComb()`
    // can append the suffix of the current tier.
    chainNames_.push_back(s.name);
}

void Link::updateLinkView() {
    int n = size();
    const auto& q = model_.queue();
    // A chain of n pieces has n - 1 lines, shown from three pieces on. The third piece therefore
    // adds two lines at once, 0-1 and 1-2, and falling back to two pieces removes both.
    if (n > 2) {
        while (static_cast<int>(chain_.size()) < n - 1) {
            std::size_t i = chain_.size();
            createChain(q[i], q[i + 1]);
        }
    } else {
        removeSprites();
    }
    while (static_cast<int>(chain_.size()) > std::max(n - 1, 0)) {
        chain_.back()->remove();
        chain_.pop_back();
        chainNames_.pop_back();
    }
    // Has to come before the preview, which multiplies by the `combNumber` set here. The product
    // is rounded up: 10 times 1.25 would show 13.
    checkComb();
    board_.calcAttack(std::ceil(bombAttack * combNumber));
}

void Link::checkComb() {
    ComboTier tier = comboTier(size());
    for (std::size_t i = 0; i < chain_.size(); ++i)
        if (auto* player = velm::csa::csaOf(*chain_[i]))
            player->changeAction(chainNames_[i] + std::to_string(tier.suffix));
    combNumber = tier.factor;
    board_.setComb(tier.factor);
}

// ---- the tutorial's forced path

void Link::setGuide(std::vector<int> path, std::optional<std::vector<int>> disorder) {
    guideLinkList = std::move(path);
    guideDisorderLinkList = std::move(disorder);
    guideBrightness();
}

void Link::guideBrightness() {
    if (!guideLinkList) return;
    for (auto& box : board_.occupants()) {
        // Pieces that cannot move keep their look, whether or not they lie on the path.
        if (!box->canMove()) continue;
        bool onPath =
            std::find(guideLinkList->begin(), guideLinkList->end(), box->boxIndex) != guideLinkList->end();
        if (!onPath) box->setBrightness();
    }
}

bool Link::checkGuide(const CandyPtr& piece, int position) const {
    return forcedPathForbids(guideLinkList, guideDisorderLinkList, piece->boxIndex, position);
}

// First of two resumes: the tutorial goes on now and once more when the board opens for input.
// Without a forced path nothing happens, so ordinary attacks do not disturb the tutorial.
void Link::endGuide() {
    if (!guideLinkList) return;
    guideLinkList.reset();
    guideDisorderLinkList.reset();
    guideManager().resume();
    waitGuideResume = true;
}

void Link::guideResume() {
    if (!waitGuideResume) return;
    // Cleared before the call, so that opening the board again does not resume a second time.
    waitGuideResume = false;
    guideManager().resume();
}

// ---- ChainHost

int Link::cellOf(const CandyPtr& p) const { return p->boxIndex; }
// 0 stands for a piece without a colour, as it does for one without a skill below.
int Link::colourOf(const CandyPtr& p) const { return p->getCandyType().value_or(0); }
int Link::skillOf(const CandyPtr& p) const { return p->getCandySkill().value_or(0); }
bool Link::canMove(const CandyPtr& p) const { return p->canMove(); }
bool Link::canBeConnect(const CandyPtr& p) const { return p->canBeConnect(); }
bool Link::canBeStartCandy(const CandyPtr& p) const { return p->canBeStartCandy(); }
bool Link::checkConnectivity(int fromCell, int toCell) const {
    return board_.checkConnectivity(fromCell, toCell);
}
bool Link::anyColour() const { return debugcfg().candy; }
void Link::startLink(int colour) { board_.startLink(colour); }
void Link::setLink(const CandyPtr& p, int position) { p->setLink(position); }
void Link::setUnlink(const CandyPtr& p) { p->setUnlink(); }
void Link::readySkill(const CandyPtr& p) { p->readySkill(); }
void Link::cancelSkill(const CandyPtr& p) { p->cancelSkill(); }

void Link::changeCandyPosition(const CandyPtr& a, const CandyPtr& b) {
    // Both cells are read before the board is changed, and both are emptied before either is
    // filled, so neither piece is pushed into an occupied cell.
    int ia = a->boxIndex, ib = b->boxIndex;
    board_.popBox(ia);
    board_.popBox(ib);
    board_.pushBox(ib, a);
    board_.pushBox(ia, b);
    a->setPosition();
    b->setPosition();
}

void Link::appended(const CandyPtr& p) {
    auto enemy = board_.getEnemy();
    if (!enemy || !enemy->isIgnore(p->colour())) return;
    auto sheet = board_.getCandySheet();
    if (!sheet) return;
    // A shield left from an earlier joining is taken away first, so that a piece carries one at
    // most.
    if (p->shield) p->shield->remove();
    p->shield = velm::csa::newCSA(*p->node, p->rtAgent,
                                  std::shared_ptr<const velm::csa::ArmatureSheet>(sheet, &sheet->sheet),
                                  std::string("unit_shield_wait"));
    p->shield->setScale(1.5);
    // Held weakly because the piece may leave the chain and lose its shield before the animation
    // ends. A cancelled animation changes nothing.
    std::weak_ptr<host::Node> weak = p->shield;
    playOnce(p->shield, "unit_shield_hurt",
             [weak] {
                 if (auto n = weak.lock()) n->setScale(1);
             },
             {});
}

void Link::takenOff(const CandyPtr& p) {
    if (!p->shield) return;
    p->shield->remove();
    p->shield.reset();
}

// The qualifier matters: an unqualified call would find this method and recurse without end.
void Link::playSound(const std::string& name) { game::playSound(name); }

}  // namespace game::core
