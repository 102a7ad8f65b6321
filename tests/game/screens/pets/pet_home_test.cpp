// The pet home: the first page, the wash between pages at two screen widths, the swipe, the page
// buttons, the three kinds of card, the grow rule and the first visit's guide symbols.
#include "game/screens/pets/pet_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/data/define.h"
#include "game/screens/pets/pet_support.h"
#include "game/services/backspace.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"
#include "host/display.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/director.h"
#include "velm/ui/touch.h"

namespace {

// Opens the real pet home and checks where its strip of pages stands, the colour washed behind it,
// the lit page button and the contents of the cards. The scroll is what ties these together: page
// p rests at (p - 1) * W, and a button press, a drag or `setScroll` moves the strip, after which
// the wash and the selected page are read back. Cards are kept by page number and are built as
// pages are needed, so a test goes to a page before it reads cards that the opening did not build.
// Tests that grow a pet fill the save record before the home opens, then press the card's button
// and compare card, title bar and record.
host::Color colour(int c) { return game::pageColor(c); }
// The wash expected halfway between two pages, where each gives half of its colour.
host::Color mean(host::Color a, host::Color b) {
    return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, (a.a + b.a) / 2};
}
// The channels are blended floats, so an exact comparison would fail on rounding.
void expectColour(host::Color got, host::Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-4);
    EXPECT_NEAR(got.g, want.g, 1e-4);
    EXPECT_NEAR(got.b, want.b, 1e-4);
    EXPECT_NEAR(got.a, want.a, 1e-4);
}
// The red channel of the mask stands for the whole brightness: 1 on the lit button, 0.4 on the
// others.
float brightness(const game::PetHome& home, int page) {
    return game::symbolNode(*home.layout.symbols, "bt_pet" + std::to_string(page))->maskColor().r;
}

class PetHomeTest : public testsupport::PetScreensTest {};

TEST_F(PetHomeTest, OpensOnPageThreeWithItsButtonLitTheWashInColourThreeAndPagesThreeAndFour) {
    auto home = openPetHome();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->selected, 3);
    EXPECT_DOUBLE_EQ(home->scroll(), 2 * home->W);
    for (int p = 1; p <= 5; ++p) EXPECT_FLOAT_EQ(brightness(*home, p), p == 3 ? 1.0f : 0.4f) << p;
    expectColour(home->washColor(), colour(3));
    // Only the page in view and the next one are built at the opening; the other pages follow when
    // the strip reaches them.
    EXPECT_EQ(home->cards.size(), 2u);
    EXPECT_TRUE(home->cards.count(3) && home->cards.count(4));
}

class PetHomeWidthTest : public testsupport::PetScreensTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // The base world comes first, then the screen size, and both before a home is opened,
        // because its page width W has to come out equal to the width set here.
        PetScreensTest::SetUp();
        host::display().setViewSize(GetParam(), 1280);
        velm::content::setContentMode("fitHeight", 720, 1280);
    }
};

TEST_P(PetHomeWidthTest, TheWashBlendsThePagesInViewAndStaysAtTheEndColoursPastTheEnds) {
    auto home = openPetHome();
    ASSERT_TRUE(home);
    const double W = home->W;
    EXPECT_DOUBLE_EQ(W, GetParam());
    // On a narrower screen the cards shrink to stay whole.
    EXPECT_DOUBLE_EQ(home->cards.at(3)[0]->layout.ccb->node()->scale().x, std::min(1.0, W / 720));
    // At 1.5 W the strip is halfway between page 2, at W, and page 3, at 2 W: the wash is their
    // mean and the lower page stays lit. The scrolls -5 and 4 W + 25 lie past the ends, where
    // there is no neighbour to blend with, so the end page's colour holds.
    struct Case {
        double s;
        host::Color wash;
        int lit;
    } cases[] = {{1.5 * W, mean(colour(2), colour(3)), 2},
                 {4 * W, colour(5), 5},
                 {-5, colour(1), 1},
                 {4 * W + 25, colour(5), 5},
                 {0, colour(1), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        home->setScroll(c.s);
        expectColour(home->washColor(), c.wash);
        EXPECT_EQ(home->selected, c.lit);
        EXPECT_FLOAT_EQ(brightness(*home, c.lit), 1.0f);
    }
}

TEST_P(PetHomeWidthTest, ADragOfOneAndAHalfPagesShowsTheMeanOfTheTwoPagesInView) {
    auto home = openPetHome();
    ASSERT_TRUE(home);
    const double W = home->W;
    (*home->layout.selectors)["bt_pet1"]->dispatch({});
    // The strip goes to page 1 first, which leaves room for a drag of one and a half pages.
    loop.run(40);
    ASSERT_DOUBLE_EQ(home->scroll(), 0);
    // Between the first and the second card, away from their buttons.
    const double x0 = GetParam() - 20;
    // The first 25 pixels only begin the drag and do not scroll, so they are added to the way.
    // With W = 720 the finger goes from 700 to 700 - 25 - 1080 = -405, and the strip moves by
    // 1080.
    drag(x0, x0 - testsupport::kDragStart - 1.5 * W, 510, 30);
    // The drag returns right after the release without another frame, so the strip has not begun
    // to settle here.
    EXPECT_NEAR(home->scroll(), 1.5 * W, 1);
    EXPECT_EQ(home->selected, 2);
    const host::Color want = mean(colour(2), colour(3)), got = home->washColor();
    // The scroll may be a pixel off, so the colour gets a wider tolerance than in `expectColour`.
    EXPECT_NEAR(got.r, want.r, 0.01);
    EXPECT_NEAR(got.g, want.g, 0.01);
    EXPECT_NEAR(got.b, want.b, 0.01);
    // Let go, the strip settles on a page pin.
    loop.run(180);
    const double settled = home->scroll() / W;
    // The scroll in page widths must be a whole number; which page it settles on is left open.
    EXPECT_NEAR(settled, std::round(settled), 1e-6);
}

// At 720 the cards keep their full size; at 591 they shrink to 591 / 720, about 0.82.
INSTANTIATE_TEST_SUITE_P(ScreenWidths, PetHomeWidthTest, ::testing::Values(720, 591));

TEST_F(PetHomeTest, PageButtonsSlideInHalfASecondAndTheSelectedPageDoesNothing) {
    auto home = openPetHome();
    ASSERT_TRUE(home);
    const double W = home->W;
    (*home->layout.selectors)["bt_pet3"]->dispatch({});
    loop.run(5);
    EXPECT_DOUBLE_EQ(home->scroll(), 2 * W);
    (*home->layout.selectors)["bt_pet1"]->dispatch({});
    loop.run(40);
    EXPECT_DOUBLE_EQ(home->scroll(), 0);
    (*home->layout.selectors)["bt_pet5"]->dispatch({});
    // A quarter of a second, so the slide must be between its two ends.
    loop.run(15);
    EXPECT_GT(home->scroll(), 0);
    EXPECT_LT(home->scroll(), 4 * W);
    loop.run(17);  // 0.53 s in all
    EXPECT_DOUBLE_EQ(home->scroll(), 4 * W);
    EXPECT_EQ(home->selected, 5);
    // The slide from page 1 to page 5 passes the pages between, and the cards of pages already
    // left are kept too.
    for (int p = 1; p <= 5; ++p) EXPECT_TRUE(home->cards.count(p)) << "page " << p;
}

TEST_F(PetHomeTest, CardsShowOwnedUnownedAndEmptyPlacesAndTheLightOnlyForThePetInUse) {
    // The helper also puts the pet in use when its column has none, and that is why `pet_light`
    // shows on this card.
    own(3, 1, 1);
    auto home = openPetHome();
    ASSERT_TRUE(home);
    const auto& owned = home->cards.at(3)[0];
    const game::data::PetRecord& pet = *owned->petdata;
    EXPECT_TRUE(owned->owned());
    EXPECT_EQ(text(owned->layout, "font_name"), std::string(pet.name));
    EXPECT_EQ(text(owned->layout, "font_level"), "1");
    // The attack is the base plus the gain times the level, here level 1.
    EXPECT_EQ(text(owned->layout, "font_atk"), std::to_string(pet.baseAct + pet.addAct));
    // The rows of `levelcfg` count from 0, so the needs at level 1 are in row 0.
    EXPECT_EQ(text(owned->layout, "fnt_stuff_1"), std::to_string(pet.levelcfg[0].stuff1));
    EXPECT_EQ(text(owned->layout, "txt_atk"), "攻击力");
    EXPECT_TRUE(owned->action);
    EXPECT_TRUE(shown(owned->layout, "pet_light"));

    // The second place has a pet that is not owned: it cannot grow and has no information button,
    // but it is not marked as coming soon.
    const auto& unowned = home->cards.at(3)[1];
    EXPECT_FALSE(unowned->owned());
    EXPECT_FALSE(game::widgetOf<velm::gameui3::Button3State>(unowned->layout, "bt_grow")->isEnabled());
    EXPECT_FALSE(shown(unowned->layout, "bt_info"));
    EXPECT_FALSE(shown(unowned->layout, "img_comingsoon"));
    EXPECT_FALSE(game::symbolNode(*unowned->layout.symbols, "layer_info")->effects().empty());  // grey
    EXPECT_FALSE(shown(unowned->layout, "pet_light"));

    const auto& empty = home->cards.at(3)[2];
    EXPECT_TRUE(shown(empty->layout, "img_comingsoon"));
    EXPECT_FALSE(shown(empty->layout, "bt_info"));
    EXPECT_FALSE(game::widgetOf<velm::gameui3::Button3State>(empty->layout, "bt_grow")->isEnabled());
    // Its information stays, drawn grey.
    EXPECT_TRUE(shown(empty->layout, "layer_info"));
    EXPECT_FALSE(game::symbolNode(*empty->layout.symbols, "layer_info")->effects().empty());
    // Page 4's colour has no pet in use: no light on any card.
    for (const auto& card : home->cards.at(4)) EXPECT_FALSE(shown(card->layout, "pet_light"));
    // The second card is mirrored: its background turned, its information on the left.
    EXPECT_DOUBLE_EQ(game::symbolNode(*unowned->layout.symbols, "node_bg")->scale().x, -1);
}

TEST_F(PetHomeTest, AGrowWithEnoughMaterialsPaysRaisesTheLevelAndCountsTheTitleBarDown) {
    own(1, 1, 1);
    game::record().addstuff1(90);  // 100 of material 1 against a need of 40
    auto home = openPetHome();
    ASSERT_TRUE(home);
    (*home->layout.selectors)["bt_pet1"]->dispatch({});
    loop.run(40);
    const auto& card = home->cards.at(1)[0];
    const game::data::PetRecord& pet = *card->petdata;
    (*card->layout.selectors)["btt_grow"]->dispatch({});
    EXPECT_EQ(card->level, 2);
    EXPECT_EQ(game::ownedPet(1, 1)->level, 2);
    EXPECT_DOUBLE_EQ(game::record().getstuff1(), 60);
    EXPECT_EQ(text(card->layout, "font_level"), "2");
    EXPECT_EQ(text(card->layout, "font_atk"), std::to_string(pet.baseAct + 2 * pet.addAct));
    // At level 2 the card shows the next need, which is row 1.
    EXPECT_EQ(text(card->layout, "fnt_stuff_1"), std::to_string(pet.levelcfg[1].stuff1));
    // The title holds the new count at once, while its label counts down from 100 and reaches 60
    // within the 50 frames below.
    EXPECT_EQ(home->title->count("stuff1"), 60);
    loop.run(50);
    EXPECT_EQ(text(home->title->layout, "fnt_stuff1_num"), "60");
}

TEST_F(PetHomeTest, AGrowShortOfOneMaterialOpensThePromptAndTakesNothingBeforeItIsPaid) {
    own(1, 1, 6);  // level 6 needs 2250 and 10
    game::record().addstuff1(5000);
    // A fresh record holds 10 of each material, so this brings the second to 0, and the first
    // stands at 5010.
    game::record().addstuff2(-10);  // none of material 2
    auto home = openPetHome();
    ASSERT_TRUE(home);
    (*home->layout.selectors)["bt_pet1"]->dispatch({});
    loop.run(40);
    const auto& card = home->cards.at(1)[0];
    (*card->layout.selectors)["btt_grow"]->dispatch({});
    loop.run(5);
    // The prompt locks the home by disabling the touch node of its root, so that node tells
    // whether the home takes input.
    auto root = velm::ui::gesture().touchNodeOf(home->layout.ccb->node().get());
    EXPECT_TRUE(root->isDisabled());
    EXPECT_EQ(card->level, 6);
    EXPECT_DOUBLE_EQ(game::record().getstuff1(), 5010);
    // The back key closes the prompt: the home takes input again, nothing was paid.
    game::backspace().dispatch();
    loop.run(2);
    EXPECT_FALSE(root->isDisabled());
    EXPECT_EQ(card->level, 6);
    EXPECT_DOUBLE_EQ(game::record().getstuff1(), 5010);
    // The gems are untouched as well: closing the prompt buys nothing.
    EXPECT_DOUBLE_EQ(game::record().getgem(), 10);
}

TEST_F(PetHomeTest, ASaveEntryOutsideTheTablesIsAnUnownedCard) {
    // `own` writes any level and grade it is given, so these entries reach the home as a damaged
    // save would bring them.
    own(3, 1, 1, 7);   // grade 7: no such form
    own(3, 2, 25, 1);  // level 25: no such level row
    auto home = openPetHome();
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->cards.at(3)[0]->owned());
    EXPECT_FALSE(home->cards.at(3)[1]->owned());
    // The lookup shared with the other tests refuses the entry too, so card and lookup agree.
    EXPECT_FALSE(game::ownedPet(3, 1));
}

}  // namespace

namespace {

// Leaves 10 out of the completed tutorials, so that this one is still to be played when the home
// opens.
class PetHomeFirstVisitTest : public testsupport::PetScreensTest {
protected:
    std::vector<int> guidesDone() const override { return {14, 19, 38}; }
};

TEST_F(PetHomeFirstVisitTest, GuideTenPlaysOnTheFirstCardOfPageThreeAndTheHandlersFollow) {
    // `openPetHome` would wait until the handlers are bound, which is too late here: the test has
    // to stop at the moment the guide starts.
    velm::director().load("ui.pet_home", {velm::Value::table()});
    std::shared_ptr<game::PetHome> home;
    // At most 300 frames, five seconds, so a guide that never starts fails the checks below and
    // does not hang the test.
    for (int i = 0; i < 300 && !(game::guideManager().playing() == 10); ++i) {
        loop.step();
        home = game::activePetHome();
    }
    ASSERT_TRUE(home);
    EXPECT_EQ(game::guideManager().playing(), 10);
    EXPECT_TRUE(game::guideManager().hasSymbols("petbutton"));
    EXPECT_FALSE(home->handlersBound);
    // 13 frames are about 0.217 s, just past the 0.2 s after which the handlers are expected.
    loop.run(13);  // 0.2 s
    EXPECT_TRUE(home->handlersBound);
}

}  // namespace
