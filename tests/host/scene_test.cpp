// The scene graph through the recording backend: order, colours, effects, removal and conversions.
#include "host/scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/display.h"
#include "host/recording_backend.h"

namespace host {
namespace {

// Builds small scene trees, renders them through a backend that records triangles instead of
// drawing, and checks the recorded vertices, states and clears. The display and its render list
// are shared by the whole process, so the fixture sets a 200 by 100 view without a content mode
// and empties the list before each test. With that view one scene unit is one pixel, which lets
// most tests state plain pixel numbers; the conversion and camera tests set their own view.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        display().setViewSize(200, 100);
        display().clearContentMode();
        display().renderList().clear();
    }
    // Stages left in the list would outlive the test, and one of them calls a lambda that refers
    // to the test's local variables.
    void TearDown() override { display().renderList().clear(); }

    /// A node showing a plain rectangle of w by h centred on it.
    static std::shared_ptr<Node> rectNode(const std::shared_ptr<Node>& parent, double w, double h) {
        struct Box : Presentation {
            Vec2 sz;
            void draw(DrawContext& dc) override {
                // The offset places the rectangle by its anchor; with the default one, a 10 by 10
                // box runs from -5 to 5 on both axes.
                Vec2 o = anchorOffset(sz, anchor_);
                dc.fillRect({o.x, o.y, o.x + sz.x, o.y + sz.y});
            }
            std::optional<Vec2> size() const override { return sz; }
        };
        auto box = std::make_shared<Box>();
        box->sz = {w, h};
        return parent->newPresentationNode(box);
    }

    // Renders one frame and returns the backend's own list of triangles. The next call replaces
    // its contents, so check one frame before rendering another. A rectangle takes two triangles,
    // so the second one starts at index 2.
    const std::vector<RecordedTriangle>& frame() {
        Renderer renderer(backend);
        display().renderFrame(renderer);
        return backend.triangles();
    }

    RecordingBackend backend;
};

TEST_F(SceneTest, TreeWithScissorBlendAndMaskColour) {
    auto stage = Stage2D::create();
    display().renderList().add(stage);
    auto parent = stage->newNode();
    parent->setPosition(100, 50);
    parent->setMaskColor({1, 0.5f, 0.5f, 0.5f});
    // The clip is given in the node's own coordinates. With the node at (100, 50) it covers x 80
    // to 120 and y 40 to 60, the pixel rectangle {80, 40, 40, 20} expected below.
    parent->setEffect(std::make_shared<ScissorEffect>(Rect{-20, -10, 20, 10}));
    auto child = rectNode(parent, 10, 10);
    child->setMaskColor({0.5f, 1, 1, 1});
    // The child's own blend adds to what it inherits: its triangles carry both this blend and the
    // parent's scissor.
    child->addEffect(BlendEffect::fromNames("srcAlpha", "one"));
    auto sibling = rectNode(parent, 4, 4);

    auto& tris = frame();
    ASSERT_EQ(tris.size(), 4u);
    // Child: colour multiplied down the tree and premultiplied: (0.5, 0.5, 0.5) * 0.5 alpha.
    const DrawVertex& v = tris[0].v[0];
    EXPECT_FLOAT_EQ(v.r, 0.25f);
    EXPECT_FLOAT_EQ(v.g, 0.25f);
    EXPECT_FLOAT_EQ(v.a, 0.5f);
    // The parent's (100, 50) less half of the box's size of 10.
    EXPECT_FLOAT_EQ(v.x, 95);
    EXPECT_FLOAT_EQ(v.y, 45);
    EXPECT_EQ(tris[0].state.blend, (BlendState{true, BlendFactor::srcAlpha, BlendFactor::one}));
    EXPECT_EQ(tris[0].state.scissor, (PixelRect{80, 40, 40, 20}));
    // Sibling: the default blend, the parent's scissor.
    EXPECT_EQ(tris[2].state.blend, BlendState{});
    EXPECT_EQ(tris[2].state.scissor, (PixelRect{80, 40, 40, 20}));
    // The sibling has no colour of its own, so the parent's (1, 0.5, 0.5) is just multiplied by
    // its alpha of 0.5.
    EXPECT_FLOAT_EQ(tris[2].v[0].r, 0.5f);
    EXPECT_FLOAT_EQ(tris[2].v[0].g, 0.25f);
    EXPECT_EQ(backend.clears().size(), 1u);
}

TEST_F(SceneTest, NestedScissorsIntersectAndAnEmptyClipDrawsNothing) {
    auto stage = Stage2D::create();
    display().renderList().add(stage);
    auto outer = stage->newNode();
    outer->setEffect(std::make_shared<ScissorEffect>(Rect{0, 0, 50, 50}));
    auto inner = outer->newNode();
    // Inside the outer clip of 0 to 50, this one leaves 25 to 50 on both axes, a square of 25
    // pixels.
    inner->setEffect(std::make_shared<ScissorEffect>(Rect{25, 25, 100, 100}));
    auto a = rectNode(inner, 10, 10);
    auto away = outer->newNode();
    // It begins at 60, past the outer clip's end at 50, so nothing is left of it and the rectangle
    // below is never recorded.
    away->setEffect(std::make_shared<ScissorEffect>(Rect{60, 60, 70, 70}));
    rectNode(away, 10, 10);
    auto& tris = frame();
    // The two triangles belong to the first box. It spans -5 to 5 and so lies outside its clip,
    // yet it is recorded: an empty clip drops a drawing, the box's position does not.
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_EQ(tris[0].state.scissor, (PixelRect{25, 25, 25, 25}));
}

TEST_F(SceneTest, ZOrderSortsStablyAndInsertBeforePlacesASibling) {
    auto stage = Stage2D::create();
    display().renderList().add(stage);
    auto root = stage->root();
    auto a = rectNode(root, 1, 1);
    auto b = rectNode(root, 2, 2);
    auto c = rectNode(root, 3, 3);
    a->setZOrder(1);
    auto d = Node::create();
    // The new node shares the presentation of the third box, which is why the width 3 turns up
    // twice in the result.
    d->setPresentation(c->presentation());
    root->insertBefore(d, b.get());
    // Order by z: d (0), b (0), c (0), a (1); each rectangle's width tells which it is.
    auto& tris = frame();
    ASSERT_EQ(tris.size(), 8u);
    std::vector<float> widths;
    // The first two corners of a rectangle's first triangle are the ends of a horizontal edge, so
    // their distance is the width.
    for (std::size_t i = 0; i < tris.size(); i += 2) widths.push_back(tris[i].v[1].x - tris[i].v[0].x);
    EXPECT_EQ(widths, (std::vector<float>{3, 2, 3, 1}));
    // Inserting a node made on its own also attaches it to the stage.
    EXPECT_EQ(d->stage(), stage);
}

TEST_F(SceneTest, HiddenNodesAndStagesInOrderOfAdding) {
    auto first = Stage2D::create();
    auto second = Stage2D::create();
    auto bg = BgColorStage::create({0, 1, 0, 1});
    int calls = 0;
    display().renderList().add(first);
    display().renderList().add(bg);
    display().renderList().add(second);
    display().renderList().add(std::make_shared<FunctionStage>([&](Renderer& r) {
        ++calls;
        EXPECT_EQ(r.width(), 200);
    }));
    rectNode(first->root(), 1, 1);
    rectNode(second->root(), 2, 2);
    auto hidden = rectNode(second->root(), 3, 3);
    hidden->setVisible(false);
    auto& tris = frame();
    ASSERT_EQ(tris.size(), 4u);
    EXPECT_EQ(backend.clears().size(), 2u);  // the frame's own clear, then the colour stage
    EXPECT_EQ(backend.clears()[1], (Color{0, 1, 0, 1}));
    EXPECT_EQ(calls, 1);
    // Adding a stage again moves it on top.
    display().renderList().add(first);
    // The order is now colour stage, second stage, function stage, first stage. The first stage's
    // box of width 1 therefore moves from index 0 to index 2.
    auto& again = frame();
    ASSERT_EQ(again.size(), 4u);
    EXPECT_FLOAT_EQ(again[2].v[1].x - again[2].v[0].x, 1);
    display().renderList().remove(first.get());
    // Removing a stage that is no longer in the list changes nothing: four stages less one leaves
    // three.
    display().renderList().remove(first.get());
    EXPECT_EQ(display().renderList().stages().size(), 3u);
}

TEST_F(SceneTest, RemovalInsideADrawWaitsForTheEndOfTheFrame) {
    auto stage = Stage2D::create();
    display().renderList().add(stage);
    auto victim = rectNode(stage->root(), 5, 5);
    std::weak_ptr<Node> watch = victim;
    // Removes another node from within its own draw call and notes whether that node still had its
    // parent straight after.
    struct Remover : Presentation {
        std::shared_ptr<Node> target;
        bool sawParent = false;
        void draw(DrawContext&) override {
            target->remove();
            sawParent = target->parent() != nullptr;
            // Gives up this reference so that the tree holds the last one; otherwise the weak
            // pointer checked at the end could not expire.
            target.reset();
        }
    };
    auto remover = std::make_shared<Remover>();
    remover->target = victim;
    auto removerNode = stage->root()->newPresentationNode(remover);
    // The lower z order makes the remover draw before its victim, so the victim is already marked
    // when its turn comes.
    removerNode->setZOrder(-1);
    victim.reset();
    auto& tris = frame();
    EXPECT_TRUE(remover->sawParent);
    EXPECT_TRUE(tris.empty());  // a node waiting for removal is not drawn
    EXPECT_TRUE(watch.expired());
    // Just the remover is left, so the removal has been carried out by the time the frame returns.
    EXPECT_EQ(stage->root()->children().size(), 1u);
}

TEST_F(SceneTest, NodeReaddedBeforeItsDeferredRemovalStays) {
    auto stage = Stage2D::create();
    auto node = stage->newNode();
    auto other = stage->newNode();
    {
        // While the lock lives, a removal is only noted and carried out later. Adding the node to
        // another parent in between must cancel it, or the end of the block would take the node
        // out of its new place.
        SceneLock lock;
        node->remove();
        other->addChild(node);
    }
    EXPECT_EQ(node->parent(), other.get());
}

TEST_F(SceneTest, ConversionsWithNegativeScaleAndRotation) {
    display().setViewSize(1080, 1920);
    display().setContentModeFit(720, 1280);
    auto stage = Stage2D::create();
    auto camera = Camera2D::create();
    camera->setPosition(360, 640);
    camera->setWidth(720);
    stage->setCamera(camera);
    auto parent = stage->newNode();
    parent->setPosition(100, 200);
    parent->setScale(-2, 1);
    auto child = parent->newNode();
    child->setPosition(10, 0);
    child->setRotation(M_PI / 2);
    child->setScale(1, -3);

    struct Case {
        Vec2 local, world;
    };
    // Child local (x, y): rotate a quarter turn clockwise after scaling y by -3 gives (3y, x);
    // plus (10, 0), then parent x * -2 and + (100, 200).
    for (Case c : {Case{{0, 0}, {80, 200}}, Case{{1, 0}, {80, 201}}, Case{{0, 1}, {74, 200}},
                   Case{{-2, 5}, {50, 198}}}) {
        Vec2 w = child->localToWorld(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-9);
        EXPECT_NEAR(w.y, c.world.y, 1e-9);
        Vec2 back = child->worldToLocal(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-9);
        EXPECT_NEAR(back.y, c.local.y, 1e-9);
    }
    // Undoes the child's transform alone: (10, 1) less its position is (0, 1), and turning that
    // back gives (1, 0).
    Vec2 inParent = child->parentToLocal({10, 1});
    EXPECT_NEAR(inParent.x, 1, 1e-9);
    EXPECT_NEAR(inParent.y, 0, 1e-9);
    // Screen: the 720 x 1280 content fills 1080 x 1920 at 1.5 pixels per unit.
    Vec2 s = child->localToScreen({0, 0});
    // The child's origin is at (80, 200) in the world, and 1.5 pixels per unit make that (120,
    // 300).
    EXPECT_NEAR(s.x, 120, 1e-9);
    EXPECT_NEAR(s.y, 300, 1e-9);
    // Dividing by 1.5 gives the world point (80, 201), which the table above pairs with the local
    // point (1, 0).
    Vec2 l = child->screenToLocal({120, 301.5});
    EXPECT_NEAR(l.x, 1, 1e-9);
    EXPECT_NEAR(l.y, 0, 1e-9);
    Vec2 content = display().screenToContent({540, 961.5});
    EXPECT_NEAR(content.x, 360, 1e-9);
    EXPECT_NEAR(content.y, 641, 1e-9);
    // The middle of the view shows the camera's position.
    Vec2 world = stage->screenToWorld({540, 960});
    EXPECT_NEAR(world.x, 360, 1e-9);
    EXPECT_NEAR(world.y, 640, 1e-9);
}

TEST_F(SceneTest, CameraWidthWiderThanTheDesignShowsMoreAtTheSides) {
    // A 1536 x 2048 view: real width 960 over the design's centre 360.
    display().setViewSize(1536, 2048);
    display().setContentModeFit(960, 1280);
    auto stage = Stage2D::create();
    auto camera = Camera2D::create();
    camera->setPosition(360, 640);
    camera->setWidth(960);
    stage->setCamera(camera);
    // The scale is 1536 / 960 = 1.6 pixels per unit. Half the camera's width is 480, so the view
    // runs from 360 - 480 = -120 to 360 + 480 = 840, which is 120 units more on each side than a
    // width of 720 shows.
    Vec2 left = stage->screenToWorld({0, 0});
    EXPECT_NEAR(left.x, -120, 1e-9);
    EXPECT_NEAR(left.y, 0, 1e-9);
    Vec2 right = stage->screenToWorld({1536, 2048});
    EXPECT_NEAR(right.x, 840, 1e-9);
    EXPECT_NEAR(right.y, 1280, 1e-9);
}

TEST_F(SceneTest, BlendFactorsByNameAndGlNumber) {
    // The two arrays match by index. The spelling of invDestColor differs from its neighbours and
    // has to stay: the lookup refuses invDstColor.
    const char* names[] = {"zero",     "one",          "srcColor",        "invSrcColor",
                           "srcAlpha", "invSrcAlpha",  "dstAlpha",        "invDstAlpha",
                           "dstColor", "invDestColor", "srcAlphaSaturate"};
    int numbers[] = {0, 1, 768, 769, 770, 771, 772, 773, 774, 775, 776};
    for (int i = 0; i < 11; ++i) {
        auto byName = blendFactorFromName(names[i]);
        ASSERT_TRUE(byName) << names[i];
        EXPECT_EQ(blendFactorFromGl(numbers[i]), byName);
        EXPECT_EQ(glNumber(*byName), numbers[i]);
    }
    EXPECT_FALSE(blendFactorFromName("invDstColor"));
    EXPECT_FALSE(blendFactorFromGl(2));
    EXPECT_FALSE(blendFactorFromGl(777));
    // One unknown name is enough for no effect to be made, even when the other is valid.
    EXPECT_EQ(BlendEffect::fromNames("one", "nothing"), nullptr);
    ASSERT_NE(BlendEffect::fromGl(770, 1), nullptr);
}

TEST_F(SceneTest, AnImageDrawsIntoItsDestinationUntilANewSourceDropsIt) {
    auto stage = Stage2D::create();
    display().renderList().add(stage);
    // The source runs from (2, 0) to (6, 4), so the image is 4 by 4 and, centred, covers -2 to 2.
    auto image = std::make_shared<ImageRect>(Texture::create(8, 4), Rect{2, 0, 6, 4});
    stage->root()->newPresentationNode(image);
    // Renders a frame and reads the drawn rectangle from two opposite corners of the first
    // triangle. The empty check keeps a failed frame from being indexed, as EXPECT_EQ does not
    // stop the test.
    auto corners = [&] {
        auto& tris = frame();
        EXPECT_EQ(tris.size(), 2u);
        return tris.empty() ? Rect{} : Rect{tris[0].v[0].x, tris[0].v[0].y, tris[0].v[2].x, tris[0].v[2].y};
    };
    EXPECT_EQ(image->destRect(), (Rect{-2, -2, 2, 2}));
    // The arguments are a position and a size, so the far corner is (10 + 8, 20 + 6) = (18, 26).
    image->setDestRect(10, 20, 8, 6);  // whatever its size and anchor
    image->setAnchor(-0.5, -0.5);
    EXPECT_EQ(image->destRect(), (Rect{10, 20, 18, 26}));
    EXPECT_EQ(corners(), (Rect{10, 20, 18, 26}));
    image->setFlag(5);  // turned, into the same rectangle
    EXPECT_EQ(corners(), (Rect{10, 20, 18, 26}));
    image->setFlag(0);
    // A new source: drawn by the anchor rule again, at the new size.
    image->setSrcRect(0, 0, 2, 2);
    // The anchor of (-0.5, -0.5) set above is still in force and puts the top left corner at the
    // origin; the size comes from the new 2 by 2 source.
    EXPECT_EQ(image->destRect(), (Rect{0, 0, 2, 2}));
    EXPECT_EQ(corners(), (Rect{0, 0, 2, 2}));
}

TEST_F(SceneTest, PresentationsByConstructorName) {
    PresentationRegistry& reg = presentations();
    // The names must be registered before a node can be made by name.
    registerHostPresentations(reg);
    auto tex = Texture::create(8, 4);
    auto stage = Stage2D::create();
    display().renderList().add(stage);
    auto node = stage->root()->newPresentation("newImageRect", {tex, Rect{2, 0, 6, 4}});
    auto* image = node->presentationAs<ImageRect>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->node(), node.get());
    // Setting the anchor on the node passes it on to the presentation, and the image then starts
    // at x = 0 instead of -2.
    node->setAnchor(-0.5, -0.5);
    EXPECT_EQ(image->anchor().x, -0.5);
    auto& tris = frame();
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_FLOAT_EQ(tris[0].v[0].x, 0);
    EXPECT_FLOAT_EQ(tris[0].v[1].x, 4);
    // Texture coordinates are fractions of the texture's width of 8: 2 / 8 = 0.25 and 6 / 8 =
    // 0.75.
    EXPECT_FLOAT_EQ(tris[0].v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(tris[0].v[1].u, 0.75f);
    EXPECT_EQ(tris[0].state.texture, tex);
    // An unknown name throws, unlike a known constructor that returns null, which just yields no
    // node.
    EXPECT_THROW(stage->root()->newPresentation("newNothing"), std::runtime_error);
    // A constructor that makes nothing adds no node.
    reg.add("Empty", "", [](const PresentationArgs&) -> std::shared_ptr<Presentation> { return nullptr; });
    std::size_t before = stage->root()->children().size();
    EXPECT_EQ(stage->root()->newPresentation("newEmpty"), nullptr);
    EXPECT_EQ(stage->root()->children().size(), before);

    // The flip swaps the texture coordinates from left to right; the size stays 4.
    image->setFlip(true, false);
    auto& flipped = frame();
    ASSERT_EQ(flipped.size(), 2u);
    EXPECT_FLOAT_EQ(flipped[0].v[0].u, 0.75f);  // the left edge shows the source's right edge
    EXPECT_FLOAT_EQ(flipped[0].v[1].u, 0.25f);
    EXPECT_EQ(image->size()->x, 4);
}

TEST_F(SceneTest, BatchingMergesTrianglesOfOneState) {
    auto stage = Stage2D::create();
    display().renderList().add(stage);
    // The positions differ, but they go into the vertices and not into the draw state, so the
    // boxes can still share one command.
    for (int i = 0; i < 50; ++i) rectNode(stage->root(), 2, 2)->setPosition(i, i);
    frame();
    ASSERT_EQ(backend.lists().size(), 1u);
    EXPECT_EQ(backend.lists()[0].commands.size(), 1u);
    // 50 boxes of two triangles with three vertices each make 300.
    EXPECT_EQ(backend.lists()[0].vertices.size(), 300u);
}

}  // namespace
}  // namespace host
