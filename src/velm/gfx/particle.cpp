// Particle emitters: set-up from a description, birth by accumulated period, the three motion laws.
#include "velm/gfx/particle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/console.h"
#include "host/files.h"
#include "host/random.h"
#include "velm/gfx/resource.h"

namespace velm {

namespace {

// Runs particle emitters as scene nodes. Creation works out the birth rate and lifetimes from a
// description and hooks the frame step onto a child agent, which drives everything after that.
// Each frame adds the elapsed time to an accumulator, makes a particle for each birth period that
// has passed, then ages, moves and tints the living ones or drops them. A particle fixes its
// random values, source position and gravity at birth, so later changes to the emitter reach only
// new ones. Particle nodes may hang on another parent, which is why the emitter removes them
// itself when it ends.
constexpr double kPi = std::numbers::pi;

double radians(double degrees) { return degrees * kPi / 180; }

/// The variance rule: uniform in [v - r, v + r).
double vary(double v, double r) { return v + (host::rng().uniform() - 0.5) * 2 * r; }

/// The particle of an emitter without an image: a square from (-20, -20) to (20, 20) drawn in
/// the node's mask colour.
class ParticleSquare final : public host::Presentation {
public:
    void draw(host::DrawContext& dc) override { dc.fillRect({-20, -20, 20, 20}); }
    std::optional<host::Vec2> size() const override { return host::Vec2{40, 40}; }
};

}  // namespace

namespace particles {

// Splits a step so that no part exceeds 1/30 second, up to 30 parts: 0.05 gives floor(1.5) + 1 = 2
// parts of 0.025. Longer steps keep 30 parts, which bounds the work, and a negative step gives 1.
int subSteps(double dt) {
    double n = std::floor(dt * 30) + 1;
    if (!(n < 30)) return 30;  // also NaN
    return n < 1 ? 1 : static_cast<int>(n);
}

// Gives the smallest power of two strictly above the width, so 100 gives 128 and 64 also gives
// 128. From 4096 on, the width itself is the divisor.
double sizeDivisor(double width) {
    if (width >= 4096) return std::max(width, 1.0);
    for (double p = 2; p <= 4096; p *= 2)
        if (p > width) return p;
    return std::max(width, 1.0);
}

// Divides the colour by its alpha: red 0.3 at alpha 0.5 becomes 0.6. Alpha 0 would divide by zero,
// so it gives a fully clear colour.
host::Color maskColor(double r, double g, double b, double a) {
    if (a == 0) return {0, 0, 0, 0};
    return {static_cast<float>(r / a), static_cast<float>(g / a), static_cast<float>(b / a),
            static_cast<float>(a)};
}

host::BlendFactor blendFactor(std::optional<double> number) {
    // Only whole numbers well inside the range of int reach the cast, since converting a larger
    // one is undefined. NaN fails the first comparison.
    if (number && *number == std::floor(*number) && std::abs(*number) < 1e9) {
        if (auto f = host::blendFactorFromGl(static_cast<int>(*number))) return *f;
    }
    host::print("blend func id:\t" + (number ? Value(*number).toString() : std::string("nil")) +
                "\t not supported yet, setted it to GL_ONE");
    return host::BlendFactor::one;
}

}  // namespace particles

std::shared_ptr<ParticleEmit> ParticleEmit::create(host::Node& on, ParticleDesc desc,
                                                   const std::shared_ptr<host::Agent>& rtAgent,
                                                   const std::string& texture, double preHeat,
                                                   const ParticleParent& fatherNode) {
    std::shared_ptr<ParticleEmit> emit(new ParticleEmit());
    emit->ra = rtAgent->createChild();
    on.addChild(emit);

    // Preheating stops just short of one lifespan: a lifespan of 2 with a preheat of 5 gives 1.95.
    // For a lifespan under 0.05 the result is negative, and the next line raises it to 0.
    if (desc.particleLifespan < preHeat) preHeat = desc.particleLifespan - 0.05;
    emit->preHeat_ = std::max(0.0, preHeat);

    double shortest = std::max(0.0, desc.particleLifespan - desc.particleLifespanVariance);
    double longest = desc.particleLifespan + desc.particleLifespanVariance;
    emit->maxLife = longest;
    emit->average_ = (shortest + longest) / 2;
    // With a negative variance `longest` is the smaller end, so the greater of the two is taken.
    // frame uses this as the age no particle can outlive.
    emit->lifeBound_ = std::max(longest, desc.particleLifespan - desc.particleLifespanVariance);
    double rate;
    if (desc.emissionRate) {
        rate = *desc.emissionRate;
        // A given rate wins over the given maximum: 50 a second with an average life of 2 makes it
        // 100. setDensity later scales this number.
        desc.maxParticles = rate * emit->average_;
    } else {
        // An average life of 0 makes this infinite or NaN, which setRate turns into no births.
        rate = desc.maxParticles / emit->average_;
    }
    // The description is moved only after the maximum has been written into it; from here on
    // `desc` must not be read.
    emit->desc_ = std::move(desc);
    emit->setRate(rate);
    // About this many live at once: room for them up front, within a bound the file cannot raise.
    const double alive = emit->desc_.maxParticles;
    // NaN fails the comparison and reserves nothing, and the limit is applied before the cast to a
    // whole number.
    emit->particleTable.reserve(alive > 0 ? std::size_t(std::min(alive, 128.0)) : 0);
    emit->srcX_ = emit->desc_.sourcePositionx;
    emit->srcY_ = emit->desc_.sourcePositiony;
    emit->gravX_ = emit->desc_.gravityx;
    emit->gravY_ = emit->desc_.gravityy;

    // Made once and shared by all particles of this emitter.
    emit->blendState = std::make_shared<host::BlendEffect>(
        host::BlendState{true, particles::blendFactor(emit->desc_.blendFuncSource),
                         particles::blendFactor(emit->desc_.blendFuncDestination)});

    // An explicit node comes first, then the emitter itself, and otherwise the node it was created
    // on. Particles under the emitter move along with it; those elsewhere do not.
    if (fatherNode.node)
        emit->parent_ = fatherNode.node;
    else if (fatherNode.self)
        emit->parent_ = emit;
    else
        emit->parent_ = on.shared_from_this();

    // A texture that someone holds and that did not fail came from a file that was there; only
    // another is looked for.
    std::shared_ptr<host::Texture> known = texture.empty() ? nullptr : host::Texture::findHeld(texture);
    // A held texture that failed is dropped, so the file is looked for again.
    if (known && !known->error().empty()) known.reset();
    if (known || (!texture.empty() && host::exists(texture))) {
        emit->texture_ = known ? std::move(known) : host::Texture::fromUri(texture);
        emit->probe_ = emit->newPresentationNode(std::make_shared<host::ImageRect>(emit->texture_));
        emit->probeTexture(rtAgent);
    }

    std::weak_ptr<ParticleEmit> weak = emit;
    std::weak_ptr<host::Agent> weakAgent = emit->ra;
    // The handler holds the emitter weakly because the emitter owns this agent; a strong capture
    // would keep both alive in a circle.
    emit->ra->onFrame.add([weak, weakAgent](double t, double dt) {
        if (auto self = weak.lock()) {
            self->frame(t, dt);
        } else if (auto agent = weakAgent.lock()) {
            agent->remove();  // the emitter node is gone: nothing left to drive
        }
    });
    return emit;
}

void ParticleEmit::setRate(double rate) {
    rate_ = rate;
    // A rate of 0 or less, NaN or infinity gives an endless period, which the accumulator can
    // never exceed. A rate of 50 gives 0.02 seconds.
    period_ = (rate > 0 && std::isfinite(rate)) ? 1 / rate : std::numeric_limits<double>::infinity();
}

// The probe node exists just as long as the width is unknown, so its absence is the signal.
bool ParticleEmit::textureKnown() { return texture_ && !probe_; }

// Looks again on each next tick until the texture has a width, then sets the divisor and drops the
// probe. The ticks come from the caller's agent, not from the emitter's own.
void ParticleEmit::probeTexture(const std::shared_ptr<host::Agent>& rtAgent) {
    double width = texture_->width();
    if (width > 0) {
        divisor_ = particles::sizeDivisor(width);
        probe_->remove();
        probe_.reset();
        return;
    }
    std::weak_ptr<ParticleEmit> weak = std::static_pointer_cast<ParticleEmit>(shared_from_this());
    std::weak_ptr<host::Agent> weakAgent = rtAgent;
    rtAgent->nextTick([weak, weakAgent] {
        auto self = weak.lock();
        auto agent = weakAgent.lock();
        // Between ticks the emitter may have been dropped or ended; any of these conditions ends
        // the retries.
        if (self && agent && self->probe_ && !self->ra->isRemoved()) self->probeTexture(agent);
    });
}

void ParticleEmit::setGravity(double gx, double gy) { gravX_ = gx, gravY_ = gy; }
void ParticleEmit::setParticlePosition(double x, double y) { srcX_ = x, srcY_ = y; }
void ParticleEmit::pause() { ra->pause(); }
void ParticleEmit::resume() { ra->resume(); }
void ParticleEmit::stop() { stopped_ = true; }
void ParticleEmit::start() { stopped_ = false; }

// `d` scales the description's maximum, which stays unchanged, so repeated calls do not compound.
// With a maximum of 100 and an average life of 2, 0.5 gives 50 particles, or 25 births a second. A
// result outside 10 to 5000, or NaN, returns false and leaves the rate alone.
bool ParticleEmit::setDensity(double d) {
    double m = desc_.maxParticles * d;
    if (!(m >= 10 && m <= 5000)) return false;
    setRate(m / average_);
    return true;
}

void ParticleEmit::preHeat(double t) {
    // The first frame uses up the preheat, so a later change would have no effect.
    if (!firstFrame_) return;
    if (desc_.particleLifespan < t) t = desc_.particleLifespan - 0.05;
    preHeat_ = std::max(0.0, t);
}

// Ends the emitter after the longest lifetime, by which time the particles alive at the call have
// run out.
void ParticleEmit::removeEmit(std::function<void()> callback) {
    removing_ = true;
    std::weak_ptr<ParticleEmit> weak = std::static_pointer_cast<ParticleEmit>(shared_from_this());
    ra->setTimeout(
        [weak, callback = std::move(callback)] {
            // The callback runs even when the emitter node has gone in the meantime.
            if (auto self = weak.lock()) self->finish();
            if (callback) callback();
        },
        maxLife);
}

// Ends the emitter at once, without waiting for living particles to fade.
void ParticleEmit::clearEmit() {
    ra->onFrame.clear();
    finish();
}

void ParticleEmit::finish() {
    // Particles on another parent would otherwise stay there, frozen, for that parent's life.
    for (auto& p : particleTable) p.node->remove();
    particleTable.clear();
    ra->remove();
    remove();
}

void ParticleEmit::frame(double t, double dt) {
    // The start is put back by the preheat and the whole preheat counts as this frame's step. At t
    // = 10 with a preheat of 2, start_ is 8 and T is 2, so the emitter appears as if it had run
    // for 2 seconds.
    if (firstFrame_) {
        firstFrame_ = false;
        start_ = t - preHeat_;
        dt = preHeat_;
    }
    double T = t - start_;
    // A duration of -1 never ends. Once set, the flag is not cleared here.
    if (desc_.duration != -1 && T >= desc_.duration) durationOver_ = true;
    if (emitting()) {
        accumulator_ += dt;
        // With a period of 0.02 and 0.05 accumulated, births come with ages 0.03 and 0.01, and
        // 0.01 is carried over. Spreading the ages keeps a slow frame from releasing its particles
        // in one clump.
        while (accumulator_ > period_) {
            double age = accumulator_ - period_;  // how long before T this one was due
            if (age >= lifeBound_) {
                // Dead on arrival (a long step): skip every such birth at once.
                double k = std::floor((age - lifeBound_) / period_) + 1;
                // With a life bound of 1, a period of 0.5 and 3 accumulated, the age is 2.5 and k
                // is 4: births aged 2.5, 2, 1.5 and 1 are skipped, and the loop goes on with the
                // one aged 0.5.
                accumulator_ -= k * period_;
                continue;
            }
            birth(T - age);
            accumulator_ -= period_;
        }
    }
    // Runs after the births so that new particles get their scale, colour and aged position in the
    // same frame.
    update(T);
}

void ParticleEmit::birth(double b) {
    auto parent = parent_.lock();
    // The parent is held weakly; once it has gone, births are dropped while the accumulator still
    // runs down.
    if (!parent) return;
    const ParticleDesc& d = desc_;
    Particle p;
    p.birth = b;
    p.sx0 = srcX_;
    p.sy0 = srcY_;
    p.ox = vary(0, d.sourcePositionVariancex);
    p.oy = vary(0, d.sourcePositionVariancey);
    // The emitter's rotation is added in radians, so turning it alters later births but not
    // particles in flight.
    p.angle = radians(vary(d.angle, d.angleVariance)) + rotation();
    double speed = vary(d.speed, d.speedVariance);
    p.vx = speed * std::cos(p.angle);
    p.vy = speed * std::sin(p.angle);
    p.life = vary(d.particleLifespan, d.particleLifespanVariance);
    // Sizes become scale factors through the divisor: size 64 with a texture 100 wide gives 64 /
    // 128 = 0.5.
    p.startScale = vary(d.startParticleSize, d.startParticleSizeVariance) / divisor_;
    p.finishScale = vary(d.finishParticleSize, d.finishParticleSizeVariance) / divisor_;
    const double start[4][2] = {{d.startColorRed, d.startColorVarianceRed},
                                {d.startColorGreen, d.startColorVarianceGreen},
                                {d.startColorBlue, d.startColorVarianceBlue},
                                {d.startColorAlpha, d.startColorVarianceAlpha}};
    const double finish[4][2] = {{d.finishColorRed, d.finishColorVarianceRed},
                                 {d.finishColorGreen, d.finishColorVarianceGreen},
                                 {d.finishColorBlue, d.finishColorVarianceBlue},
                                 {d.finishColorAlpha, d.finishColorVarianceAlpha}};
    for (int c = 0; c < 4; ++c) p.startColor[c] = vary(start[c][0], start[c][1]);
    for (int c = 0; c < 4; ++c) p.finishColor[c] = vary(finish[c][0], finish[c][1]);
    p.gx = gravX_;
    p.gy = gravY_;
    p.radial = vary(d.radialAcceleration, d.radialAccelVariance);
    p.tangential = vary(d.tangentialAcceleration, d.tangentialAccelVariance);
    p.startRotation = radians(vary(d.rotationStart, d.rotationStartVariance));
    p.finishRotation = radians(vary(d.rotationEnd, d.rotationEndVariance));
    if (d.emitterType == 1) {
        p.omega = radians(vary(d.rotatePerSecond, d.rotatePerSecondVariance));
        // The path runs from the maximum radius at birth to the minimum at the end of life.
        p.startRadius = vary(d.maxRadius, d.maxRadiusVariance);
        p.finishRadius = vary(d.minRadius, d.minRadiusVariance);
    }

    p.node = parent->newNode();
    p.node->setPosition(p.sx0, p.sy0);
    p.node->addEffect(blendState);
    // No texture gives the plain square and a known one gives the image. While the width is still
    // being probed, the node gets no presentation.
    if (!texture_)
        p.node->setPresentation(std::make_shared<ParticleSquare>());
    else if (textureKnown())
        p.node->setPresentation(std::make_shared<host::ImageRect>(texture_));
    particleTable.push_back(std::move(p));
    ++born_;
}

void ParticleEmit::update(double T) {
    for (std::size_t i = 0; i < particleTable.size();) {
        Particle& p = particleTable[i];
        double age = T - p.birth;
        // This also catches a random life of 0 or less, before the division by it below.
        if (age >= p.life) {
            p.node->remove();
            // The last particle fills the gap, so nothing shifts but the order is not kept. The
            // index stays put because the moved particle still needs its update; the check avoids
            // moving an element onto itself.
            if (i + 1 != particleTable.size()) p = std::move(particleTable.back());
            particleTable.pop_back();
            continue;
        }
        double f = age / p.life;
        host::Node& node = *p.node;
        node.setRotation(p.startRotation + (p.finishRotation - p.startRotation) * f);
        node.setScale(p.startScale + (p.finishScale - p.startScale) * f);
        double c[4];
        for (int k = 0; k < 4; ++k) c[k] = p.startColor[k] + (p.finishColor[k] - p.startColor[k]) * f;
        node.setMaskColor(particles::maskColor(c[0], c[1], c[2], c[3]));

        switch (desc_.emitterType) {
            case 0: {
                // Here the acceleration depends on the position, so the path is integrated from
                // the age reached last time. A particle born with some age catches up in its first
                // update.
                double step = age - p.lastAge;
                p.lastAge = age;
                int n = particles::subSteps(step);
                double h = step / n;
                for (int k = 0; k < n; ++k) {
                    // (cos, sin) of phi = atan2(dy + oy, dx + ox); the tangent is (-sin, cos).
                    double rx = p.dx + p.ox, ry = p.dy + p.oy, r = std::hypot(rx, ry);
                    double c, s;
                    if (r > 0) {
                        c = rx / r, s = ry / r;
                    } else {
                        // At the centre the division would be 0 / 0, while atan2 still yields a
                        // direction.
                        double phi = std::atan2(ry, rx);
                        c = std::cos(phi), s = std::sin(phi);
                    }
                    double ax = c * p.radial - s * p.tangential + p.gx;
                    double ay = s * p.radial + c * p.tangential + p.gy;
                    // Velocity is updated before position, and the position uses the new value;
                    // swapping the order would change the paths.
                    p.vx += ax * h;
                    p.vy += ay * h;
                    p.dx += p.vx * h;
                    p.dy += p.vy * h;
                }
                // In all three laws the vertical offset and travel are subtracted, so a positive
                // vertical speed lowers the node's y.
                node.setPosition(p.sx0 + p.ox + p.dx, p.sy0 - p.oy - p.dy);
                break;
            }
            case 1: {
                // Half a turn is added, so a particle with angle 0 starts on the negative x side
                // of the source and circles from there by omega.
                double theta = p.angle + kPi + p.omega * age;
                double r = p.startRadius + (p.finishRadius - p.startRadius) * f;
                node.setPosition(p.sx0 + p.ox + r * std::cos(theta), p.sy0 - p.oy - r * std::sin(theta));
                break;
            }
            default:
                // With constant gravity the place follows from the age alone, with no stored
                // state: speed 100 and gravity 20 at age 2 give 200 + 40 = 240.
                node.setPosition(p.sx0 + p.ox + p.vx * age + p.gx * age * age / 2,
                                 p.sy0 - p.oy - (p.vy * age + p.gy * age * age / 2));
                break;
        }
        ++i;
    }
}

namespace {
// An empty name stays empty, because create reads that as no texture.
std::string textureUri(std::string_view texture) {
    return texture.empty() ? std::string() : gfx::absoluteUri(texture);
}
}  // namespace

std::shared_ptr<ParticleEmit> newParticleEmit(host::Node& on, const ParticleDesc& desc,
                                              const std::shared_ptr<host::Agent>& rtAgent,
                                              std::string_view texture, double preHeat,
                                              ParticleParent fatherNode) {
    return ParticleEmit::create(on, desc, rtAgent, textureUri(texture), preHeat, fatherNode);
}

std::shared_ptr<ParticleEmit> newParticleEmit(host::Node& on, const Value& data,
                                              const std::shared_ptr<host::Agent>& rtAgent,
                                              std::string_view texture, double preHeat,
                                              ParticleParent fatherNode) {
    return ParticleEmit::create(on, readParticleDesc(data), rtAgent, textureUri(texture), preHeat,
                                fatherNode);
}

std::shared_ptr<ParticleEmit> newParticleEmit(host::Stage2D& on, const Value& data,
                                              const std::shared_ptr<host::Agent>& rtAgent,
                                              std::string_view texture, double preHeat,
                                              ParticleParent fatherNode) {
    return newParticleEmit(*on.root(), data, rtAgent, texture, preHeat, std::move(fatherNode));
}

std::shared_ptr<ParticleEmit> newParticleEmitWithPlist(host::Node& on, std::string_view plistUri,
                                                       const std::shared_ptr<host::Agent>& rtAgent,
                                                       std::string_view texture, double preHeat,
                                                       ParticleParent fatherNode) {
    auto desc = loadParticleDesc(plistUri);
    // A texture passed in overrides the one named by the description, which is used as it stands.
    std::string uri = texture.empty() ? desc->textureFileName : textureUri(texture);
    // create takes its description by value, so the maximum it may rewrite is in a copy and the
    // loaded description stays as it was.
    return ParticleEmit::create(on, *desc, rtAgent, uri, preHeat, fatherNode);
}

std::shared_ptr<ParticleEmit> newParticleEmitWithPlist(host::Stage2D& on, std::string_view plistUri,
                                                       const std::shared_ptr<host::Agent>& rtAgent,
                                                       std::string_view texture, double preHeat,
                                                       ParticleParent fatherNode) {
    return newParticleEmitWithPlist(*on.root(), plistUri, rtAgent, texture, preHeat, std::move(fatherNode));
}

void removeEmit(const std::shared_ptr<ParticleEmit>& emit, std::function<void()> callback) {
    // With no emitter nothing happens, and the callback is not called either.
    if (emit) emit->removeEmit(std::move(callback));
}

}  // namespace velm
