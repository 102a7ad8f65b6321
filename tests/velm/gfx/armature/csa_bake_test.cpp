// The armature baker: hand-computed geometry, keyframe stepping, tweens, colour, both rates,
// and the genuine exports baked with their sheets.
#include "velm/gfx/armature/csa_bake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "host/console.h"
#include "host/files.h"
#include "thirdparty.h"
#include "velm/gfx/armature/csb.h"

namespace {

using namespace velm::csa;

// Runs fn and gives back the text of the velm::Error it throws. The fixed text for the case
// without an error makes a comparison with an expected message fail readably. An exception of
// another type passes through and fails the test by itself.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const velm::Error& e) {
        return e.what();
    }
    return "(no error)";
}

// The child is listed before its parent, so a bake has to resolve the root first. The root turns
// by a quarter, the child doubles its width, and the child's skin sits 5 off its bone. Each of
// these moves the corners differently, so a step applied in the wrong order shows in the numbers.
const char* twoBones = R"({
  "texture_data": [{"name": "a", "pX": 0.5, "pY": 0.5, "width": 40, "height": 20}],
  "armature_data": [{"name": "arm", "bone_data": [
    {"name": "child", "parent": "root", "x": 10, "y": 0, "z": 0, "cX": 2, "cY": 1, "kX": 0, "kY": 0,
     "display_data": [{"name": "a.png", "skin_data": [{"x": 0, "y": 5, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]},
    {"name": "root", "parent": "", "x": 100, "y": 50, "z": 1, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
     "display_data": [{"name": "a.png", "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]}]}],
  "animation_data": [{"name": "arm", "mov_data": [{"name": "idle", "dr": 0, "sc": 1, "mov_bone_data": [
    {"name": "root", "frame_data": [{"fi": 0, "x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 1.5707963267948966,
      "kY": 1.5707963267948966, "dI": 0, "twE": 0}]},
    {"name": "child", "frame_data": [{"fi": 0, "x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "dI": 0,
      "twE": 0, "color": {"a": 128, "r": 255, "g": 0, "b": 51}}]}]}]}]
})";

// The single rectangle starts at (10, 20) and is 40 by 20, so texture coordinates run from 10 to
// 50 in u and from 20 to 40 in v.
Images sheetImages() {
    Images images;
    addSheet(images, {"tex.png", {{"a.png", 10, 20, 40, 20}}});
    return images;
}

// Runs the whole path from JSON text to baked sheets. The texture data has to be applied before
// the bake, which takes the pivots and quad sizes from it. The images come in by value, so one set
// can serve several bakes without one call changing what the next one sees.
ArmatureSheets bakeText(const std::string& json, BakeOptions options = {}, Images images = sheetImages()) {
    ArmatureFile file = readArmatureFile(velm::csb::parseJSON(json), "t.json");
    applyTextureData(images, file.textures);
    return bake(file, images, options, "t.json");
}

// Each row of v is x, y, u, v. Positions have passed through rotations and get a tolerance, while
// the texture coordinates are whole pixel numbers from the rectangle and must match exactly.
void expectTriangle(const Triangle& t, std::array<std::array<float, 4>, 3> v) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(t.vertices[i].x, v[i][0], 1e-4) << "vertex " << i;
        EXPECT_NEAR(t.vertices[i].y, v[i][1], 1e-4) << "vertex " << i;
        EXPECT_EQ(t.vertices[i].u, v[i][2]) << "vertex " << i;
        EXPECT_EQ(t.vertices[i].v, v[i][3]) << "vertex " << i;
    }
}

TEST(CsaBake, TwoBonesGiveHandComputedVertices) {
    ArmatureSheets sheets = bakeText(twoBones);
    const ArmatureSheet& sheet = sheets.at("arm");
    ASSERT_EQ(sheet.textures, std::vector<std::string>{"tex.png"});
    const BakedAction* idle = sheet.checkAction("idle");
    ASSERT_TRUE(idle);
    EXPECT_EQ(sheet.checkAction("walk"), nullptr);
    EXPECT_EQ(idle->speed, 0.6);
    ASSERT_EQ(idle->frames.size(), 1u);  // dr 0: one frame
    const BakedFrame& f = idle->frames[0];
    // Two bones with one quad each, and two triangles to a quad. The movement data lists the
    // root's track first, yet the child's triangles come first, so the order of the tracks does
    // not decide the drawing order.
    ASSERT_EQ(f.size(), 4u);
    // The child (depth 0) is drawn before the root (depth 1). Root turned by a quarter:
    // its corners (u - 20, 10 - v) map to (y, x) + (100, 50), then y flips.
    expectTriangle(f[0], {{{115, -20, 10, 20}, {115, -100, 50, 20}, {95, -20, 10, 40}}});
    // A quad is cut into corners 1, 2, 3 and then 3, 2, 4. Corner 4 of the child traced: (20,
    // -10), with the skin (20, -5), doubled in x (40, -5), moved by the bone (50, -5), turned (-5,
    // 50), placed by the root (95, 100), flipped (95, -100).
    expectTriangle(f[1], {{{95, -20, 10, 40}, {115, -100, 50, 20}, {95, -100, 50, 40}}});
    expectTriangle(f[2], {{{110, -30, 10, 20}, {110, -70, 50, 20}, {90, -30, 10, 40}}});
    expectTriangle(f[3], {{{90, -30, 10, 40}, {110, -70, 50, 20}, {90, -70, 50, 40}}});
    EXPECT_EQ(f[0].depth, 0);
    EXPECT_EQ(f[2].depth, 1);
    ASSERT_TRUE(f[0].colour);
    // Keyframe colours run from 0 to 255 and baked ones from 0 to 1, with alpha multiplied in.
    // Blue is 51 / 255 = 0.2 times 128 / 255, about 0.1.
    const float a = 128.f / 255;
    EXPECT_FLOAT_EQ(f[0].colour->r, a);
    EXPECT_FLOAT_EQ(f[0].colour->g, 0);
    EXPECT_FLOAT_EQ(f[0].colour->b, 51.f / 255 * a);
    EXPECT_FLOAT_EQ(f[0].colour->a, a);
    // The root's keyframe has no colour record, so its triangles carry no colour at all rather
    // than white.
    EXPECT_FALSE(f[2].colour);
}

/// One root bone "b" with one display and a track of keyframes (fi, x[, extra members]).
std::string track(double dr, double sc, const std::vector<std::pair<double, std::string>>& keys,
                  const std::string& twE = "0") {
    std::string frames;
    // The x of a keyframe is not written here; each caller passes it in the second member of the
    // pair, together with whatever else that keyframe needs.
    for (const auto& [fi, rest] : keys) {
        if (!frames.empty()) frames += ",";
        frames += R"({"fi": )" + std::to_string(fi) +
                  R"(, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "dI": 0,
                   "twE": )" +
                  twE + ", " + rest + "}";
    }
    // With pivot and skin offset at 0 the quad's left edge lies on the bone's origin, so the x of
    // the first vertex is the bone's x. That holds at the full rate too, where the quad is 40 wide
    // from the sheet rectangle and not 0.
    return R"({"texture_data": [{"name": "a", "pX": 0, "pY": 0, "width": 0, "height": 0}],
      "armature_data": [{"name": "arm", "bone_data": [{"name": "b", "parent": "", "x": 0, "y": 0,
        "cX": 1, "cY": 1, "kX": 0, "kY": 0, "display_data": [{"name": "a.png",
        "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]}]}],
      "animation_data": [{"name": "arm", "mov_data": [{"name": "m", "dr": )" +
           std::to_string(dr) + R"(, "sc": )" + std::to_string(sc) +
           R"(, "mov_bone_data": [{"name": "b", "frame_data": [)" + frames + "]}]}]}]}";
}

/// The bone's x in each baked frame (the first vertex sits at the bone's origin).
std::vector<double> xs(const ArmatureSheets& sheets) {
    std::vector<double> out;
    for (const BakedFrame& f : sheets.at("arm").actions.at("m").frames) {
        // A function that returns a value cannot use the ASSERT macros, so a wrong size is only
        // recorded here and the loop goes on.
        EXPECT_EQ(f.size(), 2u);
        // An empty frame gives NAN, which is near no number, so the later comparison fails without
        // reading a triangle that is not there.
        out.push_back(f.empty() ? NAN : f[0].vertices[0].x);
    }
    return out;
}

void expectXs(const std::vector<double>& got, const std::vector<double>& want) {
    // A fatal check leaves only this helper, which is enough to keep the loop below from indexing
    // past the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "frame " << i;
}

TEST(CsaBake, SpeedFollowsTheViewHeight) {
    BakeOptions low, high;
    // The two heights sit on either side of the limit: 999 still bakes at 0.3 and 1000 already at
    // 0.6.
    low.viewHeight = 999;
    high.viewHeight = 1000;
    auto text = track(10, 1, {{0, R"("x": 0)"}});
    EXPECT_EQ(bakeText(text, low).at("arm").actions.at("m").speed, 0.3);
    // The count is the duration times the speed, rounded down, plus one for frame 0: 10 x 0.3
    // gives 3 + 1 = 4 frames, and 10 x 0.6 below gives 6 + 1 = 7.
    EXPECT_EQ(bakeText(text, low).at("arm").actions.at("m").frames.size(), 4u);
    EXPECT_EQ(bakeText(text, high).at("arm").actions.at("m").speed, 0.6);
    EXPECT_EQ(bakeText(text, high).at("arm").actions.at("m").frames.size(), 7u);
}

TEST(CsaBake, KeyframeStepping) {
    BakeOptions low;
    low.viewHeight = 999;  // r = 0.3 for sc 1
    struct Case {
        const char* what;
        std::string doc;
        BakeOptions options;
        std::vector<double> x;
    };
    // Baked frame f shows source time f / r. At r = 0.3 a duration of 10 is sampled at 0, 3.33,
    // 6.67 and 10; at the default 0.6 it is sampled at 0, 1.67, 3.33, 5, 6.67, 8.33 and 10. The
    // wanted lists are the tracks read at these times.
    const Case cases[] = {
        // Every keyframe a baked frame has passed is taken, not one per frame.
        {"four keyframes in one frame",
         track(10, 1, {{0, R"("x": 0)"}, {1, R"("x": 10)"}, {2, R"("x": 20)"}, {3, R"("x": 30)"}}),
         low,
         {0, 30, 30, 30}},
        {"crossing a keyframe tweens the next pair",
         track(10, 1, {{0, R"("x": 0)"}, {5, R"("x": 15)"}, {10, R"("x": 30)"}}),
         low,
         {0, 10, 20, 30}},
        // Before its first keyframe a track holds it.
        {"late first keyframe",
         track(10, 1, {{5, R"("x": 10)"}, {10, R"("x": 20)"}}),
         {},
         {10, 10, 10, 10, 10 + 10.0 / 3, 10 + 20.0 / 3, 20}},
        {"two keyframes at one frame",
         track(10, 1, {{0, R"("x": 0)"}, {5, R"("x": 10)"}, {5, R"("x": 20)"}, {10, R"("x": 30)"}}),
         {},
         {0, 10.0 / 3, 20.0 / 3, 20, 20 + 10.0 / 3, 20 + 20.0 / 3, 30}},
        {"first two at one frame",
         track(10, 1, {{5, R"("x": 7)"}, {5, R"("x": 9)"}}),
         {},
         {7, 7, 7, 9, 9, 9, 9}},
        {"one keyframe", track(4, 2, {{0, R"("x": 3)"}}), {}, {3, 3}},
    };
    // In the first case the step from 0 to 3.33 passes the keyframes at 1, 2 and 3 at once, so x
    // jumps to 30 and stays there. Where two keyframes share frame 5, the earlier one ends the
    // tween before it and the later one is shown from 5 on: 6.67 at time 3.33, then 20. The last
    // case has r = 0.6 / 2 = 0.3, and 4 x 0.3 rounds down to 1, which makes two frames.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectXs(xs(bakeText(c.doc, c.options)), c.x);
    }
}

TEST(CsaBake, TweenTypes) {
    BakeOptions full;
    full.rate = BakeRate::Full;  // r = 1: frame f is source frame f
    auto keys = std::vector<std::pair<double, std::string>>{
        {0, R"("x": 0, "twEP": [0, 0, 0, 0.1, 0, 0.2, 0, 1])"}, {2, R"("x": 100)"}};
    // Type -1 takes the four points in twEP as a cubic Bezier curve. Its y values are 0, 0.1, 0.2
    // and 1, so halfway it gives (0 + 3 x 0.1 + 3 x 0.2 + 1) / 8 = 0.2375, or 23.75 of 100. The x
    // values are all 0, so the time fraction goes into the curve directly.
    expectXs(xs(bakeText(track(2, 1, keys, "-1"), full)), {0, 23.75, 100});
    keys[0].second = R"("x": 0, "twEP": [0, 0, 0, 0.1])";  // fewer than 8 numbers: linear
    expectXs(xs(bakeText(track(2, 1, keys, "-1"), full)), {0, 50, 100});
    // Halfway in time is 0.5 squared, a quarter of the way from 0 to 100. The twEP left in the
    // keyframe plays no part for this type.
    expectXs(xs(bakeText(track(2, 1, keys, "4"), full)), {0, 25, 100});  // quadratic in
    // A type outside the supported set stops the bake instead of falling back to linear. A
    // fraction is refused as it stands and not cut down to 2.
    EXPECT_EQ(errorOf([&] { bakeText(track(2, 1, keys, "32"), full); }), "t.json: Unsupported twE 32");
    EXPECT_EQ(errorOf([&] { bakeText(track(2, 1, keys, "2.5"), full); }), "t.json: Unsupported twE 2.5");
    // The last keyframe is never tweened from, so its type is not looked at.
    keys = {{0, R"("x": 0)"}, {2, R"("x": 100, "twE": 99)"}};
    // Duration 3 goes one frame beyond the last keyframe at 2, so the bake also has to fill a
    // frame with nothing left to tween towards.
    EXPECT_EQ(xs(bakeText(track(3, 1, keys), full)).size(), 4u);
}

TEST(CsaBake, ColourTweensAndPremultiplies) {
    BakeOptions full;
    full.rate = BakeRate::Full;
    // Bakes one bone between two keyframes at 0 and 2 and returns the colour of its first
    // triangle. The strings are appended behind the x member, so a non-empty one has to begin with
    // a comma. The colour is copied out because the sheets end with the call.
    auto colourAt = [&](const std::string& first, const std::string& second, std::size_t frame) {
        auto sheets = bakeText(track(2, 1, {{0, R"("x": 0)" + first}, {2, R"("x": 0)" + second}}), full);
        return sheets.at("arm").actions.at("m").frames[frame][0].colour;
    };
    auto c =
        colourAt(R"(, "color": {"a": 255, "r": 255, "g": 0, "b": 0})", "", 1);  // the other counts as white
    ASSERT_TRUE(c);
    // Red is 255 on both sides and stays full. Green goes from 0 to the white of the other
    // keyframe, so frame 1 of 2 has 127.5.
    EXPECT_FLOAT_EQ(c->r, 1);
    EXPECT_FLOAT_EQ(c->g, 127.5f / 255);
    c = colourAt(R"(, "color": {"a": 0, "r": 255, "g": 255, "b": 255})",
                 R"(, "color": {"a": 255, "r": 255, "g": 255, "b": 255})", 1);
    ASSERT_TRUE(c);
    // Alpha is halfway between 0 and 255. Red is 255 at both ends and still comes out as 0.5,
    // because alpha is multiplied into it.
    EXPECT_FLOAT_EQ(c->a, 0.5f);
    EXPECT_FLOAT_EQ(c->r, 0.5f);
    EXPECT_TRUE(colourAt(R"(, "color": {})", "", 1));   // a record without a: white, but coloured
    EXPECT_FALSE(colourAt(R"(, "color": {})", "", 0));  // shown unchanged: a record without r
    EXPECT_FALSE(colourAt("", "", 1));
}

TEST(CsaBake, HiddenAndTracklessBonesStillCarryTheirChildren) {
    std::string doc = twoBones;
    // The root shows no image (dI -1) but still turns and moves its child.
    doc.replace(doc.find(R"("dI": 0, "twE": 0}]})"), 20, R"("dI": -1, "twE": 0}]})");
    // The sheets need a name of their own: the frame below is a reference into them and would
    // dangle if it were taken from the temporary that bakeText returns.
    ArmatureSheets fSheets = bakeText(doc);
    const BakedFrame& f = fSheets.at("arm").actions.at("idle").frames[0];
    // Only the child's quad is left, and its corners are those of the two-bone test, so the root's
    // quarter turn still reaches it.
    ASSERT_EQ(f.size(), 2u);
    expectTriangle(f[0], {{{115, -20, 10, 20}, {115, -100, 50, 20}, {95, -20, 10, 40}}});

    // Without a root track the root is neutral and draws nothing; the child is placed by the
    // root's own transform only.
    doc = twoBones;
    // The root's track stands directly before the child's. Erasing from one to the other takes the
    // comma between them along and leaves valid JSON.
    std::size_t from = doc.find(R"({"name": "root", "frame_data")");
    std::size_t to = doc.find(R"({"name": "child", "frame_data")");
    doc.erase(from, to - from);
    ArmatureSheets gSheets = bakeText(doc);
    const BakedFrame& g = gSheets.at("arm").actions.at("idle").frames[0];
    // The missing track takes the quarter turn with it, since that was in the keyframe and not in
    // the bone. Corner 1 goes from (-20, 10) to (-20, 15), (-40, 15) and (70, 65), then flips to
    // (70, -65).
    ASSERT_EQ(g.size(), 2u);
    // Child: (10, 0) + (100, 50); skin (0, 5); scale x by 2: corners (-40..40, -5..15).
    expectTriangle(g[0], {{{70, -65, 10, 20}, {150, -65, 50, 20}, {70, -45, 10, 40}}});
}

TEST(CsaBake, UnknownImagesDrawNothingAndLimitsHold) {
    Images none;
    // An image that no sheet provides is no error. The frame is still baked and simply holds no
    // triangles.
    ArmatureSheets fSheets = bakeText(twoBones, {}, none);
    const BakedFrame& f = fSheets.at("arm").actions.at("idle").frames[0];
    EXPECT_TRUE(f.empty());

    std::string doc = twoBones;
    const std::string anim = R"("animation_data": [{"name": "arm")";
    // Only the animation is renamed; the armature keeps the name arm, so the lookup from animation
    // to armature fails.
    doc.replace(doc.find(anim), anim.size(), R"("animation_data": [{"name": "zzz")");
    EXPECT_EQ(errorOf([&] { bakeText(doc); }), "t.json: animation zzz has no armature of that name");

    BakeOptions small;
    // Duration 10 at the default rate bakes 7 frames, one more than allowed here.
    small.maxFramesPerAction = 6;
    EXPECT_EQ(errorOf([&] {
                  bakeText(track(10, 1, {{0, R"("x": 0)"}}), small);
              }),
              "t.json: action m bakes more than 6 frames");
    // The frame limit is raised out of the way first, so that only the triangle limit can stop the
    // same track: 7 frames of 2 triangles make 14, more than 10.
    small.maxFramesPerAction = 100;
    small.maxTriangles = 10;
    EXPECT_EQ(errorOf([&] {
                  bakeText(track(10, 1, {{0, R"("x": 0)"}}), small);
              }),
              "t.json: the armature bakes more than 10 triangles");
}

TEST(CsaBakeFull, FullRateSizesQuadsBySheetAndTurnsRotatedFrames) {
    BakeOptions full;
    full.rate = BakeRate::Full;
    auto sheets = bakeText(track(30, 1, {{0, R"("x": 0)"}}), full);
    const BakedAction& m = sheets.at("arm").actions.at("m");
    // The full rate gives one baked frame per source frame at sc 1, so duration 30 gives frames 0
    // to 30.
    EXPECT_EQ(m.speed, 1);
    EXPECT_EQ(m.frames.size(), 31u);  // about half a second at 60 frames per second

    std::string doc = twoBones;
    // The size in texture_data now disagrees with the 40 by 20 rectangle of the sheet, so the
    // positions tell which of the two a bake has used.
    doc.replace(doc.find(R"("width": 40, "height": 20)"), 25, R"("width": 99, "height": 99)");
    Images rotated;
    addSheet(rotated, {"tex.png", {{"a.png", 10, 20, 40, 20, true}}});
    ArmatureSheets fSheets = bakeText(doc, full, rotated);
    const BakedFrame& f = fSheets.at("arm").actions.at("idle").frames[0];
    // Same positions as the standard bake (quad 40 by 20 from the rectangle), texture read
    // turned: c1 (x + h, y), c2 (x + h, y + w), c3 (x, y), c4 (x, y + w).
    expectTriangle(f[2], {{{110, -30, 30, 20}, {110, -70, 30, 60}, {90, -30, 10, 20}}});
    // The rectangle at (10, 20) lies turned in the sheet and covers 20 across and 40 down. Corner
    // 4 therefore reads (10, 20 + 40) = (10, 60), while its position is the same as without the
    // turn.
    expectTriangle(f[3], {{{90, -30, 10, 20}, {110, -70, 30, 60}, {90, -70, 10, 60}}});

    // The standard bake reads no rotation flag, and takes texture_data's quad size.
    ArmatureSheets gSheets = bakeText(doc, {}, rotated);
    const BakedFrame& g = gSheets.at("arm").actions.at("idle").frames[0];
    // Vertex 2 is corner 3. Unturned it reads (x, y + h) = (10, 20 + 20), where the full rate
    // above read (10, 20).
    EXPECT_EQ(g[2].vertices[2].u, 10);
    EXPECT_EQ(g[2].vertices[2].v, 40);
    // With a quad of 99 the corner lies 49.5 from the centre, and the root's turn makes that a
    // distance in y: 50 - 49.5 = 0.5, then flipped. A width of 40 would have given -30.
    EXPECT_NEAR(g[2].vertices[0].y, -(50 - 99 * 0.5), 1e-4);
}

// Points the file roots at the third-party directory for the length of one test. The roots are
// shared by the whole process, so the former ones are kept in old_ and put back in TearDown, which
// also runs after a failed assertion.
class CsaGenuine : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = host::fileRoots();
        host::setFileRoots({VELM_THIRDPARTY_DIR, std::filesystem::temp_directory_path()});
    }
    void TearDown() override { host::setFileRoots(old_); }
    host::FileRoots old_;
};

// Both tests below walk this list, so a name added here needs a JSON export and a binary twin.
const char* genuineNames[] = {"100", "Cowboy", "HeroAnimation", "bear", "hero", "horse", "testEasing"};

TEST_F(CsaGenuine, ExportsBakeCompletely) {
    VELM_NEEDS_THIRDPARTY();
    for (const char* name : genuineNames) {
        SCOPED_TRACE(name);
        std::string uri = std::string("res://armature_json/") + name + ".ExportJson";
        ArmatureSheets sheets = load(uri);
        // The export is read a second time without baking, so the durations and speed scales of
        // the source are at hand to check the baked sheets against.
        ArmatureFile file = readArmatureFile(velm::csb::load(uri), uri);
        ASSERT_EQ(sheets.size(), file.animations.size());
        std::size_t triangles = 0;
        for (const AnimationData& anim : file.animations) {
            const ArmatureSheet& sheet = sheets.at(anim.name);
            // Texture names come out as full addresses beside the export. They are the export's
            // name with a 0 appended: horse gives horse0.png and 100 gives 1000.png.
            EXPECT_EQ(sheet.textures,
                      std::vector<std::string>{
                          std::string("res://armature_json/") +
                          (std::string(name) == "100" ? "1000" : std::string(name) + "0") + ".png"});
            for (const MovData& mov : anim.actions) {
                const BakedAction& baked = sheet.actions.at(mov.name);
                // For example, duration 10 with sc 2 gives 10 x 0.3 = 3, plus 1 = 4 frames. The
                // order of the arithmetic matters: rounding down can turn a difference in the last
                // bit into a whole frame.
                EXPECT_EQ(baked.frames.size(), std::size_t(std::floor(mov.dr * (0.6 / mov.sc))) + 1)
                    << mov.name;
                for (const BakedFrame& f : baked.frames) {
                    triangles += f.size();
                    // Depth may stay equal, as it does within a quad, but must not fall. Starting
                    // at 1 also lets empty frames pass.
                    for (std::size_t i = 1; i < f.size(); ++i) EXPECT_LE(f[i - 1].depth, f[i].depth);
                    for (const Triangle& t : f)
                        for (const Vertex& v : t.vertices)
                            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
                }
            }
        }
        // Without this the loops above would pass on an export whose images were all unknown,
        // since each of its frames would be empty.
        EXPECT_GT(triangles, 0u);
    }
}

TEST_F(CsaGenuine, BinaryTwinsBakeToTheSameGeometry) {
    VELM_NEEDS_THIRDPARTY();
    for (const char* name : genuineNames) {
        SCOPED_TRACE(name);
        ArmatureSheets json = load(std::string("res://armature_json/") + name + ".ExportJson");
        // The binary files name the same sheets, which live beside the JSON exports.
        ArmatureFile file =
            readArmatureFile(velm::csb::load(std::string("res://armature_csb/") + name + ".csb"), name);
        // load is not used for the binary file because the sheets are not in its directory. The
        // steps are done by hand: add each sheet from the JSON directory, then apply the texture
        // data, then bake with default options.
        Images images;
        for (const std::string& p : file.configFilePath)
            addSheet(images, readPlistSheet("res://armature_json/" + p));
        applyTextureData(images, file.textures);
        ArmatureSheets bin = bake(file, images, {}, name);
        ASSERT_EQ(json.size(), bin.size());
        for (const auto& [anim, sheet] : json) {
            for (const auto& [action, baked] : sheet.actions) {
                // A name that is absent from the binary bake makes at throw, which fails the test.
                const BakedAction& other = bin.at(anim).actions.at(action);
                // Rounded speed scales may change the frame count by one (bear: sc 0.166666672
                // against 0.1667) and shift the sampled times a little.
                ASSERT_NEAR(double(baked.frames.size()), double(other.frames.size()), 1) << action;
                // The counts may differ by one, so only the frames that both bakes have are
                // compared.
                for (std::size_t f = 0; f < std::min(baked.frames.size(), other.frames.size()); ++f) {
                    // Has to be fatal, because the loop below uses one index for both lists.
                    ASSERT_EQ(baked.frames[f].size(), other.frames[f].size()) << action << " frame " << f;
                    for (std::size_t t = 0; t < baked.frames[f].size(); ++t)
                        for (int v = 0; v < 3; ++v) {
                            // The tolerance covers the shifted sampling times. Texture coordinates
                            // are not compared here.
                            EXPECT_NEAR(baked.frames[f][t].vertices[v].x, other.frames[f][t].vertices[v].x,
                                        0.25);
                            EXPECT_NEAR(baked.frames[f][t].vertices[v].y, other.frames[f][t].vertices[v].y,
                                        0.25);
                        }
                }
            }
        }
    }
}

TEST_F(CsaGenuine, OlderExportsWithoutFrameIndexesAreRefusedByName) {
    VELM_NEEDS_THIRDPARTY();
    for (const char* uri : {"res://armature_json/Blowfish.ExportJson", "res://armature_json/TestBone.json",
                            "res://armature_json/cowboy_lua_older/Cowboy.json"}) {
        std::string message = errorOf([&] { load(uri); });
        // Finding the prefix with rfind at position 0 means that the message starts with it, so
        // the file is named first.
        EXPECT_EQ(message.rfind(std::string(uri) + ": ", 0), 0u) << message;
        EXPECT_NE(message.find("is missing"), std::string::npos) << message;
    }
}

TEST(CsaBakeFull, TexturePackerFrameReaderTakesBothKeyFormsAndTheRotation) {
    auto list = velm::makeTable(
        {{"frames",
          velm::makeTable({{"a.png", velm::makeTable({{"frame", "{{10,20},{40,30}}"}, {"rotated", true}})},
                           {"b.png", velm::makeTable({{"textureRect", "{{1, 2}, {3, 4}}"}})}})},
         {"metadata", velm::makeTable({{"textureFileName", "sheet.png"}})}});
    // The capture has to exist before the reader runs, or the printed frame records would be
    // missed.
    host::ConsoleCapture console;
    SheetImages sheet = texturePackerSheet(list, "res://x/sheet.plist");
    // The texture name in the metadata is relative and is resolved against the directory of the
    // sheet file.
    EXPECT_EQ(sheet.texture, "res://x/sheet.png");
    ASSERT_EQ(sheet.frames.size(), 2u);
    // The frames come out of a table, so their order is not relied on and each one is picked by
    // name.
    const SheetFrame& a = sheet.frames[0].name == "a.png" ? sheet.frames[0] : sheet.frames[1];
    const SheetFrame& b = sheet.frames[0].name == "a.png" ? sheet.frames[1] : sheet.frames[0];
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.height, 30);
    EXPECT_TRUE(a.rotated);
    // The rectangle under textureRect is read like the one under frame, spaces included. A frame
    // without a rotated member counts as not rotated.
    EXPECT_EQ(b.width, 3);
    EXPECT_FALSE(b.rotated);
    EXPECT_TRUE(console.contains("{{10,20},{40,30}}"));  // every frame record is printed

    auto broken =
        velm::makeTable({{"frames", velm::makeTable({{"c.png", velm::makeTable({{"frame", "{1,2}"}})}})}});
    // A rectangle needs two pairs, a position and a size. The single pair is refused with the
    // frame's name and the text as it was found.
    EXPECT_EQ(errorOf([&] { texturePackerSheet(broken, "res://x/c.plist"); }),
              "res://x/c.plist: frame c.png has a rectangle of another shape: {1,2}");
}

}  // namespace
