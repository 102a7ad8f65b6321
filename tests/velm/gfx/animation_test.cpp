// Sprite-sheet animations: grouping and caching, sizes, sprites and their timing, DSprite, frame images.
#include "velm/gfx/animation.h"

#include <gtest/gtest.h>

#include "gfx_support.h"
#include "host/console.h"
#include "host/recording_backend.h"
#include "host/resources.h"
#include "thirdparty.h"
#include "velm/gfx/armature/node_armature.h"
#include "velm/runtime/stdlib_ex.h"

namespace {

using namespace gfxtest;
using velm::Animation;
using velm::Value;

// Builds small plist sprite sheets as text, writes them under a name of the running test, loads
// them as animations and checks what comes out. The path is FrameSpec to sheetText to the
// fixture's sheet(), whose URI goes to Animation::newWithPlist or newWithArray; sprites and images
// are then made from that animation on a host node. Sprites move only when a test steps its
// ManualLoop, so timing is exact and needs no clock. Loaded action sets stay cached by URI and
// flags across tests, hence the names made by uniq(). This head leaves the plist, root dict and
// frames dict open for sheetText to close.
const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\"><dict><key>frames</key><dict>";

// One frame entry, with rectangles and sizes already in the plist's own string form. Tests fill it
// by position, so changing the order of the members silently changes their sheets. The defaults
// describe an upright, untrimmed 10 by 20 frame, enough where only names matter. For a rotated
// frame the size in frame is the upright one: {70,14} covers 14 by 70 pixels of the texture.
struct FrameSpec {
    std::string name;
    std::string frame = "{{0,0},{10,20}}";
    bool rotated = false;
    std::string colorRect = "{{0,0},{10,20}}";
    std::string offset = "{0,0}";
    std::string size = "{10,20}";
};

// Closes every element that kHead opened: first the frames dict, then, after the metadata, the
// root dict and the plist. Names and values go in without XML escaping, so they must not hold
// characters such as & or <.
std::string sheetText(const std::vector<FrameSpec>& frames, const std::string& texture = "") {
    std::string s = kHead;
    for (const auto& f : frames) {
        s += "<key>" + f.name + "</key><dict><key>frame</key><string>" + f.frame +
             "</string><key>offset</key><string>" + f.offset + "</string><key>rotated</key>" +
             (f.rotated ? "<true/>" : "<false/>") + "<key>sourceColorRect</key><string>" + f.colorRect +
             "</string><key>sourceSize</key><string>" + f.size + "</string></dict>";
    }
    s += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>";
    // An empty texture name leaves the key out altogether rather than writing an empty string.
    if (!texture.empty()) s += "<key>realTextureFileName</key><string>" + texture + "</string>";
    return s + "</dict></dict></plist>";
}

// Sets the name alone; every other member keeps its FrameSpec default, so all frames measure 10 by
// 20.
std::vector<FrameSpec> named(std::initializer_list<const char*> names) {
    std::vector<FrameSpec> out;
    for (const char* n : names) out.push_back({n});
    return out;
}

class AnimationTest : public ResRoot {
protected:
    // Each test writes its own sheet names: the animation cache lives as long as the program.
    std::string sheet(const std::string& name, const std::vector<FrameSpec>& frames) {
        write(name, sheetText(frames));
        return name;
    }
    // Puts the test's name in front, so "s.plist" in GroupingTable becomes
    // "GroupingTable/s.plist". Within one test the same base gives the same URI again, and with it
    // the same cached set for equal flags.
    std::string uniq(const std::string& base) {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/" + base;
    }
    // Turns an action's frame numbers back into names, in playing order. Position 0 means the
    // action is not in the set and gives an empty list, so an absent action fails a comparison
    // instead of reading at(0).
    std::vector<std::string> frameNamesOf(const Animation& a, const std::string& action) {
        std::vector<std::string> out;
        int p = a.set()->position(action);
        if (p == 0) return out;
        // Sizing by the frame count relies on the numbers running from 1 to that count without
        // gaps.
        std::vector<std::string> byNumber(a.framemap()->size());
        // Frame numbers start at 1 and vector slots at 0: frame 1 goes to slot 0.
        for (const auto& [name, n] : *a.framemap()) byNumber[std::size_t(n - 1)] = name;
        for (int f : a.set()->at(p)->frames) out.push_back(byNumber[std::size_t(f - 1)]);
        return out;
    }
};

// With flag 1 the trailing number is cut off and frames sharing the rest form one action; with
// flag 0 each frame is an action under its full name.
TEST_F(AnimationTest, GroupingTable) {
    struct Case {
        const char* sheetName;
        std::vector<const char*> frames;
        int flags;
        const char* action;
        std::vector<std::string> frameOrder;
    };
    // run_10 plays between run_1 and run_2, so the order is not numeric. In hero.plist the frames
    // start with the sheet's own name, which is dropped: hero_walk_01.png belongs to "walk", not
    // "hero_walk".
    const std::vector<Case> cases = {
        {"s.plist",
         {"run_1.png", "run_10.png", "run_2.png"},
         1,
         "run",
         {"run_1.png", "run_10.png", "run_2.png"}},
        {"hero.plist",
         {"hero_walk_01.png", "hero_walk_02.png", "hero_idle.png"},
         1,
         "walk",
         {"hero_walk_01.png", "hero_walk_02.png"}},
        {"t.plist", {"idle.png", "jump_1.png"}, 1, "idle", {"idle.png"}},
        {"u.plist", {"idle.png", "jump_1.png"}, 0, "idle.png", {"idle.png"}},
        {"u.plist", {"idle.png", "jump_1.png"}, 0, "jump_1.png", {"jump_1.png"}},
    };
    for (const auto& c : cases) {
        std::vector<FrameSpec> frames;
        for (const char* f : c.frames) frames.push_back({f});
        // The two u.plist rows share a URI and flags, so the second gets the set cached by the
        // first. Rows that share both must therefore list the same frames.
        std::string uri = sheet(uniq(c.sheetName), frames);
        auto a = Animation::newWithPlist(Value(uri), {}, c.flags);
        SCOPED_TRACE(std::string(c.sheetName) + " " + c.action);
        EXPECT_TRUE(a->checkAction(c.action));
        EXPECT_EQ(frameNamesOf(*a, c.action), c.frameOrder);
    }
}

TEST_F(AnimationTest, FlagZeroNamesActionsByFrameAndFpsRules) {
    std::string uri = sheet(uniq("a.plist"), named({"idle.png", "walk_1.png", "walk_2.png"}));
    auto single = Animation::newWithPlist(Value(uri), {}, 0);
    auto names = single->getActionsList();
    // Sorted so that the comparison does not depend on the order in which actions are listed.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"idle.png", "walk_1.png", "walk_2.png"}));
    EXPECT_FALSE(single->checkAction("walk"));

    std::string uri2 = sheet(uniq("b.plist"), named({"idle.png", "walk_1.png", "walk_2.png"}));
    velm::SheetFps fps;
    // Only "idle" has a rate of its own; "walk" falls back to 24 frames per second.
    fps.byAction = {{"idle", 10}};
    auto grouped = Animation::newWithPlist(Value(uri2), fps, 1);
    EXPECT_DOUBLE_EQ(grouped->set()->at(grouped->set()->position("walk"))->delay,
                     1.0 / 24);  // not in the map
    EXPECT_DOUBLE_EQ(grouped->set()->at(grouped->set()->position("idle"))->delay, 1.0 / 10);

    // The first load of a URI and flags holds: another fps is not read, another flag is.
    velm::SheetFps other;
    // Had this rate been read, the delay of "walk" would be 1/5 s instead of 1/24 s.
    other.all = 5;
    auto again = Animation::newWithPlist(Value(uri2), other, 1);
    // Compares identity, not contents: both animations point at the one cached set, while the load
    // with flag 0 below gets another.
    EXPECT_EQ(again->set(), grouped->set());
    EXPECT_NE(again->sheet(), grouped->sheet());  // every instance has its own sheet object
    EXPECT_DOUBLE_EQ(again->set()->at(again->set()->position("walk"))->delay, 1.0 / 24);
    auto flat = Animation::newWithPlist(Value(uri2), other, 0);
    EXPECT_NE(flat->set(), grouped->set());
    EXPECT_TRUE(flat->checkAction("walk_1.png"));
}

TEST_F(AnimationTest, ExplicitActionsAndFailures) {
    std::string uri = sheet(uniq("a.plist"), named({"a.png", "b.png"}));
    // The frames are given against their sorted order to show that an explicit list is played as
    // written. The single listed action also shows that the frames do not become actions as well.
    auto a = Animation::newWithArray(Value(uri), {{"both", {"b.png", "a.png"}}});
    EXPECT_EQ(frameNamesOf(*a, "both"), (std::vector<std::string>{"b.png", "a.png"}));
    EXPECT_EQ(a->getActionsList(), std::vector<std::string>{"both"});

    // Gives the error's text, or "no error" when nothing was thrown, so a call that wrongly
    // succeeds shows up as a plain text mismatch. Other exception types are not caught here.
    auto message = [](auto fn) {
        try {
            fn();
        } catch (const velm::Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { Animation::new_(); }), "Use newWith/newWithPlist/newWithData instead!");
    EXPECT_EQ(message([] { Animation::newWithPlist(Value(3)); }), "Animation with plist need string uri");
    EXPECT_EQ(message([] { Animation::newWithPlist(Value("none/x.plist")); }),
              "Cannot open uri res://none/x.plist");
    EXPECT_NE(message([&] { Animation::newWithArray(Value(uri + "?"), {{"x", {"zz.png"}}}); }), "no error");
}

TEST_F(AnimationTest, SizesOfRotatedAndGroupedFrames) {
    // b_1 is listed first but a_1 sorts first, which tells sorted order from file order. "b" is an
    // action whose own frame is 114 wide, yet getSize("b") answers 10, from a_1, because it looks
    // up frame names only.
    std::string uri = sheet(uniq("s.plist"),
                            {{"b_1.png", "{{0,0},{70,14}}", true, "{{22,77},{70,14}}", "{0,-36}", "{114,96}"},
                             {"a_1.png", "{{0,0},{8,6}}", false, "{{1,1},{8,6}}", "{0,0}", "{10,8}"}});
    auto a = Animation::newWithPlist(Value(uri));
    EXPECT_DOUBLE_EQ(a->getSize("b_1.png").x, 114);  // upright untrimmed size
    EXPECT_DOUBLE_EQ(a->getSize("b_1.png").y, 96);
    EXPECT_DOUBLE_EQ(a->getSize("b").x, 10);  // not a frame: the first frame in sorted order
    EXPECT_DOUBLE_EQ(a->getSize("missing").y, 8);
}

TEST_F(AnimationTest, ImageRectOfAFrame) {
    std::string uri = sheet(uniq("s.plist"),
                            {{"b.png", "{{4,2},{70,14}}", true, "{{22,77},{70,14}}", "{0,-36}", "{114,96}"},
                             {"a.png", "{{1,1},{8,6}}", false, "{{1,1},{8,6}}", "{0,0}", "{10,8}"}});
    auto a = Animation::newWithPlist(Value(uri), {}, 0);
    auto root = host::Node::create();
    // An image needs an exact frame name, so the sheet is loaded with flag 0, where actions and
    // frames have the same names.
    auto node = velm::newImageRectWithAni(*root, a, std::string("b.png"));
    auto* img = node->presentationAs<velm::AniImageRect>();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->flag(), 5);
    // The rectangle holds edges, not a size: left 4, top 2, right 4 + 14, bottom 2 + 70. Width and
    // height are swapped because the frame lies turned in the texture.
    EXPECT_EQ(img->source(), (host::Rect{4, 2, 18, 72}));
    EXPECT_DOUBLE_EQ(img->getSize().x, 70);  // trimmed size as authored
    EXPECT_DOUBLE_EQ(img->getSize().y, 14);
    img->setFlip(true, false);  // turned frames pass (not fy, fx) to the host's flips
    img->changeAction(std::string("a.png"));
    // The flag follows the new upright frame; the flip set just before does not show in it.
    EXPECT_EQ(img->flag(), 0);
    EXPECT_DOUBLE_EQ(img->getSize().x, 8);

    // Gives the error text, or an empty string when the image was made. A missing name is reported
    // as "nil", unlike a wrong one, which is quoted.
    auto fails = [&](std::optional<std::string> name) {
        try {
            velm::newImageRectWithAni(*root, a, name);
        } catch (const velm::Error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(fails(std::string("zz.png")), "Can not find action: zz.png");
    EXPECT_EQ(fails(std::nullopt), "Can not find action: nil");
}

TEST_F(AnimationTest, ResourceScaleOfTheTexture) {
    std::string uri = uniq("s.plist");
    write(uri, sheetText({{"a.png", "{{4,2},{8,6}}", false, "{{1,1},{8,6}}", "{0,0}", "{10,8}"}}));
    // Answers every URI with itself at scale 2, so one sheet unit stands for two texture pixels.
    // It must be in place before the load, which is when the scale is taken up.
    auto old = host::setResourceFilter([](std::string_view u) -> std::optional<host::ResourceVariant> {
        return host::ResourceVariant{std::string(u), 2.0};
    });
    auto a = Animation::newWithPlist(Value(uri), {}, 0);
    // The filter is shared by the whole program, so the old one goes back straight after the load.
    // The checks below still see scale 2, so the animation has kept it.
    host::setResourceFilter(old);
    EXPECT_DOUBLE_EQ(a->getSize("a.png").x, 5);  // sheet units
    auto root = host::Node::create();
    auto* img =
        velm::newImageRectWithAni(*root, a, std::string("a.png"))->presentationAs<velm::AniImageRect>();
    // Source edges stay unscaled, 4 + 8 = 12 and 2 + 6 = 8, while the size below is halved from 8
    // by 6 to 4 by 3.
    EXPECT_EQ(img->source(), (host::Rect{4, 2, 12, 8}));  // texture pixels
    EXPECT_DOUBLE_EQ(img->getSize().x, 4);
    EXPECT_DOUBLE_EQ(img->getSize().y, 3);
}

TEST_F(AnimationTest, SpriteTimingLoopsAndOneShots) {
    std::string uri =
        sheet(uniq("s.plist"), named({"run_1.png", "run_2.png", "run_3.png", "jump_1.png", "jump_2.png"}));
    velm::SheetFps fps;
    fps.all = 8;  // 0.125 s per frame
    auto a = Animation::newWithPlist(Value(uri), fps);
    host::ManualLoop loop;
    auto root = host::Node::create();
    auto node = velm::newSpriteWith(*root, loop.root(), a, std::string("run"));
    auto* s = node->presentationAs<velm::Sprite>();
    ASSERT_NE(s, nullptr);
    // Looks the current frame number up in the name map; the empty string means that no frame has
    // that number.
    auto frameName = [&] {
        for (const auto& [name, n] : *a->framemap())
            if (n == s->currentFrame()) return name;
        return std::string();
    };
    EXPECT_EQ(frameName(), "run_1.png");
    std::vector<std::string> seen;
    // Two steps make one frame. The change falls on the step that reaches the boundary: run_2
    // appears at 0.125 s, run_3 at 0.25 s, and run_1 again at 0.375 s. Both times are powers of
    // two, so the sums are exact and no step misses a boundary by rounding.
    for (int i = 0; i < 8; ++i) {
        loop.step(0.0625);
        seen.push_back(frameName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"run_1.png", "run_2.png", "run_2.png", "run_3.png", "run_3.png",
                                              "run_1.png", "run_1.png", "run_2.png"}));
    s->changeAction(std::string("run"));  // already looping: undisturbed
    EXPECT_EQ(frameName(), "run_2.png");

    int overs = 0;
    // Starts a one-shot in place of the running loop; the counter proves that the end handler runs
    // exactly once.
    s->playAction(std::string("jump"), [&] {
        ++overs;
        return false;
    });
    EXPECT_FALSE(s->isAniOver());
    // 0.1875 s is past the switch to jump_2 at 0.125 s but short of the end at 0.25 s, so the
    // handler must still be silent.
    loop.run(3, 0.0625);
    EXPECT_EQ(frameName(), "jump_2.png");
    EXPECT_EQ(overs, 0);
    loop.step(0.0625);  // 0.25 s: two frames shown
    EXPECT_TRUE(s->isAniOver());
    EXPECT_EQ(overs, 1);
    loop.run(5, 0.0625);
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(frameName(), "jump_2.png");  // the last frame stays
    // Unlike changeAction, this goes back to the first frame at once, without waiting for a step,
    // and clears the finished state.
    s->restartAction(std::string("run"));
    EXPECT_EQ(frameName(), "run_1.png");
    EXPECT_FALSE(s->isAniOver());

    // An action set inside the end handler wins.
    s->playAction(std::string("jump"), [&] {
        s->changeAction(std::string("run"));
        return true;
    });
    // 0.3125 s is one step more than jump lasts, so the handler has run and its "run" has had time
    // to be overwritten if the sprite were to do so.
    loop.run(5, 0.0625);
    EXPECT_EQ(s->getActionName(), "run");
    EXPECT_FALSE(s->isAniOver());
    EXPECT_DOUBLE_EQ(node->presentation()->size()->x, 10);  // the animation's answer for "run"
}

TEST_F(AnimationTest, UnknownActionWarnsOnWin32AndStillMakesTheSprite) {
    std::string uri = sheet(uniq("s.plist"), named({"run_1.png"}));
    auto a = Animation::newWithPlist(Value(uri));
    host::ManualLoop loop;
    auto root = host::Node::create();
    // Must exist before the sprite is made, since the warning is printed during creation.
    host::ConsoleCapture console;
    auto node = velm::newSpriteWith(*root, loop.root(), a, std::string("fly"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(console.text(), "can not find action:fly,name:res://" + uri + "\n");
    // Numbers start at 1, so 0 stands for no frame at all.
    EXPECT_EQ(node->presentationAs<velm::Sprite>()->currentFrame(), 0);
    // A null animation gives no node and no error, unlike an unknown action, which still gives a
    // node.
    EXPECT_EQ(velm::newSpriteWith(*root, loop.root(), nullptr, std::string("run")), nullptr);
}

TEST_F(AnimationTest, DSpriteChoosesByFacing) {
    std::string uri = sheet(uniq("s.plist"), named({"walk_r_1.png", "walk_l_1.png", "hit_r_1.png",
                                                    "hit_l_1.png", "hit_l_2.png", "idle_1.png"}));
    auto a = Animation::newWithPlist(Value(uri));
    // Each row joins a facing vector to a name suffix; its fourth value is what flipX() reports
    // once that row is chosen. "walk" with the suffix "r" becomes the action walk_r.
    a->WithDirections({{1, 0, "r", false, false}, {-1, 0, "l", true, false}});
    host::ManualLoop loop;
    auto root = host::Node::create();
    auto node = velm::newSpriteWith(*root, loop.root(), a, std::string("walk"));
    auto* d = node->presentationAs<velm::DSprite>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getActionName(), "walk_r");  // facing (1, 0)
    EXPECT_FALSE(d->flipX());

    struct Case {
        double x, y;
        const char* action;
        bool flipX;
    };
    // The row with the largest dot product wins. (-0.2, 1) gives -0.2 for r and 0.2 for l; (3, -1)
    // gives 3 and -3, so the vector need not have length 1.
    for (const Case& c : std::vector<Case>{{0, 1, "walk_r", false},  // both dot products 0: r wins
                                           {-0.2, 1, "walk_l", true},
                                           {3, -1, "walk_r", false}}) {
        d->setDirection(c.x, c.y);
        EXPECT_EQ(d->getActionName(), c.action) << c.x << "," << c.y;
        EXPECT_EQ(d->flipX(), c.flipX);
    }

    // A name that is no group is an action row of its own; a one-shot returns to the loop.
    d->changeAction(std::string("idle"));
    EXPECT_EQ(d->getActionName(), "idle");
    d->changeAction(std::string("walk"));
    d->setDirection(-1, 0);
    bool over = false;
    d->playAction(std::string("hit"), [&] {
        over = true;
        return false;
    });
    EXPECT_EQ(d->getActionName(), "hit_l");
    d->setDirection(1, 0);  // turning mid one-shot keeps it a one-shot
    EXPECT_EQ(d->getActionName(), "hit_r");
    // 0.2 s is well past the end of the single-frame hit_r.
    loop.run(4, 0.05);
    EXPECT_TRUE(over);
    // The loop was walk_l when the hit began. It comes back as walk_r, so the sprite remembers the
    // group "walk" and picks the row anew from the current facing.
    EXPECT_EQ(d->getActionName(), "walk_r");
    EXPECT_FALSE(d->isAniOver());
    d->setDirection(-1, 0);  // the loop it returned to follows the facing
    EXPECT_EQ(d->getActionName(), "walk_l");
}

TEST_F(AnimationTest, QuadOfAFrameAndSpritesOnlyFromAnimations) {
    std::string uri =
        sheet(uniq("q.plist"), {{"a.png", "{{1,1},{8,6}}", false, "{{1,1},{8,6}}", "{0,0}", "{10,8}"}});
    auto a = Animation::newWithPlist(Value(uri), {}, 0);
    auto root = host::Node::create();
    // Yields the AniImageRect of velm::ccs, a different type from the velm::AniImageRect that
    // newImageRectWithAni makes.
    auto quad =
        velm::newImageWithAni(*root, a, std::string("a.png"))->presentationAs<velm::ccs::AniImageRect>();
    ASSERT_NE(quad, nullptr);
    EXPECT_DOUBLE_EQ(quad->size()->x, 8);  // the trimmed size of the frame
    EXPECT_DOUBLE_EQ(quad->size()->y, 6);
    try {
        velm::newImageWithAni(*root, a, std::string("zz.png"));
        // Reached only if nothing was thrown; it fails the test and returns.
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_STREQ(e.what(), "Can not find action: zz.png");
    }

    host::PresentationRegistry registry;
    velm::gfx::registerSpritePresentations(registry);
    host::ManualLoop loop;
    // Registered makers take no parent node and return just the presentation, so these calls leave
    // the child count below alone.
    EXPECT_TRUE((*registry.find("newImageWithAni"))({a, std::string("a.png")}));
    // Anything but an animation makes no sprite (and so no node, see the scene's tests).
    EXPECT_EQ((*registry.find("newSpriteWith"))({loop.root(), std::string("not an animation")}), nullptr);
    EXPECT_EQ(root->children().size(), 1u);  // the failed quad made no node
}

TEST_F(AnimationTest, RegisteredPresentations) {
    host::PresentationRegistry registry;
    velm::gfx::registerSpritePresentations(registry);
    EXPECT_NE(registry.find("newSpriteWith"), nullptr);
    EXPECT_NE(registry.find("newImageRectWithAni"), nullptr);
    EXPECT_NE(registry.find("newDSprite"), nullptr);
    EXPECT_EQ(velm::getGlobal("_ANIMATION_VER"), Value(20002));

    std::string uri = sheet(uniq("s.plist"), named({"run_1.png"}));
    auto a = Animation::newWithPlist(Value(uri));
    host::ManualLoop loop;
    auto p = (*registry.find("newSpriteWith"))({loop.root(), a, std::string("run")});
    // The maker returns a general presentation pointer; this check also guards the dereference in
    // the next line.
    ASSERT_NE(dynamic_cast<velm::Sprite*>(p.get()), nullptr);
    EXPECT_EQ(dynamic_cast<velm::Sprite*>(p.get())->getActionName(), "run");
}

TEST_F(AnimationTest, GenuineSheets) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    // w and h are the expected getSize(probe). The probe "missing" is no frame, so its row checks
    // the fallback to the first sorted frame.
    struct Case {
        const char* uri;
        int flags;
        const char* probe;
        double w, h;
        std::size_t actions;
        bool hasTexture = true;
    };
    // The first two rows load one URI with different flags: five frames form one action when
    // grouped and five when not.
    const std::vector<Case> cases = {
        {"spritesheet/animated_particles.plist", 1, "coco_1.png", 114, 96, 1},
        {"spritesheet/animated_particles.plist", 0, "coco_4.png", 114, 114, 5},
        {"spritesheet/iphone_fmt1_grossini.plist", 1, "grossini_dance_01.png", 85, 121, 1, false},
        {"armature_json/Cowboy0.plist", 0, "25.png", 20, 23, 10},
        {"armature_json/hero0.plist", 1, "missing", 20, 10, 5},
        {"ccb/v4_example_project/grossini-generic.plist", 1, "grossini_dance_generic_01.png", 85, 121, 1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        auto a = Animation::newWithPlist(Value(c.uri), {}, c.flags);
        EXPECT_EQ(a->getActionsList().size(), c.actions);
        EXPECT_DOUBLE_EQ(a->getSize(c.probe).x, c.w);
        EXPECT_DOUBLE_EQ(a->getSize(c.probe).y, c.h);
        if (c.hasTexture) EXPECT_TRUE(a->sheet()->texture->ready()) << a->imguri();
    }
    auto coco = Animation::newWithPlist(Value("spritesheet/animated_particles.plist"));
    host::ManualLoop loop;
    auto root = host::Node::create();
    auto node = velm::newSpriteWith(*root, loop.root(), coco, std::string("coco"));
    host::RecordingBackend backend;
    host::Renderer renderer(backend);
    // Triangles are recorded while the node tree is drawn between beginFrame and endFrame, so they
    // are read only afterwards.
    renderer.beginFrame(200, 200);
    host::DrawContext dc(renderer);
    root->draw(dc);
    renderer.endFrame();
    // One frame is one quad, hence two triangles.
    ASSERT_EQ(backend.triangles().size(), 2u);
    // coco_1 is stored turned: drawn upright it is 70 wide and 14 high, 36 below the centre.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& t : backend.triangles())
        for (const auto& v : t.v) {
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
    // Were the turn not undone, the extents would come out as 14 by 70.
    EXPECT_FLOAT_EQ(maxX - minX, 70);
    EXPECT_FLOAT_EQ(maxY - minY, 14);
    EXPECT_FLOAT_EQ((minY + maxY) / 2, 36);
    EXPECT_FLOAT_EQ((minX + maxX) / 2, 0);
}

}  // namespace
