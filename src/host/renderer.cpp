// The draw list, the renderer's flush, and the drawing context's primitives.
#include "host/renderer.h"

#include <algorithm>
#include <cmath>

namespace host {

// Turns drawing calls into batched triangles for a backend. A primitive is cut into triangles in
// local space, each point goes through the top frame's transform and colour into the scratch
// buffer, and emit hands the result to the renderer's list, where runs of equal state share one
// command. The list reaches the backend only on a flush, which clear and endFrame do first so that
// drawing order holds. Frames on the context's stack carry transform, colour and state together,
// and the bottom one is never popped.
void DrawList::add(const DrawState& state, const DrawVertex* v, std::size_t n) {
    if (n == 0) return;
    // Only the last command is compared, since joining an earlier one would change the drawing
    // order: states A, A, B, A give three commands, not two.
    if (commands.empty() || !(commands.back().state == state)) {
        // The new command starts at the current end of the vertices, so this must come before they
        // are appended; its count is raised below.
        commands.push_back(DrawCommand{state, std::uint32_t(vertices.size()), 0});
    }
    vertices.insert(vertices.end(), v, v + n);
    commands.back().count += std::uint32_t(n);
}

// Triangles still pending from before are dropped, not drawn. The size is set after the clear and
// survives later flushes, because clearing the list empties only vertices and commands.
void Renderer::beginFrame(int width, int height) {
    list_.clear();
    list_.width = width;
    list_.height = height;
    backend_->beginFrame(width, height);
}

void Renderer::clear(Color color) {
    // Pending triangles go out first; left in the list, they would be drawn on top of the fill
    // although they were asked for before it.
    flush();
    backend_->clear(color);
}

void Renderer::flush() {
    if (list_.empty()) return;
    backend_->render(list_);
    list_.clear();
}

void Renderer::endFrame() {
    flush();
    backend_->endFrame();
}

DrawContext::DrawContext(Renderer& renderer, const Affine& toSurface) : renderer_(&renderer) {
    // This bottom frame must exist before any other call, as top() reads the back of the stack
    // unchecked.
    stack_.push_back(Frame{toSurface, Color{}, DrawState{}});
}

void DrawContext::save() { stack_.push_back(stack_.back()); }

void DrawContext::restore() {
    // A restore without a matching save is ignored, which keeps the bottom frame in place.
    if (stack_.size() > 1) stack_.pop_back();
}

void DrawContext::concat(const Affine& t) { top().transform = top().transform * t; }

// The clip is an axis-aligned pixel box, so all four corners are transformed: under a rotation any
// of them may be the extreme one, and the box then covers more than the rectangle itself.
void DrawContext::clipRect(const Rect& local) {
    const Affine& m = top().transform;
    Vec2 pts[4] = {m.apply({local.l, local.t}), m.apply({local.r, local.t}), m.apply({local.r, local.b}),
                   m.apply({local.l, local.b})};
    double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (auto& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Edges are rounded to the nearest pixel, not widths, so rectangles sharing an edge share a
    // pixel boundary: 10.4 to 20.6 becomes 10 to 21, a width of 11.
    int ix0 = int(std::lround(x0)), iy0 = int(std::lround(y0));
    int ix1 = int(std::lround(x1)), iy1 = int(std::lround(y1));
    auto& sc = top().state.scissor;
    if (sc) {
        ix0 = std::max(ix0, sc->x), iy0 = std::max(iy0, sc->y);
        ix1 = std::min(ix1, sc->x + sc->w), iy1 = std::min(iy1, sc->y + sc->h);
    }
    // A disjoint clip becomes an empty box instead of a negative one: an old clip of 0 to 50 met
    // by 60 to 80 gives x 60 and width 0, and emit then drops everything.
    sc = PixelRect{ix0, iy0, std::max(ix1 - ix0, 0), std::max(iy1 - iy0, 0)};
}

DrawVertex DrawContext::vertex(Vec2 p, float u, float v) const {
    Vec2 s = top().transform.apply(p);
    const Color& c = top().color;
    // Colour is premultiplied here, as the blend states expect: (1, 0.5, 0) at alpha 0.5 becomes
    // (0.5, 0.25, 0, 0.5).
    return DrawVertex{float(s.x), float(s.y), u, v, c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

void DrawContext::emit(const DrawState& state, const DrawVertex* v, std::size_t n) {
    if (state.scissor && (state.scissor->w <= 0 || state.scissor->h <= 0)) return;
    // Zero alpha is invisible under "over" blending; a technique may ignore the colour.
    if (top().color.a <= 0 && state.blend == BlendState{} && !state.technique) return;
    renderer_->list().add(state, v, n);
}

void DrawContext::triangles(const std::shared_ptr<Texture>& texture, std::span<const TexVertex> vertices) {
    if (!texture || !texture->ready()) return;
    // Scales texture pixels to normalised coordinates: u = 16 on a texture 64 wide gives 0.25.
    double iw = 1.0 / texture->width(), ih = 1.0 / texture->height();
    scratch_.clear();
    // A trailing partial triangle is cut off, 8 vertices becoming 6, because every command must
    // hold a multiple of three.
    std::size_t n = vertices.size() - vertices.size() % 3;
    for (std::size_t i = 0; i < n; ++i) {
        const TexVertex& tv = vertices[i];
        scratch_.push_back(vertex({tv.x, tv.y}, float(tv.u * iw), float(tv.v * ih)));
    }
    // The texture goes into a copy, so the context's own state is untouched by the call.
    DrawState st = top().state;
    st.texture = texture;
    emit(st, scratch_.data(), scratch_.size());
}

void DrawContext::texturedRect(const std::shared_ptr<Texture>& texture, const Rect& d, const Rect& s) {
    TexVertex v[6] = {{d.l, d.t, s.l, s.t}, {d.r, d.t, s.r, s.t}, {d.r, d.b, s.r, s.b},
                      {d.l, d.t, s.l, s.t}, {d.r, d.b, s.r, s.b}, {d.l, d.b, s.l, s.b}};
    triangles(texture, v);
}

void DrawContext::fillTriangles(std::span<const Vec2> points) {
    scratch_.clear();
    std::size_t n = points.size() - points.size() % 3;
    for (std::size_t i = 0; i < n; ++i) scratch_.push_back(vertex(points[i], 0, 0));
    DrawState st = top().state;
    st.texture = nullptr;
    emit(st, scratch_.data(), scratch_.size());
}

void DrawContext::fillRect(const Rect& r) {
    Vec2 p[6] = {{r.l, r.t}, {r.r, r.t}, {r.r, r.b}, {r.l, r.t}, {r.r, r.b}, {r.l, r.b}};
    fillTriangles(p);
}

void DrawContext::strokeRect(const Rect& r, double w) {
    // The width is capped at half of the shorter side, so opposite bars never overlap: width 10 on
    // a 12 by 8 rectangle becomes 4. The side bars below start under the top bar, which keeps
    // corners from being blended twice when translucent.
    double hw = std::min({w, r.width() / 2, r.height() / 2});
    if (hw <= 0) return;
    fillRect({r.l, r.t, r.r, r.t + hw});
    fillRect({r.l, r.b - hw, r.r, r.b});
    fillRect({r.l, r.t + hw, r.l + hw, r.b - hw});
    fillRect({r.r - hw, r.t + hw, r.r, r.b - hw});
}

void DrawContext::line(Vec2 a, Vec2 b, double w) {
    double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    // A line without length has no direction, and dividing by len would give no usable normal.
    if (len == 0) return;
    // The normal is scaled to half the width: from (0, 0) to (10, 0) with width 2 it is (0, 1), so
    // the quad spans y from -1 to 1. The ends are cut flat at a and b.
    double nx = -dy / len * w / 2, ny = dx / len * w / 2;
    Vec2 p[6] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny},
                 {a.x + nx, a.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    fillTriangles(p);
}

void DrawContext::fillCircle(Vec2 c, double radius, int segments) {
    segments = std::max(segments, 3);
    std::vector<Vec2> p;
    p.reserve(std::size_t(segments) * 3);
    for (int k = 0; k < segments; ++k) {
        // Angles are computed from k each time instead of being summed, so rounding errors do not
        // build up and neighbouring slices share the same edge.
        double a0 = 2 * M_PI * k / segments, a1 = 2 * M_PI * (k + 1) / segments;
        p.push_back(c);
        p.push_back({c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)});
        p.push_back({c.x + radius * std::cos(a1), c.y + radius * std::sin(a1)});
    }
    fillTriangles(p);
}

void DrawContext::strokeCircle(Vec2 c, double radius, double w, int segments) {
    segments = std::max(segments, 3);
    // The ring grows inwards from the radius: radius 10 and width 3 give an inner radius of 7. A
    // width beyond the radius stops at 0 and fills the disc.
    double ri = std::max(radius - w, 0.0);
    std::vector<Vec2> p;
    p.reserve(std::size_t(segments) * 6);
    for (int k = 0; k < segments; ++k) {
        double a0 = 2 * M_PI * k / segments, a1 = 2 * M_PI * (k + 1) / segments;
        Vec2 o0{c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)};
        Vec2 o1{c.x + radius * std::cos(a1), c.y + radius * std::sin(a1)};
        Vec2 i0{c.x + ri * std::cos(a0), c.y + ri * std::sin(a0)};
        Vec2 i1{c.x + ri * std::cos(a1), c.y + ri * std::sin(a1)};
        p.insert(p.end(), {o0, o1, i1, o0, i1, i0});
    }
    fillTriangles(p);
}

}  // namespace host
