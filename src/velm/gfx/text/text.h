// The text presentation (a string of any font placed by an anchor) and multi-line free texts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/presentation.h"
#include "host/scene.h"
#include "velm/gfx/text/font.h"
#include "velm/runtime/value.h"

namespace velm {

/// Shows a text of a font on its node. A change of text, font, line height or wrap width lays
/// the text out again; an anchor change only places it. Drawing starts at
/// (w (-ax - 0.5), h (-ay - 0.5)) for the text's size (w, h).
class Text final : public host::Presentation {
public:
    explicit Text(std::shared_ptr<FontRenderer> font, std::string text = {});

    /// Any value in its printed form (a number as its decimal text); nil or false: the empty text.
    void setText(const Value& value);
    void setText(std::string_view text);
    const std::string& text() const { return text_; }
    /// Nothing returns to the font's line height.
    void setLineHeight(std::optional<double> lineHeight);
    std::optional<double> lineHeight() const { return lineHeight_; }
    void setFont(std::shared_ptr<FontRenderer> font);
    const std::shared_ptr<FontRenderer>& font() const { return font_; }
    void setMaxWidth(std::optional<double> width);
    std::optional<double> getMaxWidth() const { return maxWidth_; }
    void setAnchor(double ax, double ay) override;
    host::Vec2 getAnchor() const { return anchor_; }
    /// Drawn before the text, in the node's space.
    void setShadow(std::shared_ptr<host::Presentation> shadow) { shadow_ = std::move(shadow); }

    /// Layouts of every text so far (a change of text, font, line height or wrap width lays one
    /// out): what benchmarks count per frame.
    static std::uint64_t layoutCount();

    /// Width and height of the laid-out text.
    host::Vec2 getSize() const { return size_; }
    std::optional<host::Vec2> size() const override { return size_; }
    void draw(host::DrawContext& dc) override;

private:
    void layout();
    void place();

    std::shared_ptr<FontRenderer> font_;
    std::string text_;
    std::optional<double> lineHeight_;
    std::optional<double> maxWidth_;
    std::shared_ptr<host::Presentation> shadow_;
    TextRenderer renderer_;
    host::Vec2 size_;
    host::Vec2 offset_;
};

/// A new child of `node` showing `Text` (font, text).
std::shared_ptr<host::Node> newText(host::Node& node, std::shared_ptr<FontRenderer> font,
                                    const Value& text = {});

/// How a free text draws its lines.
struct FreeTextMode {
    std::shared_ptr<FontRenderer> font;
    std::string color;                  // put before every line (a colour code for TrueType fonts)
    std::string anchor = "left";        // "left", "mid" or "right"
    std::optional<std::string> shadow;  // put before every line of a shadow copy; turns it on
    std::optional<host::Vec2> sanchor;  // the shadow's offset
    double scale = 1;
};

/// A block of lines on a child node (one `Text` per line), centred vertically on its position.
/// The node's presentation is the FreeText itself (it draws nothing of its own).
class FreeText final : public host::Presentation {
public:
    /// Builds the lines again; without a mode the previous one is kept.
    void setText(const Value& text, std::optional<FreeTextMode> mode = std::nullopt);
    /// The block's position: every build places the block from it.
    void setPosition(double x, double y);
    host::Vec2 getPosition() const { return base_; }
    /// F's line height (the last line's height).
    double lineHeight() const { return lineHeight_; }
    std::shared_ptr<host::Node> freeTextNode() const { return node_.lock(); }
    void draw(host::DrawContext&) override {}

private:
    void place();
    friend std::shared_ptr<FreeText> newFreeText(host::Node& parent, const Value& text, FreeTextMode mode);
    FreeTextMode mode_;
    std::weak_ptr<host::Node> node_;  // the node shows this presentation and so owns it
    std::vector<std::shared_ptr<host::Node>> lines_;
    host::Vec2 base_;
    double lineHeight_ = 0;
    std::size_t lineCount_ = 0;
};

/// A child F of `parent` showing the text's lines (cut at every line feed, empty lines kept).
std::shared_ptr<FreeText> newFreeText(host::Node& parent, const Value& text, FreeTextMode mode);

namespace gfx {
/// Registers "newText" (font as a shared_ptr of Font, ttffont::Font or FontRenderer; text as
/// std::string, const char* or velm::Value).
void registerTextPresentations(host::PresentationRegistry& registry = host::presentations());
}  // namespace gfx

}  // namespace velm
