// Particle descriptions: the keys of particle property lists with their defaults, as a struct.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "velm/runtime/value.h"

namespace velm {

/// An emitter description (immutable once read). Angles in degrees, sizes in pixels, colours 0..1.
struct ParticleDesc {
    double maxParticles = 120;
    std::optional<double> emissionRate;
    double particleLifespan = 0, particleLifespanVariance = 0;
    double duration = -1;  // -1 emits without end
    int emitterType = 0;   // 0 gravity, 1 radius, 2 gravity without radial and tangential acceleration
    double sourcePositionx = 0, sourcePositiony = 0;
    double sourcePositionVariancex = 0, sourcePositionVariancey = 0;
    double angle = 0, angleVariance = 0;
    double speed = 0, speedVariance = 0;
    double gravityx = 0, gravityy = 0;
    double radialAcceleration = 0, radialAccelVariance = 0;
    double tangentialAcceleration = 0, tangentialAccelVariance = 0;
    double startParticleSize = 0, startParticleSizeVariance = 1;
    double finishParticleSize = 1, finishParticleSizeVariance = 0;
    double startColorRed = 1, startColorGreen = 1, startColorBlue = 1, startColorAlpha = 1;
    double startColorVarianceRed = 0, startColorVarianceGreen = 0, startColorVarianceBlue = 0,
           startColorVarianceAlpha = 0;
    double finishColorRed = 0, finishColorGreen = 0, finishColorBlue = 0, finishColorAlpha = 0;
    double finishColorVarianceRed = 0, finishColorVarianceGreen = 0, finishColorVarianceBlue = 0,
           finishColorVarianceAlpha = 0;
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    double maxRadius = 0, maxRadiusVariance = 0;
    double minRadius = 0, minRadiusVariance = 0;
    double rotatePerSecond = 0, rotatePerSecondVariance = 0;
    double omegaAcceleration = 0, omegaAccelVariance = 0;         // read; no effect
    std::optional<double> blendFuncSource, blendFuncDestination;  // GL factor numbers as written
    std::string textureFileName;  // absolute "res://" URI, empty when the record names none
};

/// The description of an emitter record (a parsed particle property list or a converted layout
/// record): missing keys take their defaults, numbers may be written as text, and the type is
/// normalised (0 without radial and tangential acceleration becomes 2; 1 drops the source
/// variances). Raises velm::Error naming `name` and the key for a value that is no number, or a
/// `textureFileName` that leaves the resource root.
ParticleDesc readParticleDesc(const Value& record, std::string_view name = {});

/// The description of the particle property list at `uri` (absolute against "res://"), parsed
/// once per URI and kept for the library context's life.
std::shared_ptr<const ParticleDesc> loadParticleDesc(std::string_view uri);

}  // namespace velm
