// A sprite of a sprite sheet: shows one frame or plays an action of one (a local stand-in for the
// graphics module's sprite presentation), and the toolkit's cache of parsed sheets.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/agent.h"
#include "host/presentation.h"
#include "host/texture.h"
#include "velm/gfx/sheet.h"

namespace velm::gameui3 {

/// The sheet at `uri` (absolute against "res://") loaded with `flag`; kept per URI and flag for
/// the program's life, so the frame rate of the first grouped load holds for later ones.
std::shared_ptr<const PlistSheet> sheetOf(std::string_view uri, double fps, int flag);

class SheetSprite final : public host::Presentation, public std::enable_shared_from_this<SheetSprite> {
public:
    SheetSprite(std::shared_ptr<const PlistSheet> sheet, const std::string& action);
    ~SheetSprite() override;

    /// Advances the action's frames on the agent's frames (actions of one frame stand still).
    void play(const std::shared_ptr<host::Agent>& agent);
    /// Shows another action (or frame) of the same sheet from its start.
    void changeAction(const std::string& action);
    const std::string& action() const { return action_; }
    /// The frame number shown (0: none).
    int currentFrame() const;
    void setFlip(bool x, bool y) { flipX_ = x, flipY_ = y; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }

    std::optional<host::Vec2> size() const override;
    void draw(host::DrawContext& dc) override;

private:
    std::shared_ptr<const PlistSheet> sheet_;
    std::shared_ptr<host::Texture> texture_;
    std::string action_;
    std::vector<int> frames_;
    double delay_ = 0;
    double elapsed_ = 0;
    bool flipX_ = false, flipY_ = false;
    std::weak_ptr<host::Agent> agent_;
    host::ListenerId listener_ = 0;
};

}  // namespace velm::gameui3
