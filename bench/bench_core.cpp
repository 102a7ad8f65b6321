// The puzzle core: the bot playing whole levels headless on the fixed step without drawing, and
// the two rules a turn leans on most, one refill pass and one chain validation on a full board.
#include <benchmark/benchmark.h>

#include "bot.h"
#include "game/core/chain.h"
#include "game/core/refill.h"
#include "harness.h"
#include "levels.h"

namespace {

using namespace game::core;

/// A whole level: drop-in, every turn the bot plays, and the end. Reports the simulated seconds
/// played per wall second (`sim_per_s`) and the level's turns and frames.
void BM_BotPlaysALevel(benchmark::State& state) {
    auto data = testsupport::randomLevel("step 15 mission candy2 40");
    double simulated = 0;
    std::int64_t turns = 0, levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        testsupport::HarnessOptions o;
        o.seed = 7 + levels;
        o.checkInvariants = false;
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

}  // namespace
