// The level map's rules.
#include "game/screens/map/map_rules.h"

#include <cmath>

#include "game/services/checked_int.h"

namespace game::map {

// With no offset, x = 0 and y = -1280, n is 1 and z is 5/3, so the point lands at (144, -1024)
// with scale 0.6. z reaches 0 at y + levelOffset = 1920, so y must stay well above that.
Projected project(double x, double y, double levelOffset) {
    const double half = kHeight / 2;
    const double n = (-half - (y + levelOffset)) / half;
    const double z = (n + 1) / kProjectionDivisor + 1;
    return {(x - kWidth / 2) / z + kWidth / 2, -half - (n / z) * half - levelOffset, 1 / z};
}

Parallax parallax(double islandOffset) {
    return {0.8 * islandOffset, islandOffset, 1.2 * islandOffset, 1.5 * islandOffset};
}

std::optional<double> initialOffset(double newestLevelY) {
    // A newest level at y = -1000 gives 400, which is returned; y = -700 gives 100 and therefore
    // nothing. Exactly 200 still counts.
    const double y0 = -newestLevelY - kNewestLevelHeight;
    if (y0 >= kMinInitialOffset) return y0;
    return std::nullopt;
}

std::optional<int> stars(const LevelEntry& entry) {
    const double s = entry.star;
    // The negated range test also turns away NaN, and the floor test a fraction such as 2.5,
    // before the conversion to int.
    if (!(s >= 0 && s <= 3) || s != std::floor(s)) return std::nullopt;
    return checkedInt(s);
}

bool isLit(const LevelEntry* entry) { return entry && !entry->unlock; }

int lightingLevelCount(Record& record) {
    int n = 0;
    for (int level = 1; level <= kLevels; ++level)
        if (isLit(record.getLevelInfo(level))) ++n;
    return n;
}

bool lockPieceShown(double placeholderY, double newestY, double pieceY, double pieceHeight,
                    double pieceScaleY) {
    const double g = -placeholderY;
    const double hN = -newestY;
    // y grows downward, so b is how far the piece's lower edge hangs below the placeholder.
    // Placeholder -3000, newest -1000 and b = 500 leave 1500, so the piece shows; exactly 500
    // would not.
    const double b = pieceY + pieceHeight * pieceScaleY;
    return g - hN - b > kLockCloudClearance;
}

std::optional<std::array<host::Vec2, kDotsPerPath>> pathDots(
    int id, const std::function<std::optional<host::Vec2>(int)>& at) {
    if (id <= 1) return std::nullopt;
    auto p2 = at(id - 1);
    auto p3 = at(id);
    if (!p2 || !p3) return std::nullopt;
    // At either end of the path the missing neighbour is replaced by the opposite end of this
    // segment, so the control points still exist.
    const host::Vec2 p1 = at(id - 2).value_or(*p3);
    const host::Vec2 p4 = at(id + 1).value_or(*p2);
    const host::Vec2 c1{p2->x + (p2->x - p1.x) / 2, p2->y + (p2->y - p1.y) / 2};
    const host::Vec2 c2{p3->x + (p3->x - p4.x) / 2, p3->y + (p3->y - p4.y) / 2};
    std::array<host::Vec2, kDotsPerPath> dots;
    // Starting at i = 1 leaves out t = 0, the point on level id - 1.
    for (int i = 1; i <= kDotsPerPath; ++i) {
        const double t = double(i) / kDotsPerPath;
        const host::Vec2 a{p2->x + (c1.x - p2->x) * t, p2->y + (c1.y - p2->y) * t};
        const host::Vec2 b{c2.x + (p3->x - c2.x) * t, c2.y + (p3->y - c2.y) * t};
        dots[i - 1] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    return dots;
}

std::string starAction(int stars) { return "level_" + std::to_string(stars) + "star"; }
std::string starFillAction(int stars) { return starAction(stars) + "_ing"; }

LevelButtonState levelButtonState(const LevelEntry* level, const LevelEntry* next) {
    LevelButtonState s;
    if (!level) {
        s.action = "level_close";
        s.paused = true;
        s.enabled = false;
        s.showsNumber = false;
        return s;
    }
    // An unusable star value becomes 0 here, so the dereference below always finds a value; only a
    // null entry leaves starNumber empty.
    s.starNumber = stars(*level).value_or(0);
    if (level->unlock)
        s.action = "level_close";
    else if (next && next->unlock)
        s.action = "level_wait";
    else
        s.action = starAction(*s.starNumber);
    return s;
}

}  // namespace game::map
