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

    /// Counts, from now on, the CPU time this thread spends inside the driver's heavy calls
    /// (uploads, program builds, buffer data, draws, clears, the frame's flush): a software
    /// renderer does its copies and vertex work there. Off by default (it reads a clock per call).
    void timeDriver(bool on);
    /// The CPU seconds counted so far.
    double driverSeconds() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
