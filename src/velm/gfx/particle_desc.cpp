// Particle descriptions read from emitter records and particle property lists.
#include "velm/gfx/particle_desc.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#include "velm/gfx/plist.h"
#include "velm/gfx/resource.h"
#include "velm/runtime/context.h"

namespace velm {

namespace {

// Turns parsed records into normalised particle descriptions and keeps those loaded by URI.
// readParticleDesc wraps the record in a Reader, lets the key table fill the plain numeric fields,
// treats the optional, integer and text keys by hand, and applies the type rules last because they
// look at fields already filled. loadParticleDesc feeds it the parsed list of a URI and shares one
// const result among callers through the library context. Reader only refers to the record, so the
// record must outlive it.
struct Reader {
    const Value& record;
    std::string name;

    // Nil gives an empty result, so a missing key is no error. Text goes through gfx::toNumber,
    // and whatever fails there ends in the same throw as a value of a wrong type.
    std::optional<double> get(const char* key) const {
        Value v = record.get(key);
        if (v.isNil()) return std::nullopt;
        if (v.isNumber()) return v.asNumber();
        if (v.isString()) {
            if (auto n = gfx::toNumber(v.asString())) return n;
        }
        throw Error(name + "key " + key + " is not a number");
    }
    // Leaves `out` untouched when the key is absent, which is how the member initialisers of
    // ParticleDesc act as the defaults.
    void read(const char* key, double& out) const {
        if (auto n = get(key)) out = *n;
    }
};

// The numeric keys of a description, with the field each one fills.
constexpr std::pair<const char*, double ParticleDesc::*> kNumberKeys[] = {
    {"maxParticles", &ParticleDesc::maxParticles},
    {"particleLifespan", &ParticleDesc::particleLifespan},
    {"particleLifespanVariance", &ParticleDesc::particleLifespanVariance},
    {"duration", &ParticleDesc::duration},
    {"sourcePositionx", &ParticleDesc::sourcePositionx},
    {"sourcePositiony", &ParticleDesc::sourcePositiony},
    {"sourcePositionVariancex", &ParticleDesc::sourcePositionVariancex},
    {"sourcePositionVariancey", &ParticleDesc::sourcePositionVariancey},
    {"angle", &ParticleDesc::angle},
    {"angleVariance", &ParticleDesc::angleVariance},
    {"speed", &ParticleDesc::speed},
    {"speedVariance", &ParticleDesc::speedVariance},
    {"gravityx", &ParticleDesc::gravityx},
    {"gravityy", &ParticleDesc::gravityy},
    {"radialAcceleration", &ParticleDesc::radialAcceleration},
    {"radialAccelVariance", &ParticleDesc::radialAccelVariance},
    {"tangentialAcceleration", &ParticleDesc::tangentialAcceleration},
    {"tangentialAccelVariance", &ParticleDesc::tangentialAccelVariance},
    {"startParticleSize", &ParticleDesc::startParticleSize},
    {"startParticleSizeVariance", &ParticleDesc::startParticleSizeVariance},
    {"finishParticleSize", &ParticleDesc::finishParticleSize},
    {"finishParticleSizeVariance", &ParticleDesc::finishParticleSizeVariance},
    {"startColorRed", &ParticleDesc::startColorRed},
    {"startColorGreen", &ParticleDesc::startColorGreen},
    {"startColorBlue", &ParticleDesc::startColorBlue},
    {"startColorAlpha", &ParticleDesc::startColorAlpha},
    {"startColorVarianceRed", &ParticleDesc::startColorVarianceRed},
    {"startColorVarianceGreen", &ParticleDesc::startColorVarianceGreen},
    {"startColorVarianceBlue", &ParticleDesc::startColorVarianceBlue},
    {"startColorVarianceAlpha", &ParticleDesc::startColorVarianceAlpha},
    {"finishColorRed", &ParticleDesc::finishColorRed},
    {"finishColorGreen", &ParticleDesc::finishColorGreen},
    {"finishColorBlue", &ParticleDesc::finishColorBlue},
    {"finishColorAlpha", &ParticleDesc::finishColorAlpha},
    {"finishColorVarianceRed", &ParticleDesc::finishColorVarianceRed},
    {"finishColorVarianceGreen", &ParticleDesc::finishColorVarianceGreen},
    {"finishColorVarianceBlue", &ParticleDesc::finishColorVarianceBlue},
    {"finishColorVarianceAlpha", &ParticleDesc::finishColorVarianceAlpha},
    {"rotationStart", &ParticleDesc::rotationStart},
    {"rotationStartVariance", &ParticleDesc::rotationStartVariance},
    {"rotationEnd", &ParticleDesc::rotationEnd},
    {"rotationEndVariance", &ParticleDesc::rotationEndVariance},
    {"maxRadius", &ParticleDesc::maxRadius},
    {"maxRadiusVariance", &ParticleDesc::maxRadiusVariance},
    {"minRadius", &ParticleDesc::minRadius},
    {"minRadiusVariance", &ParticleDesc::minRadiusVariance},
    {"rotatePerSecond", &ParticleDesc::rotatePerSecond},
    {"rotatePerSecondVariance", &ParticleDesc::rotatePerSecondVariance},
    {"omegaAcceleration", &ParticleDesc::omegaAcceleration},
    {"omegaAccelVariance", &ParticleDesc::omegaAccelVariance},
};

}  // namespace

ParticleDesc readParticleDesc(const Value& record, std::string_view name) {
    // The prefix is built before the table check so that this first error can already name its
    // source.
    Reader r{record, name.empty() ? std::string("particle description: ") : std::string(name) + ": "};
    if (!record.isTable()) throw Error(r.name + "not a dict");
    ParticleDesc d;
    for (const auto& [key, field] : kNumberKeys) r.read(key, d.*field);
    // Stays optional, as do the blend factors below, so that an absent key can be told from a
    // written number.
    d.emissionRate = r.get("emissionRate");
    if (auto t = r.get("emitterType")) {
        // Written as a negated range so that NaN fails it too; converting NaN or a value beyond
        // int to int would be undefined. The cast cuts fractions, so 1.7 becomes 1.
        if (!(*t >= -1e9 && *t <= 1e9)) throw Error(r.name + "key emitterType is out of range");
        d.emitterType = static_cast<int>(*t);
    }
    d.blendFuncSource = r.get("blendFuncSource");
    d.blendFuncDestination = r.get("blendFuncDestination");

    Value texture = record.get("textureFileName");
    // Empty text counts as no texture: it skips this branch, passes the type check below and
    // leaves the field empty.
    if (texture.isString() && !texture.asString().empty()) {
        auto uri = gfx::joinInside("res://", texture.asString());
        if (!uri)
            throw Error(r.name + "textureFileName \"" + texture.asString() + "\" leaves the resource root");
        d.textureFileName = *uri;
    } else if (!texture.isNil() && !texture.isString()) {
        throw Error(r.name + "key textureFileName is not text");
    }

    // The variances count as well: with radialAcceleration 0 and radialAccelVariance 5 the type
    // stays 0, since single particles may still get a radial pull. A record without emitterType
    // has the default 0 and so goes through this rule too.
    if (d.emitterType == 0 && d.tangentialAcceleration == 0 && d.tangentialAccelVariance == 0 &&
        d.radialAcceleration == 0 && d.radialAccelVariance == 0)
        d.emitterType = 2;
    if (d.emitterType == 1) d.sourcePositionVariancex = d.sourcePositionVariancey = 0;
    return d;
}

namespace {
// Descriptions by absolute URI, in the library context.
struct ParticleDescCache {
    // The descriptions are const because callers share the same object.
    std::unordered_map<std::string, std::shared_ptr<const ParticleDesc>> byUri;
};
}  // namespace

std::shared_ptr<const ParticleDesc> loadParticleDesc(std::string_view uri) {
    auto& cache = context().states.get<ParticleDescCache>().byUri;
    // The absolute form is the key, so different spellings of one URI share an entry.
    std::string abs = gfx::absoluteUri(uri);
    if (auto it = cache.find(abs); it != cache.end()) return it->second;
    // A parse or read error leaves by exception before the store, so a failed URI gets no entry
    // and is tried again on the next call.
    auto desc = std::make_shared<const ParticleDesc>(readParticleDesc(plist::parseUri(abs), abs));
    cache[abs] = desc;
    return desc;
}

}  // namespace velm
