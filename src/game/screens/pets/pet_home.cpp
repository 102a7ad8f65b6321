// The pet home: its build behind the clouds, the pages, the wash, the swipe and the buttons.
#include "game/screens/pets/pet_home.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "game/screens/base/guide_symbols.h"
#include "game/screens/base/latest.h"
#include "game/screens/pets/pet_common.h"
#include "game/services/backspace.h"
#include "game/services/context.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gfx/primitives/rect.h"
#include "velm/runtime/content_ex.h"
#include "velm/ui/scroll.h"
#include "velm/ui/shapes.h"
#include "velm/ui/touch.h"

namespace game {

namespace {

/// The guide of the first visit and the symbol group it reads.
constexpr int kPetHomeGuide = 10;
constexpr double kSlideTime = 0.5;
constexpr double kHandlersDelay = 0.2;

// Fills the home in on the first stage the clouds hand over. The strip's rest x has to be read
// before the first changePage moves the strip, and the title must exist by then because loadPet
// hands it to the cards. The home opens on page 3 of 5, and input stays unbound until the clouds
// have opened.
void build(const std::shared_ptr<PetHome>& home, const std::shared_ptr<host::Agent>& sceneAgent,
           const std::shared_ptr<host::Stage2D>& stage) {
    home->rtAgent = sceneAgent->createChild();
    home->selected = 3;
    home->layout = newCCB(home->rtAgent, stage->root(), kPetHomeLayout);
    velm::content::fitScale(symbolNode(*home->layout.symbols, "layer_mask").get());
    home->stripX0 = widgetOf(home->layout, "layer_slip")->x;
    // Narrower screens keep the exit button and the page buttons whole.
    velm::content::fitPosition(symbolNode(*home->layout.symbols, "bt_exit").get());
    symbolNode(*home->layout.symbols, "layer_pages")->setScale(narrowScale());
    // The title and the timers below capture the home weakly: the home owns the title, so a strong
    // capture in its callbacks would form a cycle that keeps both alive.
    std::weak_ptr<PetHome> weak = home;
    home->title = Tittle::create(home->rtAgent, stage->root(),
                                 {[weak] {
                                      if (auto h = weak.lock()) h->lockCCB();
                                  },
                                  [weak] {
                                      if (auto h = weak.lock()) h->unlockCCB();
                                  }});
    home->changePage(std::nullopt, 3);
    home->rtAgent->setTimeout([weak] {
        auto h = weak.lock();
        if (!h) return;
        playMusic("music_pet_gallery");
        h->clouds->open([weak] {
            auto h = weak.lock();
            // The agent may have been removed while the clouds were opening, in which case nothing
            // is bound.
            if (!h || h->rtAgent->isRemoved()) return;
            // With the guide already completed the handlers are bound at once. Otherwise the guide
            // is started first and they follow after kHandlersDelay. The guide points into the
            // first card of page 3, which exists because changePage loaded that page during the
            // build.
            if (record().isGuideCompleted(kPetHomeGuide)) return h->bindHandlers();
            registerGuideSymbols(h->rtAgent, "petbutton", h->cards[3][0]->layout);
            guideManager().check(kPetHomeGuide);
            guideManager().resume();
            h->rtAgent->setTimeout(
                [weak] {
                    if (auto h = weak.lock()) h->bindHandlers();
                },
                kHandlersDelay);
        });
    });
}

}  // namespace

// Derived from the strip's position, not stored: with W 720 and the strip 1440 left of stripX0, s
// is 1440, which is page 3 at rest.
double PetHome::scroll() const { return stripX0 - widgetOf(layout, "layer_slip")->x; }

// The strip has to move before updateColor runs, since updateColor reads the position back through
// scroll().
void PetHome::setScroll(double s) {
    widgetOf(layout, "layer_slip")->setPosition(stripX0 - s, std::nullopt);
    updateColor();
}

// Without `from` this is the opening jump: it loads the page, places the strip and sets the wash
// up once. With `from` it slides there. For W 720, going from page 3 to 5 gives start 1440 and
// span 1440, so halfway s is 2160, page 4. Equal pages do nothing.
void PetHome::changePage(std::optional<int> from, int to) {
    if (from && *from == to) return;
    // Provisional during a slide: each setScroll step ends in updateColor, which writes `selected`
    // again from the strip's position.
    selected = to;
    if (!from) {
        loadPet(to);
        widgetOf(layout, "layer_slip")->setPosition(stripX0 - (to - 1) * W, std::nullopt);
        auto wash = symbolNode(*layout.symbols, "node_color");
        wash->setPresentation(velm::gfx::Rect::create(-500, -700, 1000, 1400));
        wash->addEffect(host::BlendEffect::fromNames("dstColor", "one"));
        updateColor();
        return;
    }
    // A slide still running would go on setting the scroll against the new one.
    if (slide) slide->cancel();
    const double start = (*from - 1) * W, span = (to - *from) * W;
    std::weak_ptr<PetHome> weak = weak_from_this();
    slide = velm::transition::timePeriod(rtAgent, kSlideTime, [weak, start, span](double p, double, double) {
        // The cap at 1 keeps a last step that runs past the period from carrying the strip beyond
        // the target page.
        if (auto h = weak.lock()) h->setScroll(start + std::min(p, 1.0) * span);
    });
}

// Creates the three cards of a page, counted from 1, as children of the strip. Callers load a page
// once: updateColor checks `cards` first, and the opening jump runs while it is still empty.
void PetHome::loadPet(int page) {
    // Indexing the map creates the page's entry at once, and that entry is what updateColor's
    // count test takes as loaded. The reference stays valid when other pages are added later.
    auto& slots = cards[page];
    auto strip = symbolNode(*layout.symbols, "layer_slip");
    // Pages and slots count from 1, the arrays from 0. An empty optional means no pet of this page
    // is in use.
    const std::optional<int> inUse = record().getUsePets()[static_cast<std::size_t>(page - 1)];
    std::weak_ptr<PetHome> weak = weak_from_this();
    for (int slot = 1; slot <= 3; ++slot) {
        screens::Pet::Args args;
        args.father = strip;
        args.ipage = page;
        args.ipos = slot;
        args.pet_tittle = title;
        args.lockfatherCCB = [weak] {
            if (auto h = weak.lock()) h->lockCCB();
        };
        args.unlockfatherCCB = [weak] {
            if (auto h = weak.lock()) h->unlockCCB();
        };
        auto card = screens::Pet::create(rtAgent, std::move(args));
        const auto& place = kCardPlaces[static_cast<std::size_t>(slot - 1)];
        // Pages lie side by side in strip coordinates: with W 720, slot 2 of page 2 stands at x
        // 720 + 135 = 855, y 20.
        card->setPosition((page - 1) * W + place[0], place[1]);
        card->layout.ccb->node()->setScale(narrowScale());
        // Slot 2 stands right of the page's left edge (x 135) while slots 1 and 3 stand left of it
        // (x -165), so its background is mirrored and its info layer moved across. The y scale is
        // kept.
        if (slot == 2) {
            auto bg = symbolNode(*card->layout.symbols, "node_bg");
            bg->setScale(-1, bg->scale().y);
            widgetOf(card->layout, "layer_petinfo")->move(-600, std::nullopt);
        }
        // The light and particles need both the record's choice and ownership, so a slot recorded
        // as in use but not owned stays unlit.
        if (inUse && *inUse == slot && card->owned()) {
            auto light = symbolNode(*card->layout.symbols, "pet_light");
            light->setVisible(true);
            light->setMaskColor(pageColor(page));
            startPetParticles(symbolNode(*card->layout.symbols, "node_particle"), card->rtAgent);
        }
        slots[static_cast<std::size_t>(slot - 1)] = std::move(card);
    }
}

// Blends the colours of the two pages the scroll lies between. With W 720 and s 1080, `from` is 2,
// `to` is 3 and q is 0.5, an even mix. At the far end s is 2880, both are page 5 and q is 0. The
// clamp keeps the page numbers within 1 to 5 when the strip is pulled past either end.
void PetHome::updateColor() {
    const double s = std::clamp(scroll(), 0.0, (kPetPages - 1) * W);
    const int from = static_cast<int>(std::floor(s / W)) + 1;
    const int to = std::min(from + 1, kPetPages);
    // Pages load lazily here as the strip reaches them. Since `to` is the next page even at rest,
    // opening on page 3 loads page 4 as well, so a swipe forward finds its cards ready.
    if (!cards.count(to)) loadPet(to);
    if (!cards.count(from)) loadPet(from);
    const double q = (s - (from - 1) * W) / W;
    const host::Color a = pageColor(from), b = pageColor(to);
    auto mix = [q](float x, float y) { return static_cast<float>(x + q * (y - x)); };
    symbolNode(*layout.symbols, "node_color")
        ->setMaskColor({mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)});
    for (int p = 1; p <= kPetPages; ++p)
        symbolNode(*layout.symbols, "bt_pet" + std::to_string(p))->setBrightness(p == from ? 1.0f : 0.4f);
    // The page buttons use this as the start of their slide. It is the left page of the pair, so
    // it changes to the next page when s reaches that page's multiple of W.
    selected = from;
}

host::Color PetHome::washColor() const { return symbolNode(*layout.symbols, "node_color")->maskColor(); }

// Shared by the title and the cards through their callbacks. Does nothing while the layout's root
// node has no touch node.
void PetHome::lockCCB() {
    if (auto touch = velm::ui::gesture().touchNodeOf(layout.ccb->node().get())) touch->disable();
}

void PetHome::unlockCCB() {
    if (auto touch = velm::ui::gesture().touchNodeOf(layout.ccb->node().get())) touch->enable();
}

// The flag makes a second call harmless, since binding again would add the scroll and the button
// listeners twice.
void PetHome::bindHandlers() {
    if (handlersBound) return;
    handlersBound = true;
    std::weak_ptr<PetHome> weak = weak_from_this();
    auto cut = velm::ui::gesture().getOrRegisterNode(rtAgent, symbolNode(*layout.symbols, "layer_cut"));
    cut->withShape(velm::ui::RectShape::newWithSize(720, 1280));
    velm::ui::ScrollConfig scroll;
    scroll.axis = "x";
    scroll.rtAgent = rtAgent;
    scroll.friction = 200;
    scroll.pinGravity = 2000;
    scroll.pinFriction = 2000;
    scroll.pinlist = std::vector<double>{};
    // One rest position for each page: with W 720 these are 0, 720, 1440, 2160 and 2880.
    for (int p = 0; p < kPetPages; ++p) scroll.pinlist->push_back(p * W);
    scroll.minValue = 0;
    // Lets the strip go 20 past the last page's pin. The colours don't change there, as
    // updateColor clamps s.
    scroll.maxValue = (kPetPages - 1) * W + 20;
    scroll.pinBack = 5;
    scroll.maxVelocity = 2000;
    scroll.getPosition = [weak] {
        auto h = weak.lock();
        return h && h->layout.ccb ? h->scroll() : 0.0;
    };
    scroll.setPosition = [weak](double v) {
        if (auto h = weak.lock(); h && h->layout.ccb) h->setScroll(v);
    };
    cut->catchScroll(std::move(scroll));

    velm::gameui3::Handlers handlers;
    for (int p = 1; p <= kPetPages; ++p)
        handlers["bt_pet" + std::to_string(p)] = [weak, p](const velm::Values&) {
            // `selected` is read at the press, not when the handlers are bound, so the slide
            // starts from the page current at that moment.
            if (auto h = weak.lock()) h->changePage(h->selected, p);
        };
    handlers["btt_exit"] = [weak](const velm::Values&) {
        auto h = weak.lock();
        if (!h) return;
        backspace().clear();
        h->rtAgent->remove();
        directorLoadWithCloud("ui.mode_main");
    };
    velm::gameui3::addListeners(*layout.selectors, handlers);
}

// Creates the home and leaves the building to the clouds' callback. The width is set first because
// build places the strip and the cards by it.
velm::Value petHomeScene(const std::shared_ptr<host::Agent>& agent, const velm::Values&) {
    auto home = std::make_shared<PetHome>();
    home->W = velm::content::getRealSize().width;
    home->clouds = StageChange::create();
    // The empty callback exists for its capture: it holds the strong reference that keeps the home
    // alive as long as the agent keeps the callback. The clouds' callback holds the home weakly.
    agent->onDestroy.add([home] {});
    latestOf<PetHome>() = home;
    std::weak_ptr<PetHome> weak = home;
    std::weak_ptr<host::Agent> weakAgent = agent;
    home->clouds->init(agent, [weak, weakAgent](const std::shared_ptr<host::Stage2D>& stage1,
                                                const std::shared_ptr<host::Stage2D>&) {
        auto h = weak.lock();
        auto a = weakAgent.lock();
        if (h && a && !a->isRemoved()) build(h, a, stage1);
    });
    return {};
}

std::shared_ptr<PetHome> activePetHome() { return latestOf<PetHome>().lock(); }

}  // namespace game
