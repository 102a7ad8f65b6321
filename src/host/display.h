// The display: surface and content sizes, the content mode, and the ordered render list of stages.
#pragma once

#include <memory>
#include <vector>

#include "host/geometry.h"
#include "host/renderer.h"
#include "host/scene.h"

namespace host {

/// The stages drawn each frame, in the order they were added.
class RenderList {
public:
    /// Appends; a stage already in the list moves to the end (drawn over the others).
    void add(std::shared_ptr<Stage> stage);
    /// Takes a stage off; one not in the list is left alone.
    void remove(const Stage* stage);
    void clear() { stages_.clear(); }
    bool contains(const Stage* stage) const;
    const std::vector<std::shared_ptr<Stage>>& stages() const { return stages_; }

private:
    std::vector<std::shared_ptr<Stage>> stages_;
};

/// Sizes of the drawing surface and of the content area. Content mode "fit": a content area of
/// the given size is scaled uniformly to fit inside the surface and centred on it; without a
/// content mode the content area is the surface itself (one unit per pixel).
class Display {
public:
    void setViewSize(int width, int height);
    int viewWidth() const { return viewW_; }
    int viewHeight() const { return viewH_; }

    void setContentModeFit(double width, double height);
    void clearContentMode() { contentW_ = contentH_ = 0; }
    double contentWidth() const { return contentW_ > 0 ? contentW_ : viewW_; }
    double contentHeight() const { return contentH_ > 0 ? contentH_ : viewH_; }
    /// Surface pixels per content unit.
    double contentScale() const;
    /// Content units to surface pixels.
    Affine contentToScreen() const;
    /// Surface pixels to content units (design coordinates for a free touch root).
    Vec2 screenToContent(Vec2 p) const { return contentToScreen().inverse().apply(p); }

    /// A screen size the desktop host offers its window at (the third value is the host's flag).
    struct EmulatedScreen {
        int width = 0, height = 0, flag = 0;
    };
    void addEmulatedScreen(int width, int height, int flag) { emulated_.push_back({width, height, flag}); }
    const std::vector<EmulatedScreen>& emulatedScreens() const { return emulated_; }

    RenderList& renderList() { return renderList_; }
    /// Draws one frame: clears to black, renders every stage in order, flushes. Node removals
    /// requested meanwhile run after it.
    void renderFrame(Renderer& renderer);

private:
    int viewW_ = 720;
    int viewH_ = 1280;
    double contentW_ = 0;
    double contentH_ = 0;
    std::vector<EmulatedScreen> emulated_;
    RenderList renderList_;
};

/// The current host context's display.
Display& display();

}  // namespace host
