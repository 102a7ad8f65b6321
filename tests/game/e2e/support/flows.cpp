// The stretches of play.
#include "flows.h"

#include <algorithm>
#include <optional>

#include "bot.h"
#include "game/core/board.h"
#include "game/core/game_endless.h"
#include "game/core/geometry.h"
#include "game/core/link.h"
#include "game/screens/play/ingame.h"
#include "game/screens/play/win.h"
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
    if (!d.until([] { return levelGame() && levelGame()->phase() != Phase::constructed; }, 900,
                 "the level starts"))
        return false;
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
    bool asWanted = play == Play::toWin ? p == Phase::won : p == Phase::outOfSteps || p == Phase::lost;
    if (!asWanted) d.fail("the level ended otherwise than played for");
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
    };
    return stages;
}

bool playSavingRun(Driver& d) {
    if (!startToTheMap(d)) return false;
    d.tapGuide("level1", "bt_layer");
    d.frames(60);
    return !d.failed();
}

}  // namespace e2e
