// `data.define`: the board data record.
#include "game/data/define.h"

namespace game::data {

namespace {
// Holds the design width and builds the shared board data from it once. `setDesignWidth` must
// therefore run before the first `define()`; a later change does not move the board.
double& designWidth() {
    static double width = 720;
    return width;
}
}  // namespace

void setDesignWidth(double width) { designWidth() = width; }

double startPosX(double width) {
    const BoxGrid grid;
    // At 720, 8 of the 11 columns fit, so the grid starts at -(11 - 8) / 2 x 90 = -135, with 1.5
    // columns off each side.
    return -(grid.size.w - width / grid.width) / 2 * grid.width;
}

const WallKind* Define::wall(int type) const {
    // Types count from 1, the array from 0.
    if (type < 1 || type > static_cast<int>(walls.size())) return nullptr;
    return &walls[type - 1];
}

const Rgba* Define::color(int c) const {
    if (c < 1 || c > static_cast<int>(colors.size())) return nullptr;
    return &colors[c - 1];
}

const Define& define() {
    static const Define table = [] {
        Define d;
        d.box.startPos = {startPosX(designWidth()), 470 - 90 + 50};
        d.walls = {{{0, 1}, {0, 2}, {0, 3}, {5, 1}}};
        d.colors = {{
            {158 / 255.0, 0, 199 / 255.0, 1},         // purple
            {244 / 255.0, 39 / 255.0, 0, 1},          // red
            {0, 195 / 255.0, 5 / 255.0, 1},           // green
            {0, 104 / 255.0, 199 / 255.0, 1},         // blue
            {253 / 255.0, 195 / 255.0, 1 / 255.0, 1}  // yellow
        }};
        return d;
    }();
    return table;
}

}  // namespace game::data
