// Presentations: drawing objects shown by display nodes, and their registry of constructors by name.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geometry.h"
#include "host/renderer.h"

namespace host {

class Node;

/// A drawing object attached to a node; it draws in the node's local space. The anchor rule:
/// with size (w, h) and anchor (ax, ay), drawing starts at (w (-ax - 0.5), h (-ay - 0.5)), so
/// anchor (0, 0) centres on the node.
class Presentation {
public:
    virtual ~Presentation() = default;
    virtual void draw(DrawContext& dc) = 0;
    /// Size in local units, when the presentation has one.
    virtual std::optional<Vec2> size() const { return std::nullopt; }
    virtual void setAnchor(double ax, double ay) { anchor_ = {ax, ay}; }
    virtual Vec2 anchor() const { return anchor_; }

    /// The node showing this presentation (set by Node::setPresentation), or nullptr.
    Node* node() const { return node_; }

    /// The top-left corner of drawing for a size and an anchor.
    static Vec2 anchorOffset(Vec2 size, Vec2 anchor) {
        return {size.x * (-anchor.x - 0.5), size.y * (-anchor.y - 0.5)};
    }

protected:
    Vec2 anchor_;

private:
    friend class Node;
    Node* node_ = nullptr;
};

/// Arguments of a constructor called by name; each factory documents what it expects
/// (numbers as double, texts as std::string, textures, agents, or the caller's dynamic values).
using PresentationArgs = std::vector<std::any>;
using PresentationFactory = std::function<std::shared_ptr<Presentation>(const PresentationArgs&)>;

/// Constructors by name: registering class "Rect" with suffix "WithSize" publishes "newRectWithSize".
/// A later registration of a name replaces the earlier one.
class PresentationRegistry {
public:
    void add(std::string_view className, std::string_view suffix, PresentationFactory factory);
    const PresentationFactory* find(std::string_view constructorName) const;
    /// Registered constructor names in name order.
    std::vector<std::string> names() const;

private:
    std::map<std::string, PresentationFactory, std::less<>> factories_;
};

/// The current host context's registry; `registerHostPresentations` fills in the host's own.
PresentationRegistry& presentations();
/// Registers "newImageRect" (texture or URI text, optional source Rect).
void registerHostPresentations(PresentationRegistry& registry);

/// What "newImageRect" is given: the texture (from a URI text too) and the source rectangle.
/// Throws std::runtime_error without a texture.
struct ImageRectArgs {
    std::shared_ptr<Texture> texture;
    std::optional<Rect> source;
    static ImageRectArgs from(const PresentationArgs& args);
};

/// An image: a texture, or the source rectangle of one (in texture pixels), drawn at its pixel size
/// by the anchor rule; flips mirror the image within its rectangle. With flag 5 (a sheet frame
/// stored turned) the source is drawn transposed: its x axis runs down the image and its y axis
/// across, so the image is source height wide; flips then mirror the source's own axes.
class ImageRect : public Presentation {
public:
    explicit ImageRect(std::shared_ptr<Texture> texture, std::optional<Rect> source = std::nullopt);

    void draw(DrawContext& dc) override;
    std::optional<Vec2> size() const override;

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture, std::optional<Rect> source = std::nullopt);
    const std::optional<Rect>& source() const { return source_; }
    /// Shows another rectangle of the texture; a destination set before is dropped, so the image
    /// is drawn by the anchor rule at the new size.
    virtual void setSrcRect(const Rect& source);
    void setSrcRect(double left, double top, double width, double height) {
        setSrcRect(Rect{left, top, left + width, top + height});
    }
    /// Where the image is drawn in the node's space (left, top, right, bottom): the rectangle set
    /// with setDestRect, else the one of the anchor rule.
    Rect destRect() const;
    /// Draws the image into this rectangle instead, whatever the anchor.
    void setDestRect(double left, double top, double width, double height) {
        dest_ = Rect{left, top, left + width, top + height};
    }
    virtual void setFlip(bool x, bool y) { flipX_ = x, flipY_ = y; }
    /// 5: transposed as above; anything else: drawn as stored.
    void setFlag(int flag) { flag_ = flag; }
    int flag() const { return flag_; }

private:
    std::shared_ptr<Texture> texture_;
    std::optional<Rect> source_;
    std::optional<Rect> dest_;
    bool flipX_ = false;
    bool flipY_ = false;
    int flag_ = 0;
};

}  // namespace host
