// The neutral draw list, the backend interface, and the immediate drawing context of presentations.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "host/geometry.h"
#include "host/render_state.h"
#include "host/technique.h"
#include "host/texture.h"

namespace host {

/// A vertex in surface pixels (origin top left), normalised texture coordinates and a
/// premultiplied colour.
struct DrawVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
};

/// Everything besides geometry that selects how triangles are drawn.
struct DrawState {
    std::shared_ptr<Texture> texture;  // nullptr: plain colour
    BlendState blend;
    std::optional<PixelRect> scissor;  // surface pixels
    SamplerState sampler;
    std::shared_ptr<const Technique> technique;  // nullptr: the default program
    bool operator==(const DrawState&) const = default;
};

/// A run of triangles sharing one state: vertices [first, first + count), count a multiple of 3.
struct DrawCommand {
    DrawState state;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

/// Batched triangles for one surface; consecutive triangles of equal state share a command.
struct DrawList {
    int width = 0;
    int height = 0;
    std::vector<DrawVertex> vertices;
    std::vector<DrawCommand> commands;

    void clear() {
        vertices.clear();
        commands.clear();
    }
    bool empty() const { return commands.empty(); }
    /// Appends triangles (`n` a multiple of 3), merging with the last command when the state matches.
    void add(const DrawState& state, const DrawVertex* v, std::size_t n);
};

/// What turns draw lists into pixels: GL, or a recorder in tests.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Starts a frame on a surface of the given pixel size.
    virtual void beginFrame(int width, int height) = 0;
    /// Fills the whole surface (straight-alpha colour).
    virtual void clear(Color color) = 0;
    /// Draws a list now, in order; textures changed since their last upload are uploaded first.
    virtual void render(const DrawList& list) = 0;
    virtual void endFrame() = 0;
};

/// Owns the draw list of the frame and hands it to the backend on flush.
class Renderer {
public:
    explicit Renderer(RenderBackend& backend) : backend_(&backend) {}
    RenderBackend& backend() { return *backend_; }

    void beginFrame(int width, int height);
    /// Flushes pending triangles, then fills the surface.
    void clear(Color color);
    /// Sends the pending triangles to the backend.
    void flush();
    void endFrame();

    DrawList& list() { return list_; }
    int width() const { return list_.width; }
    int height() const { return list_.height; }

private:
    RenderBackend* backend_;
    DrawList list_;
};

/// A vertex of a textured triangle in the current space; u, v in texture pixels.
struct TexVertex {
    double x, y;
    double u, v;
};

/// The immediate drawing interface of presentations: a current transform (to surface pixels),
/// a current colour (multiplied down the scene tree) and a current draw state, saved and restored
/// together. Coordinates are in the current local space; y grows downwards.
class DrawContext {
public:
    explicit DrawContext(Renderer& renderer, const Affine& toSurface = {});
    Renderer& renderer() { return *renderer_; }

    void save();
    void restore();

    /// Multiplies the transform: later coordinates go through `t` first.
    void concat(const Affine& t);
    const Affine& transform() const { return top().transform; }
    void setTransform(const Affine& t) { top().transform = t; }
    /// Multiplies the current colour.
    void multiplyColor(Color c) { top().color = top().color * c; }
    const Color& color() const { return top().color; }
    void setColor(Color c) { top().color = c; }

    void setBlend(BlendState b) { top().state.blend = b; }
    void setSampler(SamplerState s) { top().state.sampler = s; }
    void setTechnique(std::shared_ptr<const Technique> t) { top().state.technique = std::move(t); }
    /// Intersects the clip with the bounding box of a local rectangle on the surface.
    void clipRect(const Rect& local);
    const DrawState& state() const { return top().state; }

    /// Textured triangles (count a multiple of 3) in the current colour. A texture that cannot be
    /// made ready draws nothing.
    void triangles(const std::shared_ptr<Texture>& texture, std::span<const TexVertex> vertices);
    /// Two triangles (l,t)-(r,t)-(r,b) and (l,t)-(r,b)-(l,b) showing the texture rectangle
    /// (tl, tt)-(tr, tb) in texture pixels.
    void texturedRect(const std::shared_ptr<Texture>& texture, const Rect& dst, const Rect& src);
    void fillRect(const Rect& r);
    /// Outline of `width` units inside the rectangle's edges.
    void strokeRect(const Rect& r, double width = 1);
    void line(Vec2 a, Vec2 b, double width = 1);
    void fillCircle(Vec2 centre, double radius, int segments = 32);
    void strokeCircle(Vec2 centre, double radius, double width = 1, int segments = 32);
    /// Untextured triangles in the current colour.
    void fillTriangles(std::span<const Vec2> points);

    /// Sends pending triangles to the backend (before reusing a texture region).
    void flush() { renderer_->flush(); }

private:
    struct Frame {
        Affine transform;
        Color color;
        DrawState state;
    };
    Frame& top() { return stack_.back(); }
    const Frame& top() const { return stack_.back(); }
    void emit(const DrawState& state, const DrawVertex* v, std::size_t n);
    DrawVertex vertex(Vec2 p, float u, float v) const;

    Renderer* renderer_;
    std::vector<Frame> stack_;
    std::vector<DrawVertex> scratch_;
};

}  // namespace host
