// Best fit: the fit scale, the retina factor and the position codes in symbol names.
#include "velm/runtime/bestfit.h"

#include <gtest/gtest.h>

#include "host/console.h"

namespace velm {
namespace {

TEST(BestFit, ScaleAndRetina) {
    // The scale is the smaller of width / 960 and height / 640, and is absent when the screen is
    // large enough both ways. For 1000 by 600 that is min(1.04, 0.9375) = 0.9375. With retina 2
    // the size is halved first: 1920 by 1080 counts as 960 by 540, giving 540 / 640 = 0.84375.
    struct Case {
        double viewScale, cw, ch, vw, vh;
        double retina;
        std::optional<double> scale;
    };
    const Case cases[] = {
        {1, 800, 600, 800, 600, 1, 800.0 / 960},      {1, 960, 640, 960, 640, 1, std::nullopt},
        {1, 1000, 600, 1000, 600, 1, 600.0 / 640},    {1, 2048, 1536, 2048, 1536, 2, std::nullopt},
        {2, 2048, 1536, 2048, 1536, 1, std::nullopt}, {1, 1920, 1080, 1920, 1080, 2, 960.0 / 960 * 540 / 640},
    };
    for (const Case& c : cases) {
        BestFit f = BestFit::compute(c.viewScale, c.cw, c.ch, c.vw, c.vh);
        EXPECT_EQ(f.retina, c.retina) << c.cw;
        // ASSERT stops the test here on a mismatch, so the scale is not dereferenced when it is
        // absent.
        ASSERT_EQ(f.scale.has_value(), c.scale.has_value()) << c.cw;
        if (c.scale) EXPECT_DOUBLE_EQ(*f.scale, *c.scale) << c.cw;
    }
}

TEST(BestFit, CodesInNamesMoveAndScaleTheirSymbols) {
    // At 800 by 600 the screen lacks 160 of the 960 width and 40 of the 640 height. RD moves a
    // symbol by the full shortfall, MM by half of it, 80 and 20. Both positions start at (10, 20).
    BestFit f = BestFit::compute(1, 800, 600, 800, 600);
    auto root = host::Node::create();
    std::map<std::string, std::shared_ptr<host::Node>> symbols;
    for (const char* name : {"btn_RD", "panel_MM", "title", "corner_LURD"}) {
        symbols[name] = host::Node::create();
        symbols[name]->setPosition(10, 20);
    }
    host::ConsoleCapture console;
    f.apply(*root, symbols);
    EXPECT_DOUBLE_EQ(symbols["btn_RD"]->position().x, 10 - 160);
    EXPECT_DOUBLE_EQ(symbols["btn_RD"]->position().y, 20 - 40);
    EXPECT_DOUBLE_EQ(symbols["btn_RD"]->scale().x, 800.0 / 960);
    EXPECT_DOUBLE_EQ(symbols["panel_MM"]->position().x, 10 - 80);
    EXPECT_DOUBLE_EQ(symbols["panel_MM"]->position().y, 20 - 20);
    EXPECT_EQ(symbols["title"]->position().x, 10);
    EXPECT_EQ(symbols["title"]->scale().x, 1);
    // A name with several codes receives each of them.
    EXPECT_DOUBLE_EQ(symbols["corner_LURD"]->position().x, 10 - 160);
    // rfind with position 0 is a starts-with test. The panel_MM line has to be the first output,
    // although btn_RD and corner_LURD sort ahead of it in the map.
    EXPECT_TRUE(console.text().rfind("KV\tpanel_MM\t", 0) == 0) << console.text();
    EXPECT_EQ(root->scale().x, 1);

    // Twice the design size gives retina 2 and no fit scale. The root is then scaled by 2 and its
    // y doubled from 7 to 14, while x stays at 5.
    BestFit retina = BestFit::compute(1, 1920, 1280, 1920, 1280);
    root->setPosition(5, 7);
    retina.apply(*root, {});
    EXPECT_EQ(root->scale().x, 2);
    EXPECT_EQ(root->position().y, 14);
    EXPECT_EQ(root->position().x, 5);
}

}  // namespace
}  // namespace velm
