// Particle emitters: display nodes whose own agent births, moves, fades and removes particle nodes.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/agent.h"
#include "host/scene.h"
#include "host/texture.h"
#include "velm/gfx/particle_desc.h"
#include "velm/runtime/value.h"

namespace velm {

/// Where an emitter puts its particles: the stage or node it was made on (the default), the
/// emitter itself (`true`), or another node.
struct ParticleParent {
    bool self = false;
    std::shared_ptr<host::Node> node;

    ParticleParent() = default;
    ParticleParent(bool emitterItself) : self(emitterItself) {}
    ParticleParent(std::shared_ptr<host::Node> n) : node(std::move(n)) {}
};

/// One living particle (view state): its node and the values drawn once at its birth.
struct Particle {
    std::shared_ptr<host::Node> node;
    double birth = 0;         // on the emitter's time line
    double sx0 = 0, sy0 = 0;  // source point at birth
    double ox = 0, oy = 0;    // source offset
    double angle = 0;         // direction, radians
    double vx = 0, vy = 0;    // velocity (y up)
    double life = 0;
    double startScale = 0, finishScale = 0;
    double startColor[4] = {}, finishColor[4] = {};  // red, green, blue, alpha
    double gx = 0, gy = 0, radial = 0, tangential = 0;
    double startRotation = 0, finishRotation = 0;         // radians
    double omega = 0, startRadius = 0, finishRadius = 0;  // radius mode
    double dx = 0, dy = 0, lastAge = 0;                   // integrated mode: displacement and age so far
};

/// An emitter: a node, child of the stage or node it was made on, with its own agent `ra`.
class ParticleEmit final : public host::Node {
public:
    /// The longest particle life (`particleLifespan` + `particleLifespanVariance`).
    double maxLife = 0;
    /// The living particles, in no defined order.
    std::vector<Particle> particleTable;
    /// The emitter's agent, a child of the agent it was made with.
    std::shared_ptr<host::Agent> ra;
    /// The blend effect every particle carries.
    std::shared_ptr<host::BlendEffect> blendState;

    /// Gravity of particles born from now on.
    void setGravity(double gx, double gy);
    /// Source point of particles born from now on; living ones keep theirs.
    void setParticlePosition(double x, double y);
    /// Freeze and unfreeze emission and motion; particles stay visible.
    void pause();
    void resume();
    /// No more births (nothing accumulates meanwhile); `start` turns birth on again while the
    /// duration allows.
    void stop();
    void start();
    /// The rate for `maxParticles` x d particles alive on average; false (nothing changes) unless
    /// 10 <= maxParticles x d <= 5000.
    bool setDensity(double d);
    /// The pre-heat of the first frame; no effect once that frame has run.
    void preHeat(double t);
    /// Stops birth, then after `maxLife` seconds of the emitter's agent removes the emitter, its
    /// agent and the particles left, and calls `callback`.
    void removeEmit(std::function<void()> callback = {});
    /// Removes the emitter's per-frame listeners, its agent, the emitter node and its particles now.
    void clearEmit();

    /// The emitter's copy of its description (normalised; `maxParticles` follows `emissionRate`).
    const ParticleDesc& description() const { return desc_; }
    /// Particles per second; the period between births is 1 / rate (none when not finite).
    double rate() const { return rate_; }
    /// The divisor of particle sizes: 40 until the particle image's width is known.
    double sizeDivisor() const { return divisor_; }
    double preHeatTime() const { return preHeat_; }
    /// Particles born so far.
    std::size_t bornCount() const { return born_; }
    /// The particles' image; null when they are squares (no image given, or its file is missing).
    const std::shared_ptr<host::Texture>& texture() const { return texture_; }
    /// Birth is on: not stopped, not waiting to be removed, duration not over.
    bool emitting() const { return !stopped_ && !removing_ && !durationOver_; }

    /// What the `newParticleEmit` forms call; `texture` is an absolute URI or empty.
    static std::shared_ptr<ParticleEmit> create(host::Node& on, ParticleDesc desc,
                                                const std::shared_ptr<host::Agent>& rtAgent,
                                                const std::string& texture, double preHeat,
                                                const ParticleParent& fatherNode);

private:
    ParticleEmit() = default;
    void setRate(double rate);
    void probeTexture(const std::shared_ptr<host::Agent>& rtAgent);
    bool textureKnown();
    void frame(double t, double dt);
    void birth(double b);
    void update(double T);
    void finish();

    ParticleDesc desc_;
    double average_ = 0;    // average life
    double lifeBound_ = 0;  // no drawn life reaches this
    double rate_ = 0;
    double period_ = std::numeric_limits<double>::infinity();
    double accumulator_ = 0;
    double preHeat_ = 0;
    double start_ = 0;
    bool firstFrame_ = true;
    bool stopped_ = false, removing_ = false, durationOver_ = false;
    double srcX_ = 0, srcY_ = 0, gravX_ = 0, gravY_ = 0;
    double divisor_ = 40;
    std::size_t born_ = 0;
    std::shared_ptr<host::Texture> texture_;  // null: particles are squares in the mask colour
    std::shared_ptr<host::Node> probe_;       // shows the texture until its width is known
    std::weak_ptr<host::Node> parent_;        // the particle parent
};

/// An emitter on `on` (a node, or a stage's root) from an emitter record, updated by a child of
/// `rtAgent`. `texture` is the particle image's URI (none: squares). The first frame emits and
/// moves as if the emitter had run `preHeat` seconds (the lifespan less 0.05 s when shorter).
std::shared_ptr<ParticleEmit> newParticleEmit(host::Node& on, const Value& data,
                                              const std::shared_ptr<host::Agent>& rtAgent,
                                              std::string_view texture = {}, double preHeat = 0,
                                              ParticleParent fatherNode = {});
std::shared_ptr<ParticleEmit> newParticleEmit(host::Node& on, const ParticleDesc& desc,
                                              const std::shared_ptr<host::Agent>& rtAgent,
                                              std::string_view texture = {}, double preHeat = 0,
                                              ParticleParent fatherNode = {});
std::shared_ptr<ParticleEmit> newParticleEmit(host::Stage2D& on, const Value& data,
                                              const std::shared_ptr<host::Agent>& rtAgent,
                                              std::string_view texture = {}, double preHeat = 0,
                                              ParticleParent fatherNode = {});

/// An emitter from the particle property list at `plistUri` (parsed once per URI). The image is
/// `texture` when given, else the list's `textureFileName`, both under "res://".
std::shared_ptr<ParticleEmit> newParticleEmitWithPlist(host::Node& on, std::string_view plistUri,
                                                       const std::shared_ptr<host::Agent>& rtAgent,
                                                       std::string_view texture = {}, double preHeat = 0,
                                                       ParticleParent fatherNode = {});
std::shared_ptr<ParticleEmit> newParticleEmitWithPlist(host::Stage2D& on, std::string_view plistUri,
                                                       const std::shared_ptr<host::Agent>& rtAgent,
                                                       std::string_view texture = {}, double preHeat = 0,
                                                       ParticleParent fatherNode = {});

/// `emit->removeEmit(callback)`.
void removeEmit(const std::shared_ptr<ParticleEmit>& emit, std::function<void()> callback = {});

namespace particles {
/// Sub-steps of the integrated motion for a step: min(floor(dt x 30) + 1, 30).
int subSteps(double dt);
/// The size divisor for an image width: the smallest power of two from 2 to 4096 above it
/// (a width of 4096 or more unchanged), at least 1.
double sizeDivisor(double width);
/// The mask colour of a particle: (r / a, g / a, b / a, a), and (0, 0, 0, 0) for a = 0.
host::Color maskColor(double r, double g, double b, double a);
/// The blend factor of a particle format number; prints the fallback line and gives one for a
/// number outside the table (or none).
host::BlendFactor blendFactor(std::optional<double> number);
}  // namespace particles

}  // namespace velm
