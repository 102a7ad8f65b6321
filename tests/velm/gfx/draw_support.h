// Drawing one presentation through the recording backend, and reading the triangles back.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/files.h"
#include "host/image.h"
#include "host/presentation.h"
#include "host/recording_backend.h"
#include "host/renderer.h"

namespace velm::gfx::test {

/// The triangles one draw of `p` records, in its local space (the identity transform).
inline std::vector<host::RecordedTriangle> drawn(host::Presentation& p) {
    host::RecordingBackend backend;
    host::Renderer renderer(backend);
    renderer.beginFrame(256, 256);
    {
        host::DrawContext dc(renderer);
        p.draw(dc);
    }
    renderer.endFrame();
    return backend.triangles();
}

/// A corner's position and its texture point in texture pixels.
struct Corner {
    double x, y, u, v;
};

inline std::vector<Corner> corners(const std::vector<host::RecordedTriangle>& tris, double texW = 1,
                                   double texH = 1) {
    std::vector<Corner> out;
    for (auto& t : tris)
        for (auto& v : t.v) out.push_back({v.x, v.y, v.u * texW, v.v * texH});
    return out;
}

/// Bounding box of the positions (or, with `uv`, of the texture points) of the corners.
inline host::Rect bounds(const std::vector<Corner>& cs, bool uv = false) {
    host::Rect r{1e300, 1e300, -1e300, -1e300};
    for (auto& c : cs) {
        double x = uv ? c.u : c.x, y = uv ? c.v : c.y;
        r.l = std::min(r.l, x), r.t = std::min(r.t, y), r.r = std::max(r.r, x), r.b = std::max(r.b, y);
    }
    return r;
}

/// A resource root in a fresh temporary folder for the life of the object.
class TempResources {
public:
    explicit TempResources(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() /
               ("velm_gfx_" + name + "_" + std::to_string(::getpid()))),
          old_(host::fileRoots()) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        host::setFileRoots({dir_, dir_});
    }
    ~TempResources() {
        host::setFileRoots(old_);
        std::filesystem::remove_all(dir_);
    }
    /// Writes an image as a PNG file under the root.
    void writePng(const std::string& name, const host::Image& img) const {
        auto path = dir_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::string bytes = host::encodePng(img);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

private:
    std::filesystem::path dir_;
    host::FileRoots old_;
};

/// An opaque image of one colour.
inline host::Image solidImage(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    host::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = img.pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return img;
}

}  // namespace velm::gfx::test
