// The endless ranking (`RankEndless`): when an endless run ends, the run's score enters the local
// list of the best endless scores, and the screen shows the best seven, the player's place, and
// offers a new run or the way back to the main screen.
#pragma once

#include <memory>
#include <vector>

#include "game/screens/base/layout.h"
#include "host/agent.h"

namespace game {

/// A score list after a run: best first, at most 100 entries, no score twice, the run's score
/// always in it; `place` is its position (1 to 100).
struct Ranking {
    std::vector<double> list;
    int place = 1;
    /// False when the score was listed already and the list is unchanged.
    bool changed = false;
};
Ranking rankScore(std::vector<double> list, double score);

/// Not a screen of the screen base: it builds and shows everything at once and registers no
/// back-key handler; it lives on the endless game's agent.
class RankEndless {
public:
    /// Books the score in the save record's list and shows the ranking.
    static std::shared_ptr<RankEndless> create(const std::shared_ptr<host::Agent>& rtAgent, double score);

    std::shared_ptr<host::Agent> rtAgent;
    double score = 0;
    Ranking ranking;
    ScreenLayout layout;
    std::vector<ScreenLayout> rows;

private:
    void show();
};

inline constexpr const char* kRankLayout = "res://ani/ccb/top.ccb";
inline constexpr const char* kRankRowLayout = "res://ani/ccb/toplevel.ccb";
inline constexpr int kRankRows = 7;
/// Rows stand this far apart, the first at the top of `layer_roplevel`.
inline constexpr double kRankRowStep = 70;

}  // namespace game
