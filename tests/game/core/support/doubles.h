// Test doubles of the level's parts that plug into the board (pets, enemy waves, blasts, hint,
// win sequence, props, falling obstacles) and of the in-level screen and the result screens. They
// keep the behaviour the round sequence depends on and write down what the core asked of them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/game.h"
#include "game/core/parts.h"
#include "game/core/result_screens.h"
#include "game/core/ui_evs.h"

namespace testsupport {

using namespace game::core;

/// What the doubles wrote down during one game.
struct CoreLog {
    std::vector<std::string> calls;  // "ui.updateView candy3", "win.bonusTime", "screen.Win" ...
    std::vector<double> times;       // the root agent's time of each call
    int hintSearches = 0;
    std::optional<ResultScreenArgs> win, step, lose;
    int count(const std::string& call) const;
    /// The times of the calls that are `call`.
    std::vector<double> timesOf(const std::string& call) const;
    void clear();
};
CoreLog& coreLog();

/// Settings of the doubles for the next game.
struct DoubleSettings {
    /// The hint double answers with no triple this many times before it searches.
    int noMoveAnswers = 0;
    /// Seconds the win sequence takes before calling back.
    double winTime = 0.5;
};
DoubleSettings& doubleSettings();

/// Registers every double in `coreParts()` and the result screens' stand-ins in `resultScreens()`.
void installDoubles();

/// The in-level screen's stand-in: records each call; `Point` writes the stars of the three score
/// thresholds; `lockCCB` pauses the game and `unlockCCB` resumes it, as the real screen does.
class RecordingUi final : public UiEvs {
public:
    explicit RecordingUi(std::array<int, 3> thresholds = {1000, 3000, 6000}) : thresholds_(thresholds) {}
    std::weak_ptr<Game> game;
    int locks = 0;  // lockCCB minus unlockCCB
    bool itemsLocked = false;

    void updateView(std::optional<std::string_view> name) override;
    void Point() override;
    void comb(double factor) override;
    void verifyItem() override;
    void itemSelect(int slot) override;
    void clearItemSelect(std::optional<int> used) override;
    void lockCCB() override;
    void unlockCCB() override;
    void itemlockCCB() override;
    void itemunlockCCB() override;
    std::shared_ptr<velm::KeyframeTargets> symbols() override { return symbols_; }

private:
    std::array<int, 3> thresholds_;
    std::shared_ptr<velm::KeyframeTargets> symbols_ = std::make_shared<velm::KeyframeTargets>();
};

/// The hint double's search: the first connectable piece (in cell order) with two joined,
/// connectable neighbours of its colour, as (first neighbour, centre, second neighbour).
std::optional<Triple> findTriple(Board& board);

}  // namespace testsupport
