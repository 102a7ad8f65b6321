// The text presentation, its registration, and free texts of several lines.
#include "velm/gfx/text/text.h"

#include <cstdint>
#include <stdexcept>

#include "velm/gfx/text/ttffont.h"
#include "velm/runtime/context.h"

namespace velm {

// Lays out and draws a text through whichever FontRenderer it is given, and builds blocks of
// several lines from one Text per line. Changing the text, font, line height or maximum width here
// ends in layout(), which asks the font for a new TextRenderer and then calls place() for size and
// anchor offset. draw() replays that stored renderer without laying out again. FreeText keeps its
// line nodes under a node it holds weakly, and the registration at the end makes a Text from
// untyped arguments.
Text::Text(std::shared_ptr<FontRenderer> font, std::string text)
    : font_(std::move(font)), text_(std::move(text)) {
    layout();
}

void Text::setText(const Value& value) {
    // A value that is not truthy, such as nil, clears the text and is not shown in its toString()
    // form.
    std::string text = value.truthy() ? value.toString() : std::string();
    setText(std::string_view(text));
}

void Text::setText(std::string_view text) {
    // The copy is complete before text_ is replaced, so a view into text_ itself may be passed.
    text_ = std::string(text);
    layout();
}

void Text::setLineHeight(std::optional<double> lineHeight) {
    lineHeight_ = lineHeight;
    layout();
}

void Text::setFont(std::shared_ptr<FontRenderer> font) {
    font_ = std::move(font);
    layout();
}

void Text::setMaxWidth(std::optional<double> width) {
    maxWidth_ = width;
    layout();
}

void Text::setAnchor(double ax, double ay) {
    anchor_ = {ax, ay};
    // The anchor shifts the finished layout, so the font is not asked again and layoutCount()
    // stays put.
    place();
}

namespace {
struct TextLayouts {
    std::uint64_t count = 0;
};
std::uint64_t& layouts() { return context().states.get<TextLayouts>().count; }
}  // namespace

std::uint64_t Text::layoutCount() { return layouts(); }

void Text::layout() {
    ++layouts();
    // Without a font both functions of the renderer are empty; place() and draw() test for that
    // before calling them.
    renderer_ = font_ ? font_->generateRenderer(text_, lineHeight_, maxWidth_) : TextRenderer{};
    place();
}

void Text::place() {
    size_ = renderer_.size ? renderer_.size() : host::Vec2{};
    offset_ = anchorOffset(size_, anchor_);
}

void Text::draw(host::DrawContext& dc) {
    // Drawn first to lie beneath the text, and outside the save below, so offset_ does not apply
    // to it.
    if (shadow_) shadow_->draw(dc);
    if (!renderer_.render) return;
    dc.save();
    dc.concat(host::Affine::translation(offset_.x, offset_.y));
    // The translation does the moving, since a font may ignore the position passed to render.
    renderer_.render(dc, 0, 0);
    dc.restore();
}

std::shared_ptr<host::Node> newText(host::Node& node, std::shared_ptr<FontRenderer> font, const Value& text) {
    auto t = std::make_shared<Text>(std::move(font));
    // The constructor has already laid the text out once; nil skips a second layout.
    if (!text.isNil()) t->setText(text);
    return node.newPresentationNode(std::move(t));
}

namespace {

void anchorOf(const std::string& anchor, double& ax) {
    // Other names, misspelt ones included, give 0.
    ax = anchor == "left" ? -0.5 : anchor == "right" ? 0.5 : 0;
}

// The lines of a text, cut at every line feed, empty lines kept.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            // The rest after the last line feed is added even when empty, so the result has at
            // least one line: "a\n" gives "a" and "", and "" gives one empty line.
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

}  // namespace

void FreeText::setText(const Value& text, std::optional<FreeTextMode> mode) {
    // Kept even if the node is gone; a call without a mode reuses the previous one.
    if (mode) mode_ = std::move(*mode);
    auto node = node_.lock();
    if (!node) return;
    for (auto& line : lines_) line->remove();
    lines_.clear();
    std::vector<std::string> lines = linesOf(text.isNil() ? std::string() : text.toString());
    double ax = 0;
    anchorOf(mode_.anchor, ax);
    if (mode_.shadow) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The prefix is repeated per line because each line is a separate Text and takes
            // nothing over from the one before.
            auto t = std::make_shared<Text>(mode_.font, *mode_.shadow + lines[i]);
            double h = t->getSize().y;
            auto child = node->newPresentationNode(t);
            double x = 0, y = h * double(i);
            // With sanchor the shadow is shifted by explicit distances; without it the vertical
            // anchor of -0.1, against 0 for the coloured line, makes the difference.
            if (mode_.sanchor) {
                t->setAnchor(ax, 0);
                x += mode_.sanchor->x, y += mode_.sanchor->y;
            } else {
                t->setAnchor(ax, -0.1);
            }
            child->setPosition(x, y);
            lines_.push_back(child);
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto t = std::make_shared<Text>(mode_.font, mode_.color + lines[i]);
        double h = t->getSize().y;
        t->setAnchor(ax, 0);
        auto child = node->newPresentationNode(t);
        // Spacing uses this line's own height: at 20 units, the third line sits at 40.
        child->setPosition(0, h * double(i));
        lines_.push_back(child);
        // The last line's height remains and is what place() centres with, so place() has to run
        // after this loop.
        lineHeight_ = h;
    }
    lineCount_ = lines.size();
    node->setScale(mode_.scale, mode_.scale);
    place();
}

void FreeText::setPosition(double x, double y) {
    base_ = {x, y};
    place();
}

// Up by half of (lines - 1) line heights from the block's own position, so building again does
// not move the block further.
void FreeText::place() {
    // Three lines of height 20 move the block up by (3 - 1) * 20 / 2 = 20; a single line stays at
    // base_.
    if (auto node = node_.lock())
        node->setPosition(base_.x, base_.y - double(lineCount_ - 1) * lineHeight_ / 2);
}

std::shared_ptr<FreeText> newFreeText(host::Node& parent, const Value& text, FreeTextMode mode) {
    auto ft = std::make_shared<FreeText>();
    auto node = parent.newPresentationNode(ft);
    // Must be set before setText, which builds no lines without a node.
    ft->node_ = node;
    ft->setText(text, std::move(mode));
    return ft;
}

namespace gfx {

namespace {

std::shared_ptr<FontRenderer> fontArg(const std::any& a) {
    // any_cast matches the exact stored type and knows no base classes, so a pointer to a concrete
    // font needs its own test.
    if (auto* f = std::any_cast<std::shared_ptr<FontRenderer>>(&a)) return *f;
    if (auto* f = std::any_cast<std::shared_ptr<Font>>(&a)) return *f;
    if (auto* f = std::any_cast<std::shared_ptr<ttffont::Font>>(&a)) return *f;
    throw std::runtime_error("newText needs a font");
}

}  // namespace

void registerTextPresentations(host::PresentationRegistry& registry) {
    registry.add("Text", "", [](const host::PresentationArgs& args) -> std::shared_ptr<host::Presentation> {
        auto t = std::make_shared<Text>(args.empty() ? nullptr : fontArg(args[0]));
        // A second argument of another type is ignored and leaves the text as constructed.
        if (args.size() > 1) {
            if (auto* s = std::any_cast<std::string>(&args[1]))
                t->setText(std::string_view(*s));
            else if (auto* c = std::any_cast<const char*>(&args[1]))
                t->setText(std::string_view(*c));
            else if (auto* v = std::any_cast<Value>(&args[1]))
                t->setText(*v);
        }
        return t;
    });
}

}  // namespace gfx

}  // namespace velm
