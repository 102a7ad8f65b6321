// The sprites of sheets: the sheet and action set objects, the sprite that plays actions, DSprite.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "host/agent.h"
#include "host/presentation.h"
#include "velm/gfx/sheet.h"

namespace velm {

/// A texture and the frame rows that lie in it.
struct SpriteSheet {
    std::shared_ptr<host::Texture> texture;
    std::shared_ptr<const std::vector<SheetFrame>> frames;  // frame number i is entry i - 1
    double textureScale = 1;                                // frame rows hold texture pixels divided by it
};

/// Action rows by position (from 1) and by name (immutable, shared by every sprite of a sheet).
struct SpriteSet {
    std::vector<SheetAction> actions;
    std::unordered_map<std::string, int> byName;  // the first row of a name

    static std::shared_ptr<const SpriteSet> make(std::vector<SheetAction> actions);
    /// The position of the row of a name, or 0.
    int position(std::string_view name) const;
    /// The row at a position, or nullptr.
    const SheetAction* at(int position) const;
};

/// An action by row position, or by name.
using ActionRef = std::variant<int, std::string>;

/// Plays the actions of a set over a sheet, on the frame events of a runtime agent. Frame k
/// (from 0) of an action with d seconds per frame shows from k d to (k + 1) d after the action
/// started; loops wrap, a one-shot ends after its last frame and keeps showing it. The frame's
/// untrimmed centre is where the anchor rule puts the centre of the frame's upright size; a frame
/// stored turned (flag 5) is drawn turned back a quarter turn counter-clockwise, so it shows
/// exactly like the same frame stored upright. Flips mirror the upright frame about its centre.
class Sprite : public host::Presentation, public std::enable_shared_from_this<Sprite> {
public:
    /// The end of a one-shot. Answers true when it chose the next action itself; either way an
    /// action set inside it wins, and otherwise the one-shot's last frame stays.
    using OnOver = std::function<bool()>;

    /// The sprite follows `agent`'s frames once `start` has run (the factories call it).
    Sprite(std::shared_ptr<SpriteSheet> sheet, std::shared_ptr<const SpriteSet> set);
    ~Sprite() override;
    void start(const std::shared_ptr<host::Agent>& agent);

    /// Plays an action once, then calls `onOver`.
    virtual void playAction(const ActionRef& action, OnOver onOver = {});
    /// Loops an action; the action already looping goes on undisturbed. With `keep` the new
    /// action takes over the old one's time, and a one-shot in progress stays a one-shot with its
    /// end handler (a DSprite turning mid-action).
    virtual void changeAction(const ActionRef& action, bool keep = false);
    /// Loops an action from its first frame.
    virtual void restartAction(const ActionRef& action);
    bool isAniOver() const { return oneShot_ && over_; }
    /// The row position of the action (0: none).
    int getAction() const { return action_; }
    std::string getActionName() const;
    void setFlip(bool flipX, bool flipY) { flipX_ = flipX, flipY_ = flipY; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    /// The frame number shown (0: none).
    int currentFrame() const;

    /// Replaces the size the sprite reports (newSpriteWith reports its animation's answer).
    void setSizeFunction(std::function<host::Vec2()> fn) { sizeFn_ = std::move(fn); }
    std::optional<host::Vec2> size() const override;
    void draw(host::DrawContext& dc) override;

    const std::shared_ptr<SpriteSheet>& sheet() const { return sheet_; }
    const std::shared_ptr<const SpriteSet>& set() const { return set_; }

protected:
    int positionOf(const ActionRef& action) const;

private:
    void advance(double dt);

    std::shared_ptr<SpriteSheet> sheet_;
    std::shared_ptr<const SpriteSet> set_;
    std::weak_ptr<host::Agent> agent_;
    host::ListenerId listener_ = 0;
    int action_ = 0;
    double elapsed_ = 0;
    bool oneShot_ = false;
    bool over_ = false;
    OnOver onOver_;
    std::uint64_t generation_ = 0;  // grows with every action set
    bool flipX_ = false, flipY_ = false;
    std::function<host::Vec2()> sizeFn_;
};

/// A direction of a DSprite: its vector, the action-name suffix, and the flips it sets.
struct Direction {
    double x = 0, y = 0;
    std::string suffix;
    bool flipx = false, flipy = false;
};

/// A sprite that picks among actions named name + "_" + suffix by its facing: the direction
/// whose vector has the largest dot product with the facing wins (the earlier one on a tie).
class DSprite final : public Sprite {
public:
    DSprite(std::shared_ptr<SpriteSheet> sheet, std::shared_ptr<const SpriteSet> set,
            std::vector<Direction> dt);

    void playAction(const ActionRef& action, OnOver onOver = {}) override;
    void changeAction(const ActionRef& action, bool keep = false) override;
    void restartAction(const ActionRef& action) override;
    /// Stores the facing and shows the last action again for it, keeping its time.
    void setDirection(double x, double y);
    host::Vec2 direction() const { return {dx_, dy_}; }
    const std::vector<Direction>& directions() const { return dt_; }

private:
    struct Group {
        std::vector<int> byDirection;  // row position per direction, 0 where absent
    };
    // The last resolved action: nothing, a group, or an action-row position.
    using Last = std::variant<std::monostate, const Group*, int>;
    struct Resolved {
        int position = 0;
        const Direction* direction = nullptr;
    };
    Resolved resolve(const ActionRef& action, bool remember);
    Resolved resolve(const Last& last) const;
    Resolved pick(const Group& group) const;
    void applyFlips(const Direction* d) { setFlip(d && d->flipx, d && d->flipy); }

    std::vector<Direction> dt_;
    std::unordered_map<std::string, Group> groups_;
    double dx_ = 1, dy_ = 0;
    Last lst_;
    std::optional<Last> coverlst_;
};

/// A new child of `node` showing a DSprite over the sheet and set; `action` is looped when given.
std::shared_ptr<host::Node> newDSprite(host::Node& node, const std::shared_ptr<host::Agent>& agent,
                                       std::shared_ptr<SpriteSheet> sheet,
                                       std::shared_ptr<const SpriteSet> set, std::vector<Direction> dt,
                                       std::optional<ActionRef> action = std::nullopt);

}  // namespace velm
