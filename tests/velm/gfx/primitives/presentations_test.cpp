// The registry of constructors by name, Rect, the disc and CycledScroll.
#include "velm/gfx/primitives/presentations.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/agent.h"
#include "host/scene.h"
#include "velm/gfx/draw_support.h"
#include "velm/gfx/primitives/cycled_scroll.h"
#include "velm/gfx/primitives/disc.h"
#include "velm/gfx/primitives/progress_bar.h"
#include "velm/gfx/primitives/rect.h"
#include "velm/gfx/primitives/scale9.h"
#include "velm/gfx/primitives/wheel_progress.h"
#include "velm/runtime/value.h"

namespace velm::gfx {
namespace {

using test::bounds;
using test::corners;
using test::drawn;

// Creates drawable objects directly or by constructor name and checks their sizes, the triangles
// they draw and the texture areas they show. Anchors run from -0.5 to 0.5 on each axis: -0.5 puts
// the low edge at the origin, 0 centres the shape, and 0.5 puts the high edge there. A host::Rect
// holds two corners, not a position and a size. Named construction through a node works after
// registerPresentations() has run, while the error tests call constructors straight from a local
// registry. The scroll tests advance time by hand through a ManualLoop.
TEST(Presentations, RegistersEveryConstructorAndOperationsReachThePresentation) {
    host::PresentationRegistry registry;
    registerPresentations(registry);
    std::vector<std::string> expected = {"newBarProgress",
                                         "newCircle",
                                         "newCycledScroll",
                                         "newProgressBar",
                                         "newProgressBar1",
                                         "newProgressBar1WithTexture",
                                         "newProgressBarWithTexture",
                                         "newRect",
                                         "newRectWithSize",
                                         "newScale9",
                                         "newScale9Sprite",
                                         "newWheelProgress"};
    // The comparison depends on order, and the names are expected alphabetically, so a new
    // constructor belongs at its sorted place in the list.
    EXPECT_EQ(registry.names(), expected);

    // The registry filled above is local. This call without arguments is what lets newPresentation
    // find the names below.
    registerPresentations();
    auto node = host::Node::create();
    auto child = node->newPresentation("newProgressBar", {50.0, 100.0, 174.0});
    auto* bar = child->presentationAs<ProgressBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getSize().x, 174);
    // No height was passed, so 16 is the default.
    EXPECT_EQ(bar->getSize().y, 16);
    child->setAnchor(-0.5, -0.5);  // the node's anchor reaches the presentation and rebuilds it
    // The bar is filled by value over length: 50 / 100 of the width 174 is 87.
    EXPECT_EQ(bar->filled(), (host::Rect{0, 0, 87, 16}));

    auto tex = host::Texture::create(64, 64);
    // The anchor pair that callers pass after the height sets the initial anchor.
    auto textured = node->newPresentation("newProgressBarWithTexture",
                                          {tex, host::Rect{0, 0, 20, 10}, 1.0, 2.0, 10.0, 10.0, -0.5, -0.5});
    EXPECT_EQ(textured->presentationAs<ProgressBar>()->filled(), (host::Rect{0, 0, 5, 10}));
    EXPECT_EQ(textured->presentationAs<ProgressBar>()->filledSource(), (host::Rect{0, 0, 10, 10}));
    auto s9 = node->newPresentation("newScale9Sprite", {tex, 30, 30, 90, 30});
    EXPECT_NE(s9->presentationAs<Scale9Sprite>(), nullptr);
    auto wheel = node->newPresentation("newWheelProgress", {tex, 66.0, std::any{}});
    // The empty third argument counts as absent, and the value falls back to 1, a full wheel.
    EXPECT_EQ(wheel->presentationAs<WheelProgress>()->getValue(), 1);
}

TEST(Presentations, ArgumentErrorsAndMessages) {
    host::PresentationRegistry registry;
    registerPresentations(registry);
    // Gives the error text, or an empty string when nothing was thrown, which matches none of the
    // messages expected below. The name must be registered, since the result of find is
    // dereferenced at once.
    auto call = [&](const char* name, host::PresentationArgs args) -> std::string {
        try {
            (*registry.find(name))(args);
        } catch (const Error& e) {
            return e.what();
        }
        return "";
    };
    auto tex = host::Texture::create(8, 8);
    EXPECT_EQ(call("newWheelProgress", {tex}), "texture size must be a number.");
    // An empty std::any in the size position gives the same message as the size left out on the
    // line before.
    EXPECT_EQ(call("newBarProgress", {tex, std::any{}, 10.0}), "texture size must be a number.");
    EXPECT_EQ(call("newProgressBar", {0.0, 0.0}), "length of ProgressBar CANNOT be zero!");
    EXPECT_EQ(call("newCycledScroll", {std::any{}, tex}), "Argument #1(rtAgent) can not be nil!");
    EXPECT_EQ(call("newScale9Sprite", {tex, 8, 8}), "need arg width");
    EXPECT_EQ(call("newScale9Sprite", {tex, 8, 8, 20}), "need arg height");
    EXPECT_EQ(call("newRect", {std::string("wide")}), "bad argument #1 to 'newRect' (number expected)");
    // Dynamic values are read too; nil is absent.
    auto r = (*registry.find("newRectWithSize"))({Value(100), Value(40), Value()});
    EXPECT_EQ(static_cast<Rect&>(*r).getSize().x, 100);
    // The nil third argument leaves the rectangle solid, which is the default.
    EXPECT_TRUE(static_cast<Rect&>(*r).solid());
}

TEST(Rect, BoundsSizeAndAnchorPlacement) {
    struct Case {
        std::shared_ptr<Rect> rect;
        double ax, ay;
        host::Rect drawnAt;
    };
    const Case cases[] = {
        {Rect::newWithSize(100, 40), -0.5, -0.5, {0, 0, 100, 40}},
        {Rect::newWithSize(100, 40), 0, 0, {-50, -20, 50, 20}},
        {Rect::newWithSize(100, 40), 0.5, 0.5, {-100, -40, 0, 0}},
        // The bounds' position does not move the drawing.
        {Rect::create(300, 300, 10, 20), -0.5, -0.5, {0, 0, 10, 20}},
    };
    for (const Case& c : cases) {
        // Each edge moves with the anchor: at 0 a width of 100 runs from -50 to 50, at 0.5 from
        // -100 to 0.
        c.rect->setAnchor(c.ax, c.ay);
        auto tris = drawn(*c.rect);
        ASSERT_EQ(tris.size(), 2u);
        EXPECT_EQ(bounds(corners(tris)), c.drawnAt);
    }
    auto r = Rect::create(5, 6, 10, 20);
    EXPECT_EQ(r->bounds(), (host::Rect{5, 6, 15, 26}));
    r->resize(30, 10);
    // Resizing by width and height drops the old position 5, 6 and places the box by its anchor
    // again, so 30 by 10 at anchor 0 runs from -15 to 15 and from -5 to 5.
    EXPECT_EQ(r->bounds(), (host::Rect{-15, -5, 15, 5}));
    r->resize(1, 2, 3, 4);
    // In the form with four arguments the last two are the size, here 3 by 4.
    EXPECT_EQ(r->getSize().x, 3);
    EXPECT_EQ(r->getSize().y, 4);
    EXPECT_EQ(r->getAnchor().x, 0);
}

TEST(Rect, OutlineDrawsFourEdgesInTheCurrentColour) {
    auto r = Rect::newWithSize(20, 10, false);
    host::RecordingBackend backend;
    host::Renderer renderer(backend);
    renderer.beginFrame(64, 64);
    {
        host::DrawContext dc(renderer);
        dc.setColor({1, 0, 0, 1});
        r->draw(dc);
    }
    renderer.endFrame();
    // Each of the four edges is a quad of two triangles.
    ASSERT_EQ(backend.triangles().size(), 8u);
    EXPECT_EQ(backend.triangles()[0].v[0].r, 1);
    EXPECT_EQ(backend.triangles()[0].v[0].g, 0);
    // The edges lie within the 20 by 10 box, so an outline takes no more room than a solid
    // rectangle.
    EXPECT_EQ(bounds(corners(backend.triangles())), (host::Rect{-10, -5, 10, 5}));
}

TEST(Disc, FanOf32TrianglesWithTextureCircle) {
    auto tex = host::Texture::create(100, 100);
    auto disc = Disc::create(tex, 50, 40, 10);
    disc->setTexPos(50, 50);
    auto cs = corners(drawn(*disc), 100, 100);
    // There are 32 triangles of three corners, none of them shared.
    ASSERT_EQ(cs.size(), 96u);
    for (int k = 0; k < 32; ++k) {
        // Triangle k spans the angles from k to k + 1 steps of 11.25 degrees, with its corners in
        // the order centre, start, end. The last one ends at the full turn and closes the fan.
        double a = 2 * M_PI * k / 32, b = 2 * M_PI * (k + 1) / 32;
        const test::Corner* t = &cs[std::size_t(k) * 3];
        EXPECT_EQ(t[0].x, 0);
        EXPECT_NEAR(t[0].u, 50, 1e-4);
        EXPECT_NEAR(t[1].x, 10 * std::cos(a), 1e-4);
        EXPECT_NEAR(t[2].y, 10 * std::sin(b), 1e-4);
        // The texture radius defaults to the radius.
        EXPECT_NEAR(t[2].u, 50 + 10 * std::cos(b), 1e-3);
    }
    auto wide = Disc::create(tex, 50, 50, 10, 40);
    // The fifth argument is a texture radius of its own: at angle 0 the corner reads u = 50 + 40 =
    // 90, though the disc is drawn with radius 10.
    EXPECT_NEAR(corners(drawn(*wide), 100, 100)[1].u, 90, 1e-3);
}

TEST(CycledScroll, ScrollsWithItsAgentAndRestartsOnPlacing) {
    host::ManualLoop loop;
    auto tex = host::Texture::create(64, 64);
    auto scroll = CycledScroll::create(loop.root(), tex, 32, 16, 10, -5);
    EXPECT_EQ(scroll->agent()->parent(), loop.root().get());
    // Four steps of 0.25 make one second, so the offset equals the speed.
    loop.run(4, 0.25);
    EXPECT_DOUBLE_EQ(scroll->offset().x, 10);
    EXPECT_DOUBLE_EQ(scroll->offset().y, -5);
    auto cs = corners(drawn(*scroll), 64, 64);
    ASSERT_EQ(cs.size(), 6u);
    EXPECT_EQ(bounds(cs), (host::Rect{-16, -8, 16, 8}));
    // The texture area starts at the offset and has the drawn size: 10 + 32 = 42 and -5 + 16 = 11.
    EXPECT_EQ(bounds(cs, true), (host::Rect{10, -5, 42, 11}));

    scroll->pause();
    loop.run(2, 0.5);
    EXPECT_DOUBLE_EQ(scroll->offset().x, 10);
    scroll->resume();
    // An empty speed keeps the old one, so x stays at 10 while y becomes 4. The next half second
    // moves y from -5 to -3.
    scroll->setSpeed(std::nullopt, 4);
    EXPECT_EQ(scroll->getSpeed().x, 10);
    loop.step(0.5);
    EXPECT_DOUBLE_EQ(scroll->offset().y, -3);
    scroll->setAnchor(-0.5, -0.5);
    // Setting the anchor starts the scroll again from offset 0.
    EXPECT_EQ(scroll->offset().x, 0);
    EXPECT_EQ(bounds(corners(drawn(*scroll))), (host::Rect{0, 0, 32, 16}));

    // The scroll's agent goes with it.
    std::weak_ptr<host::Agent> agent = scroll->agent();
    // The weak pointer does not keep the agent alive, so dropping the scroll must leave the root
    // without children.
    scroll.reset();
    EXPECT_EQ(loop.root()->childCount(), 0u);
}

TEST(CycledScroll, LoadsTheTextureBeforeRefusingAMissingAgent) {
    test::TempResources res("scroll");
    res.writePng("bg.png", test::solidImage(4, 4, 0, 0, 255));
    auto tex = host::Texture::fromUri("res://bg.png");
    EXPECT_THROW(CycledScroll::create(nullptr, tex), Error);
    // The texture must still give its 4 by 4 picture after create has thrown.
    EXPECT_EQ(tex->pixels().width, 4);
}

}  // namespace
}  // namespace velm::gfx
