// ProgressBar (horizontal, fills from the left) and ProgressBar1 (vertical, fills from the bottom).
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "host/presentation.h"
#include "host/texture.h"

namespace velm::gfx {

/// A bar of w by h filled to value / length of its width, not clamped. With a texture the
/// source rectangle is cut at the fill, not squeezed. Every change rebuilds the drawing and
/// raises "length of ProgressBar CANNOT be zero!" for a length within 0.000001 of 0.
class ProgressBar : public host::Presentation {
public:
    static std::shared_ptr<ProgressBar> create(double value = 0, double length = 1, double w = 64,
                                               double h = 16);
    /// The source rectangle (texture pixels) defaults to (0, 0, w, h) with this call's w and h; a
    /// side not given is the texture's own. The bar's size defaults to 64 by 16.
    static std::shared_ptr<ProgressBar> newWithTexture(std::shared_ptr<host::Texture> texture,
                                                       std::optional<host::Rect> src = std::nullopt,
                                                       double value = 0, double length = 1,
                                                       std::optional<double> w = std::nullopt,
                                                       std::optional<double> h = std::nullopt);
    static std::shared_ptr<ProgressBar> newWithTexture(std::string_view uri,
                                                       std::optional<host::Rect> src = std::nullopt,
                                                       double value = 0, double length = 1,
                                                       std::optional<double> w = std::nullopt,
                                                       std::optional<double> h = std::nullopt);

    void setValue(double v = 0);
    double getValue() const { return value_; }
    void setLength(double l = 1);
    double getLength() const { return length_; }
    /// Sets value to `percent` hundredths of the length.
    void setPercent(double percent);
    /// Each absent side is kept.
    void setSize(std::optional<double> w, std::optional<double> h);
    host::Vec2 getSize() const { return {w_, h_}; }
    void setAnchor(double ax, double ay) override;
    host::Vec2 getAnchor() const { return anchor(); }

    const std::shared_ptr<host::Texture>& texture() const { return texture_; }
    /// The texture rectangle the source is cut to (texture pixels); none without texture.
    const std::optional<host::Rect>& source() const { return src_; }
    /// What the last rebuild placed: the filled rectangle and its texture rectangle.
    const host::Rect& filled() const { return dst_; }
    const host::Rect& filledSource() const { return texRect_; }

    void draw(host::DrawContext& dc) override;
    std::optional<host::Vec2> size() const override { return getSize(); }

protected:
    ProgressBar(double value, double length, double w, double h)
        : value_(value), length_(length), w_(w), h_(h) {}
    /// The factories of both bars.
    template <class Bar>
    static std::shared_ptr<Bar> make(double value, double length, double w, double h);
    template <class Bar>
    static std::shared_ptr<Bar> makeTextured(std::shared_ptr<host::Texture> texture,
                                             std::optional<host::Rect> src, double value, double length,
                                             std::optional<double> w, std::optional<double> h);
    void rebuild();
    /// Places `dst_` and `texRect_` for a fill ratio of value / length.
    virtual void layout(host::Vec2 origin, double ratio);
    void setTexture(std::shared_ptr<host::Texture> texture, std::optional<host::Rect> src,
                    std::optional<double> w, std::optional<double> h);

    double value_;
    double length_;
    double w_;
    double h_;
    std::shared_ptr<host::Texture> texture_;
    std::optional<host::Rect> src_;
    host::Rect dst_;
    host::Rect texRect_;
};

/// The vertical bar: filled to value / length of its height from the bottom; with a texture it
/// shows the bottom part of the source.
class ProgressBar1 final : public ProgressBar {
public:
    static std::shared_ptr<ProgressBar1> create(double value = 0, double length = 1, double w = 64,
                                                double h = 16);
    static std::shared_ptr<ProgressBar1> newWithTexture(std::shared_ptr<host::Texture> texture,
                                                        std::optional<host::Rect> src = std::nullopt,
                                                        double value = 0, double length = 1,
                                                        std::optional<double> w = std::nullopt,
                                                        std::optional<double> h = std::nullopt);
    static std::shared_ptr<ProgressBar1> newWithTexture(std::string_view uri,
                                                        std::optional<host::Rect> src = std::nullopt,
                                                        double value = 0, double length = 1,
                                                        std::optional<double> w = std::nullopt,
                                                        std::optional<double> h = std::nullopt);

protected:
    void layout(host::Vec2 origin, double ratio) override;

private:
    friend class ProgressBar;
    using ProgressBar::ProgressBar;
};

}  // namespace velm::gfx
