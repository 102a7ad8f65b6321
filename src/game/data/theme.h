// `data.theme.theme`: display names that depend on a level's theme (1 spring, 2 winter).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "host/random.h"

namespace game::data {

struct ThemeDisplays {
    std::string_view grass;                   // base text; a number 1..3 is appended per call
    std::array<std::string_view, 3> barrier;  // by obstacle life 1..3
    std::array<std::string_view, 4> wall;     // by wall type 1..4
};

struct ThemeTable {
    std::array<ThemeDisplays, 2> themes;

    /// Display name of family `name` ("grass", "barrier", "wall") for the theme and id, or nothing.
    /// "grass" ignores the id and draws its number from `random` on every call.
    std::optional<std::string> getDisplay(std::string_view name, int theme, int id,
                                          host::Random& random = host::rng()) const;
};

const ThemeTable& themeTable();

}  // namespace game::data
