// Particle descriptions read from emitter records and particle property lists.
#include "velm/gfx/particle_desc.h"

#include <cmath>
#include <unordered_map>

#include "velm/gfx/plist.h"
#include "velm/gfx/resource.h"

namespace velm {

namespace {

struct Reader {
    const Value& record;
    std::string name;

    std::optional<double> get(const char* key) const {
        Value v = record.get(key);
        if (v.isNil()) return std::nullopt;
        if (v.isNumber()) return v.asNumber();
        if (v.isString()) {
            if (auto n = gfx::toNumber(v.asString())) return n;
        }
        throw Error(name + "key " + key + " is not a number");
    }
    void read(const char* key, double& out) const {
        if (auto n = get(key)) out = *n;
    }
};

}  // namespace

ParticleDesc readParticleDesc(const Value& record, std::string_view name) {
    Reader r{record, name.empty() ? std::string("particle description: ") : std::string(name) + ": "};
    if (!record.isTable()) throw Error(r.name + "not a dict");
    ParticleDesc d;
#define VELM_READ(key) r.read(#key, d.key)
    VELM_READ(maxParticles);
    d.emissionRate = r.get("emissionRate");
    VELM_READ(particleLifespan); VELM_READ(particleLifespanVariance);
    VELM_READ(duration);
    if (auto t = r.get("emitterType")) {
        if (!(*t >= -1e9 && *t <= 1e9)) throw Error(r.name + "key emitterType is out of range");
        d.emitterType = static_cast<int>(*t);
    }
    VELM_READ(sourcePositionx); VELM_READ(sourcePositiony);
    VELM_READ(sourcePositionVariancex); VELM_READ(sourcePositionVariancey);
    VELM_READ(angle); VELM_READ(angleVariance);
    VELM_READ(speed); VELM_READ(speedVariance);
    VELM_READ(gravityx); VELM_READ(gravityy);
    VELM_READ(radialAcceleration); VELM_READ(radialAccelVariance);
    VELM_READ(tangentialAcceleration); VELM_READ(tangentialAccelVariance);
    VELM_READ(startParticleSize); VELM_READ(startParticleSizeVariance);
    VELM_READ(finishParticleSize); VELM_READ(finishParticleSizeVariance);
    VELM_READ(startColorRed); VELM_READ(startColorGreen); VELM_READ(startColorBlue); VELM_READ(startColorAlpha);
    VELM_READ(startColorVarianceRed); VELM_READ(startColorVarianceGreen);
    VELM_READ(startColorVarianceBlue); VELM_READ(startColorVarianceAlpha);
    VELM_READ(finishColorRed); VELM_READ(finishColorGreen); VELM_READ(finishColorBlue); VELM_READ(finishColorAlpha);
    VELM_READ(finishColorVarianceRed); VELM_READ(finishColorVarianceGreen);
    VELM_READ(finishColorVarianceBlue); VELM_READ(finishColorVarianceAlpha);
    VELM_READ(rotationStart); VELM_READ(rotationStartVariance); VELM_READ(rotationEnd); VELM_READ(rotationEndVariance);
    VELM_READ(maxRadius); VELM_READ(maxRadiusVariance);
    VELM_READ(minRadius); VELM_READ(minRadiusVariance);
    VELM_READ(rotatePerSecond); VELM_READ(rotatePerSecondVariance);
    VELM_READ(omegaAcceleration); VELM_READ(omegaAccelVariance);
#undef VELM_READ
    d.blendFuncSource = r.get("blendFuncSource");
    d.blendFuncDestination = r.get("blendFuncDestination");

    Value texture = record.get("textureFileName");
    if (texture.isString() && !texture.asString().empty()) {
        auto uri = gfx::joinInside("res://", texture.asString());
        if (!uri) throw Error(r.name + "textureFileName \"" + texture.asString() + "\" leaves the resource root");
        d.textureFileName = *uri;
    } else if (!texture.isNil() && !texture.isString()) {
        throw Error(r.name + "key textureFileName is not text");
    }

    if (d.emitterType == 0 && d.tangentialAcceleration == 0 && d.tangentialAccelVariance == 0 &&
        d.radialAcceleration == 0 && d.radialAccelVariance == 0)
        d.emitterType = 2;
    if (d.emitterType == 1) d.sourcePositionVariancex = d.sourcePositionVariancey = 0;
    return d;
}

std::shared_ptr<const ParticleDesc> loadParticleDesc(std::string_view uri) {
    static std::unordered_map<std::string, std::shared_ptr<const ParticleDesc>> cache;
    std::string abs = gfx::absoluteUri(uri);
    if (auto it = cache.find(abs); it != cache.end()) return it->second;
    auto desc = std::make_shared<const ParticleDesc>(readParticleDesc(plist::parseUri(abs), abs));
    cache[abs] = desc;
    return desc;
}

}  // namespace velm
