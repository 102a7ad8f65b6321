// The cloud transition of the built pack drawn offscreen over a dark screen while it closes and
// once closed: soft clouds, with no hard edge anywhere.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/screens/base/stage_change.h"
#include "screenshot_support.h"
#include "velm/gfx/effect_tables.h"

namespace {

/// The 720 by 1280 design at a fifth (the shared offscreen window is 256 pixels high).
class CloudScreenshot : public testsupport::ScreenshotTest<144, 256> {
protected:
    /// The largest change of brightness between two neighbouring pixels (across or down).
    static int sharpestStep(const host::Image& shot) {
        auto light = [&](int x, int y) {
            const std::uint8_t* p = shot.pixel(x, y);
            return int(p[0]) + p[1] + p[2];
        };
        int most = 0;
        for (int y = 0; y + 1 < shot.height; ++y)
            for (int x = 0; x + 1 < shot.width; ++x)
                most = std::max(
                    {most, std::abs(light(x, y) - light(x + 1, y)), std::abs(light(x, y) - light(x, y + 1))});
        return most;
    }
};

TEST_F(CloudScreenshot, TheClosingCloudsHaveSoftEdgesAndCloseTheWholeScreen) {
    velm::display::newBgColorStage({0.1f, 0.1f, 0.15f, 1});
    auto agent = loop.root()->createChild();
    auto stage = velm::display::newStage2D();
    auto action = velm::Action::create(agent, stage, velm::loadEffectTable(game::kCloudTable));
    action->playAction("fin", [] {});
    const struct {
        int frames;
        const char* name;
    } moments[] = {{8, "clouds_closing_screenshot.png"},
                   {6, "clouds_meeting_screenshot.png"},
                   {30, "clouds_closed_screenshot.png"}};
    host::Image shot(1, 1);
    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        loop.run(m.frames);
        shot = shoot(m.name);
        // A flat plate's border over the dark screen is a jump of some 500 (of 765) from one pixel
        // to the next; a soft cloud's rim fades over several pixels.
        EXPECT_LT(sharpestStep(shot), 300) << "see " << VELM_BINARY_DIR << "/" << m.name;
    }
    // Closed, no pixel of the dark screen shows through.
    int dark = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.pixel(x, y)[0] < 150) ++dark;
    EXPECT_EQ(dark, 0);
    agent->remove();
    velm::display::removeStage(stage.get());
}

}  // namespace
