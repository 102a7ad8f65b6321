// The title bar: the frame-by-frame count animation, the icon pop, the energy labels and the
// energy button's locks.
#include "game/screens/shop/tittle_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/screens/pets/pet_support.h"
#include "game/services/record/record.h"
#include "velm/runtime/display_ex.h"
#include "velm/ui/touch.h"

namespace {

using game::Tittle;

// Creates a title bar on a stage of its own and steps the loop by hand, reading its labels after
// each frame. A change given to setData moves the bar's count at once, while the label rolls there
// over 50 frames and the icon pops beside it. The plain count test checks the numbers of that roll
// without a bar.
class TittleTest : public testsupport::PetScreensTest {
protected:
    std::shared_ptr<Tittle> makeBar(game::Tittle::Home home = {}) {
        auto stage = velm::display::newStage2D();
        auto bar = Tittle::create(agent, stage->root(), std::move(home));
        loop.run(2);
        EXPECT_TRUE(bar->isReady());
        return bar;
    }
    /// The label of a count on each of the next `frames` frames.
    std::vector<long long> labelFrames(const Tittle& bar, const std::string& label, int frames) {
        std::vector<long long> out;
        for (int i = 0; i < frames; ++i) {
            // Steps before reading, so entry 0 is the label after the first frame and entry k - 1
            // matches step k of the count.
            loop.step();
            out.push_back(std::stoll(text(bar.layout, label)));
        }
        return out;
    }
};

TEST(TittleCount, FrameValuesAreExactCeilingsOfTheLinearCount) {
    struct Case {
        long long old, delta;
        int k;
        long long shown;
    } cases[] = {{100, -40, 1, 100},
                 {100, -40, 2, 99},
                 {100, -40, 5, 96},
                 {100, -40, 6, 96},
                 {100, -40, 49, 61},
                 {100, -40, 50, 60},
                 {10, 25, 1, 11},
                 {10, 25, 2, 11},
                 {10, 25, 49, 35},
                 {10, 25, 50, 35},
                 {7, 0, 1, 7},
                 {7, 0, 50, 7},
                 // 50 steps of a delta of 50 land on whole numbers, where a floating ceiling of
                 // 3 x 0.02 x 50 could go one too far.
                 {0, 50, 3, 3},
                 {-5, 10, 25, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(game::countFrameValue(c.old, c.delta, c.k), c.shown)
            << c.old << " + " << c.delta << " @" << c.k;
}

TEST_F(TittleTest, ACountRollsFrameByFrameAndItsIconPopsForHalfASecond) {
    game::record().addstuff1(90);  // 10 by default
    auto bar = makeBar();
    EXPECT_EQ(text(bar->layout, "fnt_stuff1_num"), "100");
    bar->setData("stuff1", -40);
    // The count holds the final value immediately; only the label takes time.
    EXPECT_EQ(bar->count("stuff1"), 60);
    EXPECT_TRUE(shown(bar->layout, "img_stuff1"));
    auto frames = labelFrames(*bar, "fnt_stuff1_num", 50);
    EXPECT_EQ(std::vector<long long>(frames.begin(), frames.begin() + 6),
              (std::vector<long long>{100, 99, 98, 97, 96, 96}));
    EXPECT_EQ(frames[48], 61);
    EXPECT_EQ(frames[49], 60);
    loop.run(5);  // 55 frames: past the pop's 0.5 s
    EXPECT_FALSE(shown(bar->layout, "img_stuff1"));
    auto icon = game::symbolNode(*bar->layout.symbols, "img_stuff1");
    EXPECT_DOUBLE_EQ(icon->scale().x, 1);
    EXPECT_FLOAT_EQ(icon->alpha(), 1);
}

TEST_F(TittleTest, GemsCountUpOverTheRecordAndAZeroChangeStillPops) {
    game::record().addgem(10 - game::record().getgem());
    // Made while the record still holds 10, so the roll starts from 10 and not from the 35 set
    // afterwards.
    auto bar = makeBar();
    game::record().addgem(25);
    bar->setData("gem", 25);
    auto gems = labelFrames(*bar, "fnt_gem_num", 50);
    EXPECT_EQ(gems[0], 11);
    EXPECT_EQ(gems[1], 11);
    EXPECT_EQ(gems[48], 35);
    EXPECT_EQ(gems[49], 35);
    loop.run(40);
    // A change of zero still runs the animation: the icon appears and the label stays at 10 for
    // all 50 frames.
    bar->setData("stuff2", 0);
    EXPECT_TRUE(shown(bar->layout, "img_stuff2"));
    auto same = labelFrames(*bar, "fnt_stuff2_num", 50);
    EXPECT_EQ(same, std::vector<long long>(50, 10));
}

// 10 - 25 leaves a count of -15, which the bar keeps, but neither the icon nor the roll starts and
// the label stays at 10.
TEST_F(TittleTest, ACountTakenBelowZeroShowsNothing) {
    auto bar = makeBar();
    bar->setData("stuff2", -25);  // 10 held
    EXPECT_EQ(bar->count("stuff2"), -15);
    EXPECT_FALSE(shown(bar->layout, "img_stuff2"));
    EXPECT_EQ(labelFrames(*bar, "fnt_stuff2_num", 3), (std::vector<long long>{10, 10, 10}));
}

// The record is fresh and its energy untouched, which counts as full: 20 of 20, with nothing to
// wait for.
TEST_F(TittleTest, FullEnergyShowsTheMaximumTwiceAndNoCountdown) {
    auto bar = makeBar();
    EXPECT_EQ(text(bar->layout, "fnt_energy_num"), "20/20");
    EXPECT_FALSE(shown(bar->layout, "fnt_time"));
}

TEST_F(TittleTest, TheEnergyButtonLocksHomeAndBarUntilTheShopUnlocks) {
    int homeLocks = 0, homeUnlocks = 0;
    std::shared_ptr<game::ScreenArgs> shopArgs;
    // The replacement only catches the arguments, so no shop opens and the test can decide when it
    // unlocks.
    auto previous =
        game::setShopOpener([&](const std::shared_ptr<host::Agent>&, std::shared_ptr<game::ScreenArgs> a) {
            shopArgs = std::move(a);
        });
    // The first callback locks the home screen, the second unlocks it.
    auto bar = makeBar({[&] { ++homeLocks; }, [&] { ++homeUnlocks; }});
    (*bar->layout.selectors)["btt_energy"]->dispatch({});
    ASSERT_TRUE(shopArgs);
    EXPECT_EQ(shopArgs->name, "energy");
    EXPECT_EQ(homeLocks, 1);
    auto root = velm::ui::gesture().touchNodeOf(bar->layout.ccb->node().get());
    EXPECT_TRUE(root->isDisabled());
    // Plays the part of the closing shop by calling the callback that the bar put into the
    // arguments; home and bar must both be released by it.
    shopArgs->unlock(std::nullopt);
    EXPECT_EQ(homeUnlocks, 1);
    EXPECT_FALSE(root->isDisabled());
    // The replacement refers to a local variable, so it must not stay installed after the test.
    game::setShopOpener(previous);
}

}  // namespace
