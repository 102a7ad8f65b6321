// Sprite-sheet data: action names, grouping and fps rules, frame rows of every packer format.
#include "velm/gfx/sheet.h"

#include <gtest/gtest.h>

#include "gfx_support.h"
#include "host/resources.h"
#include "thirdparty.h"
#include "velm/gfx/plist.h"

namespace {

using velm::Value;
using namespace gfxtest;

// Flattens a frame so that one comparison covers all its numbers: the texture rectangle, the drawn
// rectangle around the frame's centre, the untrimmed size, then the flag. The expected rows in the
// tests below are written in this order and must change with it.
std::vector<double> row(const velm::SheetFrame& f) {
    return {f.texLeft,
            f.texTop,
            f.texRight,
            f.texBottom,
            f.left,
            f.top,
            f.right,
            f.bottom,
            f.width,
            f.height,
            static_cast<double>(f.flag)};
}

// An untrimmed 10 by 20 frame with no offset. Only the `frame` text can be replaced, which lets a
// test spoil that field and keep the others valid.
Value frameRecord(const char* frame = "{{0,0},{10,20}}") {
    return velm::makeTable({{"frame", frame},
                            {"offset", "{0,0}"},
                            {"sourceColorRect", "{{0,0},{10,20}}"},
                            {"sourceSize", "{10,20}"}});
}

// Gives each name the same frame record, so results differ by name alone.
Value sheetOf(std::initializer_list<const char*> names, Value metadata = velm::Value::table()) {
    Value frames = Value::table();
    for (const char* n : names) frames.set(n, frameRecord());
    return velm::makeTable({{"frames", frames}, {"metadata", metadata}});
}

// The extension and a leading sheet name go first, then one trailing underscore with digits. That
// order makes "hero_3.png" of sheet "hero" the action "3", and "a_b_1_2.png" loses just its last
// number. Where a number was dropped, the name is cut back to the word characters before it, so
// "x-y_3.png" gives "y" and the directories of the long path vanish. Without such a number, as in
// "testAnimationResource/1.png", the directory stays.
TEST(SheetActionName, Table) {
    struct Case {
        const char* frame;
        const char* sheet;
        const char* action;
    };
    const std::vector<Case> cases = {
        {"hero_walk_10.png", "hero", "walk"},
        {"hero_walk_2.png", "hero", "walk"},
        {"hero_idle.png", "hero", "idle"},
        {"hero_3.png", "hero", "3"},
        {"a_b_1_2.png", "x", "a_b_1"},
        {"run_01", "", "run"},
        {"x-y_3.png", "s", "y"},
        {"testAnimationResource/1.png", "Cowboy0", "testAnimationResource/1"},
        {"Fish08/normal/actor_fish_hetun02_normal_001.png", "Blowfish0", "actor_fish_hetun02_normal"},
        {"\xE4\xBD\x8D\xE5\x9B\xBE 1.png", "hero0", "\xE4\xBD\x8D\xE5\x9B\xBE 1"},
        {"coco_1.png", "animated_particles", "coco"},
    };
    for (const auto& c : cases) EXPECT_EQ(velm::sheetActionName(c.frame, c.sheet), c.action) << c.frame;
}

// Frames are sorted by the bytes of their names and numbered from 1. The character 1 sorts before
// 2, so "walk_10" becomes frame 2 and "walk_2" frame 3, and the action plays them in that order.
// The order in which the sheet lists its frames has no effect.
TEST(SheetGrouping, ActionsInByteOrderWithFpsRules) {
    Value plist = sheetOf({"hero_walk_2.png", "hero_idle.png", "hero_walk_10.png"});
    velm::PlistSheet s = velm::makePlistSheet(plist, "anim/hero.plist");
    EXPECT_EQ(s.name, "hero");
    EXPECT_EQ(s.frameNames,
              (std::vector<std::string>{"hero_idle.png", "hero_walk_10.png", "hero_walk_2.png"}));
    ASSERT_EQ(s.actions.size(), 2u);
    EXPECT_EQ(s.actions[0].name, "idle");
    EXPECT_EQ(s.actions[0].frames, std::vector<int>{1});
    EXPECT_EQ(s.actions[1].name, "walk");
    EXPECT_EQ(s.actions[1].frames, (std::vector<int>{2, 3}));  // the frame ending in 10 first
    EXPECT_DOUBLE_EQ(s.actions[1].delay, 1.0 / 24);
    EXPECT_EQ(s.frameNumber("hero_walk_2.png"), 3);
    // Numbering starts at 1, which leaves 0 free to mean an unknown name.
    EXPECT_EQ(s.frameNumber("nope"), 0);

    // One rate for all replaces the default of 24 frames per second. A rate by action applies to
    // the named action, and the others keep 24: "idle" stays at 1/24 while "walk" gets 1/10.
    velm::SheetOptions fixed;
    fixed.fps.all = 12;
    EXPECT_DOUBLE_EQ(velm::makePlistSheet(plist, "anim/hero.plist", fixed).actions[0].delay, 1.0 / 12);
    velm::SheetOptions perAction;
    perAction.fps.byAction = {{"walk", 10}};
    auto p = velm::makePlistSheet(plist, "anim/hero.plist", perAction);
    EXPECT_DOUBLE_EQ(p.actions[0].delay, 1.0 / 24);
    EXPECT_DOUBLE_EQ(p.actions[1].delay, 1.0 / 10);
}

TEST(SheetGrouping, FlagsAndExplicitActions) {
    Value plist = sheetOf({"c.png", "b.png", "a.png"});
    // Flag 0 makes one action per frame, named by the full frame name with its extension and
    // marked single. Its delay is 1, not a share of the frame rate.
    velm::SheetOptions perFrame;
    perFrame.flag = 0;
    auto s = velm::makePlistSheet(plist, "s.plist", perFrame);
    ASSERT_EQ(s.actions.size(), 3u);
    EXPECT_EQ(s.actions[0].name, "a.png");
    EXPECT_TRUE(s.actions[2].single);
    EXPECT_EQ(s.actions[2].name, "c.png");
    EXPECT_EQ(s.actions[2].frames, std::vector<int>{3});
    EXPECT_EQ(s.actions[2].delay, 1);

    velm::SheetOptions none;
    none.flag = 2;
    EXPECT_TRUE(velm::makePlistSheet(plist, "s.plist", none).actions.empty());

    // An explicit list replaces grouping by name. Frames keep the order of the list, so "c.png"
    // before "a.png" gives 3, 1, and an action without frames is left out.
    velm::SheetOptions list;
    list.actions = {{{"run", {"c.png", "a.png"}}, {"empty", {}}}};
    auto e = velm::makePlistSheet(plist, "s.plist", list);
    ASSERT_EQ(e.actions.size(), 1u);
    EXPECT_EQ(e.actions[0].name, "run");
    EXPECT_EQ(e.actions[0].frames, (std::vector<int>{3, 1}));
    EXPECT_DOUBLE_EQ(e.actions[0].delay, 1.0 / 24);
    list.actions = {{{"run", {"zzz.png"}}}};
    // An unknown frame name is an error; it isn't skipped.
    EXPECT_THROW(velm::makePlistSheet(plist, "s.plist", list), velm::Error);
}

// Without a name in the metadata the texture is the sheet's own path with .png. A given name is
// resolved from the sheet's directory: from anim/, "../t/h.png" reaches t/h.png under the root.
TEST(SheetTexture, NamesStayInsideTheRoot) {
    auto tex = [](Value meta) {
        return velm::makePlistSheet(sheetOf({"a.png"}, meta), "anim/hero.plist").textureUri;
    };
    EXPECT_EQ(tex(Value::table()), "res://anim/hero.png");
    EXPECT_EQ(tex(velm::makeTable({{"realTextureFileName", "h.png"}})), "res://anim/h.png");
    EXPECT_EQ(tex(velm::makeTable({{"realTextureFileName", "../t/h.png"}})), "res://t/h.png");
    // One step up from anim/ is the root, so a second one leaves it and fails. An absolute path, a
    // uri with its own scheme and a path with backslashes are refused as well.
    for (const char* bad : {"../../h.png", "/etc/h.png", "http://x/h.png", "a\\..\\..\\h.png"}) {
        EXPECT_THROW(tex(velm::makeTable({{"realTextureFileName", bad}})), velm::Error) << bad;
    }
}

TEST(SheetTexture, ScalesFromTheResourceFilter) {
    // Textures report scale 4 and the sheet scale 2, so the test can tell which of the two divides
    // which number.
    auto old = host::setResourceFilter([](std::string_view uri) {
        return host::ResourceVariant{std::string(uri), uri.ends_with(".png") ? 4.0 : 2.0};
    });
    auto s = velm::makePlistSheet(sheetOf({"a.png"}), "s.plist");
    // The filter is shared by everything that loads resources, so the former one goes back as soon
    // as the sheet is built. The sheet has stored both scales by then.
    host::setResourceFilter(old);
    EXPECT_EQ(s.scale, 2);
    EXPECT_EQ(s.textureScale, 4);
    // Texture points are divided by the texture's scale: 10 / 4 = 2.5 and 20 / 4 = 5. The drawn
    // rectangle and the size use the sheet's scale: 10 / 2 = 5 wide, so from -2.5 to 2.5.
    EXPECT_EQ(row(s.frames[0]), (std::vector<double>{0, 0, 2.5, 5, -2.5, -5, 2.5, 5, 5, 10, 0}));
}

TEST(SheetFailures, BadRecords) {
    // Passes when the error text contains `part`, so a case can check the piece that matters to it
    // and leave out the rest.
    auto fails = [](Value plist, const std::string& part) {
        try {
            velm::makePlistSheet(plist, "res://s.plist");
            ADD_FAILURE() << "no error";
        } catch (const velm::Error& e) {
            EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    };
    fails(velm::makeTable({{"metadata", Value::table()}}), "res://s.plist: sheet without frames");
    // The second pair lacks its height, so the text can't be read as a rectangle. The message must
    // quote it unchanged.
    Value frames = velm::makeTable({{"a.png", frameRecord("{{0,0},{10}}")}});
    fails(velm::makeTable({{"frames", frames}}),
          "res://s.plist: frame a.png: frame \"{{0,0},{10}}\" is not a rectangle");
    fails(velm::makeTable({{"frames", velm::makeTable({{"a.png", Value::table()}})}}),
          "frame a.png: no frame");
    fails(velm::makeTable({{"frames", velm::makeTable({{"a.png", 3}})}}), "record is not a dict");
}

// Adds nothing to `ResRoot`; it gives the tests that read sheet files a suite name of their own.
class SheetFiles : public ResRoot {};

TEST_F(SheetFiles, RotatedTexturePackerFrames) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    auto s = velm::loadPlistSheet("spritesheet/animated_particles.plist");
    EXPECT_EQ(s.uri, "res://spritesheet/animated_particles.plist");
    EXPECT_EQ(s.textureUri, "res://spritesheet/animated_particles.png");
    ASSERT_EQ(s.frames.size(), 5u);
    // A frame stored turned keeps the turned orientation in its row, and flag 5 marks it. Texture
    // and drawn rectangle are both 14 by 70 here, and width and height are those of the turned
    // frame.
    EXPECT_EQ(row(s.frames[0]),
              (std::vector<double>{94, 76, 108, 146, -43, -35, -29, 35, 96, 114, 5}));  // coco_1, rotated
    EXPECT_EQ(row(s.frames[3]),
              (std::vector<double>{2, 82, 80, 152, -39, -18, 39, 52, 114, 114, 0}));  // coco_4
    ASSERT_EQ(s.actions.size(), 1u);
    EXPECT_EQ(s.actions[0].name, "coco");
    EXPECT_EQ(s.actions[0].frames, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(SheetFiles, EveryGenuineFormat) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    // `firstRow` is in the order of `row()` and belongs to the frame whose name sorts first, not
    // to the first one in the file. `actions` is the number of groups made from the names.
    struct Case {
        const char* uri;
        std::size_t frames;
        const char* first;
        std::vector<double> firstRow;
        std::size_t actions;
    };
    // In the first row the texture part is 54 by 130 and the untrimmed frame 91 by 139; the drawn
    // rectangle is centred at (7.5, 0.5) because the trimmed part lies off centre. The second
    // sheet takes its size, 51 by 109, from the stored rectangle. The turned grossini frame reads
    // 121 by 85 where the upright ones read 85 by 121.
    const std::vector<Case> cases = {
        // format 0: x, y, width, height, offsetX, offsetY, originalWidth, originalHeight
        {"spritesheet/iphone_fmt0_ghosts.plist",
         4,
         "child1.gif",
         {1, 0, 55, 130, -19.5, -64.5, 34.5, 65.5, 91, 139, 0},
         4},
        {"spritesheet/iphone_fmt0_grossini_nooriginalsize.plist",
         14,
         "grossini_dance_01.png",
         {347, 1, 398, 110, -25.5, -53.5, 25.5, 55.5, 51, 109, 0},
         1},
        // format 1 and 3 with frame keys
        {"spritesheet/iphone_fmt1_grossini.plist",
         14,
         "grossini_dance_01.png",
         {2, 2, 53, 111, -25.5, -53.5, 25.5, 55.5, 85, 121, 0},
         1},
        {"spritesheet/iphone_fmt3_grossini-aliases.plist",
         14,
         "grossini_dance_01.png",
         {2, 2, 53, 111, -25.5, -53.5, 25.5, 55.5, 85, 121, 0},
         1},
        {"spritesheet/bullet.plist", 2, "W1.png", {2, 29, 16, 91, -7, -31, 7, 31, 14, 62, 0}, 2},
        {"spritesheet/TexturePacker-PNG.plist",
         10,
         "100x150-2.png",
         {608, 808, 1008, 1408, -200, -300, 200, 300, 400, 600, 0},
         10},
        // format 3 texture-rectangle keys
        {"spritesheet/Zwoptex.plist",
         6,
         "100x150-2.png",
         {808, 808, 1208, 1408, -200, -300, 200, 300, 400, 600, 0},
         6},
        {"spritesheet/BeaconSheet.plist",
         5,
         "Beacon-1.png",
         {298, 288, 457, 447, -32, -128, 128, 32, 256, 256, 0},
         5},
        {"ccb/v4_example_project/grossini-generic.plist",
         14,
         "grossini_dance_generic_01.png",
         {2, 125, 123, 210, -53.5, -25.5, 55.5, 25.5, 121, 85, 5},
         1},
        // the atlases of armatures (format 0 with metadata)
        {"armature_json/Cowboy0.plist",
         10,
         "25.png",
         {454, 481, 474, 504, -10, -11.5, 10, 11.5, 20, 23, 0},
         10},
        {"armature_json/Blowfish0.plist",
         10,
         "Fish08/normal/actor_fish_hetun02_normal_001.png",
         {0, 0, 160, 120, -80, -60, 80, 60, 160, 120, 0},
         1},
        {"armature_json/hero0.plist",
         5,
         "\xE4\xBD\x8D\xE5\x9B\xBE 1.png",
         {0, 0, 20, 10, -10, -5, 10, 5, 20, 10, 0},
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        auto s = velm::loadPlistSheet(c.uri);
        EXPECT_EQ(s.frames.size(), c.frames);
        // Ends the test here on an empty sheet, since the next checks read element 0.
        ASSERT_FALSE(s.frameNames.empty());
        EXPECT_EQ(s.frameNames[0], c.first);
        EXPECT_EQ(row(s.frames[0]), c.firstRow);
        EXPECT_EQ(s.actions.size(), c.actions);
    }
}

// A malformed source rectangle fails the whole load, with no fallback to the frame's own size. The
// message names the sheet, the frame, the field and the text found there.
TEST_F(SheetFiles, SourceRectWrittenAsAPairFailsNamingTheFrame) {
    VELM_NEEDS_THIRDPARTY();
    useThirdparty();
    try {
        velm::loadPlistSheet("spritesheet/iphone_fmt2_zwoptex_grossini.plist");
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "res://spritesheet/iphone_fmt2_zwoptex_grossini.plist: frame grossini_dance_01.png: "
                  "sourceColorRect \"{85, 121}\" is not a rectangle");
    }
}

TEST_F(SheetFiles, MissingFileAndWeakCache) {
    try {
        velm::loadPlistSheet("none/s.plist");
        FAIL();
    } catch (const velm::Error& e) {
        // The message carries the resolved uri, not the relative path that was passed in.
        EXPECT_EQ(std::string(e.what()), "Cannot open uri res://none/s.plist");
    }
    // The smallest sheet that loads: position and size as plain numbers, with no offset, original
    // size or metadata.
    write(
        "s.plist",
        "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict><key>a.png</key><dict>"
        "<key>x</key><integer>1</integer><key>y</key><integer>2</integer><key>width</key><integer>3</integer>"
        "<key>height</key><integer>4</integer></dict></dict></dict></plist>");
    auto a = velm::loadPlistSheet("s.plist");
    auto b = velm::loadPlistSheet("s.plist");
    EXPECT_EQ(a.source, b.source);  // one parse while the first sheet holds it
}

}  // namespace
