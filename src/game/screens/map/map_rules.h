// The level map's rules as plain functions: the tilt's projection, the parallax, the windows in
// which things are built and shown, the lock-cloud rule, the path dots and the level button states.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "game/services/record/record.h"
#include "host/geometry.h"

namespace game::map {

inline constexpr int kLevels = 60;
inline constexpr double kWidth = 720;
inline constexpr double kHeight = 1280;
/// The tilt: a point at the top edge of the screen is drawn 1 + 2/3 times farther away.
inline constexpr double kProjectionDivisor = 3;
/// The scroll area is this many screens high.
inline constexpr double kTouchHeightFactor = 2.5;
/// The newest lit level stands this high above the bottom edge when the map opens.
inline constexpr double kNewestLevelHeight = 600;
/// The map keeps the document's offsets unless that lifts the map at least this far.
inline constexpr double kMinInitialOffset = 200;
/// Lock-cloud pieces stay this far above the newest lit level.
inline constexpr double kLockCloudClearance = 500;
/// Seconds of the head's walk to a newly opened level, and between two path dots.
inline constexpr double kWalkTime = 1;
inline constexpr double kDotTime = 0.016;
inline constexpr int kDotsPerPath = 10;

/// A button's or the head's place and size as drawn: layout position and scale on both axes.
struct Projected {
    double x, y, scale;
};

/// The tilt in layer coordinates, for a point (x, y) of a layer (y downward, 0 at the bottom edge
/// with no offset) when `layer_level` has the offset `levelOffset`: n runs from -1 at the bottom
/// edge to 1 at the top, z = (n + 1) / 3 + 1, and the point is drawn at ((x - W/2) / z + W/2,
/// -H/2 - n / z * H/2 - L) at scale 1 / z. The render technique warps the other layers alike.
Projected project(double x, double y, double levelOffset);

/// The offsets of the map's layers for the island offset: the low clouds move slower, the mid
/// and high clouds faster than the islands, path, levels, head and lock clouds.
struct Parallax {
    double lowcloud, island, midcloud, highcloud;
};
Parallax parallax(double islandOffset);

/// Height above the bottom edge of a point at y in a layer with offset `offset`.
inline double heightAbove(double y, double offset) { return -(y + offset); }
/// The windows (exclusive) in which placeholders are built and shown.
inline bool inCloudWindow(double h) { return h > -1280 && h < 3000; }
inline bool inLevelWindow(double h) { return h > 0 && h < 2000; }
inline bool inIslandWindow(double screenY) { return screenY > -1000 && screenY < 3000; }

/// The scroll's range of the island offset: the map may show up to 9000 px above its start, and
/// a drag may pull 400 px beyond either end before it springs back.
inline constexpr double kScrollMin = -9000;
inline constexpr double kScrollMax = 0;
inline constexpr double kScrollPinBack = 400;
inline constexpr double kScrollFriction = 400;
inline constexpr double kScrollPinGravity = 6000;
inline constexpr double kScrollPinFriction = 1000;
inline constexpr double kScrollMaxVelocity = 1500;

/// The island offset that puts the newest lit level (placeholder at y) 600 px above the bottom
/// edge; nothing when that would lift the map less than 200 px (the document's offsets stay).
std::optional<double> initialOffset(double newestLevelY);

/// The stars of a level entry, range-checked: 0..3, anything else counts as none.
std::optional<int> stars(const LevelEntry& entry);
/// A level whose entry exists and has no `unlock` flag: won, or opened and walked to.
bool isLit(const LevelEntry* entry);
/// The number of lit levels among levels 1..60, gaps included.
int lightingLevelCount(Record& record);

/// The lock rule for one piece of a lock cloud: `placeholderY` the lock cloud's placeholder y in
/// its layer, `newestY` the newest lit level's placeholder y, `pieceY`, `pieceHeight`, `pieceScaleY`
/// the piece in the lock cloud's own layout. Shown when its lower edge lies more than 500 px above
/// the newest lit level on the unscrolled map.
bool lockPieceShown(double placeholderY, double newestY, double pieceY, double pieceHeight,
                    double pieceScaleY);

/// The ten path dots into level `id`, from the placeholders' positions (`at(level)` gives level's,
/// or nothing where the map has none): points of the curve from level id - 1 to level id, the last
/// on level id and none on id - 1. Level 1 has no path; nor has a level without id - 1.
std::optional<std::array<host::Vec2, kDotsPerPath>> pathDots(
    int id, const std::function<std::optional<host::Vec2>(int)>& at);

/// A level button as its save-record entries make it: the armature action, whether it stands
/// still, whether the button takes taps and whether the label shows the number.
struct LevelButtonState {
    std::string action;
    bool paused = false;
    bool enabled = true;
    bool showsNumber = true;
    std::optional<int> starNumber;
    bool operator==(const LevelButtonState&) const = default;
};
/// `level` is the level's entry, `next` the next level's (either may be null).
LevelButtonState levelButtonState(const LevelEntry* level, const LevelEntry* next);

/// The armature actions of the level sheet for a star count.
std::string starAction(int stars);      // "level_2star"
std::string starFillAction(int stars);  // "level_2star_ing"

}  // namespace game::map
