// Pet places by id. PLACEHOLDER until the pet table is merged: the columns and ids 1 and 2 are fixed
// by design; the other ids are provisional.
#include "game/services/petplaces.h"

#include <cmath>

namespace game::petplaces {

namespace {
struct Row {
    std::string_view cls;
    int id;
};
constexpr Row kColumnsTable[kColumns][kPositions] = {
    {{"mao", 1}, {"huilongmao", 3}, {"", 0}},
    {{"xiongmao", 2}, {"samo", 4}, {"xiaomei", 5}},
    {{"bailongmao", 6}, {"lvgui", 7}, {"", 0}},
    {{"hashiqi", 8}, {"langui", 9}, {"", 0}},
    {{"guibin", 10}, {"diao", 11}, {"", 0}},
};
bool inGrid(int c, int p) { return c >= 1 && c <= kColumns && p >= 1 && p <= kPositions; }
}  // namespace

std::optional<Place> placeOfId(double id) {
    if (!(id >= 1) || std::floor(id) != id) return std::nullopt;
    for (int c = 1; c <= kColumns; ++c)
        for (int p = 1; p <= kPositions; ++p)
            if (kColumnsTable[c - 1][p - 1].id == id) return Place{c, p};
    return std::nullopt;
}

std::optional<int> idAt(int column, int position) {
    if (!inGrid(column, position) || kColumnsTable[column - 1][position - 1].id == 0) return std::nullopt;
    return kColumnsTable[column - 1][position - 1].id;
}

std::string_view classAt(int column, int position) {
    if (!inGrid(column, position)) return {};
    return kColumnsTable[column - 1][position - 1].cls;
}

}  // namespace game::petplaces
