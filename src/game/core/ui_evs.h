// The core callbacks `uiEvs`: what the puzzle core asks of the in-level screen.
//
// Filled by the in-level screen (and the endless in-level screen): it implements this interface
// and hands itself to `Game` as `GameArgs::uiEvs`. The core expects no result from any call.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "velm/gfx/action.h"

namespace game::core {

class UiEvs {
public:
    virtual ~UiEvs() = default;

    /// Shows the steps left and every target's remaining count; pulses the icon of the target
    /// named `name` ("candy1" .. "candy5", "enemy"), none when absent; pulses the step counter
    /// while 1 to 5 steps are left.
    virtual void updateView(std::optional<std::string_view> name) = 0;
    /// Shows the score and the score wheel, and writes the game record's `star` for every star
    /// threshold reached.
    virtual void Point() = 0;
    /// Shows the combo factor (1 hides it; 1.2, 1.5, 2 show their images).
    virtual void comb(double factor) = 0;
    /// Every prop slot re-evaluates whether its prop may be used.
    virtual void verifyItem() = 0;
    /// The slot of that number shows itself selected; the other slots are disabled.
    virtual void itemSelect(int slot) = 0;
    /// Ends a selection: with `used` the selected slot plays its use animation.
    virtual void clearItemSelect(std::optional<int> used) = 0;
    /// Locks the screen (counted), pauses the game and withdraws the back-key handler.
    virtual void lockCCB() = 0;
    /// Undoes one `lockCCB`: unlocks the screen, resumes the game, registers the back key again.
    virtual void unlockCCB() = 0;
    /// Disables / enables the touch of every prop slot.
    virtual void itemlockCCB() = 0;
    virtual void itemunlockCCB() = 0;
    /// The in-level layout's symbols by name, as the screen holds them (the endless variant reads
    /// `font_sybs`).
    virtual std::shared_ptr<velm::KeyframeTargets> symbols() = 0;
};

}  // namespace game::core
