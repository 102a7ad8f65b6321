// Cell codes of the level data.
#include "game/core/rules/cellcode.h"

#include <cstdlib>

#include "game/data/barrier.h"

namespace game::core {

// Splits a level's cell code into sign, cover and own number, and checks obstacles and covers
// against the barrier table. decodeCell calls both lookups, so a number absent from that table
// makes the whole code invalid.
std::optional<std::string_view> obstacleKind(int number) {
    if (number < 1 || number >= 1000) return std::nullopt;
    for (const auto& c : data::barrierTable().list)
        if (c.code == number) return c.kind;
    return std::nullopt;
}

std::optional<std::string_view> coverKind(int cover) {
    if (cover != 1000 && cover != 2000) return std::nullopt;
    for (const auto& c : data::barrierTable().list)
        if (c.code == cover) return c.kind;
    return std::nullopt;
}

std::optional<CellContent> decodeCell(int code) {
    if (code == 0) return CellContent{};
    int magnitude = std::abs(code);
    if (magnitude >= 3000) return std::nullopt;
    // For example, -1003 gives own 3 under cover 1000, and the sign makes it an obstacle; 2006
    // gives a random candy under cover 2000.
    int own = magnitude % 1000;
    int cover = magnitude - own;
    if (own == 0) return std::nullopt;
    CellContent c;
    c.cover = cover;
    if (cover && !coverKind(cover)) return std::nullopt;
    if (code > 0) {
        c.kind = CellKind::candy;
        // For the random code pieceCode stays empty, which tells the caller to draw a colour.
        if (own != kRandomCandyCode) {
            if (!isValidPieceCode(own)) return std::nullopt;
            c.pieceCode = own;
        }
        return c;
    }
    if (!obstacleKind(own)) return std::nullopt;
    c.kind = CellKind::obstacle;
    c.obstacle = own;
    return c;
}

}  // namespace game::core
