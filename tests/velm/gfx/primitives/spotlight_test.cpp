// The spotlight's texture mapping, its clamping sampler, the stage form and the resource scale.
#include "velm/gfx/primitives/spotlight.h"

#include <gtest/gtest.h>

#include "host/console.h"
#include "host/display.h"
#include "host/resources.h"
#include "velm/gfx/draw_support.h"

namespace velm::gfx {
namespace {

class SpotLightTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::display().setViewSize(720, 1280);
        host::display().clearContentMode();
        host::display().renderList().clear();
        res.writePng("guide/spot.png", test::solidImage(200, 200, 0, 0, 0));
    }
    void TearDown() override { host::display().renderList().clear(); }

    /// The node drawn once: its triangles, with texture points in pixels of a w by h image.
    std::vector<host::RecordedTriangle> draw(host::Node& node) {
        host::Renderer renderer(backend);
        renderer.beginFrame(720, 1280);
        {
            host::DrawContext dc(renderer);
            node.draw(dc);
        }
        renderer.endFrame();
        return backend.triangles();
    }

    test::TempResources res{"spot"};
    host::RecordingBackend backend;
};

// Texture x shown at content x `px`, from the two corners of the drawn rectangle.
double imageX(const std::vector<test::Corner>& cs, double px) {
    return cs[0].u + (cs[2].u - cs[0].u) * (px - cs[0].x) / (cs[2].x - cs[0].x);
}
double imageY(const std::vector<test::Corner>& cs, double py) {
    return cs[0].v + (cs[2].v - cs[0].v) * (py - cs[0].y) / (cs[2].y - cs[0].y);
}

TEST_F(SpotLightTest, ImageCentreSitsOnThePointAndTheEdgesClamp) {
    auto parent = host::Node::create();
    auto node = newSpotLightImage(*parent, "guide/spot.png", 360, 640);
    auto tris = draw(*node);
    ASSERT_EQ(tris.size(), 2u);
    auto cs = test::corners(tris, 200, 200);
    EXPECT_EQ(test::bounds(cs), (host::Rect{0, 0, 720, 1280}));
    EXPECT_NEAR(imageX(cs, 360), 100, 1e-3);
    EXPECT_NEAR(imageY(cs, 640), 100, 1e-3);
    EXPECT_NEAR(imageX(cs, 260), 0, 1e-3);
    EXPECT_NEAR(imageY(cs, 540), 0, 1e-3);
    // Left of x = 260 the texture points fall below 0, where the sampler repeats the left column.
    EXPECT_LT(imageX(cs, 100), 0);
    EXPECT_EQ(tris[0].state.sampler.wrapU, host::Wrap::clampToEdge);
    EXPECT_EQ(tris[0].state.sampler.wrapV, host::Wrap::clampToEdge);
    ASSERT_EQ(node->effects().size(), 1u);
    EXPECT_EQ(node->effects()[0], SpotLight::sampler());
}

TEST_F(SpotLightTest, OwnScaleAndAnchorChangeTheMapping) {
    auto parent = host::Node::create();
    auto node = newSpotLightImage(*parent, "guide/spot.png", 360, 640);
    auto* spot = node->presentationAs<SpotLight>();
    spot->setScale(2, 2);
    node->setAnchor(-0.5, -0.5);  // reaches the spotlight
    auto cs = test::corners(draw(*node), 200, 200);
    // dx = dy = 0: the content point (x, y) shows image point (px - x) / 2.
    EXPECT_NEAR(imageX(cs, 360), 0, 1e-3);
    EXPECT_NEAR(imageX(cs, 560), 100, 1e-3);
    EXPECT_EQ(node->scale().x, 1);  // the node's own display scale is untouched
}

TEST_F(SpotLightTest, StageFormShiftsBy100AndPrintsTheContentSize) {
    auto made = newSpotLightStage(std::string_view("guide/spot.png"), 0, 0);
    ASSERT_TRUE(made.stage && made.spot);
    EXPECT_TRUE(host::display().renderList().contains(made.stage.get()));
    EXPECT_EQ(made.spot->parent(), made.stage->root().get());
    host::ConsoleCapture console;
    auto cs = test::corners(draw(*made.spot), 200, 200);
    EXPECT_NEAR(imageX(cs, 100), 100, 1e-3);
    EXPECT_NEAR(imageY(cs, 0), 100, 1e-3);
    EXPECT_EQ(console.text(), "------------width, heig\t720\t1280\n");

    auto bare = newSpotLightStage();
    EXPECT_TRUE(bare.stage);
    EXPECT_FALSE(bare.spot);
}

TEST_F(SpotLightTest, FilteredVariantIsDividedByItsScale) {
    res.writePng("guide/spot@2x.png", test::solidImage(400, 400, 0, 0, 0));
    auto old = host::setResourceFilter([](std::string_view uri) -> std::optional<host::ResourceVariant> {
        if (uri == "res://guide/spot.png") return host::ResourceVariant{"res://guide/spot@2x.png", 2.0};
        return std::nullopt;
    });
    auto parent = host::Node::create();
    auto node = newSpotLightImage(*parent, "guide/spot.png", 360, 640);
    auto cs = test::corners(draw(*node), 400, 400);
    host::setResourceFilter(old);
    EXPECT_NEAR(imageX(cs, 360), 200, 1e-3);
    EXPECT_NEAR(imageX(cs, 260), 0, 1e-3);
}

}  // namespace
}  // namespace velm::gfx
