// The screen of a class that the running game opened last: for inspectors and tests.
#pragma once

#include <memory>

#include "game/services/context.h"

namespace game {

template <class S>
struct LatestScreen {
    std::weak_ptr<S> screen;
};

/// The slot of the screen of class `S` opened last, kept in the game context.
template <class S>
std::weak_ptr<S>& latestOf() {
    return context().states.get<LatestScreen<S>>().screen;
}

}  // namespace game
