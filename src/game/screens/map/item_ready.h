// The pre-level prop bubble (`ItemReady`): one prop offered for the coming attempt at a price in
// gold; a tap buys it (the bubble bursts), a second tap gives it back.
#pragma once

#include <memory>
#include <optional>

#include "game/data/item.h"
#include "game/screens/base/ui.h"
#include "velm/gameui3/widget.h"

namespace game {

class ItemReady final : public UI {
public:
    struct Args {
        std::shared_ptr<host::Agent> rtAgent;  // the overlay's agent
        velm::gameui3::WidgetPtr father;       // the overlay's `layer_slip<id>`
        int id = 1;                            // the slot, 1..5
        int level = 1;                         // the level about to start
    };

    /// Builds and enters the bubble at once.
    static std::shared_ptr<ItemReady> create(Args args);

    /// True while the prop is bought.
    bool selectItem() const { return buyFlag; }
    /// Gives the price back when the prop is bought; otherwise changes nothing.
    void clearItem();
    void lockCCB() override;
    void unlockCCB() override;
    void remove();

    Args itemArgs;
    int shopIndex = 1;
    const data::ReadyOffer* shopcfg = nullptr;
    std::optional<int> itemid;
    bool buyFlag = false;

private:
    void enter();
    void initScene();
    void tapped();
    void showFrame(const std::string& frame);
    void play(const std::string& section);
};

inline constexpr const char* kItemReadyLayout = "mode_itemlevel";

}  // namespace game
