// The puzzle core: the bot playing whole levels headless on the fixed step without drawing (on the
// doubles of the level's parts and on the real ones), the rules a turn leans on most (one refill
// pass, one chain validation, the hint search and the reshuffle plan), and a long chain dragged
// over nested bomb pieces on the real board.
#include <benchmark/benchmark.h>

#include "bot.h"
#include "game/core/rules/chain.h"
#include "game/core/rules/hint_rules.h"
#include "game/core/rules/refill.h"
#include "harness.h"
#include "levels.h"

namespace {

using namespace game::core;

/// Whole levels of `data`: drop-in, every turn the bot plays, and the end, one seed a level.
/// Reports the simulated seconds played per CPU second (`sim_per_s`), the level's turns and its
/// simulated seconds.
void playLevels(benchmark::State& state, const GameData& data, bool real) {
    double simulated = 0;
    std::int64_t turns = 0, levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::HarnessOptions o;
        o.seed = 7 + levels;
        o.checkInvariants = false;
        o.real = real;
        o.guidesDone = real;
        auto h = std::make_unique<testsupport::PlayHarness>(data, o);
        state.ResumeTiming();
        double t0 = h->now();
        testsupport::Bot bot(*h);
        turns += bot.playToEnd();
        simulated += h->now() - t0;
        h->console().clear();
        ++levels;
        state.PauseTiming();
        h.reset();
        state.ResumeTiming();
    }
    state.counters["sim_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["turns"] = double(turns) / double(levels);
    state.counters["sim_s"] = simulated / double(levels);
}

/// A level on the doubles of the level's parts.
void BM_BotPlaysALevel(benchmark::State& state) {
    playLevels(state, testsupport::randomLevel("step 15 mission candy2 40"), false);
}
BENCHMARK(BM_BotPlaysALevel)->Unit(benchmark::kMillisecond)->Iterations(20);

/// One refill pass over a full board with a chain of ten cleared out of its middle rows.
void BM_RefillPass(benchmark::State& state) {
    RefillCells cells{};
    for (int i = 1; i <= kCells; ++i) cells[i] = rowOf(i) == 1 ? RefillCell::empty : RefillCell::movable;
    for (int i : {50, 51, 52, 53, 62, 63, 64, 74, 75, 86}) cells[i] = RefillCell::empty;
    cells[40] = cells[41] = RefillCell::blocked;
    WallGrid walls;
    walls.setDown(30, true);
    walls.setRight(62, true);
    for (auto _ : state) benchmark::DoNotOptimize(planRefillPass(cells, walls));
}
BENCHMARK(BM_RefillPass);

/// A board of numbered pieces for the chain model, all of one colour.
class FullBoard final : public ChainHost<int> {
public:
    WallGrid walls;
    std::array<bool, kCells + 1> linked{};
    int cellOf(const int& p) const override { return p; }
    int colourOf(const int&) const override { return 1; }
    int skillOf(const int&) const override { return 0; }
    bool canMove(const int&) const override { return true; }
    bool canBeConnect(const int& p) const override { return !linked[p]; }
    bool canBeStartCandy(const int&) const override { return true; }
    bool checkConnectivity(int a, int b) const override { return walls.checkConnectivity(a, b); }
    bool guideForbids(const int&, int) const override { return false; }
    void startLink(int) override {}
    void setLink(const int& p, int) override { linked[p] = true; }
    void setUnlink(const int& p) override { linked[p] = false; }
    void readySkill(const int&) override {}
    void cancelSkill(const int&) override {}
    void changeCandyPosition(const int&, const int&) override {}
    void playSound(const std::string&) override {}
    void updateLinkView() override {}
};

/// One chain validation: a sixteen-piece snake drawn over a full board, with a step refused by a
/// wall and every piece checked against the last, then given up.
void BM_ChainValidation(benchmark::State& state) {
    FullBoard board;
    board.walls.setRight(16, true);
    std::vector<int> path;
    for (int c = 12; c <= 22; ++c) path.push_back(c);
    for (int c = 33; c >= 29; --c) path.push_back(c);
    for (auto _ : state) {
        ChainModel<int> chain(board);
        for (int cell : path) chain.check(cell);
        benchmark::DoNotOptimize(chain.size());
        chain.popAll();
    }
}
BENCHMARK(BM_ChainValidation);

/// The same level with every part real (pets, enemies, blasts, hint, win sequence, props and
/// obstacles) and an enemy that throws barriers: the figure to compare with the one above.
void BM_BotPlaysALevelEveryFeature(benchmark::State& state) {
    playLevels(
        state,
        testsupport::randomLevel("step 15 mission candy2 40 wave 1 3000 10001 1 2 0 wave 2 3000 10006 1 2 0"),
        true);
}
BENCHMARK(BM_BotPlaysALevelEveryFeature)->Unit(benchmark::kMillisecond)->Iterations(10);

/// The hint search's worst case: a full board of one colour, every piece joined to eight mates.
void BM_HintSearchFullBoard(benchmark::State& state) {
    HintBoard board{};
    for (int i = kColumns + 1; i <= kCells; ++i) board[i] = {1, true, true, true};
    WallGrid walls;
    for (auto _ : state) benchmark::DoNotOptimize(hintTriples(board, walls));
}
BENCHMARK(BM_HintSearchFullBoard);

/// The reshuffle's worst case: a full board without a triple (no two neighbours share a colour),
/// searched, then planned.
void BM_ReshufflePlan(benchmark::State& state) {
    HintBoard board{};
    for (int i = kColumns + 1; i <= kCells; ++i) {
        CellPos c = cellPos(i);
        board[i] = {(c.column + 2 * c.row) % 5 + 1, true, true, true};
    }
    WallGrid walls;
    host::Random random(5);
    for (auto _ : state) {
        auto colours = shuffleColours(board);
        benchmark::DoNotOptimize(hintTriples(board, walls));
        benchmark::DoNotOptimize(planShuffle(board, walls, colours.front(), random));
    }
}
BENCHMARK(BM_ReshufflePlan);

/// A 20-piece chain drawn forward and back over bomb pieces whose areas hold one another, on the
/// real board through the gesture layer: the time of one touch move (`per_move`).
void BM_DragChainOverNestedBombs(benchmark::State& state) {
    // Rows 4 and 5 of colour 1; every fourth piece a ring bomb of colour 1.
    std::string row4 = "1 1 21 1 1 1 21 1 1 1 21", row5 = "1 21 1 1 1 21 1 1 1 21 1";
    auto data = testsupport::level(
        "step 15 candy 0 1 1 1 1 mission candy2 40 wave 1 100000 10001 100 1 1",
        {"r r r r r r r r r r r", "r r r r r r r r r r r", row4, row5, "r r r r r r r r r r r",
         "r r r r r r r r r r r", "r r r r r r r r r r r", "r r r r r r r r r r r", "r r r r r r r r r r r"});
    testsupport::HarnessOptions o;
    o.checkInvariants = false;
    o.real = true;
    o.guidesDone = true;
    testsupport::PlayHarness h(data, o);
    h.runUntil([&] { return h.boardOpen(); }, 10);
    std::vector<int> path;
    for (int c = 1; c <= 11; ++c) path.push_back(cellIndex(c, 4));
    for (int c = 11; c >= 3; --c) path.push_back(cellIndex(c, 5));
    std::int64_t moves = 0;
    for (auto _ : state) {
        h.touchDown(path.front());
        for (std::size_t i = 1; i < path.size(); ++i) h.touchMove(path[i]);
        for (std::size_t i = path.size() - 1; i-- > 0;) h.touchMove(path[i]);
        moves += 2 * std::int64_t(path.size() - 1);
        state.PauseTiming();
        h.touchUp();
        h.run(8);  // the release check gives the chain of one up
        state.ResumeTiming();
    }
    state.counters["per_move"] =
        benchmark::Counter(double(moves), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DragChainOverNestedBombs)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
