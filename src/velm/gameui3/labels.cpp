// Text labels: bitmap and TrueType labels, and the older bitmap text.
#include "velm/gameui3/widgets.h"

namespace velm::gameui3 {

TextPresentation* Label::text() const { return node ? node->presentationAs<TextPresentation>() : nullptr; }

void Label::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    color = fields.color.value_or(std::vector<double>{});
    if (!fields.font) return;
    std::string path = toAbsUri(fields.font);
    FontRef font = fields.fontType == "ttf" ? trueTypeFont(path, fields.fontSize) : bitmapFont(path);
    auto text = std::make_shared<TextPresentation>(font);
    node->setPresentation(text);
    node->setBrightness(1);
    if (fields.lineWidth && *fields.lineWidth != 0) text->setMaxWidth(*fields.lineWidth);
    if (anchorEnabled) node->setAnchor(anchorx, anchory);
    setText(fields.string ? Value(*fields.string) : Value());
}

void Label::setText(const Value& value) {
    if (auto* t = text()) t->setText(value.isNil() ? std::string() : value.toString());
}

void Label::setFont(FontRef font) {
    if (auto* t = text()) t->setFont(std::move(font));
}

void Lable::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    color = fields.color.value_or(std::vector<double>{});
    if (!fields.font) return;
    auto text = std::make_shared<TextPresentation>(bitmapFont(toAbsUri(fields.font)));
    text->setText(fields.string.value_or(""));
    node->setPresentation(text);
    if (anchorEnabled) node->setAnchor(anchorx, anchory);
}

}  // namespace velm::gameui3
