// The spawn rules of the refill and the colour draw.
#include "game/core/rules/spawn.h"

namespace game::core {

bool canCreateGem(SpawnState& s, int gemsOnBoard, double lastCombo, int total) {
    if (gemsOnBoard > 0) return false;
    if (lastCombo >= 1.5 || total - s.createGemCandyTotal > 30) {
        s.createGemCandyTotal = total;
        return true;
    }
    return false;
}

bool canCreateKey(SpawnState& s, int level, int boardRound, host::Random& random) {
    if (level < 8 || s.createdKey || s.createKeyRound == boardRound) return false;
    s.createKeyRound = boardRound;
    s.createdKey = random.random(1000) <= 2;
    return s.createdKey;
}

ColourPercent candyProbability(const std::array<double, kColours>& weights,
                               const std::array<double, kColours>& factors) {
    double sum = 0;
    for (int i = 0; i < kColours; ++i) sum += weights[i] * factors[i];
    ColourPercent p{};
    for (int i = 0; i < kColours; ++i)
        p[i] = sum > 0 ? weights[i] * factors[i] / sum * 100 : 100.0 / kColours;
    return p;
}

int drawColour(const ColourPercent& percent, host::Random& random) {
    double r = static_cast<double>(random.random(100));
    // The small margin keeps a sum of percentages that rounds just below 100 from giving the
    // last colour a draw its weight of 0 denies it.
    for (int c = 1; c <= 4; ++c) {
        if (r <= percent[c - 1] + 1e-9 && percent[c - 1] > 0) return c;
        r -= percent[c - 1];
    }
    return 5;
}

}  // namespace game::core
