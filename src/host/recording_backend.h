// A backend that records what it would draw, for tests that run without a GPU.
#pragma once

#include <vector>

#include "host/renderer.h"

namespace host {

/// One recorded triangle with its draw state; positions in surface pixels.
struct RecordedTriangle {
    DrawVertex v[3];
    DrawState state;
};

/// Keeps every list rendered since the frame began, and the colour of the last clear.
class RecordingBackend final : public RenderBackend {
public:
    void beginFrame(int width, int height) override;
    void clear(Color color) override;
    void render(const DrawList& list) override;
    void endFrame() override { ++frames_; }

    /// The triangles of the current (or just ended) frame, in drawing order.
    const std::vector<RecordedTriangle>& triangles() const { return triangles_; }
    /// Draw lists handed over this frame (one per flush).
    const std::vector<DrawList>& lists() const { return lists_; }
    const std::vector<Color>& clears() const { return clears_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int frames() const { return frames_; }

private:
    std::vector<RecordedTriangle> triangles_;
    std::vector<DrawList> lists_;
    std::vector<Color> clears_;
    int width_ = 0;
    int height_ = 0;
    int frames_ = 0;
};

}  // namespace host
