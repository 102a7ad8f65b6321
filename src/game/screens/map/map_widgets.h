// The level map's widgets: a level button (`Level`), a cloud group (`Cloud`), the player's head
// marker (`Person`) and an island picture (`Island`), each one layout document built in a map widget.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/screens/base/ui.h"
#include "velm/gameui3/widget.h"
#include "velm/gfx/armature/csa_player.h"

namespace game {

class MapController;

/// The button of one level: its number, its armature (closed, waiting, won with 0..3 stars)
/// and, from the save record, whether it takes taps. A tap starts the level through the map.
class Level final : public UI {
public:
    static std::shared_ptr<Level> create(const std::shared_ptr<host::Agent>& agent,
                                         velm::gameui3::WidgetPtr father, int index,
                                         std::weak_ptr<MapController> controller);

    /// Number, star count, armature action and button state from the save record.
    void updateLevelStar();
    /// The star count of the level's entry (0 is a count); nothing when it has no entry.
    std::optional<int> getStarNumber() const { return starNumber; }

    void setPosition(double x, double y);
    void setScale(double sx, double sy);
    void setAlpha(double a);
    void show();
    void hide();
    bool isShown() const;
    void pauseLevelAction();
    void remove();

    // Nothing in the game calls these four; they belong to the button's document.
    void showPerson();
    void hidePerson();
    void starshow();
    void starhide();

    /// The verification step before a start: the level-lock dialog for the first locked level,
    /// else the start at once. A tap does not go through it.
    void LevelVerify();

    /// The armature of the button.
    velm::csa::CSA& action() const { return *velm::csa::csaOf(*actionNode); }

    int index = 0;
    std::optional<int> starNumber;
    std::shared_ptr<host::Node> actionNode;

private:
    void send();
    std::weak_ptr<MapController> controller_;
};

/// A group of clouds in one of four styles; the mid-depth and high clouds drift to the left.
class Cloud : public std::enable_shared_from_this<Cloud> {
public:
    enum Style { low = 1, mid = 2, high = 3, lock = 4 };

    static std::shared_ptr<Cloud> create(const std::shared_ptr<host::Agent>& agent,
                                         velm::gameui3::WidgetPtr father, int style);

    void setPosition(double x, double y);
    void setScale(double sx, double sy);
    void setAlpha(double a);
    void show();
    void hide();
    void remove();

    /// The drift's speed in pixels per frame (0 for clouds that stand).
    double speed() const { return speed_; }
    /// The cloud pieces `cloud_1`, `cloud_2`, ... up to the first gap.
    std::vector<velm::gameui3::WidgetPtr> pieces() const;

    std::shared_ptr<host::Agent> rtAgent;
    ScreenLayout layout;

private:
    void startDrift();
    void drift();
    double speed_ = 0;
};

/// The layout document of a cloud style; nothing for another style.
std::optional<std::string> cloudDocument(int style);

/// The player's head marker, standing on the newest level and walking to a newly opened one.
class Person final : public UI {
public:
    static std::shared_ptr<Person> create(const std::shared_ptr<host::Agent>& agent,
                                          velm::gameui3::WidgetPtr headNode);
    void setPosition(double x, double y);
    void setScale(double sx, double sy);
    void lockCCB() override;
    void unlockCCB() override;

    velm::gameui3::WidgetPtr head_node;
};

/// An island picture in the spring (1) or the winter (2) style. The map's own islands are
/// pictures of its document; nothing in the game makes one of these.
class Island {
public:
    static std::shared_ptr<Island> create(const std::shared_ptr<host::Agent>& agent,
                                          velm::gameui3::WidgetPtr father, int style);
    void setPosition(double x, double y);
    void setScale(double sx, double sy);
    void setAlpha(double a);
    void show();
    void hide();
    void remove();

    std::shared_ptr<host::Agent> rtAgent;
    ScreenLayout layout;  // empty for a style other than 1 or 2
};

/// Layout documents of the map widgets.
inline constexpr const char* kLevelLayout = "res://ani/ccb/mode_level_main.ccb";
inline constexpr const char* kHeadLayout = "res://ani/ccb/mode_head.ccb";

}  // namespace game
