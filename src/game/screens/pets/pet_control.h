// The pet chooser (`PetControl`): five vertical scroll columns, one per colour, each with the
// colour's first two pets; the pet scrolled to the centre becomes the pet in use when it is owned.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "game/screens/base/ui.h"
#include "velm/gameui3/widget.h"
#include "velm/ui/touch.h"

namespace game {

class PetControl : public std::enable_shared_from_this<PetControl> {
public:
    static constexpr int kColumns = 5;
    static constexpr int kPets = 2;
    /// The scroll distance from one pet to the next.
    static constexpr double kPetHeight = 225;

    /// `petdata`, shared by every chooser: (colour, centred position, name, attack, candyType,
    /// level, skill name) on every position change of a column.
    static Dispatcher& petdata();

    /// Builds column i into container i; `owner` offers lockCCB and unlockCCB.
    static std::shared_ptr<PetControl> create(const std::shared_ptr<host::Agent>& agent,
                                              std::array<velm::gameui3::WidgetPtr, kColumns> containers,
                                              std::weak_ptr<UI> owner);

    /// Makes the pet at (colour, position) the pet in use when it is owned, then redraws every
    /// slot, replacing the figures drawn before (an owned pet's new figure stands paused).
    void updateView(int colour, int position);
    /// 0, 225, ... : n values.
    static std::vector<double> getPinlist(int n);

    struct Column {
        ScreenLayout layout;
        std::shared_ptr<velm::ui::TouchNode> touch;
        int centred = 1;
        double x0 = 0, y0 = 0;
        std::array<std::shared_ptr<host::Node>, kPets> figures, eggs;
    };
    const Column& column(int colour) const { return columns_[colour - 1]; }
    /// The column's scroll value (minus the y of its moving layer) and the position rule.
    double value(int colour) const;
    void setValue(int colour, double v);
    /// A tap on the column: the egg purchase or the pet level-up for its centred pet.
    void tap(int colour);

private:
    PetControl() = default;
    void build();
    void drawSlot(int colour, int position, bool building, bool pausedFigure);
    void setUpScroll(int colour);

    std::shared_ptr<host::Agent> agent_;
    std::array<velm::gameui3::WidgetPtr, kColumns> containers_;
    std::weak_ptr<UI> owner_;
    std::array<Column, kColumns> columns_;
};

inline constexpr const char* kPetControlLayout = "res://ani/ccb/petControl.ccb";

}  // namespace game
