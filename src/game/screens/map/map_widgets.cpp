// The level map's widgets.
#include "game/screens/map/map_widgets.h"

#include <cctype>

#include "game/data/levelcfg.h"
#include "game/screens/base/guide_symbols.h"
#include "game/screens/base/screen_widgets.h"
#include "game/screens/base/toolkit.h"
#include "game/screens/map/level_lock.h"
#include "game/screens/map/map_controller.h"
#include "game/screens/map/map_rules.h"
#include "game/screens/pets/petmanager.h"
#include "game/services/record/record.h"
#include "game/services/rescache.h"
#include "host/random.h"

namespace game {

namespace {

/// The level button's armature sits this much lower than its holder.
constexpr double kActionDrop = 66;
/// The drift: pixels per frame, drawn anew whenever a piece wraps around.
constexpr double kDriftMin = 0.2, kDriftMax = 0.5;
/// A drifting piece leaves past this x and comes back from beyond the other edge.
constexpr double kDriftLeave = -800, kDriftEnter = 1500;

CsaSheetPtr levelSheet() { return rescache().getCsaSheet("level", "NewAnimation"); }

// Runs fn on the layout's root widget, or throws when no layout was built. The Island methods go
// through it because an island can exist without a layout.
void rootDo(const ScreenLayout& layout, const std::function<void(velm::gameui3::CCB&)>& fn) {
    if (!layout.ccb) throw velm::Error("The widget has no layout");
    fn(*rootWidget(layout));
}

// True when a digit directly follows the first "cloud_" in the name: "cloud_3" passes, while
// "cloud_lock" and a bare "cloud_" do not. The size test keeps the index inside the string, and
// the cast is needed because isdigit is undefined for negative char values.
bool isCloudPiece(const std::string& name) {
    auto at = name.find("cloud_");
    return at != std::string::npos && at + 6 < name.size() &&
           std::isdigit(static_cast<unsigned char>(name[at + 6]));
}

}  // namespace

// ---- Level

std::shared_ptr<Level> Level::create(const std::shared_ptr<host::Agent>& agent,
                                     velm::gameui3::WidgetPtr father, int index,
                                     std::weak_ptr<MapController> controller) {
    // The layout and the action node must both exist before updateLevelStar, which writes the
    // label and switches the action. The controller is held weakly, so a button does not keep the
    // map alive.
    auto level = std::make_shared<Level>();
    level->rtAgent = agent->createChild();
    level->index = index;
    level->controller_ = std::move(controller);
    level->bindToAgent();
    level->layout = newCCBInWidget(level->rtAgent, std::move(father), kLevelLayout);
    // Only the first two levels are registered for the guide, under the names "level1" and
    // "level2".
    if (index == 1 || index == 2)
        registerGuideSymbols(level->rtAgent, "level" + std::to_string(index), level->layout);
    auto holder = widgetOf(level->layout, "action_level");
    holder->setPosition(holder->x, holder->y + kActionDrop);
    // "level_close" is just the starting action; updateLevelStar below replaces it with the one
    // the save record calls for.
    level->actionNode = velm::csa::newCSA(*holder->node, level->rtAgent, csaArmature(levelSheet()),
                                          std::string("level_close"));
    level->updateLevelStar();
    level->registerEvent<Level>(*level->layout.selectors,
                                {{"btt_layer", [](Level& l, const velm::Values&) { l.send(); }}});
    return level;
}

void Level::updateLevelStar() {
    Record& r = record();
    // The last level has no successor to look up, so it passes null for the next entry and, once
    // lit, goes straight to its star action instead of "level_wait".
    const map::LevelButtonState s = map::levelButtonState(
        r.getLevelInfo(index), index < map::kLevels ? r.getLevelInfo(index + 1) : nullptr);
    if (s.showsNumber) setLabel(layout, "txt_linshi", index);
    action().changeAction(s.action);
    // The player shows nothing before its first step, so a frozen button stops after it.
    if (s.paused) {
        // The tick runs later, when the button may already be gone, so the callback holds it
        // weakly. shared_from_this also needs the Level to be owned by a shared_ptr already, which
        // is why this runs from create and not from a constructor.
        std::weak_ptr<Level> weak = std::static_pointer_cast<Level>(shared_from_this());
        rtAgent->nextTick([weak] {
            if (auto l = weak.lock()) l->pauseLevelAction();
        });
    }
    if (!s.enabled) setButtonEnabled(layout, "bt_layer", false);
    // Kept for starshow; it is empty when the level has no record entry.
    starNumber = s.starNumber;
}

void Level::setPosition(double x, double y) { rootWidget(layout)->setPosition(x, y); }
void Level::setScale(double sx, double sy) { rootWidget(layout)->setScale(sx, sy); }
void Level::setAlpha(double a) { rootWidget(layout)->setAlpha(a); }
void Level::show() { rootWidget(layout)->show(); }
void Level::hide() { rootWidget(layout)->hide(); }
bool Level::isShown() const { return rootWidget(layout)->visible; }
void Level::pauseLevelAction() { action().pause(); }

void Level::remove() {
    if (layout.ccb) layout.ccb->remove();
    rtAgent->remove();
}

void Level::showPerson() { widgetOf(layout, "layer_head")->show(); }
void Level::hidePerson() { widgetOf(layout, "layer_head")->hide(); }

// Reveals the star images one by one up to the stored count: 2 shows img_star1 and img_star2,
// while an empty count shows none.
void Level::starshow() {
    const int n = starNumber.value_or(0);
    for (int i = 1; i <= n && i <= 3; ++i) widgetOf(layout, "img_star" + std::to_string(i))->show();
}

void Level::starhide() { widgetOf(layout, "layer_star")->hide(); }

// Hands the tap to the map as a "level" message with this button's number; if the map no longer
// exists, the tap is dropped.
void Level::send() {
    if (auto map = controller_.lock()) map->messageProcessor("level", index);
}

// Compares the level with the first entry of the lock list only. If that entry names level 12,
// button 12 opens a LevelLock and sends from its callback, while the other buttons send at once,
// as they do when the list is empty.
void Level::LevelVerify() {
    const auto& locks = data::lockcfg().locks;
    if (locks.empty() || locks.front().level != index) return send();
    std::weak_ptr<Level> weak = std::static_pointer_cast<Level>(shared_from_this());
    LevelLock::create(rtAgent, index, [weak] {
        if (auto l = weak.lock()) l->send();
    });
}

// ---- Cloud

std::optional<std::string> cloudDocument(int style) {
    switch (style) {
        case Cloud::low:
            return "res://ani/ccb/mode_map_cloud_1.ccb";
        case Cloud::mid:
            return "res://ani/ccb/mode_map_cloud_2.ccb";
        case Cloud::high:
            return "res://ani/ccb/mode_map_cloud_3.ccb";
        case Cloud::lock:
            return "res://ani/ccb/mode_map_cloud_lock.ccb";
        default:
            return std::nullopt;
    }
}

std::shared_ptr<Cloud> Cloud::create(const std::shared_ptr<host::Agent>& agent,
                                     velm::gameui3::WidgetPtr father, int style) {
    auto doc = cloudDocument(style);
    // The style is checked before the child agent is created, so an unknown style throws without
    // leaving an agent behind.
    if (!doc) throw velm::Error("Cloud: no style " + std::to_string(style));
    auto cloud = std::make_shared<Cloud>();
    cloud->rtAgent = agent->createChild();
    cloud->layout = newCCBInWidget(cloud->rtAgent, std::move(father), *doc);
    // Only the mid and high clouds move by themselves; low and lock clouds get no frame listener.
    if (style == mid || style == high) cloud->startDrift();
    return cloud;
}

// Collects cloud_1, cloud_2 and so on, stopping at the first missing number: with 1, 2 and 4 in
// the layout, only the first two are returned. The numbering in the document must therefore have
// no gaps.
std::vector<velm::gameui3::WidgetPtr> Cloud::pieces() const {
    std::vector<velm::gameui3::WidgetPtr> out;
    for (int i = 1; hasWidget(layout, "cloud_" + std::to_string(i)); ++i)
        out.push_back(layout.widgets->at("cloud_" + std::to_string(i)));
    return out;
}

void Cloud::startDrift() {
    // Maps the random number onto the drift range; 0.5, for instance, gives 0.35 pixels per frame.
    speed_ = kDriftMin + host::rng().uniform() * (kDriftMax - kDriftMin);
    // The cloud owns the agent that holds this listener, so a strong pointer in the lambda would
    // keep both alive in a cycle.
    std::weak_ptr<Cloud> weak = weak_from_this();
    rtAgent->onFrame.add([weak](double, double) {
        if (auto c = weak.lock()) c->drift();
    });
}

// Moves each numbered piece left by one step per call. The step does not depend on the elapsed
// time, so the drift follows the frame rate. Pieces are found by name in the widget table, so
// unlike pieces() this does not stop at a gap in the numbers.
void Cloud::drift() {
    for (const auto& [name, widget] : *layout.widgets) {
        if (!widget || !widget->node || !isCloudPiece(name)) continue;
        host::Vec2 p = widget->node->position();
        p.x -= speed_;
        const double half = widget->width * widget->scalex / 2;
        // p.x is taken as the piece's middle, so the wrap waits until its right edge is past the
        // limit. A piece 400 wide at scale 1 leaves once p.x falls below -1000 and returns at
        // 1700, with its left edge at 1500.
        if (p.x + half < kDriftLeave) {
            p.x = half + kDriftEnter;
            // speed_ belongs to the whole cloud, so one piece wrapping changes the pace of all its
            // pieces, including those handled later in this same loop.
            speed_ = kDriftMin + host::rng().uniform() * (kDriftMax - kDriftMin);
        }
        widget->node->setPosition(p.x, p.y);
    }
}

void Cloud::setPosition(double x, double y) { rootWidget(layout)->setPosition(x, y); }
void Cloud::setScale(double sx, double sy) { rootWidget(layout)->setScale(sx, sy); }
void Cloud::setAlpha(double a) { rootWidget(layout)->setAlpha(a); }
void Cloud::show() { rootWidget(layout)->show(); }
void Cloud::hide() { rootWidget(layout)->hide(); }

void Cloud::remove() {
    if (layout.ccb) layout.ccb->remove();
    rtAgent->remove();  // takes the drift listener with it
}

// ---- Person

std::shared_ptr<Person> Person::create(const std::shared_ptr<host::Agent>& agent,
                                       velm::gameui3::WidgetPtr headNode) {
    auto person = std::make_shared<Person>();
    person->rtAgent = agent->createChild();
    // The anchor widget is stored first, because the head's layout is then built inside it.
    person->head_node = std::move(headNode);
    person->bindToAgent();
    person->layout = newCCBInWidget(person->rtAgent, person->head_node, kHeadLayout);
    widgetOf(person->layout, "layer_head")->show();
    // The table is empty: the head adds no selector handlers of its own.
    person->registerEvent<Person>(*person->layout.selectors, {});
    return person;
}

void Person::setPosition(double x, double y) { rootWidget(layout)->setPosition(x, y); }
void Person::setScale(double sx, double sy) { rootWidget(layout)->setScale(sx, sy); }
void Person::lockCCB() { setTouchable(*rootWidget(layout), false); }
void Person::unlockCCB() { setTouchable(*rootWidget(layout), true); }

// ---- Island

std::shared_ptr<Island> Island::create(const std::shared_ptr<host::Agent>& agent,
                                       velm::gameui3::WidgetPtr father, int style) {
    auto island = std::make_shared<Island>();
    island->rtAgent = agent->createChild();
    // Styles other than 1 and 2 give an island with an agent but no layout. On such an island the
    // setters, show and hide throw, while remove still works.
    if (style == 1 || style == 2)
        island->layout = newCCBInWidget(
            island->rtAgent, std::move(father),
            style == 1 ? "res://ani/ccb/mode_map_spring1.ccb" : "res://ani/ccb/mode_map_winter1.ccb");
    return island;
}

void Island::setPosition(double x, double y) {
    rootDo(layout, [&](auto& r) { r.setPosition(x, y); });
}
void Island::setScale(double sx, double sy) {
    rootDo(layout, [&](auto& r) { r.setScale(sx, sy); });
}
void Island::setAlpha(double a) {
    rootDo(layout, [&](auto& r) { r.setAlpha(a); });
}
void Island::show() {
    rootDo(layout, [](auto& r) { r.show(); });
}
void Island::hide() {
    rootDo(layout, [](auto& r) { r.hide(); });
}

// The layout test lets an island without a picture be removed too; its agent is released either
// way.
void Island::remove() {
    if (layout.ccb) layout.ccb->remove();
    rtAgent->remove();
}

}  // namespace game
