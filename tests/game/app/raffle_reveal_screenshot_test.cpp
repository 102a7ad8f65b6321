// The lucky draw's reveal of a new pet at each emulated screen size, drawn offscreen: while it
// pops out of its chest the pet stays inside the window, and on the card the pet, its name and
// its description stand apart, all inside the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/screens/lucky_draw/raffle_box.h"
#include "game/screens/lucky_draw/raffle_home.h"
#include "game/screens/lucky_draw/raffle_tip.h"
#include "game/services/debugcfg.h"
#include "screenshot_support.h"

namespace {

/// The screen pixels where two shots differ: what a node hidden between them drew.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
    bool overlaps(const Box& o) const { return !(x1 < o.x0 || o.x1 < x0 || y1 < o.y0 || o.y1 < y0); }
    std::string str() const {
        return "[" + std::to_string(x0) + "," + std::to_string(y0) + " - " + std::to_string(x1) + "," +
               std::to_string(y1) + "]";
    }
};
Box drawnBy(const host::Image& with, const host::Image& without) {
    Box b;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const std::uint8_t *p = with.pixel(x, y), *q = without.pixel(x, y);
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(p[c]) - int(q[c])));
            if (d <= 40) continue;
            b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
        }
    return b;
}

template <int W, int H>
class RevealAt : public testsupport::ScreenshotTest<W, H> {
protected:
    using Base = testsupport::ScreenshotTest<W, H>;
    /// Inside the window with a pixel to spare: a figure cut by an edge reaches it.
    static bool inside(const Box& b) {
        return !b.empty() && b.x0 > 0 && b.y0 > 0 && b.x1 < W - 1 && b.y1 < H - 1;
    }
    /// What `node` draws in the frame as it stands.
    Box boxOf(host::Node& node, const std::string& shot = "raffle_scratch.png") {
        host::Image with = Base::shoot(shot);
        node.setVisible(false);
        host::Image without = Base::shoot("raffle_scratch.png");
        node.setVisible(true);
        return drawnBy(with, without);
    }

    void revealTwoPets(const std::string& size) {
        for (int guide : {7, 15, 16, 27, 28}) game::record().setGuideCompleted(guide);
        for (int level = 1; level <= 12; ++level) game::record().setLevel(level, game::LevelEntry{});
        game::record().addkey(8);
        velm::director().load("ui.raffle_home", {});
        for (int i = 0; i < 300 && !(game::activeRaffleHome() && game::activeRaffleHome()->isReady()); ++i)
            Base::loop.step();
        auto home = game::activeRaffleHome();
        ASSERT_TRUE(home && home->isReady());
        Base::loop.run(100);
        // Two pets, from the chests at the ends of the ring's widest row and its top and bottom.
        for (int chest : {1, 3, 5, 7}) {
            SCOPED_TRACE(size + " chest " + std::to_string(chest));
            game::debugcfgForTests().raff = "pet";
            home->boxTapped(chest);
            game::debugcfgForTests().raff.reset();
            auto tip = home->tip();
            ASSERT_TRUE(tip);
            // At the top of its pop the pet is at its largest.
            Base::loop.run(50);
            Box pop =
                boxOf(*tip->awardNode(), "raffle_pet_pop_" + size + "_" + std::to_string(chest) + ".png");
            EXPECT_TRUE(inside(pop)) << "the popping pet " << pop.str();
            for (int i = 0; i < 300 && !tip->isRegistered(); ++i) Base::loop.step();
            ASSERT_TRUE(tip->isRegistered());
            Box pet = boxOf(*tip->awardNode(), "raffle_pet_card_" + size + ".png");
            Box name = boxOf(*game::symbolNode(*tip->layout.symbols, "item_name"));
            Box info = boxOf(*game::symbolNode(*tip->layout.symbols, "item_info"));
            EXPECT_TRUE(inside(pet)) << "pet " << pet.str();
            EXPECT_TRUE(inside(name)) << "name " << name.str();
            EXPECT_TRUE(inside(info)) << "description " << info.str();
            EXPECT_FALSE(pet.overlaps(name)) << pet.str() << " " << name.str();
            EXPECT_FALSE(pet.overlaps(info)) << pet.str() << " " << info.str();
            EXPECT_FALSE(name.overlaps(info)) << name.str() << " " << info.str();
            auto close = tip->layout.selectors->find("btt_close");
            ASSERT_TRUE(close != tip->layout.selectors->end() && close->second);
            close->second->dispatch({});
            Base::loop.run(120);
        }
    }
};

using RevealAt640x960 = RevealAt<160, 240>;
using RevealAt360x640 = RevealAt<90, 160>;
using RevealAt540x960 = RevealAt<135, 240>;

TEST_F(RevealAt640x960, ThePetStaysInsideTheWindowAndApartFromItsNameAndDescription) {
    revealTwoPets("640x960");
}
TEST_F(RevealAt360x640, ThePetStaysInsideTheWindowAndApartFromItsNameAndDescription) {
    revealTwoPets("360x640");
}
TEST_F(RevealAt540x960, ThePetStaysInsideTheWindowAndApartFromItsNameAndDescription) {
    revealTwoPets("540x960");
}

}  // namespace
