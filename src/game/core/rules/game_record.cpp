// The game record and the mission check.
#include "game/core/rules/game_record.h"

#include <numeric>

namespace game::core {

namespace {
// Every fixed counter by name, for the lookups that data drives.
template <class R>
auto* fixedField(R& r, std::string_view name) {
    using P = decltype(&r.step);
    // The position in this list is the index into the candy array, so the order of the names must
    // match the colours. P takes its constness from the record, which lets one lookup serve both
    // the reading field and the writing add.
    static constexpr std::string_view colours[] = {"candy1", "candy2", "candy3", "candy4", "candy5"};
    for (int i = 0; i < 5; ++i)
        if (name == colours[i]) return P(&r.candy[i]);
    if (name == "step") return P(&r.step);
    if (name == "gamePoint") return P(&r.gamePoint);
    if (name == "enemy") return P(&r.enemy);
    if (name == "key") return P(&r.key);
    if (name == "stuff1") return P(&r.stuff1);
    if (name == "stuff2") return P(&r.stuff2);
    if (name == "gem") return P(&r.gem);
    if (name == "box") return P(&r.box);
    if (name == "bone") return P(&r.bone);
    if (name == "boom") return P(&r.boom);
    if (name == "star") return P(&r.star);
    if (name == "round") return P(&r.round);
    if (name == "total") return P(&r.total);
    // Null tells the callers that the name is no fixed counter, and they turn to the extra map.
    return P(nullptr);
}
}  // namespace

std::optional<int> GameRecord::field(std::string_view name) const {
    if (const int* p = fixedField(*this, name)) return *p;
    if (auto it = extra.find(name); it != extra.end()) return it->second;
    return std::nullopt;
}

void GameRecord::add(std::string_view name, int n) {
    if (int* p = fixedField(*this, name)) {
        *p += n;
        return;
    }
    auto it = extra.find(name);
    // The find works on the string_view directly; a string is built only when a new counter has to
    // be stored.
    if (it == extra.end()) it = extra.emplace(std::string(name), 0).first;
    it->second += n;
}

void GameRecord::countCandy(int colour) {
    // Colours 1 to 5 use slots 0 to 4. Any other colour leaves all three counts untouched, which
    // keeps the total in step with the colour counters.
    if (colour < 1 || colour > 5) return;
    ++candy[colour - 1];
    // The map creates the round's entry at 0 on its first piece.
    ++roundList[round];
    ++total;
}

int GameRecord::candySum() const { return std::accumulate(candy.begin(), candy.end(), 0); }

// A name without a counter reads as 0, so a target that needs 1 or more of it stays open.
bool missionComplete(const Mission& mission, const GameRecord& record) {
    for (const auto& t : mission)
        if (record.field(t.name).value_or(0) < t.count) return false;
    return true;
}

}  // namespace game::core
