// The stretches of play.
#include "flows.h"

#include <algorithm>
#include <optional>

#include "bot.h"
#include "game/core/board.h"
#include "game/core/game_endless.h"
#include "game/core/link.h"
#include "game/core/rules/geometry.h"
#include "game/screens/lucky_draw/raffle_box.h"
#include "game/screens/lucky_draw/raffle_home.h"
#include "game/screens/map/item_ready.h"
#include "game/screens/map/mode_main.h"
#include "game/screens/map/ready1.h"
#include "game/screens/pets/pet.h"
#include "game/screens/pets/pet_home.h"
#include "game/screens/play/ingame.h"
#include "game/screens/play/win.h"
#include "game/screens/shop/prop_level.h"
#include "game/screens/shop/shop.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/record/record.h"

namespace e2e {

namespace {

using game::core::Phase;

void shot(const AtScreen& at, const Driver& d, const std::string& screen) {
    if (at && !d.failed()) at(screen);
}

bool onScene(Driver& d, const std::string& scene, int frames = 900) {
    return d.until([&] { return Driver::scene() == scene; }, frames, "the scene " + scene);
}

/// Where a tap lands on nothing of any screen: the sky above the layouts' buttons.
constexpr host::Vec2 kNeutral{360, 560};

/// Lets every tutorial that waits for a tap anywhere have one, until none holds the turn or one
/// waits for something else (a button, a resume); the step it then waits in, if any.
std::optional<std::string> tapThroughGuides(Driver& d, int maxTaps = 6) {
    auto& gm = game::guideManager();
    for (int i = 0; i < maxTaps && !d.failed(); ++i) {
        d.frames(20);
        auto step = gm.waitingStep();
        if (step != "waitTap") return step;
        d.tap(kNeutral);
    }
    return gm.waitingStep();
}

}  // namespace

bool startToTheMap(Driver& d, const AtScreen& at) {
    // The first frames show the logos, then the loading scene and the intro pages.
    if (!onScene(d, "logo.logo", 60)) return false;
    d.frames(20);
    shot(at, d, "logo");
    if (!onScene(d, "ui.loading", 900)) return false;
    d.frames(20);
    shot(at, d, "loading");
    if (!onScene(d, "ui.guide_showing", 1800)) return false;
    d.frames(60);
    shot(at, d, "intro");
    if (!d.until(
            [] { return Driver::scene() == "ui.mode_main" && game::guideManager().hasSymbols("level1"); },
            2400, "the main screen with its first level button"))
        return false;
    // The tutorial then shows its texts and waits on the button.
    if (!d.until([] { return game::guideManager().playing() == 1; }, 300, "the map's first tutorial"))
        return false;
    d.frames(30);
    shot(at, d, "main");
    return !d.failed();
}

game::core::Game* levelGame() {
    auto ingame = game::Ingame::latest().lock();
    if (!ingame || !ingame->game) return nullptr;
    if (auto* level = dynamic_cast<game::CoreGame<game::core::Game>*>(ingame->game.get()))
        return level->game().get();
    if (auto* endless = dynamic_cast<game::CoreGame<game::core::GameEndless>*>(ingame->game.get()))
        return endless->game().get();
    return nullptr;
}

namespace {

bool boardOpen(game::core::Game& g) { return g.phase() == Phase::waiting && g.board().lockCount() == 0; }
bool ended(game::core::Game& g) {
    Phase p = g.phase();
    return p == Phase::won || p == Phase::outOfSteps || p == Phase::lost || p == Phase::ranked;
}

/// The colours of the level's candy targets not reached yet.
std::vector<int> neededColours(game::core::Game& g) {
    std::vector<int> out;
    for (const auto& t : g.mission())
        if (t.name.rfind("candy", 0) == 0 && g.record().field(t.name).value_or(0) < t.count)
            out.push_back(t.name.back() - '0');
    return out;
}

std::vector<int> chooseChain(game::core::Game& g, Play play) {
    game::core::Board& board = g.board();
    if (board.link && board.link->guideActive()) {
        std::vector<int> path = *board.link->guideLinkList;
        if (board.link->guideDisorderLinkList)
            path.insert(path.end(), board.link->guideDisorderLinkList->begin(),
                        board.link->guideDisorderLinkList->end());
        return path;
    }
    auto needed = neededColours(g);
    if (play == Play::toWin)
        return testsupport::longestChain(board,
                                         needed.empty() ? std::nullopt : std::optional(needed.front()));
    // To lose: three pieces of a colour that no target counts.
    for (int c = 1; c <= game::core::kColours; ++c) {
        if (std::find(needed.begin(), needed.end(), c) != needed.end()) continue;
        auto chain = testsupport::longestChain(board, c);
        if (chain.size() >= 3 && board.getBox(chain.front())->getCandyType() == c) {
            chain.resize(3);
            return chain;
        }
    }
    auto any = testsupport::longestChain(board);
    if (any.size() > 3) any.resize(3);
    return any;
}

}  // namespace

bool playLevel(Driver& d, Play play, const AtScreen& at, const std::string& screen) {
    // A retried level starts while the game of the last try still stands behind its results.
    static const game::core::Game* last = nullptr;
    if (!d.until(
            [] { return levelGame() && levelGame() != last && levelGame()->phase() != Phase::constructed; },
            900, "the level starts"))
        return false;
    last = levelGame();
    for (int turn = 0; turn < 200; ++turn) {
        if (!d.until(
                [] {
                    auto* g = levelGame();
                    return g && (boardOpen(*g) || ended(*g));
                },
                3600, "the board opens for a chain"))
            return false;
        game::core::Game& g = *levelGame();
        if (ended(g)) break;
        if (turn == 0) {
            d.frames(20);  // the tutorial checks come one frame after the first round starts
            if (!screen.empty()) shot(at, d, screen);
        }
        auto chain = chooseChain(g, play);
        if (chain.size() < 3) {
            d.fail("no chain to draw on the board");
            return false;
        }
        std::vector<host::Vec2> points;
        for (int cell : chain) {
            auto c = game::core::cellCentre(cell);
            points.push_back(Driver::screenToDesign(g.board().stage->localToScreen({c.x, c.y})));
        }
        d.drag(points);
    }
    auto* g = levelGame();
    if (!g) return false;
    Phase p = g->phase();
    bool asWanted = play == Play::toWin ? p == Phase::won
                                        : p == Phase::outOfSteps || p == Phase::lost || p == Phase::ranked;
    if (!asWanted)
        d.fail("level " + std::to_string(g->level()) + " ended in phase " + std::to_string(int(p)) +
               " when played " + (play == Play::toWin ? "to win" : "to lose"));
    return asWanted;
}

namespace {

constexpr const char* kWin = "res://ani/ccb/win.ccb";

/// On the win screen once its stars are in: its picture, its tutorial tapped through, then its
/// continue button; true once the screen it leads to (the map, or the lucky draw while keys are
/// left) runs.
bool winScreen(Driver& d, const AtScreen& at, const std::string& screen) {
    if (!d.until([&] { return d.shows(kWin); }, 600, "the win screen")) return false;
    d.frames(150);
    shot(at, d, screen);
    if (auto step = tapThroughGuides(d)) {
        d.fail("the win screen's tutorial waits in " + *step);
        return false;
    }
    d.tapSelector(kWin, "btt_continue");
    return d.until([] { return Driver::scene() == "ui.mode_main" || Driver::scene() == "ui.raffle_home"; },
                   600, "the screen after the win");
}

constexpr const char* kReady = "res://ani/ccb/class_ready.ccb";
constexpr const char* kOutOfSteps = "res://ani/ccb/mode_buyreborn.ccb";
constexpr const char* kLost = "res://ani/ccb/lose.ccb";

constexpr const char* kRaffleTipLayoutUri = "res://ani/ccb/raffle_tips.ccb";

/// On the lucky draw: a chest opened for every key held (the first opening's picture is
/// `screen`), then its exit, which shows once no key is left; true once the main screen runs.
bool luckyDraw(Driver& d, const AtScreen& at, const std::string& screen) {
    auto idle = [] {
        auto h = game::activeRaffleHome();
        return h && h->isReady() && !h->isLocked() && h->flying() == 0 && !h->box()->lockOpen();
    };
    if (!d.until(idle, 900, "the lucky draw ready for a tap")) return false;
    d.frames(60);
    bool pictured = false;
    for (int opened = 0; game::record().getkey() > 0 && opened < 16 && !d.failed(); ++opened) {
        tapThroughGuides(d);
        auto h = game::activeRaffleHome();
        int chest = 1;
        while (chest <= 8 && h->box()->isOpened(chest)) ++chest;
        auto node = chest <= 8 ? h->box()->chestNode(chest) : nullptr;
        if (!node) {
            d.fail("the lucky draw has no closed chest left to open");
            return false;
        }
        double keys = game::record().getkey();
        d.tap(Driver::pointOf(*node));
        if (!d.until([&] { return game::record().getkey() < keys; }, 120, "a key spent on a chest"))
            return false;
        d.frames(45);
        if (!pictured && !screen.empty()) shot(at, d, screen);
        pictured = true;
        // A big award (a pet, gems) shows in the award reveal until it is closed.
        if (!d.until([&] { return idle() || d.shows(kRaffleTipLayoutUri); }, 1200, "the chest's award shown"))
            return false;
        if (!idle()) {
            d.frames(60);
            tapThroughGuides(d);
            d.tapSelector(kRaffleTipLayoutUri, "btt_close");
            if (!d.until([&] { return idle() || Driver::scene() != "ui.raffle_home"; }, 600,
                         "the award reveal closed"))
                return false;
            if (Driver::scene() != "ui.raffle_home") break;  // the last key's reveal leaves by itself
        }
        d.frames(30);
    }
    if (Driver::scene() == "ui.raffle_home") {
        tapThroughGuides(d);
        d.tapSelector("res://ani/ccb/raffle_home.ccb", "btt_exit");
    }
    return d.until([] { return Driver::scene() == "ui.mode_main"; }, 600,
                   "the main screen after the lucky draw");
}

/// The map at rest: the head has walked to the newest level and no tutorial holds the turn, or
/// one waits on a level button.
bool mapAtRest() {
    auto main = game::Modemain::latest().lock();
    if (!main || !main->entered || !main->mapController || main->mapController->walking()) return false;
    auto& gm = game::guideManager();
    return !gm.playing() || gm.waitingStep() == "waitButton";
}

/// Lets the map come to rest, tapping on through the map's tutorials that only tell something.
bool mapToRest(Driver& d) {
    for (int i = 0; i < 90 && !mapAtRest() && !d.failed(); ++i) {
        if (game::guideManager().waitingStep() == "waitTap") d.tap(kNeutral);
        d.frames(10);
    }
    if (!mapAtRest() && !d.failed()) d.fail("the map did not come to rest");
    return !d.failed();
}

/// Back on the main screen with its buttons answering (a lucky draw that a win led to is left
/// first), its tutorials tapped through; the step a tutorial still waits in, if any.
bool onTheMap(Driver& d) {
    if (Driver::scene() == "ui.raffle_home" && !luckyDraw(d, {}, "")) return false;
    if (!d.until(
            [] {
                auto main = game::Modemain::latest().lock();
                return Driver::scene() == "ui.mode_main" && main && main->entered;
            },
            900, "the main screen"))
        return false;
    d.frames(60);
    return mapToRest(d);
}

/// Starts a level from its button on the map, or from the button its tutorial waits on.
bool tapLevel(Driver& d, int level) {
    if (!mapToRest(d)) return false;
    std::string set = "level" + std::to_string(level);
    if (game::guideManager().waitingStep() == "waitButton" && game::guideManager().hasSymbols(set))
        d.tapGuide(set, "bt_layer");
    else
        d.tapLevel(level);
    return !d.failed();
}

/// A level of the first four, started from the map.
bool straightLevel(Driver& d, const AtScreen& at, int level) {
    return onTheMap(d) && tapLevel(d, level) &&
           playLevel(d, Play::toWin, at, "level" + std::to_string(level)) &&
           winScreen(d, at, "win" + std::to_string(level));
}

/// The level-start overlay of a level from the fifth, opened from the map or a result screen:
/// its tutorial followed, the first prop bubble bought when `prop`, then its start button.
bool overlayStart(Driver& d, const AtScreen& at, const std::string& screen, bool prop) {
    if (!d.until([&] { return d.shows(kReady); }, 600, "the level-start overlay")) return false;
    d.frames(60);
    // Its tutorial of the fifth level tells of the energy, then waits on the start button.
    auto step = tapThroughGuides(d);
    if (prop) {
        // The first bubble that offers a prop for this level.
        auto ready = game::Ready1::latest().lock();
        std::shared_ptr<host::Node> bubble;
        for (const auto& item : ready ? ready->items : decltype(ready->items){})
            if (item && item->shopcfg && item->itemid && !bubble)
                bubble = game::symbolNode(*item->layout.symbols, "bt_item");
        if (!bubble) {
            d.fail("the level-start overlay offers no prop");
            return false;
        }
        // The tutorial of the first prop waits on this bubble.
        const double gold = game::record().getgold(), gems = game::record().getgem();
        d.tap(Driver::pointOf(*bubble));
        d.frames(40);
        if (game::record().getgold() >= gold && game::record().getgem() >= gems) {
            d.fail("the prop bubble took no payment");
            return false;
        }
        step = tapThroughGuides(d);
    }
    shot(at, d, screen);
    if (step == "waitButton" && game::guideManager().hasSymbols("ready"))
        d.tapGuide("ready", "bt_start");
    else
        d.tapSelector(kReady, "btt_start");
    return !d.failed();
}

/// A result screen that follows a lost level: its picture, then the button `button`.
bool resultScreen(Driver& d, const AtScreen& at, const char* uri, const std::string& screen,
                  const std::string& button) {
    if (!d.until([&] { return d.shows(uri); }, 900, "the screen " + screen)) return false;
    d.frames(90);
    shot(at, d, screen);
    tapThroughGuides(d);
    d.tapSelector(uri, button);
    return !d.failed();
}

/// The lost screen of a level from the fifth: it opens the level-up dialog of the weakest pet
/// over itself (pictured, then closed), then its retry button.
bool lostScreen(Driver& d, const AtScreen& at, const std::string& screen) {
    constexpr const char* kLevelUp = "res://ani/ccb/pet_levelup.ccb";
    if (!d.until([&] { return d.shows(kLost); }, 900, "the lost screen")) return false;
    d.frames(90);
    if (game::record().geMinLevelPet()) {
        if (!d.until([&] { return d.shows(kLevelUp); }, 300, "the pet level-up over the lost screen"))
            return false;
        d.frames(60);
        shot(at, d, screen + "_levelup");
        tapThroughGuides(d);
        d.tapSelector(kLevelUp, "btt_exit");
        if (!d.until([&] { return !d.shows(kLevelUp); }, 300, "the level-up closed")) return false;
        d.frames(30);
    }
    shot(at, d, screen);
    d.tapSelector(kLost, "btt_again");
    return !d.failed();
}

constexpr const char* kMain = "res://ani/ccb/mode_main.ccb";

/// The pet home from the main screen: its tutorial, the page of the weakest pet, a level-up of
/// that pet (with the materials held, or bought with gems through the material prompt), a feed
/// of stars, then back to the map.
bool petHome(Driver& d, const AtScreen& at) {
    constexpr const char* kPetHome = "res://ani/ccb/pet_home.ccb";
    constexpr const char* kPrompt = "res://ani/ccb/mode_tips.ccb";
    constexpr const char* kFeed = "res://ani/ccb/feed_main.ccb";
    auto place = game::record().geMinLevelPet();
    if (!place) {
        d.fail("no pet owned by the time of the pet home");
        return false;
    }
    if (!onTheMap(d)) return false;
    d.tapSelector(kMain, "btt_pet");
    auto home = [] { return game::activePetHome(); };
    if (!d.until([&] { return home() && home()->handlersBound; }, 900, "the pet home")) return false;
    d.frames(60);
    tapThroughGuides(d);
    if (home()->selected != place->column) {
        d.tapSelector(kPetHome, "bt_pet" + std::to_string(place->column));
        d.frames(90);
    }
    auto card = [&] { return home()->cards[place->column][std::size_t(place->position - 1)]; };
    if (!card()) {
        d.fail("the pet home shows no card of its weakest pet");
        return false;
    }
    shot(at, d, "pethome");

    const double level = game::record().getPet(place->column, place->position)->level;
    d.tap(Driver::pointOf(*game::symbolNode(*card()->layout.symbols, "bt_grow")));
    d.frames(60);
    if (d.shows(kPrompt)) {
        tapThroughGuides(d);
        shot(at, d, "materials");
        d.tapSelector(kPrompt, "btt_ok");
        d.frames(60);
    }
    if (!d.until([&] { return game::record().getPet(place->column, place->position)->level > level; }, 300,
                 "the pet one level up"))
        return false;
    d.frames(30);
    shot(at, d, "levelup");
    tapThroughGuides(d);

    const double stars = game::record().getstar();
    d.tap(Driver::pointOf(*game::symbolNode(*card()->layout.symbols, "bt_feed")));
    if (!d.until([&] { return d.shows(kFeed); }, 300, "the feeding panel")) return false;
    d.frames(60);
    tapThroughGuides(d);
    d.tapSelector(kFeed, "btt_feed");
    d.frames(90);
    shot(at, d, "feed");
    tapThroughGuides(d);
    if (game::record().getstar() >= stars &&
        game::record().getPetGradeExp(place->column, place->position) == 0) {
        d.fail("the feed spent no star");
        return false;
    }
    d.tapSelector(kFeed, "btt_exit");
    if (!d.until([&] { return !d.shows(kFeed); }, 300, "the feeding panel closed")) return false;
    d.frames(30);
    d.tapSelector(kPetHome, "btt_exit");
    return d.until([] { return Driver::scene() == "ui.mode_main"; }, 600,
                   "the main screen after the pet home");
}

/// The shop from the main screen: the quantity panel of its cheapest prop buys one (or, with too
/// few gems, takes nothing), then the shop closes.
bool shop(Driver& d, const AtScreen& at) {
    constexpr const char* kShop = "res://ani/ccb/mode_itemshop.ccb";
    constexpr const char* kPanel = "res://ani/ccb/mode_iteminfo.ccb";
    if (!onTheMap(d)) return false;
    d.tapSelector(kMain, "btt_shop");
    auto open = [] {
        auto s = game::Gem::latest().lock();
        return s && s->isReady() ? s : nullptr;
    };
    if (!d.until([&] { return open() != nullptr; }, 600, "the shop")) return false;
    d.frames(60);
    shot(at, d, "shop");
    // The cheapest card: bought when the player can pay it; refused, taking nothing, when not.
    std::shared_ptr<game::Proplevel> card;
    for (const auto& c : open()->propList())
        if (c && (!card || c->shopInfo().cost.num < card->shopInfo().cost.num)) card = c;
    if (!card) {
        d.fail("the shop shows no prop card");
        return false;
    }
    const auto& cost = card->shopInfo().cost;
    auto held = [&] { return cost.type == "gem" ? game::record().getgem() : game::record().getgold(); };
    const double before = held();
    const std::string progress = game::encodeProgress(game::record().progress());
    d.tap(Driver::pointOf(*game::symbolNode(*card->layout.symbols, "bt_item")));
    if (!d.until([&] { return d.shows(kPanel); }, 300, "the prop's quantity panel")) return false;
    d.frames(45);
    d.tapSelector(kPanel, "btt_buy");
    if (cost.num <= before) {
        if (!d.until([&] { return held() < before; }, 300, "the prop paid for")) return false;
        d.frames(60);
        shot(at, d, "shop_bought");
    } else {
        d.frames(60);
        shot(at, d, "shop_short");
        if (game::encodeProgress(game::record().progress()) != progress) {
            d.fail("a prop the player cannot pay changed the progress");
            return false;
        }
        d.tapSelector(kPanel, "btt_touch");
    }
    if (!d.until([&] { return !d.shows(kPanel); }, 300, "the quantity panel closed")) return false;
    d.frames(30);
    d.tapSelector(kShop, "btt_exit");
    return d.until([] { return !game::Gem::latest().lock(); }, 300, "the shop closed");
}

/// The settings from the main screen: the music switched off, then closed.
bool settings(Driver& d, const AtScreen& at) {
    constexpr const char* kSetting = "res://ani/ccb/mode_setting.ccb";
    if (!onTheMap(d)) return false;
    d.tapSelector(kMain, "btt_setup");
    if (!d.until([&] { return d.shows(kSetting); }, 300, "the settings")) return false;
    d.frames(45);
    d.tapSymbol(kSetting, "bt_music");
    if (!d.until([] { return !game::record().isMusicOn(); }, 120, "the music off")) return false;
    d.frames(20);
    shot(at, d, "settings");
    d.tapSelector(kSetting, "btt_exit");
    return d.until([&] { return !d.shows(kSetting); }, 300, "the settings closed");
}

/// The endless mode from the main screen, played to its ranking, then back to the map.
bool endless(Driver& d, const AtScreen& at) {
    constexpr const char* kRank = "res://ani/ccb/top.ccb";
    if (!onTheMap(d)) return false;
    d.tapSelector(kMain, "btt_wujin");
    if (!d.until([] { return Driver::scene() == "ui.endless_ingame"; }, 600, "the endless mode"))
        return false;
    if (!playLevel(d, Play::toLose, at, "endless")) return false;
    if (!d.until([&] { return d.shows(kRank); }, 900, "the endless ranking")) return false;
    d.frames(90);
    shot(at, d, "ranking");
    d.tapSelector(kRank, "btt_esc");
    if (!onTheMap(d)) return false;
    shot(at, d, "map");
    return true;
}

}  // namespace

bool playThrough(Driver& d, const AtScreen& at) {
    for (const PlayStage& stage : playThroughStages()) {
        if (!stage.run(d, at)) {
            if (!d.failed())
                d.fail("the play-through's step \"" + stage.name + "\" did not end where it should");
            return false;
        }
    }
    return !d.failed();
}

const std::vector<PlayStage>& playThroughStages() {
    static const std::vector<PlayStage> stages = {
        {"first start", [](Driver& d, const AtScreen& at) { return startToTheMap(d, at); }},
        {"level 1",
         [](Driver& d, const AtScreen& at) {
             d.tapGuide("level1", "bt_layer");
             return playLevel(d, Play::toWin, at, "level1") && winScreen(d, at, "win1");
         }},
        {"the lucky draw",
         [](Driver& d, const AtScreen& at) {
             if (Driver::scene() != "ui.raffle_home") {
                 d.fail("no key came with the first win, so the lucky draw did not open");
                 return false;
             }
             return luckyDraw(d, at, "luckydraw");
         }},
        {"level 2", [](Driver& d, const AtScreen& at) { return straightLevel(d, at, 2); }},
        {"level 3", [](Driver& d, const AtScreen& at) { return straightLevel(d, at, 3); }},
        {"level 4", [](Driver& d, const AtScreen& at) { return straightLevel(d, at, 4); }},
        {"level 5, lost and retried",
         [](Driver& d, const AtScreen& at) {
             if (!onTheMap(d) || !tapLevel(d, 5)) return false;
             return overlayStart(d, at, "overlay5", false) && playLevel(d, Play::toLose, at, "level5") &&
                    resultScreen(d, at, kOutOfSteps, "outofsteps5", "btt_no") && lostScreen(d, at, "lost5") &&
                    overlayStart(d, at, "retry5", false) && playLevel(d, Play::toWin, at, "level5_retry") &&
                    winScreen(d, at, "win5");
         }},
        {"level 6",
         [](Driver& d, const AtScreen& at) {
             if (!onTheMap(d) || !tapLevel(d, 6)) return false;
             return overlayStart(d, at, "overlay6", false) && playLevel(d, Play::toWin, at, "level6") &&
                    winScreen(d, at, "win6");
         }},
        {"level 7 with a prop",
         [](Driver& d, const AtScreen& at) {
             return onTheMap(d) && tapLevel(d, 7) && overlayStart(d, at, "overlay7_prop", true) &&
                    playLevel(d, Play::toWin, at, "level7") && winScreen(d, at, "win7");
         }},
        {"the pet home", petHome},
        {"the shop", shop},
        {"the settings", settings},
        {"the endless mode and back to the map", endless},
    };
    return stages;
}

bool playSavingRun(Driver& d) {
    // The first start, level 1 won with its bookings, and the lucky draw its key opens: the saves
    // of a start, of a level's end and of a draw.
    const auto& stages = playThroughStages();
    for (std::size_t i = 0; i < 3; ++i)
        if (!stages[i].run(d, {})) return false;
    return !d.failed();
}

}  // namespace e2e
