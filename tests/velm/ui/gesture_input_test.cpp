// The gesture layer takes its raw touches from the host's input events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/display.h"
#include "host/input.h"
#include "velm/ui/touch.h"

namespace {

// Sends touches through the host's input object instead of calling the gesture layer, and counts
// the taps that arrive at one root covering the whole view.
TEST(GestureInput, HostTouchesReachTheLayerUntilItUnsubscribes) {
    host::ManualLoop loop;
    host::display().clearContentMode();
    host::display().setViewSize(720, 1280);
    auto& layer = velm::ui::gesture();
    layer.reset();
    layer.resetListeners();
    auto agent = loop.root()->createChild();
    auto root = layer.registerRoot(agent);
    root->withShape(velm::ui::RectShape::newWithRect(0, 0, 720, 1280));
    int taps = 0;
    root->catchTap([&](velm::ui::TouchNode&, const velm::ui::TapInfo&) { ++taps; });

    auto tap = [&] {
        // Press and release take their times from the loop, with one frame between them.
        host::input().touch({1, host::TouchPhase::down, 100, 100, loop.root()->time()});
        loop.step();
        host::input().touch({1, host::TouchPhase::up, 100, 100, loop.root()->time()});
    };
    tap();
    EXPECT_EQ(taps, 1);
    layer.resetListeners();  // subscribing again does not double the intake
    tap();
    EXPECT_EQ(taps, 2);
    layer.clearListeners();
    tap();
    EXPECT_EQ(taps, 2);
    // The layer outlives this test, so its root must not stay behind for the next one.
    layer.reset();
}

}  // namespace
