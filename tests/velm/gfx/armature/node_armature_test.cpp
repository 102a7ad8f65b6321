// The node armature player: quad geometry, keyframe stepping and bone placement on a small
// export, the player's operations, and the genuine JSON exports.
#include "velm/gfx/armature/node_armature.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/display.h"
#include "host/recording_backend.h"
#include "thirdparty.h"
#include "velm/gfx/armature/csb.h"
#include "velm/gfx/gfx_support.h"

namespace {

using namespace velm::ccs;

// Besides comparing messages, tests use this to swallow an expected failure when what matters is
// the state left behind.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const velm::Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Makes a frame of w by h pixels at (l, t) in the texture, with its quad centred on the origin.
// row(10, 20, 20, 10) covers pixels 10 to 30 across and 20 to 30 down, and its quad runs from
// (-10, -5) to (10, 5).
velm::SheetFrame row(double l, double t, double w, double h) {
    velm::SheetFrame f;
    f.texLeft = l, f.texTop = t, f.texRight = l + w, f.texBottom = t + h;
    f.left = -w / 2, f.top = -h / 2, f.right = w / 2, f.bottom = h / 2;
    f.width = w, f.height = h;
    return f;
}

TEST(AniImageRect, Corners) {
    struct Case {
        const char* what;
        double ax, ay, sx, sy, kx, ky;
        std::array<host::Vec2, 4> corners;  // tl, tr, bl, br
    };
    const double q = std::acos(-1.0) / 2;
    // With a quarter skew the cosine is 0 and the sine 1, so the expected corners follow x' = x
    // cos ky - y sin kx and y' = y cos kx - x sin ky. For a skew in y, the top left (-10, -5) goes
    // to (0, -5 + 10) = (0, 5), and the quad collapses onto a line.
    const Case cases[] = {
        {"centred", 0.5, 0.5, 1, 1, 0, 0, {{{-10, -5}, {10, -5}, {-10, 5}, {10, 5}}}},
        {"anchor 0", 0, 0, 1, 1, 0, 0, {{{-20, 0}, {0, 0}, {-20, 10}, {0, 10}}}},
        {"scale 2", 0.5, 0.5, 2, 2, 0, 0, {{{-20, -10}, {20, -10}, {-20, 10}, {20, 10}}}},
        {"skew y a quarter", 0.5, 0.5, 1, 1, 0, q, {{{0, 5}, {0, -15}, {0, 15}, {0, -5}}}},
        {"skew x a quarter", 0.5, 0.5, 1, 1, q, 0, {{{-5, 0}, {15, 0}, {-15, 0}, {5, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AniImageRect image(host::Texture::create(64, 32), row(10, 20, 20, 10));
        image.setAnchor(c.ax, c.ay);
        image.setScale(c.sx, c.sy);
        image.setSkew(c.kx, c.ky);
        image.rebuildRender();
        for (int i = 0; i < 4; ++i) {
            // The tolerance is needed because the cosine of a rounded quarter turn is tiny but not
            // exactly 0.
            EXPECT_NEAR(image.corners()[i].x, c.corners[i].x, 1e-9) << "corner " << i;
            EXPECT_NEAR(image.corners()[i].y, c.corners[i].y, 1e-9) << "corner " << i;
        }
        // Scale and skew leave the reported size alone: it remains the frame's 20 even where the
        // quad is 40 wide.
        EXPECT_EQ(image.size()->x, 20);
    }
}

TEST(AniImageRect, SettersOnlyStoreAndDrawingUsesTheCorners) {
    auto image = std::make_shared<AniImageRect>(host::Texture::create(64, 32), row(10, 20, 20, 10));
    image->setScale(2, 2);
    // Anchor 0 shifts the centred quad by half its width to the left, from -10 to -20. The new
    // scale has no effect on the corners until rebuildRender runs.
    EXPECT_EQ(image->corners()[0].x, -20);  // anchor (0, 0) at creation; not rebuilt yet
    image->rebuildRender();
    auto root = host::Node::create();
    auto node = root->newPresentationNode(image);
    node->setPosition(100, 50);
    host::RecordingBackend backend;
    host::Renderer renderer(backend);
    renderer.beginFrame(200, 100);
    host::DrawContext dc(renderer);
    root->draw(dc);
    renderer.endFrame();
    // One quad is drawn as two triangles; the checks below use the second, which holds the three
    // corners other than the top left.
    ASSERT_EQ(backend.triangles().size(), 2u);
    // Left -10 + (0 - 2) 10 = -30, top -5 + (2 - 0 - 2) 5 = -5, 40 by 20, from the node at (100, 50).
    const auto& t = backend.triangles()[1];  // top-right, bottom-right, bottom-left
    EXPECT_FLOAT_EQ(t.v[0].x, 110);
    EXPECT_FLOAT_EQ(t.v[0].y, 45);
    EXPECT_FLOAT_EQ(t.v[1].y, 65);
    // Texture coordinates are pixels divided by the texture's size: the frame's right edge is at
    // 10 + 20 = 30 of 64, its bottom edge at 20 + 10 = 30 of 32. Scaling the quad does not change
    // them.
    EXPECT_FLOAT_EQ(t.v[1].u, 30.0f / 64);
    EXPECT_FLOAT_EQ(t.v[1].v, 30.0f / 32);
    EXPECT_FLOAT_EQ(t.v[2].x, 70);
}

TEST(BlendFactorName, Table) {
    EXPECT_EQ(blendFactorName(1), "one");
    EXPECT_EQ(blendFactorName(771), "invSrcAlpha");
    EXPECT_EQ(blendFactorName(775), "invDestColor");
    // A number outside the table gives no value instead of an error, so the caller has to handle
    // the empty case.
    EXPECT_EQ(blendFactorName(776), std::nullopt);
}

// Two frames side by side, a.png with 20 by 10 pixels and b.png with 8 by 8, neither trimmed nor
// rotated, so quads can be worked out from the sizes alone.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
<key>a.png</key><dict><key>frame</key><string>{{0,0},{20,10}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{20,10}}</string><key>sourceSize</key><string>{20,10}</string></dict>
<key>b.png</key><dict><key>frame</key><string>{{20,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{8,8}}</string><key>sourceSize</key><string>{8,8}</string></dict>
</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>s.png</string></dict>
</dict></plist>)";

// body: a bone on its own; root and arm: arm follows root, which follows nobody.
const char* kExport = R"({
 "config_file_path": ["s.plist"],
 "texture_data": [{"name": "a", "pX": 0.5, "pY": 0.5, "width": 20, "height": 10}],
 "armature_data": [{"name": "t", "strVersion": "1.0.0.0", "bone_data": [
  {"name": "body", "parent": "", "x": 100, "y": 50, "z": 1, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
   "effectbyskeleton": false,
   "display_data": [{"displayType": 0, "name": "a.png", "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]},
  {"name": "arm", "parent": "root", "x": 10, "y": 20, "z": 2, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
   "effectbyskeleton": true,
   "display_data": [{"displayType": 0, "name": "a.png", "skin_data": [{"x": 3, "y": 4, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]},
                    {"displayType": 0, "name": "b.png", "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]},
  {"name": "root", "parent": "", "x": 5, "y": 6, "z": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
   "effectbyskeleton": true,
   "display_data": [{"displayType": 0, "name": "a.png", "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]}]}],
 "animation_data": [{"name": "t", "mov_data": [
  {"name": "idle", "lp": true, "sc": 1, "mov_bone_data": [
   {"name": "body", "dl": 0, "frame_data": [
     {"fi": 5, "dI": 0, "x": 0, "y": 0, "z": 1, "cX": 1, "cY": 1, "kX": 0, "kY": 0},
     {"fi": 20, "dI": 0, "x": 30, "y": -15, "z": 1, "cX": 1, "cY": 1, "kX": 0, "kY": 0,
      "color": {"a": 255, "r": 255, "g": 0, "b": 0}}]},
   {"name": "root", "frame_data": [{"fi": 0, "dI": 0, "x": 1, "y": 2, "z": 0, "cX": 2, "cY": 2, "kX": 0, "kY": 0}]},
   {"name": "arm", "frame_data": [
     {"fi": 0, "dI": 0, "x": 0, "y": 0, "z": 2, "cX": 1, "cY": 1, "kX": 0, "kY": 0},
     {"fi": 10, "dI": 1, "x": 0, "y": 0, "z": 2, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]},
  {"name": "once", "lp": false, "sc": 1, "mov_bone_data": [
   {"name": "body", "frame_data": [{"fi": 0, "dI": 0, "x": 0, "y": 0}, {"fi": 3, "dI": 0, "x": 6, "y": 0}]}]},
  {"name": "bad", "lp": true, "sc": 1, "mov_bone_data": [
   {"name": "body", "frame_data": [{"fi": 0, "dI": 0}, {"fi": 3, "dI": 0, "x": 6}]}]}]}]
})";

// Writes the small sheet and export into a test folder and builds a player from them, with an
// agent and parent node of its own. Time moves only when a test steps the loop.
class NodeArmature : public gfxtest::ResRoot {
protected:
    void SetUp() override {
        ResRoot::SetUp();
        // Both files go into arm/ because the export names its sheet relative to its own folder,
        // and both must exist before the player is made, since building it reads them.
        write("arm/s.plist", kSheet);
        write("arm/t.ExportJson", kExport);
        player = CCSAction::newWithUri(agent, parent.get(), "res://arm/t.ExportJson");
    }
    /// Shows frame f of an action (mid-frame, so no rounding decides it).
    void poseAt(const std::string& action, double f) {
        Action* a = player->action(action);
        // Frame 11, for instance, is played from 11.5 frames, so a small error in the product
        // cannot tip it into frame 10 or 12. The step of 0 then applies the pose without advancing
        // the time.
        a->play((f + 0.5) * a->frameTime());
        loop.scheduler().frameWithStep(0);
    }
    // The display must exist: at() throws for an unknown bone, but getDisplay returns null past
    // the last display and the result is dereferenced.
    Display& display(const char* bone, int d) { return *player->armature().bones.at(bone).getDisplay(d); }

    // Declared first because the agent is created from its root. Members are destroyed in reverse
    // order, so the player goes before the parent, the agent and the loop.
    host::ManualLoop loop;
    std::shared_ptr<host::Agent> agent = loop.root()->createChild();
    std::shared_ptr<host::Node> parent = host::Node::create();
    std::shared_ptr<CCSAction> player;
};

TEST_F(NodeArmature, BuildsBonesDisplaysAndActions) {
    Armature& arm = player->armature();
    EXPECT_EQ(arm.name, "t");
    EXPECT_EQ(arm.strVersion, "1.0.0.0");
    // Parents come before the bones that follow them, although the export lists arm ahead of root.
    // A step that walks this queue finds the parent's values ready when it reaches the follower.
    EXPECT_EQ(arm.queue, (std::vector<std::string>{"body", "root", "arm"}));
    EXPECT_EQ(arm.map.at("root"), std::vector<std::string>{"arm"});
    ASSERT_EQ(player->root()->parent(), parent.get());
    ASSERT_EQ(player->root()->children().size(), 3u);
    // Bones are made from the last to the first.
    EXPECT_EQ(player->root()->children()[0], arm.bones.at("root").node);
    EXPECT_EQ(arm.bones.at("arm").node->zOrder(), 2);
    // A bone on its own stands at (x, -y); a following bone keeps its position for the step.
    EXPECT_EQ(arm.bones.at("body").node->position().x, 100);
    EXPECT_EQ(arm.bones.at("body").node->position().y, -50);
    EXPECT_EQ(arm.bones.at("arm").y, -20);
    EXPECT_EQ(arm.bones.at("arm").displays.size(), 2u);
    EXPECT_EQ(arm.bones.at("arm").getDisplay(2), nullptr);
    Display& d = display("arm", 0);
    // Displays start hidden; one becomes visible when an action poses its bone.
    EXPECT_FALSE(d.node->isVisible());
    // The export's y axis points up and the scene's points down, so the skin's y of 4 is stored as
    // -4, just like the bones' positions.
    EXPECT_EQ(d.y, -4);
    EXPECT_EQ(d.image->anchor().x, 0.5);
    EXPECT_EQ(display("arm", 1).image->anchor().x, 0);  // no texture_data entry
    // The export gives no blend factors, so these are the defaults.
    EXPECT_EQ(d.bd_src, "one");
    EXPECT_EQ(d.bd_dst, "invSrcAlpha");
    ASSERT_TRUE(player->action("idle"));
    // The longest track decides: body has its last keyframe at 20, while arm stops at 10 and root
    // at 0.
    EXPECT_EQ(player->action("idle")->maxFrame(), 20);
    EXPECT_TRUE(player->action("idle")->isLoop());
    EXPECT_FALSE(player->action("once")->isLoop());
    EXPECT_EQ(player->current(), nullptr);
}

TEST_F(NodeArmature, FollowingBonesTakeTheirParentsWorldValues) {
    poseAt("idle", 0);
    Display& root = display("root", 0);
    EXPECT_TRUE(root.node->isVisible());
    EXPECT_DOUBLE_EQ(root.x, 6);   // 1 + 5
    EXPECT_DOUBLE_EQ(root.y, -8);  // -2 - 6
    EXPECT_DOUBLE_EQ(root.scaleX, 2);
    EXPECT_EQ(root.image->scale().x, 2);
    // (0 + 10, 0 - 20) scaled by the parent's 2, plus its (6, -8); the skin (3, -4) scaled by 2.
    Display& arm = display("arm", 0);
    EXPECT_TRUE(arm.node->isVisible());
    EXPECT_DOUBLE_EQ(arm.x, 32);
    EXPECT_DOUBLE_EQ(arm.y, -56);
    EXPECT_EQ(arm.node->position().x, 32);
    // The arm's own scale of 1 is multiplied by the parent's 2, which root got from its keyframe.
    // Were root handled after arm, this value would be out of date.
    EXPECT_DOUBLE_EQ(arm.scaleX, 2);
    // At frame 10 the arm shows its second display.
    poseAt("idle", 10);
    // The keyframe at 10 has dI 1, and choosing the second display has to hide the first, or both
    // would be drawn on top of each other.
    EXPECT_FALSE(arm.node->isVisible());
    EXPECT_TRUE(display("arm", 1).node->isVisible());
}

TEST_F(NodeArmature, BeforeTheFirstKeyframeTheDisplayShowsUnmoved) {
    // The body's first keyframe is at 5, so there is nothing yet to interpolate from at frame 2;
    // the display of that keyframe is shown all the same.
    poseAt("idle", 2);
    Display& body = display("body", 0);
    EXPECT_TRUE(body.node->isVisible());
    EXPECT_EQ(body.x, 0);
    poseAt("idle", 11);  // 6/15 of the way from frame 5 to 20
    // The share is taken from the whole frame: (11 - 5) / 15 = 0.4, and 0.4 * 30 = 12. Using the
    // 11.5 frames actually played would give 13. For y, -15 changes sign and 0.4 * 15 = 6.
    EXPECT_DOUBLE_EQ(body.x, 12);
    EXPECT_DOUBLE_EQ(body.y, 6);
    // Colour from no colour (1, 1, 1, 1) towards red.
    EXPECT_FLOAT_EQ(body.node->maskColor().r, 1);
    // Green goes from 1 to 0, and 0.4 of the way gives 1 - 0.4 = 0.6. Red and alpha are 1 at both
    // ends.
    EXPECT_FLOAT_EQ(body.node->maskColor().g, 0.6f);
    EXPECT_FLOAT_EQ(body.node->maskColor().a, 1);
}

TEST_F(NodeArmature, StepsClampAndLoopsRestart) {
    Action* idle = player->action("idle");
    int ends = 0;
    idle->play(0, [&] { ++ends; });
    loop.scheduler().frameWithStep(0.5);
    // A step as long as 0.5 s counts as 0.016 s, so a long pause does not make the action jump.
    // The 0.09 s steps further down are short enough to count in full.
    EXPECT_DOUBLE_EQ(idle->getTime(), 0.016);
    idle->play(20.5 * idle->frameTime(), [&] { ++ends; });
    loop.scheduler().frameWithStep(0.0);
    // Frame 20 is the last one and still belongs to the cycle; the end comes with frame 21.
    EXPECT_EQ(idle->getFrame(), 20);
    EXPECT_EQ(ends, 0);
    loop.scheduler().frameWithStep(1.0 / 60);  // frame 21: back to 0, end callback
    EXPECT_EQ(ends, 1);
    // The time returns to exactly 0. The half frame by which the step overshot is dropped and not
    // carried into the next cycle.
    EXPECT_EQ(idle->getTime(), 0);
    EXPECT_TRUE(idle->isPlaying());
    // A step of 0.09 s is 5.4 frames. The fourth step reaches 21.6, which ends a cycle and
    // restarts it at 0, and the eighth step does the same again.
    for (int i = 0; i < 8; ++i) loop.scheduler().frameWithStep(0.09);  // 43.2 frames: two more cycles
    EXPECT_EQ(ends, 3);
    idle->stop();
    // After stop, neither the time nor the callback may move on, so the count stays at 3.
    loop.scheduler().frameWithStep(0.05);
    EXPECT_EQ(ends, 3);
}

TEST_F(NodeArmature, ChangeActionKeepsTheTime) {
    player->changeAction("idle");
    for (int i = 0; i < 3; ++i) loop.scheduler().frameWithStep(0.1);
    player->changeAction("once");
    EXPECT_EQ(player->current(), player->action("once"));
    // 0.3 s is 18 frames, far beyond the last frame 3 of "once". The change itself does not cut
    // the time or end the action; that is left to the next step.
    EXPECT_NEAR(player->current()->getTime(), 0.3, 1e-9);
    EXPECT_FALSE(player->action("idle")->isPlaying());
}

TEST_F(NodeArmature, PlayActionReturnsToThePreviousFromItsStartThenCallsBack) {
    player->changeAction("idle");
    loop.scheduler().frameWithStep(0.05);
    std::vector<std::string> seen;
    // The callback runs after the switch back, so it already sees "idle" as the current action, at
    // time 0 and not at the 0.05 s where it was interrupted. Recording the name also proves that
    // the callback ran, and ran once.
    player->playAction("once", [&] {
        seen.push_back(player->current()->name());
        EXPECT_EQ(player->current()->getTime(), 0);
    });
    EXPECT_EQ(player->current()->name(), "once");
    // 0.05 s is 3 frames, and frame 3 is the last of "once", so it is not over until a later frame
    // is reached.
    loop.scheduler().frameWithStep(0.05);  // frame 3
    EXPECT_TRUE(seen.empty());
    loop.scheduler().frameWithStep(0.05);  // frame 6: over
    EXPECT_EQ(seen, std::vector<std::string>{"idle"});
    EXPECT_FALSE(player->action("once")->isPlaying());
    EXPECT_TRUE(player->action("idle")->isPlaying());
}

TEST_F(NodeArmature, UnknownActionsAndMissingValues) {
    player->changeAction("idle");
    EXPECT_EQ(errorOf([&] { player->playAction("nope"); }), "CCSAction : action name [nope] is not found!");
    // The running action is stopped before the name is looked up, so a wrong name leaves the
    // player with no current action instead of the old one.
    EXPECT_EQ(player->current(), nullptr);
    EXPECT_FALSE(player->action("idle")->isPlaying());
    EXPECT_EQ(errorOf([&] { player->changeAction("nope"); }), "CCSAction : action name [nope] is not found!");
    // A later keyframe with a member the earlier one lacks cannot be interpolated.
    player->changeAction("bad");
    // The export loads without complaint, and the error comes out of the scheduler's step, once a
    // frame between the two keyframes needs the missing x.
    EXPECT_EQ(errorOf([&] { loop.scheduler().frameWithStep(1.0 / 60); }), "Inter not found s or t, s.");
}

TEST_F(NodeArmature, AgentDestructionAndRemoval) {
    player->changeAction("idle");
    // Removing the agent ends the playback but not the display: the player lets go of its action,
    // while its nodes stay until remove() is called.
    agent->remove();
    EXPECT_EQ(player->current(), nullptr);
    EXPECT_EQ(player->root()->parent(), parent.get());  // the root stays until removed
    loop.scheduler().frameWithStep(0.05);
    player->remove();
    EXPECT_EQ(player->root()->parent(), nullptr);

    // The opposite order: the player is removed in the middle of an action while its agent lives
    // on, and has to stop that action itself.
    auto other = CCSAction::newWithUri(loop.root(), parent.get(), "res://arm/t.ExportJson");
    other->changeAction("idle");
    other->remove();
    EXPECT_EQ(other->root()->parent(), nullptr);
    EXPECT_FALSE(other->action("idle")->isPlaying());
}

TEST_F(NodeArmature, WithoutAParentItMakesItsOwnStage) {
    auto own = CCSAction::newWithUri(agent, nullptr, "res://arm/t.ExportJson");
    EXPECT_TRUE(own->root()->stage());
    EXPECT_TRUE(host::display().renderList().contains(own->root()->stage().get()));
    // The copy keeps the stage alive past remove(), so the last check compares a valid address
    // with the render list.
    auto stage = own->root()->stage();
    own->remove();
    EXPECT_FALSE(host::display().renderList().contains(stage.get()));
}

TEST_F(NodeArmature, ConstructionErrors) {
    write("arm/t.csb", "x");
    EXPECT_EQ(errorOf([&] { CCSAction::newWithUri(agent, parent.get(), "res://arm/t.csb"); }),
              "Can not decode the file [res://arm/t.csb] now!");
    // The first "b.png" in the export is the arm's second display. Renaming it to an image the
    // sheet lacks makes the build fail after the sheet has been read.
    std::string missing = kExport;
    missing.replace(missing.find("\"b.png\""), 7, "\"c.png\"");
    write("arm/m.ExportJson", missing);
    // Counted and not assumed to be 0, because the player made in SetUp already has its root under
    // this parent.
    std::size_t before = parent->children().size();
    EXPECT_EQ(errorOf([&] { CCSAction::newWithUri(agent, parent.get(), "res://arm/m.ExportJson"); }),
              "Cannot find sheet for act :c.png");
    EXPECT_EQ(parent->children().size(), before);  // a failed build leaves nothing behind
    std::string particle = kExport;
    // The search text includes the name b.png to single out the arm's second display, but the
    // replacement covers only the first 16 characters, up to and including the type number.
    particle.replace(particle.find("\"displayType\": 0, \"name\": \"b.png\""), 16, "\"displayType\": 2");
    write("arm/p.ExportJson", particle);
    EXPECT_EQ(errorOf([&] { CCSAction::newWithUri(agent, parent.get(), "res://arm/p.ExportJson"); }),
              "[particle] is coming soon!");
    // Two levels up from arm/ lies outside the export's folder, and such a path is refused even
    // though it stands in the export itself.
    std::string escape = kExport;
    escape.replace(escape.find("\"s.plist\""), 9, "\"../../s.plist\"");
    write("arm/e.ExportJson", escape);
    EXPECT_NE(errorOf([&] {
                  CCSAction::newWithUri(agent, parent.get(), "res://arm/e.ExportJson");
              }).find("leaves the armature's folder"),
              std::string::npos);
}

TEST(ReadNodeExport, RefusesWhatThePlayerCannotTrustBeforeAnyNodeIsMade) {
    struct Case {
        const char* what;
        const char* json;
        const char* message;  // after "res://arm/x.ExportJson: "
    };
    // The cases go deeper from one to the next, and each is valid up to the point it tests, so an
    // earlier check cannot answer in its place.
    const Case cases[] = {
        {"no record", "3", "the export is not a record"},
        {"sheet path no text", R"({"config_file_path": [3]})",
         "config_file_path holds an entry that is no text"},
        {"sheet outside", R"({"config_file_path": ["../../s.plist"]})",
         "sheet path ../../s.plist leaves the armature's folder"},
        {"no armatures", R"({"animation_data": []})", "armature_data is missing or not a list"},
        {"bone no record", R"({"armature_data": [{"bone_data": [1]}]})", "a bone is not a record"},
        {"display no record", R"({"armature_data": [{"bone_data": [{"name": "b", "display_data": [1]}]}]})",
         "a display of bone b is not a record"},
        {"no animations", R"({"armature_data": [{"bone_data": []}]})",
         "animation_data is missing or not a list"},
        {"speed scale",
         R"({"armature_data": [{}], "animation_data": [{"mov_data": [{"name": "m", "sc": 0}]}]})",
         "action m has a speed scale sc that is not positive"},
        {"keyframe without fi",
         R"({"armature_data": [{"bone_data": [{"name": "b"}]}], "animation_data": [{"mov_data": [
            {"name": "m", "mov_bone_data": [{"name": "b", "frame_data": [{"x": 1}]}]}]}]})",
         "a keyframe has no frame index fi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        velm::Value tree = velm::csb::parseJSON(c.json);
        EXPECT_EQ(errorOf([&] { readNodeExport(tree, "res://arm/x.ExportJson"); }),
                  std::string("res://arm/x.ExportJson: ") + c.message);
        auto parent = host::Node::create();
        std::size_t stages = host::display().renderList().stages().size();
        // The messages were checked just above, so they are ignored here. Both ways of building
        // are tried, under a given parent and on a stage of the player's own, and neither may
        // leave a node or a stage behind.
        errorOf([&] { CCSAction::newWithData(nullptr, parent.get(), "res://arm/x.ExportJson", tree); });
        errorOf([&] { CCSAction::newWithData(nullptr, nullptr, "res://arm/x.ExportJson", tree); });
        EXPECT_TRUE(parent->children().empty());
        EXPECT_EQ(host::display().renderList().stages().size(), stages);
    }
    // A track of a bone the armature lacks moves nothing and is not read.
    velm::Value stray = velm::csb::parseJSON(R"({"armature_data": [{"bone_data": [{"name": "b"}]}],
        "animation_data": [{"mov_data": [{"name": "m", "mov_bone_data": [{"name": "nobody", "frame_data": [{}]}]}]}]})");
    NodeExport read = readNodeExport(stray, "res://arm/x.ExportJson");
    ASSERT_EQ(read.actions.size(), 1u);
    // The stray keyframe has no fi, which would be an error for a known bone. Reading the export
    // without one therefore shows that the track was skipped unread.
    EXPECT_TRUE(read.actions[0].tracks.empty());
}

class NodeArmatureGenuine : public gfxtest::ResRoot {
protected:
    void SetUp() override {
        ResRoot::SetUp();
        useThirdparty();
    }
    host::ManualLoop loop;
};

TEST_F(NodeArmatureGenuine, EveryActionPlaysAndDraws) {
    VELM_NEEDS_THIRDPARTY();
    const char* files[] = {"horse.ExportJson", "hero.ExportJson", "Cowboy.ExportJson",
                           "bear.ExportJson",  "100.ExportJson",  "testEasing.ExportJson"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        auto parent = host::Node::create();
        std::shared_ptr<CCSAction> player;
        // ASSERT and not EXPECT, because the player stays null after a failed build and is
        // dereferenced next.
        ASSERT_EQ(errorOf([&] {
                      player = CCSAction::newWithUri(loop.root(), parent.get(),
                                                     std::string("res://armature_json/") + file);
                  }),
                  "(no error)");
        ASSERT_FALSE(player->armature().bones.empty());
        std::vector<std::string> names;
        for (const auto& [name, bone] : player->armature().bones) (void)bone, names.push_back(name);
        int actions = 0;
        for (const char* name :
             {"stand", "run", "walk", "Walk", "Fire", "Animation1", "Animation2", "Sine", "Bounce"}) {
            // The list collects action names from several exports, so a file has just some of
            // them. The count checked after the loop makes sure that at least one was played.
            if (!player->action(name)) continue;
            ++actions;
            player->changeAction(name);
            // Forty steps of 0.05 s make 2 s, or 120 frames, so shorter actions also pass through
            // their end or restart.
            for (int i = 0; i < 40; ++i) loop.scheduler().frameWithStep(0.05);
            int visible = 0;
            for (auto& [bn, bone] : player->armature().bones)
                for (auto& d : bone.displays)
                    if (d.node && d.node->isVisible()) ++visible;
            EXPECT_GT(visible, 0) << name;
            host::RecordingBackend backend;
            host::Renderer renderer(backend);
            renderer.beginFrame(720, 1280);
            host::DrawContext dc(renderer);
            parent->draw(dc);
            renderer.endFrame();
            // Two triangles for each visible display: a smaller number would mean that one was not
            // drawn, a larger one that something hidden was.
            EXPECT_EQ(backend.triangles().size(), std::size_t(2 * visible)) << name;
            for (const auto& t : backend.triangles()) {
                ASSERT_TRUE(t.state.texture);
                // An empty error text means that the image behind the sheet was loaded, which the
                // number of triangles would not reveal.
                EXPECT_TRUE(t.state.texture->error().empty());
            }
        }
        EXPECT_GT(actions, 0);
        player->remove();
    }
}

TEST_F(NodeArmatureGenuine, ExportsItCannotPlayFailClearly) {
    VELM_NEEDS_THIRDPARTY();
    auto parent = host::Node::create();
    EXPECT_EQ(errorOf([&] {
                  CCSAction::newWithUri(loop.root(), parent.get(),
                                        "res://armature_json/HeroAnimation.ExportJson");
              }),
              "[particle] is coming soon!");
    // A display whose image is in no sheet.
    EXPECT_EQ(errorOf([&] {
                  CCSAction::newWithUri(loop.root(), parent.get(),
                                        "res://armature_json/DemoPlayer/DemoPlayer.ExportJson");
              }),
              "Cannot find sheet for act :25.png");
    // The oldest form keeps durations per keyframe instead of frame indexes.
    std::string old = errorOf(
        [&] { CCSAction::newWithUri(loop.root(), parent.get(), "res://armature_json/TestBone.json"); });
    EXPECT_NE(old.find("TestBone.json"), std::string::npos) << old;
    EXPECT_NE(old.find("fi"), std::string::npos) << old;
    // The three failed builds shared this parent, so one check covers what any of them might have
    // left under it.
    EXPECT_TRUE(parent->children().empty());
}

}  // namespace
