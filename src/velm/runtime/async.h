// Continuation flows: run steps that each take a callback, in order or all at once.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/agent.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/runtime/value.h"

namespace velm {

/// Runs `fn` once, with no arguments, on the next frame of `agent`.
host::ListenerId nextTick(const std::shared_ptr<host::Agent>& agent, std::function<void()> fn);

namespace async {

/// A task's callback: (err, value); a truthy err is a failure.
using Callback = std::function<void(const Value& err, const Value& value)>;
/// A task starts some work and calls its callback exactly once when it ends.
using Task = std::function<void(Callback)>;
/// The per-element callback of `each` and `eachSeries`.
using Done = std::function<void(const Value& err)>;
/// The final callback of `each` and `eachSeries`: (err), nil on success.
using EachCallback = std::function<void(const Value& err)>;
/// The final callback of `map`, `mapSeries`, `parallel` and `series`: (err, results), where
/// results[i] is the value element i passed (nil when none).
using ResultsCallback = std::function<void(const Value& err, const Values& results)>;

namespace detail {
using IndexIterator = std::function<void(std::size_t index, Done done)>;
using IndexMapIterator = std::function<void(std::size_t index, Callback done)>;
void eachIndex(std::size_t n, IndexIterator iterator, EachCallback callback);
void eachSeriesIndex(std::size_t n, IndexIterator iterator, EachCallback callback);
void mapIndex(std::size_t n, IndexMapIterator iterator, ResultsCallback callback, bool inSeries);
}  // namespace detail

/// Starts iterator(element, done) for every element at once; callback(err) at the first
/// error, callback(nil) when all succeeded (at once for an empty list).
template <class T>
void each(std::vector<T> list, std::type_identity_t<std::function<void(const T&, Done)>> iterator,
          EachCallback callback = nop) {
    auto items = std::make_shared<std::vector<T>>(std::move(list));
    std::size_t n = items->size();
    detail::eachIndex(
        n, [items, iterator](std::size_t i, Done done) { iterator((*items)[i], std::move(done)); },
        std::move(callback));
}

/// One element at a time, in order; stops at the first error. An element that calls back
/// before its iterator returned lets the next one start on the next frame of the root agent.
template <class T>
void eachSeries(std::vector<T> list, std::type_identity_t<std::function<void(const T&, Done)>> iterator,
                EachCallback callback = nop) {
    auto items = std::make_shared<std::vector<T>>(std::move(list));
    std::size_t n = items->size();
    detail::eachSeriesIndex(
        n, [items, iterator](std::size_t i, Done done) { iterator((*items)[i], std::move(done)); },
        std::move(callback));
}

/// `each` whose iterator passes (err, value); callback(err, results).
template <class T>
void map(std::vector<T> list, std::type_identity_t<std::function<void(const T&, Callback)>> iterator,
         ResultsCallback callback) {
    auto items = std::make_shared<std::vector<T>>(std::move(list));
    std::size_t n = items->size();
    detail::mapIndex(
        n, [items, iterator](std::size_t i, Callback done) { iterator((*items)[i], std::move(done)); },
        std::move(callback), false);
}

/// `eachSeries` whose iterator passes (err, value); callback(err, results).
template <class T>
void mapSeries(std::vector<T> list, std::type_identity_t<std::function<void(const T&, Callback)>> iterator,
               ResultsCallback callback) {
    auto items = std::make_shared<std::vector<T>>(std::move(list));
    std::size_t n = items->size();
    detail::mapIndex(
        n, [items, iterator](std::size_t i, Callback done) { iterator((*items)[i], std::move(done)); },
        std::move(callback), true);
}

/// Starts every task at once; callback(err, results).
void parallel(std::vector<Task> tasks, ResultsCallback callback = nop);
/// Runs the tasks one after another (the next-frame rule of `eachSeries`); callback(err, results).
/// The flow keeps its own copies of the tasks and the callback, so deferred steps never refer
/// to the caller.
void series(std::vector<Task> tasks, ResultsCallback callback = nop);

}  // namespace async
}  // namespace velm
