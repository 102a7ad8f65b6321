// The 2D scene graph: nodes with transforms, colours and effects; 2D stages with cameras; colour stages.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/presentation.h"
#include "host/render_state.h"
#include "host/renderer.h"
#include "host/technique.h"

namespace host {

class Stage2D;

/// Something set on a stage or a node that changes how it and its subtree are drawn.
class Effect {
public:
    virtual ~Effect() = default;
    /// Applies to the context of the node it is set on (already in the node's local space).
    virtual void apply(DrawContext& dc) const = 0;
};

/// Clips drawing to a rectangle in the local space of the node it is set on (its bounding box
/// on the surface, intersected with any outer clip).
class ScissorEffect final : public Effect {
public:
    explicit ScissorEffect(Rect rect) : rect_(rect) {}
    void apply(DrawContext& dc) const override { dc.clipRect(rect_); }
    void setRect(Rect rect) { rect_ = rect; }
    const Rect& rect() const { return rect_; }

private:
    Rect rect_;
};

class BlendEffect final : public Effect {
public:
    explicit BlendEffect(BlendState state = {}) : state_(state) {}
    /// By factor names ("one", "invSrcAlpha" ...); nothing for an unknown name.
    static std::shared_ptr<BlendEffect> fromNames(std::string_view src, std::string_view dst);
    /// By GL numbers (1, 771 ...); nothing for an unknown number.
    static std::shared_ptr<BlendEffect> fromGl(int src, int dst);
    void apply(DrawContext& dc) const override { dc.setBlend(state_); }
    const BlendState& state() const { return state_; }
    void setState(BlendState s) { state_ = s; }

private:
    BlendState state_;
};

class SamplerEffect final : public Effect {
public:
    explicit SamplerEffect(SamplerState state = {}) : state_(state) {}
    void apply(DrawContext& dc) const override { dc.setSampler(state_); }
    const SamplerState& state() const { return state_; }
    void setState(SamplerState s) { state_ = s; }

private:
    SamplerState state_;
};

/// Draws with a render technique's programs and the blend state of its pass.
class TechniqueEffect final : public Effect {
public:
    explicit TechniqueEffect(std::shared_ptr<const Technique> technique) : technique_(std::move(technique)) {}
    void apply(DrawContext& dc) const override;
    const std::shared_ptr<const Technique>& technique() const { return technique_; }

private:
    std::shared_ptr<const Technique> technique_;
};

/// While one lives (drawing, input dispatch), node removals wait until the last one ends.
class SceneLock {
public:
    SceneLock();
    ~SceneLock();
    SceneLock(const SceneLock&) = delete;
    SceneLock& operator=(const SceneLock&) = delete;
    static bool active();
};

/// A display node. Local space: translate(position) * rotate(rotation) * scale(scale); children
/// draw after their parent's presentation, by z order and then by order of insertion. The mask
/// colour multiplies down the tree; its alpha is opacity.
class Node : public std::enable_shared_from_this<Node> {
public:
    static std::shared_ptr<Node> create();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Tree.
    /// A new child at the end of the children.
    std::shared_ptr<Node> newNode();
    /// Appends `child`, taking it from its old parent first.
    void addChild(const std::shared_ptr<Node>& child);
    /// Inserts `child` just before `sibling` (one of this node's children; otherwise appends).
    void insertBefore(const std::shared_ptr<Node>& child, const Node* sibling);
    /// Takes the node off its parent; while a SceneLock lives this happens when the last one ends.
    void remove();
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    /// The stage whose tree holds this node, or nullptr.
    std::shared_ptr<Stage2D> stage() const;

    // Transform.
    void setPosition(double x, double y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    void setScale(double sx, double sy) { scale_ = {sx, sy}; }
    void setScale(double s) { scale_ = {s, s}; }
    Vec2 scale() const { return scale_; }
    /// Radians, clockwise on screen.
    void setRotation(double radians) { rotation_ = radians; }
    double rotation() const { return rotation_; }
    void setZOrder(double z);
    double zOrder() const { return z_; }
    /// Passed on to the presentation; kept on the node when it has none.
    void setAnchor(double ax, double ay);
    Vec2 anchor() const;
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // Colour.
    void setMaskColor(Color c) { mask_ = c; }
    Color maskColor() const { return mask_; }
    /// Sets red, green and blue of the mask colour.
    void setBrightness(float v) { mask_.r = mask_.g = mask_.b = v; }
    void setAlpha(float a) { mask_.a = a; }
    float alpha() const { return mask_.a; }

    // Effects, applied in order to this node and its subtree.
    void addEffect(std::shared_ptr<const Effect> effect);
    /// Replaces every effect with this one (nullptr clears).
    void setEffect(std::shared_ptr<const Effect> effect);
    void removeEffect(const Effect* effect);
    void clearEffects() { effects_.clear(); }
    const std::vector<std::shared_ptr<const Effect>>& effects() const { return effects_; }

    // Presentation.
    void setPresentation(std::shared_ptr<Presentation> p);
    const std::shared_ptr<Presentation>& presentation() const { return presentation_; }
    template <class P>
    P* presentationAs() const {
        return dynamic_cast<P*>(presentation_.get());
    }
    /// A new child node showing `p`.
    std::shared_ptr<Node> newPresentationNode(std::shared_ptr<Presentation> p);
    /// A new child showing a presentation made by a registered constructor ("newImageRect" ...);
    /// null when the constructor makes nothing; throws std::runtime_error naming an unknown
    /// constructor.
    std::shared_ptr<Node> newPresentation(std::string_view constructorName,
                                          const PresentationArgs& args = {});

    // Coordinates. "World" is the stage's space, "screen" the surface's pixels.
    Affine localTransform() const;
    /// Local to world (through every ancestor, the stage's root included).
    Affine worldTransform() const;
    Vec2 localToWorld(Vec2 p) const { return worldTransform().apply(p); }
    Vec2 worldToLocal(Vec2 p) const { return worldTransform().inverse().apply(p); }
    Vec2 parentToLocal(Vec2 p) const { return localTransform().inverse().apply(p); }
    /// Through the stage's camera; a node off every stage treats screen as world.
    Vec2 screenToLocal(Vec2 p) const;
    Vec2 localToScreen(Vec2 p) const;

    /// Draws the node and its subtree; `dc` holds the parent's space, colour and state.
    void draw(DrawContext& dc);

protected:
    Node() = default;

private:
    friend class Stage2D;
    friend class SceneLock;
    void detach();
    void runPendingRemoval();
    void sortChildren();

    Node* parent_ = nullptr;
    Stage2D* ownerStage_ = nullptr;  // set on a stage's root node only
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<Node*> order_;  // children by z, rebuilt when dirty
    bool orderDirty_ = false;
    bool removePending_ = false;
    Vec2 position_;
    Vec2 scale_{1, 1};
    double rotation_ = 0;
    double z_ = 0;
    Vec2 anchor_;
    bool visible_ = true;
    Color mask_;
    std::vector<std::shared_ptr<const Effect>> effects_;
    std::shared_ptr<Presentation> presentation_;
};

/// One entry of the render list: anything that draws itself on the surface.
class Stage {
public:
    virtual ~Stage() = default;
    virtual void render(Renderer& renderer) = 0;
};

/// A stage that is a drawing function.
class FunctionStage final : public Stage {
public:
    explicit FunctionStage(std::function<void(Renderer&)> fn) : fn_(std::move(fn)) {}
    void render(Renderer& renderer) override {
        if (fn_) fn_(renderer);
    }

private:
    std::function<void(Renderer&)> fn_;
};

/// A 2D camera: the world point at the centre of the content area and the world width it shows
/// (0: the content width). Heights follow the content area's aspect ratio.
class Camera2D {
public:
    static std::shared_ptr<Camera2D> create() { return std::make_shared<Camera2D>(); }
    void setPosition(double x, double y) { centre_ = Vec2{x, y}; }
    /// Absent until set: the centre of the content area.
    std::optional<Vec2> position() const { return centre_; }
    void setWidth(double w) { width_ = w; }
    double width() const { return width_; }

private:
    std::optional<Vec2> centre_;
    double width_ = 0;
};

/// A 2D stage: a tree of nodes under a root node, seen through an optional camera.
class Stage2D final : public Stage, public std::enable_shared_from_this<Stage2D> {
public:
    static std::shared_ptr<Stage2D> create();
    ~Stage2D() override;

    const std::shared_ptr<Node>& root() const { return root_; }
    std::shared_ptr<Node> newNode() { return root_->newNode(); }
    void addChild(const std::shared_ptr<Node>& child) { root_->addChild(child); }
    void insertBefore(const std::shared_ptr<Node>& child, const Node* sibling) {
        root_->insertBefore(child, sibling);
    }

    void setCamera(std::shared_ptr<Camera2D> camera) { camera_ = std::move(camera); }
    const std::shared_ptr<Camera2D>& camera() const { return camera_; }

    // Stage-wide colour, position and effects are those of the root node.
    void setMaskColor(Color c) { root_->setMaskColor(c); }
    Color maskColor() const { return root_->maskColor(); }
    void setAlpha(float a) { root_->setAlpha(a); }
    float alpha() const { return root_->alpha(); }
    void setBrightness(float v) { root_->setBrightness(v); }
    void setPosition(double x, double y) { root_->setPosition(x, y); }
    void setEffect(std::shared_ptr<const Effect> e) { root_->setEffect(std::move(e)); }
    void addEffect(std::shared_ptr<const Effect> e) { root_->addEffect(std::move(e)); }
    void setVisible(bool v) { root_->setVisible(v); }

    /// World (stage space) to surface pixels, for the display's current sizes.
    Affine worldToScreen() const;
    Vec2 screenToWorld(Vec2 p) const { return worldToScreen().inverse().apply(p); }

    void render(Renderer& renderer) override;

private:
    Stage2D();
    std::shared_ptr<Node> root_;
    std::shared_ptr<Camera2D> camera_;
};

/// A stage that fills the whole surface with one colour.
class BgColorStage final : public Stage {
public:
    explicit BgColorStage(Color color = {0, 0, 0, 1}) : color_(color) {}
    static std::shared_ptr<BgColorStage> create(Color color = {0, 0, 0, 1}) {
        return std::make_shared<BgColorStage>(color);
    }
    void setColor(Color c) { color_ = c; }
    Color color() const { return color_; }
    void render(Renderer& renderer) override { renderer.clear(color_); }

private:
    Color color_;
};

}  // namespace host
