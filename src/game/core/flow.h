// Continuations of the round sequence: each runs once, and joins run their end once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/agent.h"

namespace game::core {

using Callback = std::function<void()>;

/// A continuation that runs once: a second call prints "<what>: called back twice" and does
/// nothing else.
Callback once(Callback fn, std::string_view what);
/// Counts and prints a continuation called a second time.
void calledTwice(std::string_view what);
/// `once` for continuations with arguments (`onceWith<PropError>(...)`).
template <class... Args>
std::function<void(Args...)> onceWith(std::type_identity_t<std::function<void(Args...)>> fn,
                                      std::string_view what) {
    auto called = std::make_shared<bool>(false);
    return [called, fn = std::move(fn), what = std::string(what)](Args... args) {
        if (*called) {
            calledTwice(what);
            return;
        }
        *called = true;
        if (fn) fn(args...);
    };
}
/// Joins `n` parts: one continuation per part (each `once`); `done` runs when every part has
/// called back, at once for 0 parts.
std::vector<Callback> joinParts(std::size_t n, Callback done, std::string_view what);
/// Runs `step(i, next)` for i = 0 .. n - 1, one after another: the next starts when `next` is
/// called, on the agent's next frame when it was called before `step` returned. `end` runs after
/// the last. Nothing runs once the agent is gone.
void series(const std::shared_ptr<host::Agent>& agent, std::size_t n,
            std::function<void(std::size_t i, Callback next)> step, Callback end);

/// Continuations called more than once so far (tests read it as an invariant).
int continuationFaults();

}  // namespace game::core
