// The pet screens' test world: the built pack under the real layout toolkit, real armatures and a
// fresh save record in a temporary data folder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/screens/base/layout.h"
#include "game/screens/pets/pet_common.h"
#include "game/screens/pets/pet_home.h"
#include "game/screens/screens_support.h"
#include "velm/gameui3/widgets.h"

namespace testsupport {

inline constexpr double kDragStart = 25;

class PetScreensTest : public ScreensTest {
protected:
    void SetUp() override;
    void TearDown() override;
    /// The tutorials marked completed before the test (the screens' own, unless a test wants one).
    virtual std::vector<int> guidesDone() const { return {10, 14, 19, 38}; }

    /// Owns the pet at (column, position) at a level and grade, as a save file would hold it.
    static void own(int column, int position, double level, double grade = 1);
    /// The text a label of a layout shows.
    static std::string text(const game::ScreenLayout& layout, const std::string& name);
    static bool shown(const game::ScreenLayout& layout, const std::string& name);
    /// Enters "ui.pet_home" and runs until the clouds are open and its handlers bound.
    std::shared_ptr<game::PetHome> openPetHome();
    /// A touch pressed at (x0, y), moved 25 pixels towards x1 (the drag begins there), then on
    /// to (x1, y) in `steps` moves, one frame each, and released.
    void drag(double x0, double x1, double y, int steps);

    std::shared_ptr<host::Agent> agent;

private:
    double dragTime_ = 100;
};

}  // namespace testsupport
