// A local stand-in for the text presentation of the graphics module, behind the small interface
// the labels use; it keeps its state and draws nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/agent.h"
#include "host/presentation.h"
#include "host/scene.h"

namespace velm::gameui3 {

/// A font as the labels name it: a bitmap font file, or a TrueType file with a pixel size.
struct FontRef {
    std::string uri;
    bool trueType = false;
    double pixelSize = 0;
};

/// Text presentation: a font, a text, an anchor and a maximum width.
class TextPresentation final : public host::Presentation {
public:
    explicit TextPresentation(FontRef font) : font_(std::move(font)) {}
    void setText(std::string text) { text_ = std::move(text); }
    const std::string& text() const { return text_; }
    void setFont(FontRef font) { font_ = std::move(font); }
    const FontRef& font() const { return font_; }
    /// Takes effect at the next layout of the text (the next setText).
    void setMaxWidth(double w) { maxWidth_ = w; }
    double maxWidth() const { return maxWidth_; }
    void draw(host::DrawContext&) override {}

private:
    FontRef font_;
    std::string text_;
    double maxWidth_ = 0;
};

/// A TrueType font of a pixel size; raises "Pixel size not given." without one and
/// "Argument uri is empty" without a file.
FontRef trueTypeFont(const std::string& uri, std::optional<double> pixelSize);
FontRef bitmapFont(const std::string& uri);

}  // namespace velm::gameui3
