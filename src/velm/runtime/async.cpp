// The flows of continuations: each, eachSeries, map, mapSeries, parallel and series.
#include "velm/runtime/async.h"

namespace velm {

// Runs callback flows over element indexes, either all at once or one after another. The map form
// wraps the two plain flows, storing values by index and passing on just the error, and parallel
// and series feed their tasks through it. Progress lives in a shared state that the pending
// callbacks keep alive, so a flow can outlast the call that began it. The guard around each
// element's callback keeps the completion count honest.
host::ListenerId nextTick(const std::shared_ptr<host::Agent>& agent, std::function<void()> fn) {
    return agent->nextTick(std::move(fn));
}

namespace async {
namespace detail {

namespace {

// Wraps a per-element callback so that a second call raises and does nothing else.
Done guard(Done fn) {
    // The flag sits behind a shared pointer because std::function may be copied, and all copies
    // must count as one callback.
    auto called = std::make_shared<bool>(false);
    return [called, fn = std::move(fn)](const Value& err) {
        if (*called) throw Error("Callback was already called.");
        *called = true;
        // The flag is already set here, so a repeated call made from inside fn raises too.
        fn(err);
    };
}

struct EachState {
    std::size_t n;
    std::size_t completed = 0;
    IndexIterator iterator;
    EachCallback callback;
};

void startNext(const std::shared_ptr<EachState>& state) {
    // In a series the number of finished elements is also the index of the next one: after
    // elements 0 and 1 succeed, completed is 2 and element 2 starts.
    std::size_t index = state->completed;
    // Tells whether the iterator is still on the stack. It belongs to this one step, as the next
    // step makes its own.
    auto sync = std::make_shared<bool>(true);
    state->iterator(index, guard([state, sync](const Value& err) {
                        if (err.truthy()) {
                            // The final callback is swapped out before it runs, so the state no
                            // longer holds it, nor what it captured, while it executes. Returning
                            // without a further startNext is what ends the series.
                            auto cb = std::exchange(state->callback, EachCallback(nop));
                            cb(err);
                            return;
                        }
                        if (++state->completed == state->n) {
                            auto cb = std::exchange(state->callback, EachCallback(nop));
                            // Starting the next element directly here would nest one iterator call
                            // inside another, and a long list of immediate steps would deepen the
                            // stack with its length.
                            cb(Value());
                        } else if (*sync) {
                            // Called back before the iterator returned: the next element waits a frame, on
                            // the root agent, which outlives every scene.
                            host::rootAgent()->nextTick([state] { startNext(state); });
                        } else {
                            startNext(state);
                        }
                    }));
    *sync = false;
}

}  // namespace

void eachIndex(std::size_t n, IndexIterator iterator, EachCallback callback) {
    if (n == 0) {
        callback(Value());
        return;
    }
    auto state = std::make_shared<EachState>(EachState{n, 0, std::move(iterator), std::move(callback)});
    // The loop does not look at errors, so an early failure does not keep later elements from
    // starting.
    for (std::size_t i = 0; i < n; ++i) {
        state->iterator(i, guard([state](const Value& err) {
                            if (err.truthy()) {
                                // Leaves nop in place, so further failures are not reported.
                                auto cb = std::exchange(state->callback, EachCallback(nop));
                                // A failed element is not counted: with n = 3 and one failure,
                                // completed gets no further than 2, so the success branch cannot
                                // follow an error.
                                cb(err);
                            } else if (++state->completed == state->n) {
                                state->callback(Value());
                            }
                        }));
    }
}

void eachSeriesIndex(std::size_t n, IndexIterator iterator, EachCallback callback) {
    if (n == 0) {
        callback(Value());
        return;
    }
    startNext(std::make_shared<EachState>(EachState{n, 0, std::move(iterator), std::move(callback)}));
}

void mapIndex(std::size_t n, IndexMapIterator iterator, ResultsCallback callback, bool inSeries) {
    // Sized up front so that each value lands at its element's index, whatever order the elements
    // finish in.
    auto results = std::make_shared<Values>(n);
    // The value is stored before the guarded callback runs, also on a second call.
    IndexIterator store = [results, iterator = std::move(iterator)](std::size_t i, Done done) {
        iterator(i, [results, i, done = std::move(done)](const Value& err, const Value& value) {
            (*results)[i] = value;
            done(err);
        });
    };
    EachCallback end = [results, callback = std::move(callback)](const Value& err) {
        // After an error the results hold what has been stored so far, with nil elsewhere. The
        // receiver gets a reference to the shared list, which elements still running may go on
        // filling, so a fixed snapshot needs a copy.
        callback(err.truthy() ? err : Value(), *results);
    };
    if (inSeries)
        eachSeriesIndex(n, std::move(store), std::move(end));
    else
        eachIndex(n, std::move(store), std::move(end));
}

}  // namespace detail

namespace {
detail::IndexMapIterator runTask(std::vector<Task> tasks) {
    // The iterator and its copies share this one list, which keeps the tasks alive as long as
    // deferred steps need them.
    auto list = std::make_shared<std::vector<Task>>(std::move(tasks));
    return [list](std::size_t i, Callback done) { (*list)[i](std::move(done)); };
}
}  // namespace

void parallel(std::vector<Task> tasks, ResultsCallback callback) {
    // The size is read first because the next statement moves the tasks away.
    std::size_t n = tasks.size();
    detail::mapIndex(n, runTask(std::move(tasks)), std::move(callback), false);
}

void series(std::vector<Task> tasks, ResultsCallback callback) {
    std::size_t n = tasks.size();
    detail::mapIndex(n, runTask(std::move(tasks)), std::move(callback), true);
}

}  // namespace async
}  // namespace velm
