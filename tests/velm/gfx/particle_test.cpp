// Particle emitters on a manual loop with a seeded generator: rates, pre-heat, birth dating,
// motion laws, blend factors, images, operations and the removal paths.
#include "velm/gfx/particle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx_support.h"
#include "host/console.h"
#include "host/image.h"
#include "host/random.h"
#include "host/texture.h"
#include "thirdparty.h"
#include "velm/gfx/resource.h"

namespace {

using velm::makeTable;
using velm::ParticleEmit;
using velm::Value;
using namespace gfxtest;

constexpr double kPi = std::numbers::pi;

// Time passes only when a test steps the loop, so birth times and ages can be worked out exactly.
// The members are destroyed in reverse order, so the console capture outlives the loop and the
// stage and still takes what they print while going away.
class ParticleTest : public ResRoot {
protected:
    void SetUp() override {
        ResRoot::SetUp();
        // The generator is global and shared between tests; seeding it here makes variances come
        // out the same whichever tests ran before.
        host::rng().seed(20261226);
        stage = host::Stage2D::create();
    }
    /// A still emitter: no variance, a plain record with the given keys added.
    Value record(std::initializer_list<std::pair<Value, Value>> extra) {
        // The start size variance would otherwise default to 1 and scatter the scales. The extra
        // keys are set afterwards, so a test can still override it.
        Value r = makeTable({{"startParticleSizeVariance", 0}});
        for (const auto& [k, v] : extra) r.set(k, v);
        return r;
    }
    // The emitter goes on the stage root and its agent under the loop's root. With the default
    // parent the particles also go on the stage root, as siblings of the emitter, which matters
    // wherever a test counts the root's children.
    std::shared_ptr<ParticleEmit> emit(const Value& r, std::string_view texture = {}, double preHeat = 0,
                                       velm::ParticleParent parent = {}) {
        return velm::newParticleEmit(*stage, r, loop.root(), texture, preHeat, std::move(parent));
    }
    // Sorted, so the first entry is the oldest particle whatever the order of the table.
    std::vector<double> births(const ParticleEmit& e) {
        std::vector<double> b;
        for (const auto& p : e.particleTable) b.push_back(p.birth);
        std::sort(b.begin(), b.end());
        return b;
    }
    // Filling the bytes with 255 gives opaque white; the tests use only the width of the picture.
    void writePng(const std::string& rel, int w, int h) {
        host::Image img(w, h);
        std::fill(img.rgba.begin(), img.rgba.end(), 255);
        write(rel, host::encodePng(img));
    }

    host::ConsoleCapture console;  // absent blend numbers print their fallback line
    host::ManualLoop loop;
    std::shared_ptr<host::Stage2D> stage;
};

// The rate is 100 / 2 = 50 per second, one birth each 0.02 s. A step of 0.05 makes 2.5 births due:
// two are made, at 0.02 and 0.04, and the half left over is carried on. Births are dated at their
// due time, not at the frame, so long frames do not release particles in clumps.
TEST_F(ParticleTest, RateFromMaxParticlesDatesBirthsWithinTheFrame) {
    auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}}));
    EXPECT_DOUBLE_EQ(e->rate(), 50);
    loop.step(0.05);  // first frame: the step is the pre-heat, 0
    EXPECT_TRUE(e->particleTable.empty());
    loop.step(0.05);  // time line 0.05
    auto b = births(*e);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NEAR(b[0], 0.05 - 0.03, 1e-9);
    EXPECT_NEAR(b[1], 0.05 - 0.01, 1e-9);
}

// A written emission rate wins over the particle count, which is then derived as rate times
// lifespan: 20 * 1 = 20, not the default 120. The longest life is the lifespan plus its variance,
// 1 + 0.5.
TEST_F(ParticleTest, EmissionRateSetsTheRateAndMaxParticles) {
    auto e = emit(record({{"emissionRate", 20}, {"particleLifespan", 1}, {"particleLifespanVariance", 0.5}}));
    EXPECT_DOUBLE_EQ(e->rate(), 20);
    EXPECT_DOUBLE_EQ(e->description().maxParticles, 20);
    EXPECT_DOUBLE_EQ(e->maxLife, 1.5);
}

// Dividing the particle count by a life of 0 gives no finite rate, so such an emitter must stay
// empty however many frames pass.
TEST_F(ParticleTest, ZeroAverageLifeNeverEmits) {
    auto e = emit(record({{"particleLifespan", 0}}));
    loop.run(30, 0.1);
    EXPECT_TRUE(e->particleTable.empty());
    EXPECT_TRUE(stage->root()->children().size() == 1);  // the emitter alone
}

// The base rate is 120 / 2 = 60. The factor applies to the description and not to the current
// rate: 41.6 straight after 0.1 gives 41.6 * 60 = 2496. A refused factor returns false and leaves
// the rate alone, so the order of the rows matters: 50 is tried when the rate is back at the base.
TEST_F(ParticleTest, SetDensityAgainstTheDescription) {
    auto e = emit(record({{"maxParticles", 120}, {"particleLifespan", 2}}));
    const double base = e->rate();
    struct Case {
        double d;
        bool ok;
        double rate;
    };
    const Case cases[] = {{0.05, false, base}, {2, true, 2 * base},     {1, true, base},
                          {50, false, base},   {0.1, true, 0.1 * base}, {41.6, true, 41.6 * base}};
    for (const auto& c : cases) {
        EXPECT_EQ(e->setDensity(c.d), c.ok) << c.d;
        EXPECT_NEAR(e->rate(), c.rate, 1e-9) << c.d;
    }
}

// The pre-heat is held to the lifespan less 0.05 s: 5 becomes 2 - 0.05 = 1.95, while 1 is below
// that limit and stays.
TEST_F(ParticleTest, PreHeatIsCutToTheLifespan) {
    struct Case {
        double life, preHeat, expected;
    };
    // The last: a lifespan shorter than 0.05 s would give a negative pre-heat; it is 0.
    const Case cases[] = {{2, 5, 1.95}, {2, 1, 1}, {2, 0, 0}, {0.02, 1, 0}};
    for (const auto& c : cases) {
        auto e = emit(record({{"particleLifespan", c.life}}), {}, c.preHeat);
        EXPECT_NEAR(e->preHeatTime(), c.expected, 1e-12) << c.life << " " << c.preHeat;
        e->clearEmit();
    }
}

TEST_F(ParticleTest, PreHeatFillsTheFirstFrame) {
    auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}}), {}, 5);
    loop.step(1.0 / 60);
    // 1.95 s at 50 per second, spread over the pre-heat.
    EXPECT_NEAR(static_cast<double>(e->particleTable.size()), 97, 1);
    auto b = births(*e);
    EXPECT_GE(b.front(), 0);
    EXPECT_NEAR(b.back(), 1.95 - 0.01, 1e-6);
    e->preHeat(1);  // too late: no effect
    EXPECT_NEAR(e->preHeatTime(), 1.95, 1e-12);
}

// 0.5 s at 50 per second gives births at 0.02, 0.04 and so on. The twenty-fifth falls exactly on
// the end of the pre-heat, where rounding decides whether it counts; hence the tolerance of 1.
TEST_F(ParticleTest, PreHeatSetBeforeTheFirstFrame) {
    auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}}));
    e->preHeat(0.5);
    loop.step(1.0 / 60);
    EXPECT_NEAR(static_cast<double>(e->particleTable.size()), 24, 1);
}

// The rows fit one more than the whole part of 30 * dt, held between 1 and 30: 0.1 gives 3 + 1 = 4
// and 0.5 gives 15 + 1 = 16. The ceiling bounds the work of a very long step. NaN has no defined
// conversion to int, so it needs an answer of its own, here the ceiling.
TEST_F(ParticleTest, SubStepsOfTheIntegratedMotion) {
    const std::pair<double, int> cases[] = {{0.1, 4},      {0.01, 1}, {2, 30},    {0, 1},
                                            {1.0 / 60, 1}, {0.5, 16}, {0.99, 30}, {NAN, 30}};
    for (auto [dt, n] : cases) EXPECT_EQ(velm::particles::subSteps(dt), n) << dt;
}

// The rate is 20 / 2 = 10 per second. The first step only opens the time line at 0, so the fifteen
// that follow bring it to 1.5, past the duration of 1.
TEST_F(ParticleTest, DurationEndsBirthForGood) {
    auto e = emit(record({{"maxParticles", 20}, {"particleLifespan", 2}, {"duration", 1}}));
    loop.step(0.1);
    for (int i = 0; i < 15; ++i) loop.step(0.1);  // time line 1.5
    auto b = births(*e);
    ASSERT_FALSE(b.empty());
    EXPECT_LT(b.back(), 1.0);
    EXPECT_FALSE(e->emitting());
    std::size_t alive = e->particleTable.size();
    // Once the duration has run out, start() does not bring the emitter back to life.
    e->start();
    loop.step(0.1);
    EXPECT_LE(e->particleTable.size(), alive);  // still no births
    loop.run(30, 0.1);                          // the living ones finish their lives
    EXPECT_TRUE(e->particleTable.empty());
}

// Particle sizes are in pixels, while a node takes a scale, so each size is divided by a number
// derived from the texture's width. A width of 64 gives 128, and a start size of 64 the scale 64 /
// 128 = 0.5.
TEST_F(ParticleTest, TextureWidthGivesTheSizeDivisor) {
    writePng("p64.png", 64, 8);
    auto e =
        emit(record({{"maxParticles", 100}, {"particleLifespan", 2}, {"startParticleSize", 64}}), "p64.png");
    EXPECT_EQ(e->sizeDivisor(), 128);
    EXPECT_TRUE(e->children().empty());  // the probe is gone once the width is known
    // Two steps are needed before a particle exists: with no pre-heat the first frame covers no
    // time, and the second brings 0.1 * 50 = 5 births.
    loop.step(0.1);
    loop.step(0.1);
    ASSERT_FALSE(e->particleTable.empty());
    const auto& p = e->particleTable.front();
    EXPECT_DOUBLE_EQ(p.startScale, 0.5);
    auto* image = p.node->presentationAs<host::ImageRect>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->texture()->uri(), "res://p64.png");
}

// The divisor is the next power of two strictly above the width, so 64 gives 128 and not 64, and
// it is at least 2, even for a width of 0. From 4096 on the width itself is used.
TEST_F(ParticleTest, SizeDivisorTable) {
    const std::pair<double, double> cases[] = {{0, 2},     {1, 2},       {2, 4},       {21, 32},    {64, 128},
                                               {128, 256}, {4095, 4096}, {4096, 4096}, {5000, 5000}};
    for (auto [w, d] : cases) EXPECT_EQ(velm::particles::sizeDivisor(w), d) << w;
}

TEST_F(ParticleTest, WithoutImageParticlesAreSquares) {
    // The missing image a second time while a texture of it, which failed to load, is held.
    std::shared_ptr<host::Texture> failed;
    for (const char* tex : {"", "missing.png", "missing.png"}) {
        auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}}), tex);
        // With no width to go by, the divisor is 40, the side of the square drawn instead, so a
        // size of 40 means scale 1.
        EXPECT_EQ(e->sizeDivisor(), 40);
        loop.step(0.1);
        loop.step(0.1);
        ASSERT_FALSE(e->particleTable.empty()) << tex;
        auto& pres = e->particleTable.front().node->presentation();
        ASSERT_NE(pres, nullptr) << tex << (failed ? " (held)" : "");
        EXPECT_EQ(pres->size()->x, 40);
        e->clearEmit();
        // The empty name of the first pass is skipped. The second pass loads the missing file and
        // keeps the texture alive, so the third runs while it is held and must still end up with
        // squares.
        if (*tex && !failed) {
            failed = host::Texture::fromUri(velm::gfx::absoluteUri(tex));
            EXPECT_FALSE(failed->ready());
        }
    }
}

// Here the file exists but cannot be decoded, which is treated differently from a missing one: no
// square stands in, and the particles are nodes without a presentation. The divisor stays at 40
// because no width becomes known.
TEST_F(ParticleTest, AnUnreadableImageIsAskedForAgainAndParticlesHaveNoImage) {
    write("broken.png", "not a png");
    auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}}), "broken.png");
    loop.run(5, 0.1);
    EXPECT_EQ(e->sizeDivisor(), 40);
    ASSERT_FALSE(e->particleTable.empty());
    EXPECT_EQ(e->particleTable.front().node->presentation(), nullptr);
    EXPECT_EQ(e->children().size(), 1u);  // the probe stays
}

// Removal stops the births at once but keeps the emitter in the tree for its longest life, 2 + 1 =
// 3 s, so that the living particles can finish. After 29 frames, 2.9 s, nothing has been called;
// two more frames pass the 3 s.
TEST_F(ParticleTest, RemoveEmitWaitsMaxLifeThenCallsBack) {
    auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}, {"particleLifespanVariance", 1}}));
    EXPECT_DOUBLE_EQ(e->maxLife, 3);
    loop.run(5, 0.1);
    int called = 0;
    velm::removeEmit(e, [&] { ++called; });
    EXPECT_FALSE(e->emitting());
    std::size_t before = e->particleTable.size();
    loop.run(29, 0.1);  // 2.9 s
    EXPECT_EQ(called, 0);
    EXPECT_NE(e->parent(), nullptr);
    EXPECT_LE(e->particleTable.size(), before);
    loop.run(2, 0.1);  // past 3 s
    EXPECT_EQ(called, 1);
    EXPECT_EQ(e->parent(), nullptr);
    EXPECT_TRUE(e->ra->isRemoved());
    // The particles were children of the root too, so an empty root shows that they went along
    // with the emitter.
    EXPECT_TRUE(stage->root()->children().empty());
    // Further frames must not call back a second time.
    loop.run(40, 0.1);
    EXPECT_EQ(called, 1);
}

// These particles hang on another node, so detaching the emitter would not take them away;
// clearEmit has to remove them itself. It also empties the agent's frame callback, so the agent
// keeps nothing that the callback captured.
TEST_F(ParticleTest, ClearEmitRemovesTheParticlesOnAnotherParent) {
    auto other = stage->newNode();
    auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}}), {}, 0, other);
    loop.run(5, 0.1);
    ASSERT_FALSE(other->children().empty());
    EXPECT_TRUE(e->children().empty());
    e->clearEmit();
    EXPECT_TRUE(other->children().empty());
    EXPECT_TRUE(e->particleTable.empty());
    EXPECT_EQ(e->parent(), nullptr);
    EXPECT_TRUE(e->ra->isRemoved());
    EXPECT_TRUE(e->ra->onFrame.empty());
}

// An empty parent puts the particles on the node the emitter was made on, true puts them on the
// emitter itself, and a node puts them on that node. Only the particles are affected: the emitter
// stays on the stage root in the case checked at the end.
TEST_F(ParticleTest, ParticleParentChoices) {
    auto other = stage->newNode();
    auto onStage = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}}));
    auto onSelf = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}}), {}, 0, true);
    auto onOther = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}}), {}, 0, other);
    loop.run(3, 0.1);
    EXPECT_EQ(onStage->particleTable.front().node->parent(), stage->root().get());
    EXPECT_EQ(onSelf->particleTable.front().node->parent(), onSelf.get());
    EXPECT_EQ(onOther->particleTable.front().node->parent(), other.get());
    EXPECT_EQ(onSelf->parent(), stage->root().get());
}

// Births whose life would already be over at the end of the step are skipped before a node is
// made, which is why bornCount() stays within 100 too. Otherwise one long stall would create and
// drop nearly 100,000 nodes.
TEST_F(ParticleTest, LongStepMakesNoParticlesThatAreAlreadyDead) {
    auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 1}}));
    loop.step(0.1);
    loop.step(1000);  // 100,000 births due, all but the last second's dead on arrival
    EXPECT_LE(e->bornCount(), 100u);
    EXPECT_LE(e->particleTable.size(), 100u);
    // A particle whose age comes out at exactly its lifespan may or may not be counted, hence 99
    // as the lower bound.
    EXPECT_GE(e->particleTable.size(), 99u);
    EXPECT_LE(stage->root()->children().size(), 101u);
    for (const auto& p : e->particleTable) EXPECT_LT(1000 - p.birth, 1.0);
}

// The colour is divided by its alpha: 0.5, 0.25, 0 at alpha 0.5 becomes 1, 0.5, 0. An alpha of 0
// would make that division infinite or NaN, so the result is then zero in each channel.
TEST_F(ParticleTest, MaskColourWithZeroAlpha) {
    struct Case {
        double r, g, b, a;
        host::Color expected;
    };
    const Case cases[] = {{0.5, 0.25, 0, 0.5, {1, 0.5, 0, 0.5}},
                          {1, 1, 1, 0, {0, 0, 0, 0}},
                          {0, 0, 0, 0, {0, 0, 0, 0}},
                          {1, 1, 1, 1, {1, 1, 1, 1}}};
    for (const auto& c : cases) EXPECT_EQ(velm::particles::maskColor(c.r, c.g, c.b, c.a), c.expected);

    // Particles whose alpha is 0 throughout carry a finite colour.
    auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}, {"startColorAlpha", 0}}));
    loop.run(3, 0.1);
    ASSERT_FALSE(e->particleTable.empty());
    // The start red defaults to 1, so dividing without the check for zero alpha would give an
    // infinite red here.
    for (const auto& p : e->particleTable) {
        host::Color c = p.node->maskColor();
        EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b)) << p.birth;
    }
}

TEST_F(ParticleTest, ColourScaleAndRotationFollowTheLife) {
    auto e = emit(record({{"maxParticles", 10},
                          {"particleLifespan", 1},
                          {"startParticleSize", 40},
                          {"finishParticleSize", 0},
                          {"startColorRed", 1},
                          {"startColorAlpha", 1},
                          {"finishColorAlpha", 0.5},
                          {"rotationStart", 0},
                          {"rotationEnd", 90}}));
    loop.step(0.05);
    loop.step(0.15);  // one birth at 0.1, its age 0.05
    ASSERT_EQ(e->particleTable.size(), 1u);
    const auto& p = e->particleTable.front();
    double f = (0.15 - p.birth) / 1;
    EXPECT_NEAR(p.node->scale().x, 1 - f, 1e-9);
    EXPECT_NEAR(p.node->rotation(), kPi / 2 * f, 1e-9);
    double a = 1 - 0.5 * f;
    EXPECT_NEAR(p.node->maskColor().a, a, 1e-6);
    // The red fades from 1 to its default end of 0 and is then divided by the current alpha: 0.95
    // / 0.975, about 0.974.
    EXPECT_NEAR(p.node->maskColor().r, (1 - f) / a, 1e-6);
}

// Type 2 has no radial or tangential push, so a position follows directly from the age, without
// sub-steps and their error. Births fall each 0.3 s, at 0.3 and 0.6. In the first case the older
// one, aged 0.4, lies at x = 300 + 100 * 0.4 = 340 and y = 500 - (-40 * 0.16 / 2) = 503.2.
TEST_F(ParticleTest, ClosedFormMotionAndTheEmitterRotation) {
    const double speed = 100, gy = -40, sx = 300, sy = 500;
    struct Case {
        double emitterRotation, angle;
    };
    for (const Case c : {Case{0, 0}, Case{kPi / 2, 0}, Case{0, 45}}) {
        auto e = emit(record({{"maxParticles", 10},
                              {"particleLifespan", 3},
                              {"speed", speed},
                              {"angle", c.angle},
                              {"gravityy", gy},
                              {"sourcePositionx", sx},
                              {"sourcePositiony", sy}}));
        EXPECT_EQ(e->description().emitterType, 2);
        // Set before a particle is born. The emitter's rotation is added to the particle's own
        // angle, so it turns the direction of flight, not the source position.
        e->setRotation(c.emitterRotation);
        loop.step(0.05);
        loop.step(0.2);
        loop.step(0.5);
        ASSERT_FALSE(e->particleTable.empty());
        for (const auto& p : e->particleTable) {
            double a = c.angle * kPi / 180 + c.emitterRotation;
            EXPECT_NEAR(p.angle, a, 1e-12);
            double age = 0.7 - p.birth;
            double vx = speed * std::cos(a), vy = speed * std::sin(a);
            EXPECT_NEAR(p.node->position().x, sx + vx * age, 1e-9);
            // The travelled height is subtracted, so an upward speed lowers y, and the negative
            // gravity used here raises it.
            EXPECT_NEAR(p.node->position().y, sy - (vy * age + gy * age * age / 2), 1e-9);
        }
        e->clearEmit();
    }
}

TEST_F(ParticleTest, RadiusMotion) {
    auto e = emit(record({{"emitterType", 1},
                          {"maxParticles", 10},
                          {"particleLifespan", 2},
                          {"maxRadius", 100},
                          {"minRadius", 20},
                          {"rotatePerSecond", 90},
                          {"angle", 30},
                          {"sourcePositionx", 50},
                          {"sourcePositiony", 60},
                          {"sourcePositionVariancex", 9}}));
    // In radius mode the written source variance of 9 is dropped, so the circles share one exact
    // centre and the positions can be compared to 1e-9.
    EXPECT_EQ(e->description().sourcePositionVariancex, 0);
    loop.step(0.05);
    loop.step(0.5);
    loop.step(0.5);
    ASSERT_FALSE(e->particleTable.empty());
    for (const auto& p : e->particleTable) {
        double age = 1.0 - p.birth, f = age / 2;
        double theta = kPi / 6 + kPi + kPi / 2 * age;
        double r = 100 + (20 - 100) * f;
        EXPECT_NEAR(p.node->position().x, 50 + r * std::cos(theta), 1e-9);
        EXPECT_NEAR(p.node->position().y, 60 - r * std::sin(theta), 1e-9);
    }
}

TEST_F(ParticleTest, IntegratedMotionPushesAlongTheRadius) {
    // Type 0 with a radial acceleration only, no speed and no source spread: the particle is
    // pushed along +x (atan2(0, 0) = 0) and never leaves the source's row.
    auto e = emit(record(
        {{"emitterType", 0}, {"maxParticles", 1}, {"particleLifespan", 2}, {"radialAcceleration", 100}}));
    EXPECT_EQ(e->description().emitterType, 0);
    loop.step(0.05);
    // The rate is 1 / 2, so the only birth falls at 2.0.
    loop.step(2.5);  // one birth, 0.5 s before the end of the step
    ASSERT_EQ(e->particleTable.size(), 1u);
    const auto& p = e->particleTable.front();
    double age = 2.5 - p.birth;
    EXPECT_NEAR(age, 0.5, 1e-9);
    EXPECT_NEAR(p.node->position().y, 0, 1e-9);
    // The exact distance is 100 * 0.25 / 2 = 12.5. The integrated one may exceed it by up to a
    // tenth, so it must lie between 12.5 and 13.75.
    EXPECT_NEAR(p.node->position().x, 100 * age * age / 2, 100 * age * age / 2 * 0.1);
    EXPECT_GT(p.node->position().x, 100 * age * age / 2);  // explicit sub-steps overshoot a little
}

// The two factors are resolved separately: an unknown one becomes one and prints its line, while
// the other keeps its own value. A number given as text, such as "774", is accepted; 770.5 is not
// rounded to a known neighbour, and an absent value is reported as nil.
TEST_F(ParticleTest, BlendFactorsAndTheFallbackLine) {
    struct Case {
        Value src, dst;
        host::BlendFactor s, d;
        const char* line;
    };
    using F = host::BlendFactor;
    const Case cases[] = {
        {770, 771, F::srcAlpha, F::invSrcAlpha, nullptr},
        {1, 1, F::one, F::one, nullptr},
        {0, 769, F::zero, F::invSrcColor, nullptr},
        {776, 775, F::srcAlphaSaturate, F::invDestColor, nullptr},
        {"774", 772, F::dstColor, F::dstAlpha, nullptr},
        {2, 771, F::one, F::invSrcAlpha, "blend func id:\t2\t not supported yet, setted it to GL_ONE\n"},
        {770, Value(), F::srcAlpha, F::one, "blend func id:\tnil\t not supported yet, setted it to GL_ONE\n"},
        {770.5, 771, F::one, F::invSrcAlpha,
         "blend func id:\t770.5\t not supported yet, setted it to GL_ONE\n"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row holds the output of this emitter alone. The comparison is
        // exact, so a valid pair must print nothing.
        host::ConsoleCapture console;
        auto e = emit(record({{"blendFuncSource", c.src}, {"blendFuncDestination", c.dst}}));
        EXPECT_EQ(e->blendState->state().src, c.s) << c.src.toString();
        EXPECT_EQ(e->blendState->state().dst, c.d) << c.dst.toString();
        EXPECT_EQ(console.text(), c.line ? std::string(c.line) : std::string());
        e->clearEmit();
    }
}

// The pointers are compared, not the states: the particles share the emitter's one effect object,
// so a change to it also reaches those already born.
TEST_F(ParticleTest, EveryParticleCarriesTheBlendEffect) {
    auto e = emit(record({{"maxParticles", 100},
                          {"particleLifespan", 2},
                          {"blendFuncSource", 770},
                          {"blendFuncDestination", 1}}));
    loop.run(3, 0.1);
    ASSERT_FALSE(e->particleTable.empty());
    for (const auto& p : e->particleTable) {
        ASSERT_EQ(p.node->effects().size(), 1u);
        EXPECT_EQ(p.node->effects().front().get(), e->blendState.get());
    }
}

// A pause stops the time line as well as the births, so the particles neither age nor move during
// that second. After the resume 0.2 s bring about 10 births, and no particle is yet old enough to
// die, so the count must rise.
TEST_F(ParticleTest, PauseFreezesAndResumeGoesOn) {
    auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}, {"speed", 50}}));
    loop.run(5, 0.1);
    e->pause();
    std::size_t n = e->particleTable.size();
    host::Vec2 pos = e->particleTable.front().node->position();
    loop.run(10, 0.1);
    EXPECT_EQ(e->particleTable.size(), n);
    EXPECT_EQ(e->particleTable.front().node->position().x, pos.x);
    e->resume();
    loop.run(2, 0.1);
    EXPECT_GT(e->particleTable.size(), n);
}

// The living particles still age and die while the emitter is stopped. The 3 s of rest would be
// worth 150 births at 50 per second; after start() only the 5 of the new 0.1 s may appear, give or
// take the fraction carried over.
TEST_F(ParticleTest, StopAccumulatesNothing) {
    auto e = emit(record({{"maxParticles", 100}, {"particleLifespan", 2}}));
    loop.run(5, 0.1);
    e->stop();
    loop.run(30, 0.1);  // 3 s: every particle has died, none was born
    EXPECT_TRUE(e->particleTable.empty());
    e->start();
    loop.step(0.1);
    EXPECT_NEAR(static_cast<double>(e->particleTable.size()), 5, 1);
}

TEST_F(ParticleTest, SourceAndGravityApplyToLaterBirths) {
    auto e = emit(record({{"maxParticles", 20}, {"particleLifespan", 5}}));
    loop.run(5, 0.1);  // one birth, at 0.25
    std::size_t old = e->particleTable.size();
    ASSERT_GT(old, 0u);
    e->setParticlePosition(100, 200);
    e->setGravity(0, -10);
    loop.run(3, 0.1);  // one more, at 0.5
    ASSERT_GT(e->particleTable.size(), old);
    for (const auto& p : e->particleTable) {
        bool later = p.birth > 0.4;
        EXPECT_EQ(p.sx0, later ? 100 : 0) << p.birth;
        EXPECT_EQ(p.gy, later ? -10 : 0) << p.birth;
    }
}

// The variances draw from the global generator, so equal seeds repeat a run only if the draws come
// in the same order. Changing the number or order of draws per particle changes the motion for a
// given seed.
TEST_F(ParticleTest, SameSeedSameParticles) {
    Value r = makeTable({{"maxParticles", 50},
                         {"particleLifespan", 1},
                         {"particleLifespanVariance", 0.5},
                         {"speed", 80},
                         {"speedVariance", 40},
                         {"angleVariance", 180},
                         {"radialAcceleration", 10},
                         {"tangentialAccelVariance", 30}});
    auto run = [&] {
        // Each run has its own loop, so its frames do not also drive emitters of the fixture's
        // loop, which would use up random numbers in between.
        host::ManualLoop own;
        host::rng().seed(7);
        auto e = velm::newParticleEmit(*stage, r, own.root(), {}, 0.5);
        own.run(20, 1.0 / 30);
        std::vector<double> xs;
        // Both coordinates are folded into one number per particle, and the sorting makes the
        // comparison independent of the table's order. The numbers must agree exactly, with no
        // tolerance.
        for (const auto& p : e->particleTable)
            xs.push_back(p.node->position().x + 1000 * p.node->position().y);
        std::sort(xs.begin(), xs.end());
        e->clearEmit();
        return xs;
    };
    auto a = run();
    auto b = run();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(ParticleTest, GenuinePropertyListsEmit) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    const char* lists[] = {"particle/html5_Galaxy_gravity.plist", "particle/html5_Phoenix_radial.plist",
                           "particle/iphone_template_fire_handwritten.plist",
                           "particle/html5_cocostudio_qipao01_noimage.plist",
                           "particle/iphone_SpookyPeas_radial.plist"};
    for (const char* uri : lists) {
        auto e = velm::newParticleEmitWithPlist(*stage, uri, loop.root());
        // 120 frames of 1/30 s are 4 s.
        loop.run(120, 1.0 / 30);
        EXPECT_FALSE(e->particleTable.empty()) << uri;
        e->clearEmit();
    }
    // The image is the given one, else the list's, both under the resource root.
    auto fire = velm::newParticleEmitWithPlist(*stage, "particle/iphone_template_fire_handwritten.plist",
                                               loop.root());
    EXPECT_EQ(fire->sizeDivisor(), 40);  // "fire.png" is not at the root
    auto given = velm::newParticleEmitWithPlist(*stage, "particle/iphone_template_fire_handwritten.plist",
                                                loop.root(), "particle/fire.png");
    EXPECT_EQ(given->sizeDivisor(), 256);  // 128 pixels wide
}

// The emitter's agent is a child of the caller's, so removing the caller's ends the updates, but
// it does not clear the emitter: its particles stay as they were.
TEST_F(ParticleTest, AnEmitterGoesWithItsCallersAgent) {
    auto agent = loop.root()->createChild();
    auto e = velm::newParticleEmit(*stage, record({{"maxParticles", 100}, {"particleLifespan", 2}}), agent);
    EXPECT_EQ(e->ra->parent(), agent.get());
    loop.run(3, 0.1);
    agent->remove();
    EXPECT_TRUE(e->ra->isRemoved());
    std::size_t n = e->particleTable.size();
    // These 3 s exceed the lifespan of 2 s, so if updates still ran the old particles would have
    // died and the count could not be relied on to hold.
    loop.run(30, 0.1);
    EXPECT_EQ(e->particleTable.size(), n);  // no longer updated
}

}  // namespace

namespace {

// The tree owns the emitter, and the loop must not: were the agent's callback to keep it alive, a
// dropped emitter would go on running unseen. The particles sit on the emitter itself here, so no
// other node holds them.
TEST_F(ParticleTest, ADroppedEmitterEndsItsAgent) {
    auto holder = stage->newNode();
    // Weak, so that the test does not itself keep the agent alive.
    std::weak_ptr<host::Agent> agent;
    {
        auto e = velm::newParticleEmit(*holder, record({{"maxParticles", 100}, {"particleLifespan", 2}}),
                                       loop.root(), {}, 0, true);
        agent = e->ra;
        loop.run(3, 0.1);
    }
    holder->remove();
    holder.reset();  // the emitter node and its particles go with their parent
    // One more frame is allowed for the agent to end. It may then be destroyed or merely marked as
    // removed, but it must no longer be among the root's children.
    loop.step(0.1);
    EXPECT_TRUE(agent.expired() || agent.lock()->isRemoved());
    EXPECT_EQ(loop.root()->childCount(), 0u);
}

}  // namespace
