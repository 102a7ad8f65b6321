// The node carousel on a manual loop: placement, the front node, turning both ways, the tweens.
#include "velm/gfx/carousel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "velm/runtime/value.h"

namespace {

using velm::Nodes_turn;

class CarouselTest : public ::testing::Test {
protected:
    // Makes n siblings under the fixture's parent. Just the first gets a position, and (360, 600)
    // becomes the centre of the ellipse; the carousel has to place the others itself. n must be at
    // least 1 because of front().
    std::vector<std::shared_ptr<host::Node>> makeNodes(int n) {
        std::vector<std::shared_ptr<host::Node>> nodes;
        for (int i = 0; i < n; ++i) nodes.push_back(parent->newNode());
        nodes.front()->setPosition(360, 600);
        return nodes;
    }
    host::ManualLoop loop;
    std::shared_ptr<host::Node> parent = host::Node::create();
};

TEST_F(CarouselTest, PlacesNodesOnTheEllipse) {
    auto nodes = makeNodes(4);
    auto c = Nodes_turn::create(loop.root(), nodes);
    EXPECT_EQ(c->current(), 1);
    struct Case {
        double x, y, brightness, scale;
    };
    // rx 120, ry 50, dif 0.5, s 0.15, scale 0.6.
    const Case cases[] = {
        {360, 650, 1, 0.6}, {480, 600, 0.5, 0.45}, {360, 550, 0, 0.3}, {240, 600, 0.5, 0.45}};
    for (int k = 0; k < 4; ++k) {
        const auto& n = *nodes[static_cast<std::size_t>(k)];
        EXPECT_NEAR(n.position().x, cases[k].x, 1e-9) << k;
        EXPECT_NEAR(n.position().y, cases[k].y, 1e-9) << k;
        EXPECT_NEAR(n.maskColor().r, cases[k].brightness, 1e-6) << k;
        EXPECT_NEAR(n.scale().x, cases[k].scale, 1e-9) << k;
        // The z order is the y coordinate itself, so the front node at 650 lies above the back one
        // at 550.
        EXPECT_EQ(n.zOrder(), n.position().y) << k;
        // id() takes a node number counted from 1 and gives a slot counted from 0.
        EXPECT_EQ(c->id(k + 1), k);
    }
    EXPECT_EQ(parent->children().size(), 4u);
}

// turn(false) brings the previous node to the front and turn(true) the next, wrapping at both
// ends: five false turns go 1, 4, 3, 2, 1, 4. The turns follow each other without a loop step, so
// current() must count them at once and not wait for the tweens.
TEST_F(CarouselTest, TurningChoosesTheFront) {
    struct Case {
        std::vector<bool> turns;
        int current;
    };
    const Case cases[] = {{{false}, 4},
                          {{true}, 2},
                          {{false, false}, 3},
                          {{false, true}, 1},
                          {{true, true, true, true}, 1},
                          {{false, false, false, false, false}, 4}};
    for (const auto& c : cases) {
        auto nodes = makeNodes(4);
        auto carousel = Nodes_turn::create(loop.root(), nodes);
        for (bool oppo : c.turns) carousel->turn(oppo);
        EXPECT_EQ(carousel->current(), c.current);
        loop.run(40);
    }
}

TEST_F(CarouselTest, ATurnTweensIntoTheNextSlots) {
    auto nodes = makeNodes(4);
    velm::NodesTurnOptions o;
    // The setting lowers the mask colour by 0.2 except in front: the back goes from 0 to -0.2,
    // unclamped, and a side from 0.5 to 0.3.
    o.defBBrightness = 0.2;
    auto c = Nodes_turn::create(loop.root(), nodes, o);
    EXPECT_NEAR(nodes[0]->maskColor().r, 1, 1e-6);
    EXPECT_NEAR(nodes[2]->maskColor().r, -0.2, 1e-6);
    c->turn();
    EXPECT_TRUE(c->moving());
    // A turn lasts 0.5 s, so this step lands on its middle and the next one on its end.
    loop.step(0.25);  // halfway: the alpha is at its dip
    EXPECT_NEAR(nodes[0]->alpha(), 0.6, 1e-6);
    EXPECT_NEAR(nodes[0]->position().x, 360 + (480 - 360) * 0.5, 1e-9);
    EXPECT_TRUE(c->moving());
    loop.step(0.25);
    EXPECT_FALSE(c->moving());
    // Node 1 is now at slot 1 (right), node 4 in front.
    EXPECT_NEAR(nodes[0]->position().x, 480, 1e-9);
    EXPECT_NEAR(nodes[0]->position().y, 600, 1e-9);
    EXPECT_NEAR(nodes[3]->position().y, 650, 1e-9);
    EXPECT_EQ(nodes[3]->zOrder(), 650);
    EXPECT_NEAR(nodes[3]->scale().x, 0.6, 1e-9);
    EXPECT_NEAR(nodes[3]->maskColor().r, 1, 1e-6);  // the front gets the bonus
    EXPECT_NEAR(nodes[0]->maskColor().r, 0.3, 1e-6);
    loop.run(20);
    EXPECT_NEAR(nodes[0]->alpha(), 1, 1e-6);
    EXPECT_EQ(c->current(), 4);
}

// An empty list and a list holding a null node both throw. The message is compared character for
// character, and FAIL() catches a create() that returns normally.
TEST_F(CarouselTest, NoNodesIsRefused) {
    try {
        Nodes_turn::create(loop.root(), {});
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "params nodes shoule be a node list/参数nodes应为一个node表");
    }
    EXPECT_THROW(Nodes_turn::create(loop.root(), {nullptr}), velm::Error);
}

}  // namespace
