// Particle descriptions: defaults, text numbers, type normalisation, genuine particle lists.
#include "velm/gfx/particle_desc.h"

#include <gtest/gtest.h>

#include "gfx_support.h"
#include "thirdparty.h"

namespace {

using velm::Value;
using namespace gfxtest;

// An empty table is accepted and each key falls back on its own. The two fields checked with
// EXPECT_FALSE, emissionRate and blendFuncSource, stay unset instead of becoming 0, so a reader of
// the description can tell an absent value from a written zero.
TEST(ParticleDesc, DefaultsOfAnEmptyRecord) {
    auto d = velm::readParticleDesc(Value::table());
    EXPECT_EQ(d.maxParticles, 120);
    EXPECT_FALSE(d.emissionRate);
    EXPECT_EQ(d.duration, -1);
    EXPECT_EQ(d.emitterType, 2);  // 0 without radial and tangential acceleration
    EXPECT_EQ(d.startParticleSize, 0);
    // The start size varies by 1 when the key is absent, while the other variances checked here
    // are 0. A test that needs exact sizes has to set this key to 0 itself.
    EXPECT_EQ(d.startParticleSizeVariance, 1);
    EXPECT_EQ(d.finishParticleSize, 1);
    EXPECT_EQ(d.finishParticleSizeVariance, 0);
    EXPECT_EQ(d.startColorRed, 1);
    EXPECT_EQ(d.startColorAlpha, 1);
    EXPECT_EQ(d.startColorVarianceAlpha, 0);
    EXPECT_EQ(d.finishColorRed, 0);
    EXPECT_EQ(d.finishColorAlpha, 0);
    EXPECT_EQ(d.rotationEnd, 0);
    EXPECT_FALSE(d.blendFuncSource);
    EXPECT_TRUE(d.textureFileName.empty());
}

// The type depends on the accelerations as well as on the key. A written 0 with no acceleration
// becomes 2, while a radial variance alone, even as the text "-20", keeps it 0. An absent type
// with a tangential acceleration gives 0. Type 1 sets the x source variance to 0, so 7 is lost
// there but kept in the type 0 row.
TEST(ParticleDesc, TypeNormalisation) {
    struct Case {
        Value record;
        int type;
        double varx;
    };
    const std::vector<Case> cases = {
        {velm::makeTable({{"emitterType", 0}}), 2, 0},
        {velm::makeTable(
             {{"emitterType", 0}, {"radialAccelVariance", "-20"}, {"sourcePositionVariancex", 7}}),
         0, 7},
        {velm::makeTable({{"tangentialAcceleration", 1}}), 0, 0},
        {velm::makeTable(
             {{"emitterType", 1}, {"sourcePositionVariancex", 7}, {"sourcePositionVariancey", 3}}),
         1, 0},
        {velm::makeTable({{"emitterType", "1"}}), 1, 0},
    };
    for (const auto& c : cases) {
        auto d = velm::readParticleDesc(c.record);
        EXPECT_EQ(d.emitterType, c.type);
        EXPECT_EQ(d.sourcePositionVariancex, c.varx);
    }
}

// The second argument serves as the prefix of the message, so an error names both the list and the
// key.
TEST(ParticleDesc, BadValuesNameTheKey) {
    try {
        velm::readParticleDesc(velm::makeTable({{"speed", "fast"}}), "res://p.plist");
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_EQ(std::string(e.what()), "res://p.plist: key speed is not a number");
    }
    // A texture name may neither climb out of its folder nor be a web address; both are refused
    // while reading, before an image is asked for.
    EXPECT_THROW(velm::readParticleDesc(velm::makeTable({{"textureFileName", "../x.png"}})), velm::Error);
    EXPECT_THROW(velm::readParticleDesc(velm::makeTable({{"textureFileName", "http://h/x.png"}})),
                 velm::Error);
    // The record itself must be a table; a bare number is an error and does not count as an empty
    // record.
    EXPECT_THROW(velm::readParticleDesc(Value(3)), velm::Error);
}

class ParticleFiles : public ResRoot {};

TEST_F(ParticleFiles, GenuineParticleLists) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    auto galaxy = velm::loadParticleDesc("particle/html5_Galaxy_gravity.plist");
    EXPECT_EQ(galaxy->maxParticles, 934);
    EXPECT_EQ(galaxy->emitterType, 0);
    EXPECT_EQ(galaxy->particleLifespan, 4);
    EXPECT_EQ(galaxy->angleVariance, 360);
    EXPECT_EQ(galaxy->radialAcceleration, -20);
    EXPECT_EQ(galaxy->blendFuncSource, 770);
    EXPECT_EQ(galaxy->blendFuncDestination, 1);
    EXPECT_NEAR(galaxy->startColorRed, 0.12, 1e-6);
    EXPECT_EQ(galaxy->textureFileName, "res://Galaxy.png");  // against the root, not the list's folder
    EXPECT_EQ(velm::loadParticleDesc("res://particle/html5_Galaxy_gravity.plist"), galaxy);

    auto phoenix = velm::loadParticleDesc("particle/html5_Phoenix_radial.plist");
    EXPECT_EQ(phoenix->emitterType, 1);
    EXPECT_EQ(phoenix->sourcePositionVariancex, 0);  // radius mode drops the source variance (-4.5)
    EXPECT_EQ(phoenix->rotatePerSecond, 360);
    EXPECT_NEAR(phoenix->maxRadiusVariance, 85.2631607, 1e-6);

    // This list has no usable type and no blend source: the type comes out as 2 by the
    // acceleration rule, and the blend source stays unset.
    auto purple = velm::loadParticleDesc("particle/iphone_PurpleFlame_pd1_noEmitterType.plist");
    EXPECT_EQ(purple->emitterType, 2);
    EXPECT_FALSE(purple->blendFuncSource);
    EXPECT_EQ(purple->startParticleSize, 64);

    auto fire =
        velm::loadParticleDesc("particle/iphone_template_fire_handwritten.plist");  // every value as text
    EXPECT_EQ(fire->maxParticles, 50);
    EXPECT_EQ(fire->particleLifespanVariance, 0.5);
    EXPECT_EQ(fire->gravityy, 125);
    EXPECT_EQ(fire->duration, -1);
    EXPECT_FALSE(fire->emissionRate);  // written "- emissionRate"
    // A value missing or unusable in the list reads as 0 here, as in an empty record.
    EXPECT_EQ(fire->rotationEndVariance, 0);
    EXPECT_EQ(fire->textureFileName, "res://fire.png");

    auto spark = velm::loadParticleDesc("particle/iphone_SparkParticle_pd2.plist");
    EXPECT_EQ(spark->maxParticles, 20);
    EXPECT_EQ(spark->blendFuncDestination, 771);
    EXPECT_EQ(spark->rotatePerSecondVariance, 10);

    // the corrupt embedded image does not concern the description
    EXPECT_EQ(velm::loadParticleDesc("particle/iphone_SmallSun_CORRUPT_truncated_textureImageData.plist")
                  ->maxParticles,
              500);
    // A list that does not exist throws; it does not yield the defaults.
    EXPECT_THROW(velm::loadParticleDesc("particle/none.plist"), velm::Error);
}

}  // namespace
