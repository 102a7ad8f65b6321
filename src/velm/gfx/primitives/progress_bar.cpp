// The two progress bars: rebuilding the filled rectangle and its texture cut on every change.
#include "velm/gfx/primitives/progress_bar.h"

#include <cmath>

#include "velm/runtime/value.h"

namespace velm::gfx {

// Keeps a filled rectangle and the matching cut of the texture in step with a value out of a
// length. Factories and setters store their input and then go through rebuild, which checks the
// length and passes the anchor offset and fill ratio to the virtual layout. The two bars differ
// only in layout, which writes dst_ and texRect_ for draw to read.
template <class Bar>
std::shared_ptr<Bar> ProgressBar::make(double value, double length, double w, double h) {
    std::shared_ptr<Bar> bar(new Bar(value, length, w, h));
    // Runs after construction because layout is virtual: called from the base constructor, it
    // would reach ProgressBar::layout even for a ProgressBar1.
    bar->rebuild();
    return bar;
}

template <class Bar>
std::shared_ptr<Bar> ProgressBar::makeTextured(std::shared_ptr<host::Texture> texture,
                                               std::optional<host::Rect> src, double value, double length,
                                               std::optional<double> w, std::optional<double> h) {
    std::shared_ptr<Bar> bar(new Bar(value, length, w.value_or(64), h.value_or(16)));
    // The sides are passed on as given, not as the defaults above, so setTexture can tell which
    // are absent: a 100 by 40 texture with no sides gives a 64 by 16 bar showing the source (0, 0,
    // 100, 40).
    bar->setTexture(std::move(texture), src, w, h);
    return bar;
}

std::shared_ptr<ProgressBar> ProgressBar::create(double value, double length, double w, double h) {
    return make<ProgressBar>(value, length, w, h);
}

std::shared_ptr<ProgressBar> ProgressBar::newWithTexture(std::shared_ptr<host::Texture> texture,
                                                         std::optional<host::Rect> src, double value,
                                                         double length, std::optional<double> w,
                                                         std::optional<double> h) {
    return makeTextured<ProgressBar>(std::move(texture), src, value, length, w, h);
}

std::shared_ptr<ProgressBar> ProgressBar::newWithTexture(std::string_view uri, std::optional<host::Rect> src,
                                                         double value, double length, std::optional<double> w,
                                                         std::optional<double> h) {
    return makeTextured<ProgressBar>(host::Texture::fromUri(uri), src, value, length, w, h);
}

void ProgressBar::setTexture(std::shared_ptr<host::Texture> texture, std::optional<host::Rect> src,
                             std::optional<double> w, std::optional<double> h) {
    texture_ = std::move(texture);
    if (texture_) texture_->ready();
    // Without a source rectangle the source is the bar's size from the top-left corner; a side
    // that was not given is the texture's whole side.
    if (!src && texture_)
        src = host::Rect{0, 0, w.value_or(texture_->width()), h.value_or(texture_->height())};
    src_ = src;
    rebuild();
}

void ProgressBar::setValue(double v) {
    value_ = v;
    rebuild();
}

void ProgressBar::setLength(double l) {
    length_ = l;
    rebuild();
}

// With a length of 200, 25 percent stores the value 50.
void ProgressBar::setPercent(double percent) { setValue(length_ * percent / 100); }

void ProgressBar::setSize(std::optional<double> w, std::optional<double> h) {
    if (w) w_ = *w;
    if (h) h_ = *h;
    rebuild();
}

void ProgressBar::setAnchor(double ax, double ay) {
    anchor_ = {ax, ay};
    rebuild();
}

void ProgressBar::rebuild() {
    // Negative lengths pass. The setters store before this check, so after a throw the zero length
    // stays and later changes throw too, until setLength replaces it.
    if (std::fabs(length_) < 0.000001) throw Error("length of ProgressBar CANNOT be zero!");
    layout(anchorOffset({w_, h_}, anchor_), value_ / length_);
}

void ProgressBar::layout(host::Vec2 o, double ratio) {
    // With w_ 64, ratio 0.25 and a source from 0 to 100, the fill is 16 wide and shows 0 to 25.
    double fw = w_ * ratio;
    dst_ = {o.x, o.y, o.x + fw, o.y + h_};
    if (src_) texRect_ = {src_->l, src_->t, src_->l + src_->width() * ratio, src_->b};
}

void ProgressBar1::layout(host::Vec2 o, double ratio) {
    // The bottom edge stays and the top moves: with h_ 16, ratio 0.25 and a source from 0 to 40,
    // the fill spans 12 to 16 below the origin and shows 30 to 40.
    double fh = h_ * ratio;
    dst_ = {o.x, o.y + h_ - fh, o.x + w_, o.y + h_};
    if (src_) texRect_ = {src_->l, src_->b - src_->height() * ratio, src_->r, src_->b};
}

void ProgressBar::draw(host::DrawContext& dc) {
    // A texture here implies a computed texRect_, since setTexture fills in a source rectangle
    // whenever it stores a texture without one.
    if (texture_)
        dc.texturedRect(texture_, dst_, texRect_);
    else
        dc.fillRect(dst_);
}

std::shared_ptr<ProgressBar1> ProgressBar1::create(double value, double length, double w, double h) {
    return make<ProgressBar1>(value, length, w, h);
}

std::shared_ptr<ProgressBar1> ProgressBar1::newWithTexture(std::shared_ptr<host::Texture> texture,
                                                           std::optional<host::Rect> src, double value,
                                                           double length, std::optional<double> w,
                                                           std::optional<double> h) {
    return makeTextured<ProgressBar1>(std::move(texture), src, value, length, w, h);
}

std::shared_ptr<ProgressBar1> ProgressBar1::newWithTexture(std::string_view uri,
                                                           std::optional<host::Rect> src, double value,
                                                           double length, std::optional<double> w,
                                                           std::optional<double> h) {
    return makeTextured<ProgressBar1>(host::Texture::fromUri(uri), src, value, length, w, h);
}

}  // namespace velm::gfx
