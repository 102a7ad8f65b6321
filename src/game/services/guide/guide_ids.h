// The tutorials the game can ask the runner for: the list the resource inspector checks the pack
// against, so that every guide a screen or the puzzle core may start has its script.
#pragma once

#include <span>
#include <string_view>

namespace game {

/// A tutorial id and what asks for it (for people reading the inspector's listing).
struct AskedGuide {
    int id;
    std::string_view askedBy;
};

/// Every guide id that code of the game passes to `check`, in id order. The lucky draw's flag
/// "pet" is no guide: it has no script.
std::span<const AskedGuide> askedGuides();

}  // namespace game
