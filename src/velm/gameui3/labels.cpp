// Text labels: bitmap and TrueType labels, and the older bitmap text.
#include "velm/gameui3/widgets.h"
#include "velm/gfx/text/ttffont.h"

namespace velm::gameui3 {

// Gives label widgets a velm::Text presentation and lets it be changed later. Both toNode methods
// run the base step first and stop there when the record names no font, so such a widget draws no
// text. setText and setFont look the presentation up through text() on each call and do nothing
// when it yields null.
velm::Text* Label::text() const { return node ? node->presentationAs<velm::Text>() : nullptr; }

void Label::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    color = fields.color.value_or(std::vector<double>{});
    if (!fields.font) return;
    std::string path = toAbsUri(fields.font);
    std::shared_ptr<FontRenderer> font;
    if (fields.fontType == "ttf") {
        ttffont::FontOptions options;
        options.uri = path;
        // Sizes outside 1..4096 are ignored and leave the FontOptions default; others are cut to
        // whole pixels, so 24.7 gives 24.
        if (fields.fontSize && *fields.fontSize >= 1 && *fields.fontSize <= 4096)
            options.pixelWidth = static_cast<int>(*fields.fontSize);
        font = ttffont::Font::new_(options);
    } else {
        font = Font::newWithUri(path);
    }
    auto text = std::make_shared<velm::Text>(font);
    node->setPresentation(text);
    node->setBrightness(1);
    // A width of 0 counts as none given, so no maximum is set.
    if (fields.lineWidth && *fields.lineWidth != 0) text->setMaxWidth(*fields.lineWidth);
    if (anchorEnabled) node->setAnchor(anchorx, anchory);
    // Must follow setPresentation, since setText finds its target through the node.
    setText(fields.string ? Value(*fields.string) : Value());
}

void Label::setText(const Value& value) {
    if (removedCall("setText")) return;
    if (auto* t = text()) t->setText(value);
}

void Label::setFont(std::shared_ptr<FontRenderer> font) {
    if (removedCall("setFont")) return;
    if (auto* t = text()) t->setFont(std::move(font));
}

void Lable::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    color = fields.color.value_or(std::vector<double>{});
    if (!fields.font) return;
    auto text = std::make_shared<velm::Text>(Font::newWithUri(toAbsUri(fields.font)));
    text->setText(std::string_view(fields.string.value_or("")));
    node->setPresentation(text);
    if (anchorEnabled) node->setAnchor(anchorx, anchory);
}

}  // namespace velm::gameui3
