// Sprite-sheet animations: named actions over the frames of a sheet, and the presentations made from them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/agent.h"
#include "host/presentation.h"
#include "host/scene.h"
#include "velm/gfx/sheet.h"
#include "velm/gfx/sprite.h"
#include "velm/runtime/value.h"

namespace velm {

/// Explicit actions: action name to full frame names.
using SheetActions = std::vector<std::pair<std::string, std::vector<std::string>>>;

/// A set of named actions over the frames of a sheet. Interpreted sheets are cached for the
/// library context's life per URI and flags (per URI alone for newWithArray); every instance gets its
/// own sheet object over the cached rows and shares the cached action set.
class Animation {
public:
    /// `uri` must be text ("Animation with plist need string uri"); `flags` 1 groups frames into
    /// actions by name, 0 makes one action per frame; `array` replaces the grouping.
    static std::shared_ptr<Animation> newWithPlist(const Value& uri, const SheetFps& fps = {}, int flags = 1,
                                                   std::optional<SheetActions> array = std::nullopt);
    /// Actions from `array` only.
    static std::shared_ptr<Animation> newWithArray(const Value& uri, SheetActions array);
    static std::shared_ptr<Animation> newWith(
        std::shared_ptr<SpriteSheet> sheet, std::shared_ptr<const SpriteSet> set,
        std::shared_ptr<const std::vector<SheetFrame>> shedata,
        std::shared_ptr<const std::unordered_map<std::string, int>> framemap, std::string imguri);
    /// Always raises "Use newWith/newWithPlist/newWithData instead!".
    [[noreturn]] static std::shared_ptr<Animation> new_();

    /// Stores the direction list (sprites made from it are DSprites).
    Animation& WithDirections(std::vector<Direction> dt);

    /// The action names, computed once.
    const std::vector<std::string>& getActionsList();
    bool checkAction(std::string_view name);
    /// The untrimmed size as authored of the frame named `action`, or of frame 1 when `action`
    /// names no frame.
    host::Vec2 getSize(std::string_view action) const;
    /// The row of a full frame name, or nullptr.
    const SheetFrame* frame(std::string_view frameName) const;

    const std::shared_ptr<SpriteSheet>& sheet() const { return sheet_; }
    const std::shared_ptr<const SpriteSet>& set() const { return set_; }
    const std::shared_ptr<const std::vector<SheetFrame>>& shedata() const { return shedata_; }
    const std::shared_ptr<const std::unordered_map<std::string, int>>& framemap() const { return framemap_; }
    const std::string& imguri() const { return imguri_; }
    const std::string& uri() const { return uri_; }
    const std::optional<std::vector<Direction>>& directions() const { return dt_; }

private:
    Animation() = default;
    std::shared_ptr<SpriteSheet> sheet_;
    std::shared_ptr<const SpriteSet> set_;
    std::shared_ptr<const std::vector<SheetFrame>> shedata_;
    std::shared_ptr<const std::unordered_map<std::string, int>> framemap_;
    std::string imguri_;
    std::string uri_;
    std::optional<std::vector<Direction>> dt_;
    std::optional<std::vector<std::string>> actionsList_;
};

/// A still image of one frame of an animation (the host image rectangle with the frame's flag).
class AniImageRect final : public host::ImageRect {
public:
    /// Raises "Can not find action: " + the name ("nil" when none is given).
    AniImageRect(std::shared_ptr<Animation> animation, const std::optional<std::string>& frameName);
    /// Shows another frame of the same sheet (same failure).
    void changeAction(const std::optional<std::string>& frameName);
    /// For a turned frame the host's flips are (not flipY, flipX), which shows it flipped as authored.
    void setFlip(bool flipX, bool flipY) override;
    /// The trimmed size as authored.
    host::Vec2 getSize() const { return size().value_or(host::Vec2{}); }
    std::optional<host::Vec2> size() const override;
    /// The source rectangle is in texture pixels; the image is drawn in sheet units.
    void draw(host::DrawContext& dc) override;

private:
    double textureScale() const;
    std::shared_ptr<Animation> animation_;
};

/// A sprite of the animation (directions aside) on `agent`'s frames, looping `action`, that
/// reports the size of its current action's frame.
std::shared_ptr<Sprite> sizedSprite(const std::shared_ptr<host::Agent>& agent,
                                    const std::shared_ptr<Animation>& animation,
                                    const std::optional<std::string>& action);
/// A child of `node` with a sprite of the animation on `agent` looping `action` (a DSprite when
/// the animation has directions); nothing without an animation. On "win32" an action the
/// animation does not know prints "can not find action:" + action + ",name:" + the sheet's URI.
std::shared_ptr<host::Node> newSpriteWith(host::Node& node, const std::shared_ptr<host::Agent>& agent,
                                          const std::shared_ptr<Animation>& animation,
                                          const std::optional<std::string>& action = std::nullopt);
/// A child of `node` showing one frame of the animation.
std::shared_ptr<host::Node> newImageRectWithAni(host::Node& node, const std::shared_ptr<Animation>& animation,
                                                const std::optional<std::string>& frameName);
/// A child of `node` showing one frame as the node armature's textured quad (anchor, skew and
/// scale of its own). Raises "Can not find action: " + the name ("nil" when none is given).
std::shared_ptr<host::Node> newImageWithAni(host::Node& node, const std::shared_ptr<Animation>& animation,
                                            const std::optional<std::string>& frameName);

namespace gfx {
/// Registers "newSpriteWith" (agent, animation, action text; nothing is made without an
/// animation), "newImageRectWithAni" and "newImageWithAni" (animation, frame name) and "newDSprite" (agent,
/// SpriteSheet, SpriteSet, directions, action), and sets the global _ANIMATION_VER to 20002.
void registerSpritePresentations(host::PresentationRegistry& registry = host::presentations());
}  // namespace gfx

}  // namespace velm
