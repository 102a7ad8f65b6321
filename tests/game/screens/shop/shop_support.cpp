// The shop and lucky-draw screens' test world.
#include "game/screens/shop/shop_support.h"

#include "game/services/record/record.h"
#include "velm/gfx/armature/csa_player.h"

namespace testsupport {

// These helpers bring the live record to a wanted state and act on or inspect a screen without
// touch input. Gems and keys are set by adding the difference: from 10, a target of 240 adds 230.
void ShopScreensTest::setGems(double gems) { game::record().addgem(gems - game::record().getgem()); }

void ShopScreensTest::setKeys(double keys) { game::record().addkey(keys - game::record().getkey()); }

void ShopScreensTest::openLevels(int n) {
    for (int level = 1; level <= n; ++level) game::record().setLevel(level, game::LevelEntry{});
}

void ShopScreensTest::press(const game::ScreenLayout& layout, const std::string& selector) {
    auto it = layout.selectors->find(selector);
    // A failed check leaves only this method, so the calling test goes on after it.
    ASSERT_TRUE(it != layout.selectors->end() && it->second) << "no selector " << selector;
    it->second->dispatch({});
}

std::string ShopScreensTest::armatureAction(const host::Node& node) {
    // The node itself is tried first, then its children depth first; an empty name lets the search
    // go on.
    if (auto* csa = velm::csa::csaOf(node)) return csa->actionName();
    for (const auto& child : node.children())
        if (auto name = armatureAction(*child); !name.empty()) return name;
    return {};
}

}  // namespace testsupport
