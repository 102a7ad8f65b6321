// Nine-slice geometry: three source columns and rows mapped to stretched target columns and rows.
#include "velm/gfx/primitives/scale9.h"

#include "velm/gfx/primitives/presentations.h"
#include "velm/runtime/uri.h"
#include "velm/runtime/value.h"

namespace velm::gfx {

// Cuts a texture into a three by three grid and stretches it to a target size without scaling the
// corners. Creation goes through init, which settles texture size and cut lines and then calls
// setSize; that requires both target sides and calls rebuild. Size and anchor changes recompute
// the slices, and draw only replays them.
std::shared_ptr<Scale9Sprite> Scale9Sprite::create(std::shared_ptr<host::Texture> texture,
                                                   std::optional<double> texW, std::optional<double> texH,
                                                   std::optional<double> w, std::optional<double> h,
                                                   Scale9Cuts cuts) {
    std::shared_ptr<Scale9Sprite> s(new Scale9Sprite());
    s->init(std::move(texture), texW, texH, w, h, cuts);
    return s;
}

std::shared_ptr<Scale9Sprite> Scale9Sprite::create(std::string_view uri, std::optional<double> texW,
                                                   std::optional<double> texH, std::optional<double> w,
                                                   std::optional<double> h, Scale9Cuts cuts) {
    return create(host::Texture::fromUri(uri), texW, texH, w, h, cuts);
}

std::shared_ptr<Scale9> Scale9::create(std::shared_ptr<host::Texture> texture, std::optional<double> texW,
                                       std::optional<double> texH, std::optional<double> w,
                                       std::optional<double> h, Scale9Cuts cuts) {
    std::shared_ptr<Scale9> s(new Scale9());
    s->init(std::move(texture), texW, texH, w, h, cuts);
    return s;
}

std::shared_ptr<Scale9> Scale9::create(std::string_view uri, std::optional<double> texW,
                                       std::optional<double> texH, std::optional<double> w,
                                       std::optional<double> h, Scale9Cuts cuts) {
    return create(host::Texture::fromUri(uri::absolute(uri)), texW, texH, w, h, cuts);
}

void Scale9Sprite::init(std::shared_ptr<host::Texture> texture, std::optional<double> texW,
                        std::optional<double> texH, std::optional<double> w, std::optional<double> h,
                        Scale9Cuts cuts) {
    texture_ = std::move(texture);
    // The texture is asked for its size only when a side was not given. With neither texture nor
    // size, the sides become 0 below.
    if (texture_ && (!texW || !texH)) {
        if (!texW) texW = texture_->width();
        if (!texH) texH = texture_->height();
    }
    texW_ = texW.value_or(0);
    texH_ = texH.value_or(0);
    // The defaults need texW_ and texH_ settled first: a width of 90 puts the vertical cuts at 30
    // and 60.
    l_ = cuts.l.value_or(texW_ / 3);
    t_ = cuts.t.value_or(texH_ / 3);
    r_ = cuts.r.value_or(2 * texW_ / 3);
    b_ = cuts.b.value_or(2 * texH_ / 3);
    setSize(w, h);
}

void Scale9Sprite::setSize(std::optional<double> w, std::optional<double> h) {
    if (w) w_ = w;
    if (h) h_ = h;
    // Tests the stored side, not the argument, so an absent argument is accepted once a side has
    // been set. Both checks must come before rebuild, which dereferences w_ and h_ unchecked.
    if (!w_) throw Error("need arg width");
    if (!h_) throw Error("need arg height");
    rebuild();
}

void Scale9Sprite::setAnchor(double ax, double ay) {
    anchor_ = {ax, ay};
    rebuild();
}

void Scale9Sprite::rebuild() {
    double w = *w_, h = *h_;
    // The whole size difference goes to the middle column and row. With texW_ 90, cuts at 30 and
    // 60 and w 150, dw is 60 and the target columns start at 0, 30 and 120: the outer ones stay 30
    // wide and the middle grows from 30 to 90.
    double dw = w - texW_, dh = h - texH_;
    const double sx[4] = {0, l_, r_, texW_}, sy[4] = {0, t_, b_, texH_};
    const double tx[4] = {0, l_, r_ + dw, w}, ty[4] = {0, t_, b_ + dh, h};
    // Anchor 0 centres the image on the origin, so a width of 150 starts at -75; anchor -0.5 puts
    // its left edge at 0.
    double ox = -(anchor_.x + 0.5) * w, oy = -(anchor_.y + 0.5) * h;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Row-major index: row 1, column 2 is slice 5. Both rectangles use the same grid cell,
            // so each source part lands in its matching target part.
            Slice& s = slices_[std::size_t(row * 3 + col)];
            s.dst = {ox + tx[col], oy + ty[row], ox + tx[col + 1], oy + ty[row + 1]};
            s.src = {sx[col], sy[row], sx[col + 1], sy[row + 1]};
        }
    }
}

void Scale9Sprite::draw(host::DrawContext& dc) {
    for (const Slice& s : slices_)
        drawRectWithTexture(dc, texture_, s.dst.l, s.dst.t, s.dst.r, s.dst.b, s.src.l, s.src.t, s.src.r,
                            s.src.b);
}

}  // namespace velm::gfx
