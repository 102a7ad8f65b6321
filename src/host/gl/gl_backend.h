// The OpenGL ES 2.0 backend: draws lists in batches with premultiplied alpha and no face culling.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/image.h"
#include "host/renderer.h"

namespace host {

/// Needs a current GL ES 2.0 (or compatible) context for its whole life.
class GlBackend final : public RenderBackend {
public:
    GlBackend();
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    void beginFrame(int width, int height) override;
    void clear(Color color) override;
    void render(const DrawList& list) override;
    void endFrame() override;

    /// Compiles a technique's programs now; false with the compiler's message on failure.
    bool prepare(const Technique& technique, std::string* error = nullptr);
    /// The surface's pixels (rows from the top), colours divided back by alpha when `straight`.
    Image readPixels(bool straight = true) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
