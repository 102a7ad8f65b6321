// The display's sizes, content fitting and the per-frame walk of the render list.
#include "host/display.h"

#include <algorithm>

#include "host/context.h"

namespace host {

// Keeps an ordered list of stages without duplicates, derives the content-to-surface mapping from
// the two sizes, and draws a frame by walking a copy of the list.
void RenderList::add(std::shared_ptr<Stage> stage) {
    if (!stage) return;
    remove(stage.get());
    stages_.push_back(std::move(stage));
}

void RenderList::remove(const Stage* stage) {
    std::erase_if(stages_, [&](auto& s) { return s.get() == stage; });
}

bool RenderList::contains(const Stage* stage) const {
    return std::any_of(stages_.begin(), stages_.end(), [&](auto& s) { return s.get() == stage; });
}

void Display::setViewSize(int width, int height) {
    // At least 1, so that a content size falling back to the view's never makes contentScale
    // divide by zero.
    viewW_ = std::max(width, 1);
    viewH_ = std::max(height, 1);
}

void Display::setContentModeFit(double width, double height) {
    contentW_ = width;
    contentH_ = height;
}

double Display::contentScale() const { return std::min(viewW_ / contentWidth(), viewH_ / contentHeight()); }

Affine Display::contentToScreen() const {
    double s = contentScale();
    // A 720x1280 view with 600x800 content gives the scale min(1.2, 1.6) = 1.2: 720x960 pixels,
    // offset by (0, 160).
    return Affine::translation((viewW_ - contentWidth() * s) / 2, (viewH_ - contentHeight() * s) / 2) *
           Affine::scaling(s, s);
}

void Display::renderFrame(Renderer& renderer) {
    renderer.beginFrame(viewW_, viewH_);
    renderer.clear(Color{0, 0, 0, 1});
    {
        SceneLock lock;
        // The copied pointers also keep each stage alive until the walk ends.
        auto stages = renderList_.stages();  // a stage may take itself off while drawing
        for (auto& stage : stages) stage->render(renderer);
    }
    renderer.endFrame();
}

Display& display() { return context().display; }

}  // namespace host
