// `data.define`: board geometry, wall kinds, animation timings, colour count, battle positions, tints.
#pragma once

#include <array>
#include <optional>

namespace game::data {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rgba {
    double r, g, b, a;
};

struct BoxGrid {
    double width = 90, height = 90;
    double radius = 50;  // a touch picks a cell only this close to its centre
    struct Size {
        int w, h, ws, wt, hs, ht;  // grid, and the inner window [ws..wt] x [hs..ht]
    } size{11, 10, 3, 9, 2, 8};
    int number = 110;  // cells, indexed (row - 1) x 11 + column
    Point startPos;    // computed once from the design width at the first load
    double brightness = 0.6;
    Rgba mask{0, 0, 0, 0.5};
    Point mapPos{495, -199};
    Point enemyPos{495, -202};
};

struct WallKind {
    int armor;
    int life;
};

/// One leg of a flight; `x`/`y` offsets only for "Up" legs, `scale0` only where the leg starts from it.
struct Leg {
    double time;
    double scale;
    double x = 0;
    double y = 0;
    std::optional<double> scale0;
};

constexpr Leg leg(double time, double scale, double x = 0, double y = 0, std::optional<double> scale0 = {}) {
    return Leg{time, scale, x, y, scale0};
}

struct ActionTimes {
    struct {
        int num;
        double y, time;
    } tremble{1, -20, 0.3};
    struct {
        double max, min, dt;
    } downTime{0.2, 0.1, 0.1};
    Leg boxFlyToEnemyUp = leg(0.2, 1.2, 0, 100);
    Leg boxFlyToEnemy = leg(0.3, 0.6);
    Leg boxFlyToPetUp = leg(0.15, 1.3, 0, 50);
    Leg boxFlyToPet = leg(0.1, 0.7);
    Leg petFlyToEnemy = leg(0.2, 0.3);
    double petFlyToBoxUpCdTime = 0.3;  // `cdTime` of `petFlyToBoxUp`
    Leg petFlyToBoxUp = leg(0.2, 1.2, 0, -100, 0.4);
    Leg petFlyToBox = leg(0.3, 0.7);
    Leg enemyFlyToBoxUp = leg(0.1, 1.2, 0, -200, 1);
    Leg enemyFlyToBox = leg(0.4, 1);
    Leg slugFlyToBoxUp = leg(0.1, 1.2, 0, -200, 1);
    Leg slugFlyToBox = leg(0.2, 1);
    Leg enemyFlyOut = leg(0.3, 0.8, 150, 100);
    double boxPetCD = 0.5;
    double tipCD = 3;
    double bombCD = 0.1;
    double petAttackCD = 0.1;
    struct {
        double time1, time2, scale, y;
    } enemyLifeShow{0.25, 0.25, 1.2, -30};
    double lancherPosition = -80;
    double lancherTime = 0.1;
    double particleTime = 0.5;
    double bombBlastCD = 0.3;
    struct Raffle {
        struct {
            double td, t0, t1, t2, s0, s1, s2;
        } open{0.5, 0.3, 0.2, 0.5, 0.2, 1.2, 1};
        struct {
            double t0, t1, s0, s1, s2;
        } enter{0.2, 0.3, 0.5, 1.2, 1};
        struct {
            double time;
        } fly{1};
        Point tippos{0, 100};
    } raffle;
};

struct EnemyPlaces {
    std::array<double, 2> ranPos{-50, 50};  // range of a hit point's random offset
    Point position{510, -100};
    Point particlePos{510, -200};
};

struct Define {
    BoxGrid box;
    std::array<WallKind, 4> walls;  // by wall type 1..4
    ActionTimes action;
    struct {
        int color = 5;
    } candy;
    EnemyPlaces enemy;
    Point appraise{720, 855};
    std::array<Rgba, 5> colors;  // tints of colours 1..5

    /// Wall kind of wall type 1..4, or nothing.
    const WallKind* wall(int type) const;
    /// Tint of colour 1..5, or nothing.
    const Rgba* color(int c) const;
};

/// The board data, built on the first call from the design width then in force; shared afterwards.
const Define& define();
/// The global design width `Width` that `define` reads once (720 unless start-up sets another first).
void setDesignWidth(double width);
/// x of `startPos` for a design width: the 11-cell grid centred on the screen.
double startPosX(double width);

}  // namespace game::data
