// The shop and lucky-draw screens' test world: the pet screens' world (the built pack, the real
// toolkit and armatures, a fresh save record) with the tutorials of these screens completed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/screens/base/layout.h"
#include "game/screens/pets/pet_support.h"

namespace testsupport {

class ShopScreensTest : public PetScreensTest {
protected:
    std::vector<int> guidesDone() const override { return {7, 10, 14, 15, 16, 19, 27, 28, 38}; }

    static void setGems(double gems);
    static void setKeys(double keys);
    /// Opens levels 1..n (n the max level), as wins would.
    static void openLevels(int n);
    /// Fires a selector of a layout as a tap on its button would.
    static void press(const game::ScreenLayout& layout, const std::string& selector);
    /// The action that the armature shown under `node` (its first descendant with one) loops.
    static std::string armatureAction(const host::Node& node);
};

}  // namespace testsupport
