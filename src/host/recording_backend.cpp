// The recording backend: keeps each flushed list and its triangles.
#include "host/recording_backend.h"

namespace host {

void RecordingBackend::beginFrame(int width, int height) {
    width_ = width;
    height_ = height;
    triangles_.clear();
    lists_.clear();
    clears_.clear();
}

void RecordingBackend::clear(Color color) { clears_.push_back(color); }

void RecordingBackend::render(const DrawList& list) {
    lists_.push_back(list);
    for (auto& cmd : list.commands) {
        for (std::uint32_t i = 0; i + 2 < cmd.count; i += 3) {
            RecordedTriangle t;
            for (int k = 0; k < 3; ++k) t.v[k] = list.vertices[cmd.first + i + k];
            t.state = cmd.state;
            triangles_.push_back(std::move(t));
        }
        // Uploads happen here in a real backend; the recorder only marks them done.
        if (cmd.state.texture) cmd.state.texture->clearDirty();
    }
}

}  // namespace host
