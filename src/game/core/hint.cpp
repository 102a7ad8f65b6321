// `Hint`: colour boost, hint, reshuffle and swirl.
#include "game/core/hint.h"

#include <cmath>

#include "game/core/board.h"
#include "game/core/candy.h"
#include "game/data/define.h"
#include "game/services/checked_int.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"

namespace game::core {

namespace {
// Searches the board for a connectable triple and, when there is none, rearranges the pieces to
// make one, or reports that no plan was found. hasConnectivity() works on a snapshot from view();
// a reshuffle plan goes through shuffle(), which animates it with changeCandyAction() and only
// then moves the pieces on the board. tipCandy() shakes a given triple after a delay.
// colourFactors() stands apart and derives colour weights from the level's loss count.
constexpr Point kCentre{495, 450};  // the board's centre, about which the swirl turns
}

std::array<double, 5> Hint::colourFactors() {
    GameCore* game = board_.gameCore;
    if (!game) return {1, 1, 1, 1, 1};
    std::optional<double> loseNum;
    if (const LevelEntry* entry = game::record().getLevelInfo(game->level())) loseNum = entry->loseNum;
    if (!loseNum) return {1, 1, 1, 1, 1};
    std::array<std::optional<int>, 5> levels{};
    if (board_.recordPetSkillInfos.size() == 5) {
        for (int i = 0; i < 5; ++i) levels[i] = board_.recordPetSkillInfos[i].level;
    } else {
        // While the board is built the pets are not there yet: the save record's choice.
        auto pets = game::record().getPets();
        auto& use = game::record().getUsePets();
        // The saved position is optional and 1-based: 2 reads pets[i][1], while an empty or
        // out-of-range one leaves the level unset.
        for (int i = 0; i < 5; ++i)
            if (auto pos = use[i]; pos && *pos >= 1 && *pos <= 3)
                if (auto lv = pets[i][*pos - 1]) levels[i] = game::checkedInt(*lv);
    }
    return lossBoostFactors(board_.gameData->mission, game->record(), loseNum, levels, host::rng());
}

HintBoard Hint::view() const {
    HintBoard b{};
    for (int i = 1; i <= kCells; ++i) {
        auto box = board_.getBox(i);
        if (!box || box->removed) continue;
        auto colour = box->getCandyType();
        if (!colour) continue;
        b[i] = {colour, box->canBeConnect(), box->canMove(), box->canBeStartCandy()};
    }
    return b;
}

void Hint::hasConnectivity(std::function<void(std::optional<Triple>)> callback) {
    HintBoard b = view();
    const WallGrid& walls = board_.wallGrid();
    auto colours = shuffleColours(b);
    std::optional<int> pick;
    // random(n) gives 1 to n, hence the -1. The colour is drawn even when a triple exists and it
    // goes unused, so moving this below the search would change the random sequence.
    if (!colours.empty()) pick = colours[host::rng().random(static_cast<std::int64_t>(colours.size())) - 1];
    auto triples = hintTriples(b, walls);
    if (!triples.empty()) {
        callback(triples[host::rng().random(static_cast<std::int64_t>(triples.size())) - 1]);
        return;
    }
    auto plan = planShuffle(b, walls, pick, host::rng());
    if (!plan) {
        callback(std::nullopt);
        return;
    }
    Triple triple = plan->triple;
    shuffle(plan->moves, [callback, triple] { callback(triple); });
}

void Hint::shuffle(const std::vector<std::pair<int, int>>& plan, Callback callback) {
    ++shuffles_;
    playSound("ingame_object_shuffle");
    std::weak_ptr<Board> weak = board_.weak_from_this();
    // The plan belongs to the caller and may be gone when the animation ends, so the callback
    // works on a copy.
    auto moves = plan;
    changeCandyAction(plan, [weak, moves, callback] {
        auto board = weak.lock();
        if (!board) return;
        std::vector<std::pair<std::shared_ptr<Box>, int>> pieces;
        for (auto [from, to] : moves)
            if (auto box = board->getBox(from)) pieces.emplace_back(box, to);
        // All pieces leave the board before any is placed. With moves 5 to 9 and 9 to 5, placing
        // the first at once would collide with the piece still in cell 9. The shared pointers in
        // `pieces` keep them alive in between.
        for (auto& [box, to] : pieces) board->popBox(box->boxIndex);
        for (auto& [box, to] : pieces) {
            board->pushBox(to, box);
            box->setPosition();
        }
        callback();
    });
}

// Draws a duration for each of four stages. With 0.5 from uniform() each time they are 0.15, 0.25,
// 0.7 and 0.85, 1.95 in all. Only the first range reaches down to 0.
std::array<double, 4> swirlStages(host::Random& random) {
    static constexpr std::array<std::pair<double, double>, 4> ranges = {
        {{0, 0.3}, {0.2, 0.3}, {0.6, 0.8}, {0.7, 1}}};
    std::array<double, 4> out{};
    for (int i = 0; i < 4; ++i)
        out[i] = ranges[i].first + (ranges[i].second - ranges[i].first) * random.uniform();
    return out;
}

// Stage 0 holds still, 1 spins up, 2 spirals into the centre and 3 spirals out to the target,
// reaching length1 and angle1 exactly at t = p. With p = 0.8 and t = 0.4, stage 3 gives half of
// length1 and angle1 - 4. Stages 1 to 3 divide by p, which must not be 0; swirlStages() keeps it
// at 0.2 or more.
std::pair<double, double> swirlPolar(int stage, double t, double p, double length0, double angle0,
                                     double length1, double angle1) {
    switch (stage) {
        case 0:
            return {length0, angle0};
        case 1:
            return {length0, angle0 + 10 * t * t / p};
        case 2:
            return {length0 * (1 - t / p), angle0 + 10 * t};
        default:
            return {length1 * t / p, angle1 - 10 * (p - t)};
    }
}

void Hint::changeCandyAction(const std::vector<std::pair<int, int>>& plan, Callback callback) {
    struct Piece {
        std::weak_ptr<Box> box;
        std::array<double, 4> stages;
        int stage = 0;
        double start = 0;  // the agent's time when the stage began
        double length0 = 0, angle0 = 0, length1 = 0, angle1 = 0;
        Point dest;
        bool done = false;
    };
    auto polar = [](Point p) {
        double dx = p.x - kCentre.x, dy = p.y - kCentre.y;
        return std::pair<double, double>{std::hypot(dx, dy), std::atan2(dy, dx)};
    };
    auto agent = board_.rtAgent->createChild();
    auto pieces = std::make_shared<std::vector<Piece>>();
    double longest = 0;
    for (auto [from, to] : plan) {
        auto box = board_.getBox(from);
        if (!box) continue;
        box->toFront();
        Piece p;
        p.box = box;
        p.stages = swirlStages(host::rng());
        p.start = agent->time();
        std::tie(p.length0, p.angle0) = polar(box->getPosition());
        p.dest = cellCentre(to);
        std::tie(p.length1, p.angle1) = polar(p.dest);
        longest = std::max(longest, p.stages[0] + p.stages[1] + p.stages[2] + p.stages[3]);
        pieces->push_back(p);
    }
    agent->onFrame.add([pieces, polar, agent](double time, double) {
        for (auto& p : *pieces) {
            auto box = p.box.lock();
            if (!box || p.done) continue;
            // A long frame may pass several stages, hence the loop. The start advances by the
            // stage's length, not to the current time, so the excess counts: a 0.1 stage seen at
            // 0.13 begins the next one 0.03 in.
            while (p.stage < 4 && time - p.start >= p.stages[p.stage]) {
                // A stage ends: the next starts from where the piece stands.
                p.start += p.stages[p.stage];
                ++p.stage;
                std::tie(p.length0, p.angle0) = polar(box->getPosition());
                if (p.stage < 4) {
                    auto [l, a] =
                        swirlPolar(p.stage, 0, p.stages[p.stage], p.length0, p.angle0, p.length1, p.angle1);
                    box->setPosition(kCentre.x + l * std::cos(a), kCentre.y + l * std::sin(a));
                    std::tie(p.length0, p.angle0) = polar(box->getPosition());
                }
            }
            if (p.stage >= 4) {
                box->setPosition(p.dest.x, p.dest.y);
                p.done = true;
                continue;
            }
            auto [l, a] = swirlPolar(p.stage, time - p.start, p.stages[p.stage], p.length0, p.angle0,
                                     p.length1, p.angle1);
            box->setPosition(kCentre.x + l * std::cos(a), kCentre.y + l * std::sin(a));
        }
    });
    // Fires when the slowest piece is due and settles all of them, whatever the last frame
    // reached. The agent is removed before the callback, so the swirl is over when the board is
    // rearranged. An empty plan has a delay of 0 and still calls back.
    agent->setTimeout(
        [agent, pieces, callback] {
            for (auto& p : *pieces)
                if (auto box = p.box.lock()) box->setPosition(p.dest.x, p.dest.y);
            agent->remove();
            callback();
        },
        longest);
}

void Hint::tipCandy(const Triple& triple) {
    if (candyTip_) board_.rtAgent->cancelTimer(candyTip_);
    for (auto& box : board_.occupants()) box->setPosition();
    std::weak_ptr<Board> weak = board_.weak_from_this();
    Hint* self = this;
    candyTip_ = board_.rtAgent->setTimeout(
        [weak, self, triple] {
            if (!weak.lock()) return;
            self->candyTip_ = 0;
            self->shakeNext(triple, 0);
        },
        data::define().action.tipCD);
}

// Shakes one piece and continues with the next when it finishes: k runs 0, 1, 2 and stops at 3. An
// emptied cell also ends it.
void Hint::shakeNext(Triple triple, int k) {
    // A chain begun meanwhile, the clearing or the pets' attack took the triple away.
    if (k >= 3 || board_.tipList != triple) return;
    auto box = board_.getBox(triple[k]);
    if (!box) return;
    std::weak_ptr<Board> weak = board_.weak_from_this();
    Hint* self = this;
    box->tipShake([weak, self, triple, k] {
        if (weak.lock()) self->shakeNext(triple, k + 1);
    });
}

void Hint::remove() {
    if (candyTip_) board_.rtAgent->cancelTimer(candyTip_);
    // Zero means no pending timer, so a second call cancels nothing.
    candyTip_ = 0;
}

}  // namespace game::core
