// The game record: the counters of one level that `Game` keeps and the screens read, and the mission.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::core {

/// Round state: the counters of the level being played. The core changes them as the round
/// sequence says; the in-level screen writes `star`; the result screens read it.
struct GameRecord {
    int step = 0;                // steps left
    int gamePoint = 0;           // score
    int enemy = 0;               // enemies defeated
    std::array<int, 5> candy{};  // candy1 .. candy5: pieces of each colour cleared
    int key = 0;
    int stuff1 = 0;
    int stuff2 = 0;
    int gem = 0;
    int box = 0;  // chests opened
    int bone = 0;
    int boom = 0;  // bomb obstacles set off
    int star = 0;
    int round = 0;
    int total = 0;                 // pieces counted by `bombCandy`
    std::map<int, int> roundList;  // round number -> pieces counted in it
    /// Award counters that data names beyond the fields above (created at 0 when first awarded).
    std::map<std::string, int, std::less<>> extra;

    /// The counter of a name ("step", "candy3", "gem", an extra award ...), or nothing.
    std::optional<int> field(std::string_view name) const;
    /// `addAward`: adds `n` to the counter of that name, creating it at 0 when it is none.
    void add(std::string_view name, int n);
    /// `bombCandy`'s counting: the colour's counter, this round's entry and the total, each + 1.
    void countCandy(int colour);
    /// Sum of the five colour counters (equal to `total` while only `bombCandy` counts pieces).
    int candySum() const;
};

/// One target of a mission: a game-record counter and the count to reach.
struct MissionTarget {
    std::string name;
    int count = 0;
    bool operator==(const MissionTarget&) const = default;
};
/// Level data: the targets, in the order the screens list them (the mission codes' order).
using Mission = std::vector<MissionTarget>;

/// The ten counters a mission may name (mission codes 10001 to 10010, in code order).
inline constexpr std::array<std::string_view, 10> kMissionNames = {
    "candy1", "candy2", "candy3", "candy4", "candy5", "key", "gem", "box", "enemy", "boom"};

/// Complete when every target's counter is at least its count (an empty mission is complete).
bool missionComplete(const Mission& mission, const GameRecord& record);

}  // namespace game::core
