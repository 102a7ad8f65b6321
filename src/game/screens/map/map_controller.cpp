// The level map: build, projection, lazy creation, lock clouds, path dots, scroll and the head's walk.
#include "game/screens/map/map_controller.h"

#include "game/screens/base/screen_widgets.h"
#include "game/screens/base/techniques.h"
#include "game/screens/base/ui.h"
#include "game/screens/map/map_rules.h"
#include "game/services/context.h"
#include "game/services/guide/guidemanager.h"
#include "game/services/helpers.h"
#include "game/services/record/record.h"
#include "host/console.h"
#include "host/presentation.h"
#include "host/texture.h"
#include "velm/runtime/display_ex.h"
#include "velm/runtime/transition.h"
#include "velm/ui/scroll.h"
#include "velm/ui/shapes.h"
#include "velm/ui/touch.h"

namespace game {

namespace {

/// The layers drawn through the map's tilt.
constexpr const char* kTiltedLayers[] = {"layer_lowcloud", "layer_island",    "layer_line",
                                         "layer_midcloud", "layer_highcloud", "layer_lockcloud"};

/// The map technique, loaded once per game context and shared by every map.
struct TiltEffect {
    // Empty until the first map asks for it through tiltEffect().
    std::shared_ptr<const host::Effect> effect;
};

// A failed load raises and leaves the slot empty, so the next call tries again.
std::shared_ptr<const host::Effect> tiltEffect() {
    auto& slot = context().states.get<TiltEffect>().effect;
    if (!slot) {
        std::string error;
        auto technique = host::Technique::load(*techniqueDescription("shader.map"), &error);
        if (!technique) throw velm::Error("shader.map: " + error);
        slot = std::make_shared<host::TechniqueEffect>(std::move(technique));
    }
    return slot;
}

}  // namespace

// build() uses weak_from_this(), which yields something only once a shared_ptr owns the map; that
// is why the work is not done in the constructor.
std::shared_ptr<MapController> MapController::create(Args args) {
    std::shared_ptr<MapController> map(new MapController(std::move(args)));
    map->build();
    return map;
}

velm::gameui3::WidgetPtr MapController::symbol(const std::string& name) const {
    return widgetOf(layout_, name);
}

double MapController::offsetOf(const std::string& layer) const { return symbol(layer)->y; }

// The island layer's y is the scroll state itself: no separate copy is kept, and the scroll
// handler reads the position back from here.
double MapController::islandOffset() const { return islandLayer_->y; }

// The single place that moves the map. The level, head, line and lock cloud layers take the same y
// as the islands, which keeps buttons, dots and locks lined up with them, while the other three
// cloud layers get offsets of their own. The x of each layer is left alone.
void MapController::setIslandOffset(double offset) {
    const map::Parallax p = map::parallax(offset);
    symbol("layer_lowcloud")->setPosition(std::nullopt, p.lowcloud);
    for (const char* name : {"layer_island", "layer_level", "layer_head", "layer_line", "layer_lockcloud"})
        symbol(name)->setPosition(std::nullopt, p.island);
    symbol("layer_midcloud")->setPosition(std::nullopt, p.midcloud);
    symbol("layer_highcloud")->setPosition(std::nullopt, p.highcloud);
}

// The order matters: the placeholders must be collected before the lit level is used as an index
// into them, and the first scroll and the head both need litCount_. The frame handlers come after
// that, since they use everything built here.
void MapController::build() {
    layout_ = newCCB(args_.rtAgent, args_.fatherStage->root(), kMapLayout);
    islandLayer_ = symbol("layer_island");
    levelLayer_ = symbol("layer_level");
    headLayer_ = symbol("layer_head");
    headAnchor_ = symbol("node_head");
    // Numbering must run without gaps: the loop ends at the first missing name, so with level1,
    // level2 and level4 only two levels exist. The positions are copied as well; paths, the head's
    // walk and the lock clouds work from these copies.
    for (int i = 1; hasWidget(layout_, "level" + std::to_string(i)); ++i) {
        auto w = layout_.widgets->at("level" + std::to_string(i));
        levelPlaceholders_.push_back(w);
        auto [x, y] = w->getPosition();
        oldLevelPosition_.push_back({x, y});
    }
    // One empty slot per placeholder. Buttons and path lines are filled in later, when the frame
    // handlers or a star animation first need them, and the vectors keep this size.
    levels_.resize(levelPlaceholders_.size());
    lines_.resize(levelPlaceholders_.size());
    // The number beside each prefix is the cloud style: it is handed to Cloud::create(), compared
    // with Cloud::lock to pick the update method, and used by clouds() to find a group.
    for (auto [prefix, style] :
         {std::pair{"lowcloud_", 1}, {"midcloud_", 2}, {"highcloud_", 3}, {"lockcloud_", 4}}) {
        CloudGroup g{prefix, style, {}, {}};
        for (int i = 1; hasWidget(layout_, prefix + std::to_string(i)); ++i)
            g.placeholders.push_back(layout_.widgets->at(prefix + std::to_string(i)));
        g.clouds.resize(g.placeholders.size());
        cloudGroups_.push_back(std::move(g));
    }
    for (int i = 1; hasWidget(layout_, "island_" + std::to_string(i)); ++i)
        islands_.push_back(layout_.widgets->at("island_" + std::to_string(i)));
    applyTechnique();
    // At least 1 even when the record lights nothing, since litCount_ - 1 is used as an index.
    litCount_ = std::max(1, map::lightingLevelCount(record()));
    applyInitialScroll();
    buildHead();
    addListeners();
    addScroll();
}

// Level buttons and the head are not among these layers. They get the matching look from
// map::project(), which sets their place and scale on each frame.
void MapController::applyTechnique() {
    for (const char* name : kTiltedLayers) symbol(name)->node->setEffect(tiltEffect());
}

void MapController::applyInitialScroll() {
    // A record further along than the layout has levels must stop here, as the index below would
    // run past the end.
    if (litCount_ > int(levelPlaceholders_.size()))
        throw velm::Error("The map has no placeholder level" + std::to_string(litCount_));
    // Without a value from initialOffset() the map stays where the layout puts it.
    if (auto offset = map::initialOffset(levelPlaceholders_[litCount_ - 1]->node->position().y))
        setIslandOffset(*offset);
}

// The anchor keeps the head's place in flat map coordinates, while the figure is drawn at its
// projection. The layer is hidden until updateHead() has projected it once, so the head is not
// seen in the wrong place.
void MapController::buildHead() {
    auto [x, y] = levelPlaceholders_[litCount_ - 1]->getPosition();
    headAnchor_->setPosition(x, y);
    headLayer_->hide();
    person_ = Person::create(args_.rtAgent, headLayer_);
}

// The handlers hold the map weakly: the agent may outlive it, and a strong reference would keep
// the map alive for as long as the agent runs.
void MapController::addListeners() {
    std::weak_ptr<MapController> weak = weak_from_this();
    auto every = [&](std::function<void(MapController&)> fn) {
        args_.rtAgent->onFrame.add([weak, fn](double, double) {
            if (auto m = weak.lock()) fn(*m);
        });
    };
    // The group is captured by its index and looked up on each frame. litCount_ is also read anew
    // each time, so the lock clouds follow when a walk raises it.
    for (std::size_t g = 0; g < cloudGroups_.size(); ++g)
        every([g](MapController& m) {
            auto& group = m.cloudGroups_[g];
            if (group.style == Cloud::lock)
                m.updateLockClouds(group, m.litCount_);
            else
                m.updateClouds(group);
        });
    every([](MapController& m) { m.updateIslands(); });
    every([](MapController& m) { m.updateLevels(); });
    every([](MapController& m) { m.updateHead(); });
}

// A cloud is created when its placeholder first enters the window; after that the placeholder is
// only shown and hidden. The offset is taken from the father of the first placeholder, so all
// placeholders of a group must lie in one layer.
void MapController::updateClouds(CloudGroup& group) {
    const double layerOffset = group.placeholders.empty() ? 0 : group.placeholders[0]->fatherWidget()->y;
    for (std::size_t i = 0; i < group.placeholders.size(); ++i) {
        auto& holder = group.placeholders[i];
        if (map::inCloudWindow(map::heightAbove(holder->y, layerOffset))) {
            if (!group.clouds[i]) group.clouds[i] = Cloud::create(args_.rtAgent, holder, group.style);
            holder->show();
        } else {
            holder->hide();
        }
    }
}

// Unlike the other clouds, these are shown or hidden piece by piece: a piece shows only when its
// cloud is in the window and lockPieceShown() accepts it against the newest lit level. `lit`
// counts from 1 and must not exceed the number of levels.
void MapController::updateLockClouds(CloudGroup& group, int lit) {
    const double layerOffset = group.placeholders.empty() ? 0 : group.placeholders[0]->fatherWidget()->y;
    const double newestY = oldLevelPosition_[lit - 1].y;
    for (std::size_t i = 0; i < group.placeholders.size(); ++i) {
        auto& holder = group.placeholders[i];
        const bool inWindow = map::inCloudWindow(map::heightAbove(holder->y, layerOffset));
        if (inWindow && !group.clouds[i]) group.clouds[i] = Cloud::create(args_.rtAgent, holder, Cloud::lock);
        // Out of the window and not created yet, so there are no pieces to hide.
        if (!group.clouds[i]) continue;
        for (const auto& piece : group.clouds[i]->pieces()) {
            const bool shown =
                inWindow && map::lockPieceShown(holder->y, newestY, piece->y, piece->height, piece->scaley);
            // Only a change is passed on; a piece already in the right state is not touched on
            // each frame.
            if (shown != piece->visible) shown ? piece->show() : piece->hide();
        }
    }
}

void MapController::updateIslands() {
    for (auto& island : islands_) {
        // Measured at the island's world position, which already includes the scroll, so no layer
        // offset is added here.
        const bool in = map::inIslandWindow(island->node->localToWorld({0, 0}).y);
        if (in != island->visible) in ? island->show() : island->hide();
    }
}

// `i` counts from 1 and must have a placeholder. Star animations and walks call this for levels
// that may be off the screen, so a button can exist before updateLevels() has reached it. The
// button gets the map weakly, because the map owns the button.
std::shared_ptr<Level> MapController::ensureLevel(int i) {
    auto& button = levels_[i - 1];
    if (!button) button = Level::create(args_.rtAgent, levelLayer_, i, weak_from_this());
    return button;
}

// Creates and shows buttons inside the window and hides those that leave it, then projects each
// existing button.
void MapController::updateLevels() {
    const double offset = islandOffset();
    const double levelOffset = levelLayer_->y;
    for (int i = 1; i <= int(levelPlaceholders_.size()); ++i) {
        auto& holder = levelPlaceholders_[i - 1];
        auto& button = levels_[i - 1];
        // Both values are negated: a placeholder at y = -900 with the islands at offset 400 is
        // tested as 500.
        if (map::inLevelWindow(-holder->y - offset)) {
            if (!button) {
                ensureLevel(i)->show();
            } else if (!button->isShown()) {
                button->show();
            }
            // Tests whether there is a star number, not whether it is above zero: a level with 0
            // stars still gets its path. The line is drawn once and afterwards only shown or
            // hidden.
            if (button->getStarNumber()) {
                if (!lines_[i - 1]) lines_[i - 1] = drawLine(i);
                lines_[i - 1]->setVisible(true);
            } else if (lines_[i - 1]) {
                lines_[i - 1]->setVisible(false);
            }
        } else if (button && button->isShown()) {
            button->hide();
        }
        // Hidden buttons are placed too, so one that comes back into the window is already where
        // it belongs.
        if (button) {
            const map::Projected p = map::project(holder->x, holder->y, levelOffset);
            button->setPosition(p.x, p.y);
            button->setScale(p.scale, p.scale);
        }
    }
}

// Follows the anchor on each frame, so moving the anchor is all a walk has to do.
void MapController::updateHead() {
    const map::Projected p = map::project(headAnchor_->x, headAnchor_->y, levelLayer_->y);
    person_->setPosition(p.x, p.y);
    person_->setScale(p.scale, p.scale);
    if (!headLayer_->visible) headLayer_->show();
}

void MapController::addScroll() {
    auto touch = velm::ui::gesture().getOrRegisterNode(args_.rtAgent, symbol("layer_touch")->node);
    // The touch area reaches upward from the layer's origin: it begins kHeight *
    // kTouchHeightFactor above it and is exactly that tall.
    touch->withShape(velm::ui::RectShape::newWithRect(0, -map::kHeight * map::kTouchHeightFactor, map::kWidth,
                                                      map::kHeight * map::kTouchHeightFactor));
    velm::ui::ScrollConfig c;
    c.axis = "y";
    c.rtAgent = args_.rtAgent;
    c.friction = map::kScrollFriction;
    c.pinGravity = map::kScrollPinGravity;
    c.pinFriction = map::kScrollPinFriction;
    c.minValue = map::kScrollMin;
    c.maxValue = map::kScrollMax;
    c.pinBack = map::kScrollPinBack;
    c.maxVelocity = map::kScrollMaxVelocity;
    std::weak_ptr<MapController> weak = weak_from_this();
    // The scroll value is the island offset with its sign turned: an offset of -300 reads as 300,
    // and setting 300 puts -300 back. The two lambdas must stay opposite, and kScrollMin and
    // kScrollMax are in the scroll's sign.
    c.getPosition = [weak] {
        auto m = weak.lock();
        return m ? -m->islandOffset() : 0.0;
    };
    c.setPosition = [weak](double v) {
        if (auto m = weak.lock()) m->setIslandOffset(-v);
    };
    touch->catchScroll(std::move(c));
}

void MapController::lock() { velm::display::lock(args_.fatherStage); }
void MapController::unlock() { velm::display::unlock(args_.fatherStage); }

void MapController::messageProcessor(const std::string& msg, int level) {
    if (msg == "level" && args_.selectLevel) args_.selectLevel(level);
}

// Counted afresh from the record and not raised to 1, so it can differ from litCount_, which is
// set only in build() and at the end of a walk.
int MapController::getLightingLevelCount() const { return map::lightingLevelCount(record()); }

// Also null for a valid level whose button has not been created yet.
std::shared_ptr<Level> MapController::levelButton(int i) const {
    return i >= 1 && i <= int(levels_.size()) ? levels_[i - 1] : nullptr;
}

std::shared_ptr<host::Node> MapController::line(int i) const {
    return i >= 1 && i <= int(lines_.size()) ? lines_[i - 1] : nullptr;
}

const std::vector<std::shared_ptr<Cloud>>& MapController::clouds(int style) const {
    for (const auto& g : cloudGroups_)
        if (g.style == style) return g.clouds;
    // The result is a reference, so an unknown style needs an empty list that outlives the call.
    static const std::vector<std::shared_ptr<Cloud>> none;
    return none;
}

host::Vec2 MapController::headAnchor() const { return {headAnchor_->x, headAnchor_->y}; }

// Adds the path's dots one by one, one per `time`, under a new node that is returned at once and
// still empty. When pathDots() gives no path for the level, the node stays empty and neither the
// timer nor the callback is set.
std::shared_ptr<host::Node> MapController::drawLine(int id, double time, std::function<void()> callback) {
    auto node = symbol("layer_line")->node->newNode();
    auto at = [this](int level) -> std::optional<host::Vec2> {
        // Level numbers outside the map have no position, which lets pathDots() see that a
        // neighbour is missing.
        if (level < 1 || level > int(oldLevelPosition_.size())) return std::nullopt;
        return oldLevelPosition_[level - 1];
    };
    auto dots = map::pathDots(id, at);
    if (!dots) return node;
    auto agent = args_.rtAgent;
    auto count = std::make_shared<int>(0);
    // The handler has to cancel its own timer, whose id is known only after setInterval() returns;
    // sharing the id lets the handler read it later.
    auto timer = std::make_shared<host::TimerId>(0);
    std::weak_ptr<host::Node> weakNode = node;
    std::weak_ptr<host::Agent> weakAgent = agent;
    *timer = agent->setInterval(
        [weakNode, weakAgent, dots = *dots, count, timer] {
            auto n = weakNode.lock();
            auto a = weakAgent.lock();
            // Stops when the line is gone or taken out of the tree, or when all dots are placed.
            // The count is tested before it is used as an index, so the read below stays under
            // kDotsPerPath.
            if (!n || !n->parent() || *count >= map::kDotsPerPath) {
                if (a) a->cancelTimer(*timer);
                return;
            }
            auto dot = n->newNode();
            dot->setPresentation(std::make_shared<host::ImageRect>(host::Texture::fromUri(kPathDot)));
            const host::Vec2 p = dots[(*count)++];
            dot->setPosition(p.x, p.y);
        },
        time);
    // A timer of its own, set for the length of the whole path; it fires even if the line was
    // removed and its dots stopped early.
    if (callback) agent->setTimeout(std::move(callback), time * map::kDotsPerPath);
    return node;
}

// Fills the stars of level `n`, then leaves the button on the still action for that count. Without
// stars there is nothing to fill, and the callback runs before this returns. With s = 3 the sound
// played after the fill is "ingame_scorebar_filling_03".
void MapController::playstarAction(std::function<void()> callback, int n) {
    auto button = ensureLevel(n);
    const int s = button->getStarNumber().value_or(0);
    if (s == 0) {
        button->action().changeAction(map::starAction(0));
        if (callback) callback();
        return;
    }
    std::weak_ptr<Level> weak = button;
    button->action().playAction(map::starFillAction(s), [weak, s, callback] {
        if (auto b = weak.lock()) b->action().changeAction(map::starAction(s));
        playSound("ingame_scorebar_filling_0" + std::to_string(s));
        if (callback) callback();
    });
}

// The head walks on only if the next level has a placeholder and its record entry still has
// `unlock` set. The walk clears that mark at its end, so it is not played again for the same
// level.
void MapController::levellight() {
    const int n = litCount_;
    ensureLevel(n)->action().changeAction("level_wait");
    if (n + 1 > int(levelPlaceholders_.size())) return;
    const LevelEntry* next = record().getLevelInfo(n + 1);
    if (!next || !next->unlock) return;
    walk(n);
}

// Level n + 1 must exist, which levellight() checks first. The stage is locked for the whole walk
// and unlocked by the closing step, so that step has to be reached while the map lives; if the map
// goes away, the steps simply stop.
void MapController::walk(int n) {
    lock();
    walking_ = true;
    std::weak_ptr<MapController> weak = weak_from_this();
    runSteps({[weak, n](std::function<void()> next) {
                  if (auto m = weak.lock()) m->playstarAction(next, n);
              },
              [weak, n](std::function<void()> next) {
                  auto m = weak.lock();
                  if (!m) return;
                  // Levels count from 1 and the positions from 0: for n = 4, index 3 is level 4
                  // and index 4 is level 5.
                  const host::Vec2 from = m->oldLevelPosition_[n - 1];
                  const host::Vec2 to = m->oldLevelPosition_[n];
                  velm::transition::timePeriod(
                      m->args_.rtAgent, map::kWalkTime,
                      [weak, from, to](double p, double, double) {
                          if (auto mm = weak.lock())
                              mm->headAnchor_->setPosition(from.x + (to.x - from.x) * p,
                                                           from.y + (to.y - from.y) * p);
                      },
                      [next](const velm::transition::Handle&) { next(); });
              }},
             [weak, n] {
                 auto m = weak.lock();
                 if (!m) return;
                 auto button = m->ensureLevel(n + 1);
                 setButtonEnabled(button->layout, "bt_layer", true);
                 button->action().resume();
                 button->action().changeAction("level_wait");
                 if (LevelEntry* e = record().getLevelInfo(n + 1)) e->unlock.reset();
                 // From the next frame on, updateLockClouds() measures against this new level, so
                 // the clouds change only after the head has arrived.
                 m->litCount_ = std::max(1, map::lightingLevelCount(record()));
                 playSound("ui_level_unlock");
                 // Applies only to the walk from level 1 to level 2, once guide 1 is completed and
                 // while guide 25 is not.
                 if (n + 1 == 2 && record().isGuideCompleted(1) && !record().isGuideCompleted(25))
                     guideManager().check(25);
                 m->walking_ = false;
                 m->unlock();
             });
}

}  // namespace game
