// The level-up panel `Levelup`: raises one owned pet a level at a time outside the pet home, with
// the grow rule of the pet card, and celebrates each level with pops and rising texts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/data/pet.h"
#include "game/screens/base/ui.h"
#include "game/services/rescache.h"
#include "host/scene.h"
#include "velm/runtime/transition.h"

namespace game {

inline constexpr const char* kPetLevelUpLayout = "res://ani/ccb/pet_levelup.ccb";

class Levelup final : public UI {
public:
    struct Args {
        int pos_id = 1;  // colour column 1..5
        int pet_id = 1;  // position in the column 1..3
        std::function<void()> unlockCCB;
        std::function<void()> updateView;  // may be empty
    };
    /// Opens over an opener that locked itself, on a child of `rtAgent`. A place without an
    /// owned pet (or with a save entry outside the tables) opens nothing: the opener is
    /// unlocked at once and null comes back.
    static std::shared_ptr<Levelup> create(const std::shared_ptr<host::Agent>& rtAgent, Args args);

    void up();     // `btt_up`
    void close();  // `btt_exit` and the back key
    /// The dialog lock: the layout's input and the back-key handler.
    void lockCCB() override { lockDialog(); }
    void unlockCCB() override { unlockDialog(); }

    int level() const { return level_; }
    std::shared_ptr<host::Node> figure() const { return figure_; }

private:
    Levelup() = default;
    void enter();
    void levelView();
    void materialLevelUp();
    void gemLevelUp();
    void popSequence();
    void risingTexts(int gained);
    void pop(const std::string& symbol, std::function<void()> done);
    void rise(const std::string& symbol);
    void newFigure();

    Args args_;
    int column_ = 1, position_ = 1, level_ = 1, grade_ = 1;
    const data::PetRecord* pet_ = nullptr;
    CsaSheetPtr sheet_;
    std::shared_ptr<host::Node> figure_;
    std::map<std::string, velm::transition::Handle> rising_;
};

}  // namespace game
