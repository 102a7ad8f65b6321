// A prop button of the in-level props bar (`ItemGame`): shows its prop, the saved stock and a
// temporary stock bought for this level only; a tap uses the prop at once, or selects a prop that
// needs a target cell, and a second tap on a selected button gives the prop back.
#pragma once

#include <memory>
#include <optional>

#include "game/data/item.h"
#include "game/screens/base/ui.h"
#include "game/screens/play/played_game.h"
#include "velm/gameui3/widget.h"

namespace game {

class ItemGame final : public UI {
public:
    struct Args {
        std::shared_ptr<host::Agent> rtAgent;
        velm::gameui3::WidgetPtr father;  // the HUD's holder `item_<n>`
        int id = 1;                       // the button's index 1..5
        std::shared_ptr<PlayedGame> game;
        int level = 1;
    };
    /// Builds and enters the button at once, on a child of `args.rtAgent`.
    static std::shared_ptr<ItemGame> create(Args args);

    /// Adds to the temporary stock (made from 0 when absent) and redraws.
    void addTempItem(int n);
    /// Redraws the bubbles: the temporary stock when there is one (even 0), else the saved one.
    void updateView();
    /// Re-checks whether the prop may be used (its verify operation); a prop without one is left
    /// enabled.
    void verifyItem();
    void itemSelect();
    void otherSelect();
    void clearItemSelect(std::optional<int> used);
    /// The tap on the button (`btt_item`).
    void tap();
    /// The button's input off and on, in any state (not counted).
    void lockCCB() override;
    void unlockCCB() override;

    int buttonIndex = 1;
    int level = 1;
    int itemId = 0;
    const data::ItemRecord* prop = nullptr;
    std::optional<int> tempNum;
    bool isSelected = false;
    bool verifyFlag = true;
    std::shared_ptr<velm::Action> action;

private:
    void enter();
    void loadLayout();
    void initScene();
    void playUse();
    void giveBackOnLeave();
    int savedStock() const;

    velm::gameui3::WidgetPtr father_;
    std::weak_ptr<PlayedGame> game_;
    /// Where the selected prop was taken from: a tap on the selected button gives it back there,
    /// and one from the saved stock also goes back when the level is left before it is used.
    enum class Stock { none, temporary, saved };
    Stock takenFrom_ = Stock::none;
};

inline constexpr const char* kItemGameLayout = "res://ani/ccb/mode_itemlevel2.ccb";
/// The first level that shows the props bar.
inline constexpr int kFirstPropLevel = 5;

}  // namespace game
