// The level map `MapController`: sixty levels on a tilted, scrolling picture with islands, path
// dots, clouds at three depths, lock clouds and the player's head, built on the main screen's stage.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/screens/base/layout.h"
#include "game/screens/map/map_widgets.h"
#include "host/agent.h"
#include "host/geometry.h"
#include "host/scene.h"

namespace game {

class MapController : public std::enable_shared_from_this<MapController> {
public:
    struct Args {
        std::shared_ptr<host::Agent> rtAgent;  // the main scene's agent; the map makes no child
        std::shared_ptr<host::Stage2D> fatherStage;
        std::function<void(int level)> selectLevel;
    };

    /// Builds the map, adds its per-frame listeners and its scroll input.
    static std::shared_ptr<MapController> create(Args args);

    /// Lights the newest level and, when a level was newly opened, walks the head to it.
    void levellight();
    /// The counted lock of the father stage: no input reaches it (map and main layout) while held.
    void lock();
    void unlock();
    /// "level" with a level number runs the main screen's level selection; others are ignored.
    void messageProcessor(const std::string& msg, int level);
    /// The number of lit levels (entries without the `unlock` flag).
    int getLightingLevelCount() const;
    /// The star animation of level n's button, then `callback`.
    void playstarAction(std::function<void()> callback, int n);
    /// The path dots into level `id`, one every `time` seconds; returns their node at once.
    std::shared_ptr<host::Node> drawLine(int id, double time = 0.016, std::function<void()> callback = {});

    // ---- state, for the main screen and the tests

    /// The island offset (the scroll position is its negative) and its setter with the parallax.
    double islandOffset() const;
    void setIslandOffset(double offset);
    /// The level button of level i when built (1..60).
    std::shared_ptr<Level> levelButton(int i) const;
    std::shared_ptr<host::Node> line(int i) const;
    /// The clouds built so far in each group, by placeholder number (1 upwards); null where not yet.
    const std::vector<std::shared_ptr<Cloud>>& clouds(int style) const;
    const std::shared_ptr<Person>& person() const { return person_; }
    /// The head anchor's unprojected position.
    host::Vec2 headAnchor() const;
    bool walking() const { return walking_; }
    const ScreenLayout& layout() const { return layout_; }
    /// The placeholders' document positions (index level - 1).
    const std::vector<host::Vec2>& old_level_position() const { return oldLevelPosition_; }

private:
    struct CloudGroup {
        std::string prefix;  // "lowcloud_" ...
        int style;
        std::vector<velm::gameui3::WidgetPtr> placeholders;
        std::vector<std::shared_ptr<Cloud>> clouds;
    };

    explicit MapController(Args args) : args_(std::move(args)) {}
    void build();
    void applyTechnique();
    void applyInitialScroll();
    void buildHead();
    void addListeners();
    void addScroll();
    void updateClouds(CloudGroup& group);
    void updateLockClouds(CloudGroup& group, int lit);
    void updateIslands();
    void updateLevels();
    void updateHead();
    std::shared_ptr<Level> ensureLevel(int i);
    velm::gameui3::WidgetPtr symbol(const std::string& name) const;
    double offsetOf(const std::string& layer) const;
    void walk(int n);

    Args args_;
    ScreenLayout layout_;
    std::vector<host::Vec2> oldLevelPosition_;
    std::vector<velm::gameui3::WidgetPtr> levelPlaceholders_;
    std::vector<std::shared_ptr<Level>> levels_;
    std::vector<std::shared_ptr<host::Node>> lines_;
    std::vector<CloudGroup> cloudGroups_;
    std::vector<velm::gameui3::WidgetPtr> islands_;
    velm::gameui3::WidgetPtr headAnchor_, headLayer_, levelLayer_, islandLayer_;
    std::shared_ptr<Person> person_;
    int litCount_ = 1;
    bool walking_ = false;
};

/// The map's layout document.
inline constexpr const char* kMapLayout = "res://ani/ccb/test.ccb";
/// The path dot picture.
inline constexpr const char* kPathDot = "res://ani/ui/s9/point.png";

}  // namespace game
