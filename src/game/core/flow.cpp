// Continuations of the round sequence.
#include "game/core/flow.h"

#include <string>

#include "game/services/context.h"
#include "host/console.h"

namespace game::core {

namespace {
// Kept in the game context's states, so each context counts its own faults.
struct FlowFaults {
    int twice = 0;
};
int& faults() { return game::context().states.get<FlowFaults>().twice; }

// Shared by the continuations of one series. The agent is held weakly, so a waiting series does
// not keep it alive.
struct SeriesState {
    std::weak_ptr<host::Agent> agent;
    std::size_t n = 0;
    std::size_t next = 0;
    std::function<void(std::size_t, Callback)> step;
    Callback end;
};

// A removed agent stops the series silently: neither the next step nor `end` runs.
void runNext(const std::shared_ptr<SeriesState>& s) {
    auto agent = s->agent.lock();
    if (!agent || agent->isRemoved()) return;
    if (s->next == s->n) {
        auto end = std::move(s->end);
        if (end) end();
        return;
    }
    std::size_t i = s->next++;
    // True while `step` is still running. A `next` called in that time is put off to the next tick
    // instead of recursing; otherwise 1000 steps that finish at once would nest 1000 calls deep.
    auto sync = std::make_shared<bool>(true);
    Callback next = once(
        [s, sync] {
            if (*sync) {
                if (auto a = s->agent.lock()) a->nextTick([s] { runNext(s); });
            } else {
                runNext(s);
            }
        },
        "series step");
    s->step(i, next);
    *sync = false;
}
}  // namespace

void calledTwice(std::string_view what) {
    ++faults();
    host::print(std::string(what) + ": called back twice");
}

// Copies of the returned callback share one flag. It is set before `fn` runs, so a call from
// inside `fn` already counts as the second.
Callback once(Callback fn, std::string_view what) {
    auto called = std::make_shared<bool>(false);
    return [called, fn = std::move(fn), what = std::string(what)] {
        if (*called) {
            calledTwice(what);
            return;
        }
        *called = true;
        if (fn) fn();
    };
}

// For 0 parts `done` runs before the empty list is returned.
std::vector<Callback> joinParts(std::size_t n, Callback done, std::string_view what) {
    std::vector<Callback> parts;
    if (n == 0) {
        if (done) done();
        return parts;
    }
    auto left = std::make_shared<std::size_t>(n);
    auto end = std::make_shared<Callback>(std::move(done));
    for (std::size_t i = 0; i < n; ++i)
        parts.push_back(once(
            [left, end] {
                // With 3 parts the count goes 2, 1, 0 and the third call runs `done`. The `once`
                // around each part keeps a repeated call from counting in place of a part still
                // open.
                if (--*left == 0 && *end) (std::exchange(*end, Callback{}))();
            },
            what));
    return parts;
}

// The first step, or `end` when `n` is 0, runs before this returns, provided the agent is still
// there.
void series(const std::shared_ptr<host::Agent>& agent, std::size_t n,
            std::function<void(std::size_t, Callback)> step, Callback end) {
    auto s = std::make_shared<SeriesState>();
    s->agent = agent;
    s->n = n;
    s->step = std::move(step);
    s->end = std::move(end);
    runNext(s);
}

int continuationFaults() { return faults(); }

}  // namespace game::core
