// Local stand-ins for text and particles.
#include "velm/gameui3/standins.h"

#include "velm/runtime/value.h"

namespace velm::gameui3 {

FontRef trueTypeFont(const std::string& uri, std::optional<double> pixelSize) {
    if (uri.empty()) throw Error("Argument uri is empty");
    if (!pixelSize || *pixelSize <= 0) throw Error("Pixel size not given.");
    return {uri, true, *pixelSize};
}

FontRef bitmapFont(const std::string& uri) { return {uri, false, 0}; }

Emitter::Emitter(ParticleDesc desc, std::shared_ptr<host::Agent> agent, std::string texture, double preheat)
    : desc_(std::move(desc)),
      agent_(agent ? agent->createChild() : nullptr),
      texture_(std::move(texture)),
      preheat_(std::min(preheat, desc_.particleLifespan > 0.05 ? desc_.particleLifespan - 0.05 : preheat)) {}

Emitter::~Emitter() { clearEmit(); }

void Emitter::removeEmit(std::function<void()> callback) {
    running_ = false;
    clearEmit();
    if (callback) callback();
}

void Emitter::clearEmit() {
    if (agent_) agent_->remove();
    agent_.reset();
}

}  // namespace velm::gameui3
