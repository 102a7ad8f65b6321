// The in-level screen: the scene start, the enter sequence, the core callbacks and the pause button.
#include "game/screens/play/ingame.h"

#include <cmath>

#include "game/core/game.h"
#include "game/data/point.h"
#include "game/screens/base/latest.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/play/hud.h"
#include "game/screens/play/item_game.h"
#include "game/screens/play/level_refused.h"
#include "game/screens/play/mission.h"
#include "game/screens/play/pause.h"
#include "game/services/checked_int.h"
#include "game/services/helpers.h"
#include "game/services/rescache.h"
#include "host/console.h"
#include "velm/gameui3/widgets.h"
#include "velm/runtime/content_ex.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/transition.h"

namespace game {

namespace {

// Runs one level from scene arguments to play. The scene function reads the arguments, levelSetup
// loads the level data and star thresholds, and start prepares the stages before the enter event
// begins a chain of steps. That chain builds the core game, layout and item slots, opens the stage
// and starts the game. From then on the view methods redraw from the core's game record. lockCCB
// and unlockCCB hold back input, game and back key together while a dialog is up.
constexpr int kTargetSlots = 3;

std::string n(int i) { return std::to_string(i); }

}  // namespace

std::shared_ptr<PlayedGame> newLevelGame(core::GameArgs args) {
    return std::make_shared<CoreGame<core::Game>>(core::Game::create(std::move(args)));
}

IngameArgs readIngameArgs(const velm::Values& args) {
    velm::Value a = args.empty() ? velm::Value() : args[0];
    velm::Value level = a.isTable() ? a["level"] : velm::Value();
    // A level of 3.0 passes and 3.5 raises an error, as does a missing argument table, since level
    // is then nil.
    if (!level.isNumber() || level.asNumber() != std::floor(level.asNumber()))
        throw velm::Error("ui.pet_ingame: the scene needs a whole level number");
    IngameArgs out;
    out.level = checkedInt(level.asNumber());
    // Indexing is possible here because a value that is not a table has already failed the level
    // check.
    velm::Value item = a["item"];
    if (item.isTable())
        for (int i = 1; i <= 5; ++i) out.item[static_cast<std::size_t>(i - 1)] = item[i].truthy();
    return out;
}

Ingame::Setup Ingame::levelSetup(IngameArgs args) {
    Setup s;
    s.args = args;
    // The level file is read and checked once, here, by the puzzle core's reader: a bad file
    // stops the scene before anything is built.
    s.gameData = std::make_shared<const core::GameData>(core::loadLevel(args.level));
    const auto* stars = data::starTable().at(args.level);
    if (!stars) throw velm::Error("ui.pet_ingame: level " + n(args.level) + " has no star thresholds");
    s.thresholds = *stars;
    s.newGame = newLevelGame;
    return s;
}

velm::Value petIngameScene(const std::shared_ptr<host::Agent>& agent, const velm::Values& args) {
    // Outside the try block on purpose of scope: without a valid level number there is no level to
    // name in the refusal, so the error goes to the caller.
    const IngameArgs a = readIngameArgs(args);
    Ingame::Setup setup;
    try {
        setup = Ingame::levelSetup(a);
    } catch (const velm::Error& e) {
        // The clouds closed over the map already: without a screen of its own the player would
        // be left on an empty one.
        host::print("ui.pet_ingame: level " + n(a.level) + " cannot be played: " + e.what());
        LevelRefused::show(agent, a.level, e.what());
        return {};
    }
    Ingame::create(agent, std::move(setup))->start();
    return {};
}

std::weak_ptr<Ingame> Ingame::latest() { return latestOf<Ingame>(); }

std::shared_ptr<Ingame> Ingame::create(const std::shared_ptr<host::Agent>& agent, Setup setup) {
    auto s = std::make_shared<Ingame>();
    // Recorded before anything is built, so latest() finds this screen from its creation on.
    latestOf<Ingame>() = s;
    s->rtAgent = agent;
    s->setup_ = std::move(setup);
    s->bindToAgent();
    s->registerEvent<Ingame>(s->evs, {{"enter", [](Ingame& i, const velm::Values&) { i.enter(); }}});
    return s;
}

double Ingame::wheelFull() const {
    const auto& t = setup_.thresholds;
    // The first term is a double, so the sum cannot overflow an int. Thresholds of 20000, 40000
    // and 60000 give 120000.
    return double(t[0]) + t[1] + t[2];
}

void Ingame::start() {
    stageChange = StageChange::create();
    // The stage callback holds the screen weakly, so a screen dropped before the stages are ready
    // is not entered.
    std::weak_ptr<Ingame> weak = std::static_pointer_cast<Ingame>(shared_from_this());
    stageChange->init(
        rtAgent, [weak](const std::shared_ptr<host::Stage2D>& s1, const std::shared_ptr<host::Stage2D>& s15) {
            auto i = weak.lock();
            if (!i) return;
            // Both stages are stored before the event, because buildGame and buildLayout read
            // them.
            i->stage1 = s1;
            i->ccbStage = s15;
            i->evs.at("enter")->dispatch({});
        });
}

void Ingame::enter() {
    using Next = std::function<void()>;
    // Each step must call next or the chain stops there. The order carries dependencies: the items
    // need the game and the layout's widgets, initScene draws from the game record, and the game
    // starts only after the stage has opened.
    runSteps({
        // 1. The level data: read and converted by the core's reader at the scene's start.
        step<Ingame>([](Ingame&, Next next) { next(); }),
        step<Ingame>([](Ingame& i, Next next) {
            i.buildGame();
            next();
        }),
        step<Ingame>([](Ingame& i, Next next) {
            i.buildLayout();
            // Passing next to a timeout ends this call first; the items are built when the agent
            // runs it.
            i.rtAgent->setTimeout(next);
        }),
        step<Ingame>([](Ingame& i, Next next) {
            i.buildItems();
            next();
        }),
        step<Ingame>([](Ingame& i, Next next) {
            i.initScene();
            next();
        }),
        // The praise armature is loaded before play, not on the first long chain.
        step<Ingame>([](Ingame&, Next next) {
            rescache().getCsaSheet("appraise", "biaoqing");
            next();
        }),
        step<Ingame>([](Ingame& i, Next next) { i.stageChange->open(std::move(next)); }),
        step<Ingame>([](Ingame& i, Next next) {
            i.game->start();
            // Set after game->start() returns, so the flag is still unset during the start itself.
            i.started = true;
            next();
        }),
    });
}

void Ingame::buildGame() {
    core::GameArgs g;
    // The first chosen item goes into the core game; buildItems puts the second and third into
    // item slots 1 and 2.
    if (setup_.args.item[0]) g.item = core::LevelItems{true};
    g.level = setup_.args.level;
    g.rtAgent = rtAgent->createChild();
    g.stage = stage1->root();
    g.gameData = setup_.gameData;
    std::shared_ptr<core::UiEvs> self = std::static_pointer_cast<Ingame>(shared_from_this());
    g.uiEvs = self;
    game = setup_.newGame(std::move(g));
}

void Ingame::buildLayout() {
    layout = newCCB(rtAgent, ccbStage->root(), kIngameLayout);
    // The pie is 152 px across, mirrored so that it fills counter-clockwise from the top.
    wheel = velm::gfx::WheelProgress::create(kWheelImage, kWheelTexture, hud::kWheelBase);
    symbolNode(*layout.symbols, "img_pingxing")->newPresentationNode(wheel)->setScale(-76, 76);
    for (const char* side : {"layer_frame_left", "layer_frame_right"}) {
        auto node = widgetOf(layout, side)->node;
        velm::content::fitPosition(node.get());
        velm::content::fitScale(node.get());
    }
    // Every target frame starts hidden; updateView shows just those the level has targets for.
    for (int i = 1; i <= kTargetSlots; ++i) {
        widgetOf(layout, "layer_frame_" + n(i))->hide();
        widgetOf(layout, "img_target" + n(i))->setScale(kTargetRest);
    }
    if (setup_.endless)
        for (int i = 1; i <= 3; ++i) widgetOf(layout, "img_star" + n(i))->hide();
}

void Ingame::buildItems() {
    for (int b = 1; b <= 5; ++b)
        itemList[static_cast<std::size_t>(b - 1)] =
            ItemGame::create({rtAgent, widgetOf(layout, "item_" + n(b)), b, game, level()});
    // One temporary unit for this run, added to the slot object made just above.
    if (setup_.args.item[1]) itemList[0]->addTempItem(1);
    if (setup_.args.item[2]) itemList[1]->addTempItem(1);
}

void Ingame::initScene() {
    // The counters, wheel and stars get their first values here, while the stage is still closed.
    updateView(std::nullopt);
    Point();
    registerEvent<Ingame>(*layout.selectors,
                          {{"btt_pause", [](Ingame& i, const velm::Values&) { i.pauseButton(); }}});
    std::weak_ptr<Ingame> weak = std::static_pointer_cast<Ingame>(shared_from_this());
    // The back key acts as the pause button.
    setBackspace([weak] {
        // Looks the handler up at each key press and does nothing if it is absent. Going through
        // the button's event keeps the key and the button on one path.
        if (auto i = weak.lock())
            if (auto it = i->layout.selectors->find("btt_pause");
                it != i->layout.selectors->end() && it->second)
                it->second->dispatch({});
    });
    if (level() >= kFirstPropLevel) {
        // Holds input and the game while the mission panel is up; the callback passed to Mission
        // releases them.
        lockCCB();
        mission = Mission::create({rtAgent, ccbStage, targets(), [weak] {
                                       if (auto i = weak.lock()) i->unlockCCB();
                                   }});
        // The timeout holds the panel weakly, so a panel dropped before it fires is not entered.
        std::weak_ptr<Mission> m = mission;
        rtAgent->setTimeout([m] {
            if (auto p = m.lock()) p->evs.at("enter")->dispatch({});
        });
    }
    rtAgent->setTimeout([music = setup_.music] { playMusic(music); }, kMusicDelay);
}

// ---- the core callbacks

void Ingame::updateView(std::optional<std::string_view> name) {
    // Drops calls that come before the layout and the game both exist.
    if (!layout.ccb || !game) return;
    const core::GameRecord& record = game->record();
    const auto& list = targets();
    // Bounded by the slots and by the list, so a level with one target touches only slot 1, and a
    // fourth target would not be drawn.
    for (int i = 1; i <= kTargetSlots && i <= int(list.size()); ++i) {
        const core::MissionTarget& target = list[static_cast<std::size_t>(i - 1)];
        widgetOf(layout, "layer_frame_" + n(i))->show();
        if (auto img = widgetOf<velm::gameui3::Sprite>(layout, "img_target" + n(i)); img->sprite)
            img->sprite->changeAction(hud::targetFrame(target.name));
        // A target of 20 with 15 collected leaves 5. At 0 the number gives way to the finish mark.
        const int left = hud::remaining(target, record);
        if (left <= 0) {
            widgetOf(layout, "font_target" + n(i))->hide();
            widgetOf(layout, "img_finish" + n(i))->show();
        }
        setLabel(layout, "font_target" + n(i), left);
        // Only the target whose counter changed pulses; a refresh without a name pulses none.
        if (name && *name == target.name) pulseTarget(i);
    }
    setLabel(layout, "font_sybs", record.step);
    setStepPulse(hud::stepPulses(record.step));
}

void Ingame::pulseTarget(int slot) {
    auto& handle = targetPulses_[static_cast<std::size_t>(slot - 1)];
    // The running pulse is cancelled first, since two transitions would set the same node's scale
    // in turn.
    if (handle) handle->cancel();
    std::weak_ptr<host::Node> node = widgetOf(layout, "img_target" + n(slot))->node;
    const double up = kTargetPulseUp, total = kTargetPulseUp + kTargetPulseDown;
    handle = velm::transition::timePeriod(rtAgent, total, [node, up, total](double progress, double, double) {
        auto target = node.lock();
        if (!target) return;
        const double t = progress * total;
        // The scale is kTargetRest at t = 0, 1 at t = up and kTargetRest again at t = total. Both
        // branches meet at 1, so the icon does not jump at the turn.
        const double s = t < up ? kTargetRest + (1 - kTargetRest) * t / up
                                : 1 - (1 - kTargetRest) * (t - up) / (total - up);
        target->setScale(s);
    });
}

void Ingame::setStepPulse(bool on) {
    // pulse_ has a value exactly while the frame handler is registered. updateView calls this on
    // each refresh, and without this test a second handler would be added and the id of the first
    // lost.
    if (on == pulse_.has_value()) return;
    if (!on) {
        rtAgent->onFrame.remove(*pulse_);
        pulse_.reset();
        return;
    }
    std::weak_ptr<host::Node> node = widgetOf(layout, "font_sybs")->node;
    pulse_ = rtAgent->onFrame.add([node](double t, double) {
        if (auto counter = node.lock()) counter->setScale(hud::pulseScale(t));
    });
}

void Ingame::Point() {
    if (!layout.ccb || !game) return;
    core::GameRecord& record = game->record();
    const int s = record.gamePoint;
    setLabel(layout, "font_score", s);
    if (wheel) wheel->setValue(hud::wheelValue(s, wheelFull()));
    // Continues past the first match, so a jump in score lights all the stars it passed. With
    // thresholds 20000, 40000 and 60000, a score of 45000 sets the wheel to 0.2 + 0.6 * 45000 /
    // 120000 = 0.425 and the star count to 2.
    for (int i = 1; i <= 3; ++i)
        if (setup_.thresholds[static_cast<std::size_t>(i - 1)] <= s) {
            // Written into the core's own record through the reference; below the first threshold
            // the record is left as it was.
            record.star = i;
            if (!setup_.endless) widgetOf(layout, "img_star" + n(i))->show();
        }
}

void Ingame::comb(double factor) {
    if (!layout.ccb) return;
    auto look = hud::comboLook(factor);
    // A factor without a look leaves the badge as it is, which differs from factor 1, where it is
    // hidden.
    if (!look) return;
    auto badge = widgetOf(layout, "layer_combo");
    if (!look->shown) {
        badge->hide();
        return;
    }
    badge->show();
    if (auto img = widgetOf<velm::gameui3::Sprite>(layout, "img_plus"); img->sprite)
        img->sprite->changeAction(std::string(look->frame));
}

void Ingame::verifyItem() {
    // Slots are empty until buildItems has run, hence the null test here and in the item loops
    // below.
    for (auto& item : itemList)
        if (item) item->verifyItem();
}

void Ingame::itemSelect(int slot) {
    // Visits all five slots, so choosing one deselects the other four; a number outside 1 to 5
    // deselects them all.
    for (int b = 1; b <= 5; ++b)
        if (auto& item = itemList[static_cast<std::size_t>(b - 1)])
            b == slot ? item->itemSelect() : item->otherSelect();
}

void Ingame::clearItemSelect(std::optional<int> used) {
    for (auto& item : itemList)
        if (item) item->clearItemSelect(used);
}

void Ingame::itemlockCCB() {
    for (auto& item : itemList)
        if (item) item->lockCCB();
}

void Ingame::itemunlockCCB() {
    for (auto& item : itemList)
        if (item) item->unlockCCB();
}

void Ingame::lockCCB() {
    // Each part is tested by itself, so locking also works while the screen is only partly built.
    if (ccbStage) velm::display::lock(ccbStage);
    if (game) game->pause();
    // With its handler removed, the back key cannot trigger the pause button under an open dialog.
    // The handler object is kept, and unlockCCB registers it again.
    if (backspace) game::backspace().remove(backspace);
}

void Ingame::unlockCCB() {
    if (ccbStage) velm::display::unlock(ccbStage);
    if (game) game->resume();
    if (backspace) game::backspace().registerHandler(backspace);
}

void Ingame::pauseButton() {
    game->pause();
    lockCCB();
    // The dialog's callback holds the screen weakly and is what undoes the lock above.
    std::weak_ptr<Ingame> weak = std::static_pointer_cast<Ingame>(shared_from_this());
    auto dialog = Pause::create(rtAgent,
                                {game, level(),
                                 [weak] {
                                     if (auto i = weak.lock()) i->unlockCCB();
                                 }},
                                setup_.endless);
    pauseDialog = dialog;
    // Entered only after pauseDialog is set, so code run by the event can already find the dialog
    // there.
    dialog->evs.at("enter")->dispatch({});
}

}  // namespace game
