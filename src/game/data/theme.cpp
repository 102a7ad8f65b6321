// `data.theme.theme`: the themed display families.
#include "game/data/theme.h"

namespace game::data {

namespace {
// Ids count from 1, and the range check precedes the access, so 0 or N + 1 gives nothing.
template <std::size_t N>
std::optional<std::string> entry(const std::array<std::string_view, N>& list, int id) {
    if (id < 1 || id > static_cast<int>(N)) return std::nullopt;
    return std::string(list[id - 1]);
}
}  // namespace

// An unknown theme or name gives nothing. Only "grass" uses `random`, and it ignores `id`.
std::optional<std::string> ThemeTable::getDisplay(std::string_view name, int theme, int id,
                                                  host::Random& random) const {
    if (theme < 1 || theme > static_cast<int>(themes.size())) return std::nullopt;
    const ThemeDisplays& t = themes[theme - 1];
    // Appends the drawn number to the theme's prefix, such as `grass_green_2` for theme 1.
    if (name == "grass") return std::string(t.grass) + std::to_string(random.random(3));
    if (name == "barrier") return entry(t.barrier, id);
    if (name == "wall") return entry(t.wall, id);
    return std::nullopt;
}

const ThemeTable& themeTable() {
    // Position sets the numbering: the first row is theme 1, and "snow" is barrier 2 of theme 2.
    static const ThemeTable table{{{
        {"grass_green_", {"stake", "", ""}, {"branch", "", "", "lavawall"}},
        {"grass_white_", {"", "snow", ""}, {"", "snowwall", "", "icewall"}},
    }}};
    return table;
}

}  // namespace game::data
