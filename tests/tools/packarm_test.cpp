// The armature packer: a source becomes the export tree; its JSON and binary forms read back
// with the game's readers to the same tree, which the armature model reads and the baker bakes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "armsrc.h"
#include "atlas.h"
#include "csbwrite.h"
#include "frames.h"
#include "packlib.h"
#include "thirdparty.h"
#include "velm/gfx/armature/armature.h"
#include "velm/gfx/armature/csa_bake.h"
#include "velm/gfx/armature/csb.h"
#include "velm/gfx/plist.h"

namespace pack {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A path that cannot be opened gives an empty string and no error, so a missing input shows up
// first in whatever parses the text.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Empty when the two trees hold the same values under the same keys, else the first difference.
std::string difference(const velm::Value& a, const velm::Value& b, const std::string& path) {
    // Types are compared first, so past this line both values are tables or neither is, and one
    // isTable call decides for the pair.
    if (a.type() != b.type()) return path + ": " + a.typeName() + " vs " + b.typeName();
    if (!a.isTable()) return a == b ? "" : path + ": " + a.toString() + " vs " + b.toString();
    const auto &ta = *a.asTable(), &tb = *b.asTable();
    // Equal sizes let the walk below go over a's keys alone; without this check an extra key in b
    // would go unnoticed.
    if (ta.size() != tb.size() || ta.length() != tb.length()) return path + ": sizes differ";
    std::string first;
    // The walk runs on after a difference is found, so the test on first keeps the earliest one
    // and spares the comparison of later entries.
    ta.forEach([&](const velm::Value& k, const velm::Value& v) {
        if (first.empty()) first = difference(v, tb.get(k), path + "/" + k.toString());
    });
    return first;
}

// Turns a tree from the game's reader back into the JSON that writeCsb takes, recursing through
// tables. The tree may hold bools, numbers, strings and tables; whatever is none of the first
// three is taken for a table.
ordered_json toJson(const velm::Value& v) {
    if (v.isBool()) return v.asBool();
    if (v.isNumber()) return v.asNumber();
    if (v.isString()) return v.asString();
    const auto& t = *v.asTable();
    // A table counts as a list when all its entries sit in the list part. An empty table could be
    // either and becomes an empty object, which difference cannot tell from an empty list once
    // both are read back as tables.
    if (t.size() == t.length() && !t.empty()) {
        ordered_json list = ordered_json::array();
        for (const auto& item : t.listPart()) list.push_back(toJson(item));
        return list;
    }
    // ordered_json keeps the members in the order forEach hands them over, where plain json would
    // sort them by name.
    ordered_json rec = ordered_json::object();
    t.forEach([&](const velm::Value& k, const velm::Value& item) { rec[k.toString()] = toJson(item); });
    return rec;
}

// The good source that the tests below build, and that the refusal cases patch. Body has two
// displays, so the set's keys 1 and 2 pick display 0 or 1 and the name pattern gives c1_wait,
// c1_hop, c2_wait and c2_hop. Spark starts hidden with show -1 and appears in hop alone.
const char* kSource = R"({
  "armature": "blob",
  "pivots": {"body": [0.5, 0.9]},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "z": 1, "displays": ["body", "body_red"]},
    {"name": "eye", "parent": "body", "x": 4, "y": 12, "z": 2, "r": 10, "displays": [{"image": "eye", "sx": 0.5}]},
    {"name": "spark", "parent": "root", "z": 3, "displays": ["eye"], "show": -1}
  ],
  "motions": {
    "wait": {"frames": 40, "tracks": {"body": [{"f": 0}, {"f": 20, "sy": 0.9, "sx": 1.1, "ease": 3}, {"f": 40}]}},
    "hop": {"frames": 20, "speed": 2, "tracks": {
      "root": [{"f": 0}, {"f": 10, "y": 30, "r": -15, "ease": 5}, {"f": 20}],
      "spark": [{"f": 0, "show": 0, "a": 0}, {"f": 10, "show": 0, "a": 255}, {"f": 20, "show": -1}]}}
  },
  "actions": [{"name": "hop", "motion": "hop"}],
  "sets": [{"name": "c{key}_{motion}", "motions": ["wait", "hop"], "keys": {"1": {"body": 0}, "2": {"body": 1}}}]
})";

// An opaque grey picture: the top byte of each pixel is alpha, here 0xff. The tests look at sizes
// and places on the sheet, so the colour does not matter.
Image solid(int w, int h) {
    Image im;
    im.width = w, im.height = h;
    im.argb.assign(std::size_t(w) * std::size_t(h), 0xff808080u);
    return im;
}

// One source carried through both file forms, together with the images the baker needs.
struct Built {
    ordered_json tree;
    velm::Value fromJson, fromBinary;
    velm::csa::Images images;
};

// Takes the packer's whole path in memory: sizes and source give the tree, the tree is written as
// JSON and as binary and read back from each, and the same pictures become the sheet. Errors in
// the source leave as exceptions, which the refusal test relies on.
Built build(const json& source) {
    std::vector<SheetFrameInput> frames = {
        {"body.png", solid(40, 50)}, {"body_red.png", solid(40, 50)}, {"eye.png", solid(8, 10)}};
    ImageSizes sizes;
    // Bones name their displays without an extension, so the four characters of ".png" are cut:
    // "body.png" is filed as "body" with 40 by 50.
    for (const auto& f : frames) sizes[f.name.substr(0, f.name.size() - 4)] = {f.image.width, f.image.height};
    SheetOptions plain;
    // With turning and trimming off, the sheet's frames keep the full sizes that armatureTree is
    // given.
    plain.rotate = plain.trim = false;
    Atlas atlas = packSheet(frames, plain);
    Built b;
    // The sheet name passed here comes back as the file's configFilePath, and it matches the plist
    // path used for the sheet below.
    b.tree = armatureTree(source, sizes, "blob0.plist");
    b.fromJson = velm::csb::parseJSON(b.tree.dump(1));
    b.fromBinary = velm::csb::parseBinary(writeCsb(b.tree));
    velm::csa::addSheet(b.images,
                        velm::csa::sheetFromPlist(velm::plist::parse(armaturePlist(atlas, "blob0.png")),
                                                  "res://t/blob0.plist"));
    // The texture data holds the pivots and is applied to images already in b.images, so it
    // follows addSheet.
    velm::csa::applyTextureData(b.images, velm::csa::readArmatureFile(b.fromBinary, "blob.csb").textures);
    return b;
}

// Compares the two read-back trees first, then checks the binary one as an armature model, and
// last as baked sheets. A failure in an early part usually explains those after it.
TEST(PackArmature, SourceToJsonAndToBinaryGiveOneTreeThatBakes) {
    Built b = build(json::parse(kSource));
    EXPECT_EQ(difference(b.fromJson, b.fromBinary, ""), "");
    velm::csa::ArmatureFile file = velm::csa::readArmatureFile(b.fromBinary, "blob.csb");
    ASSERT_EQ(file.armatures.size(), 1u);
    EXPECT_EQ(file.armatures[0].name, "blob");
    EXPECT_EQ(file.armatures[0].bones.size(), 4u);
    EXPECT_EQ(file.configFilePath, std::vector<std::string>{"blob0.plist"});
    ASSERT_EQ(file.animations.size(), 1u);
    std::vector<std::string> names;
    for (const auto& m : file.animations[0].actions) {
        names.push_back(m.name);
        // The source gives wait a track for body alone and hop tracks for root and spark, so the
        // tree must supply the tracks of the bones a motion leaves out.
        EXPECT_EQ(m.tracks.size(), 4u) << m.name << ": a track for every bone";
    }
    // Single actions come before the sets. Within a set the key is the outer loop and the motion
    // the inner one, so both c1 names precede the c2 names.
    EXPECT_EQ(names, (std::vector<std::string>{"hop", "c1_wait", "c1_hop", "c2_wait", "c2_hop"}));
    // actionNames works from the source alone and must list the same names in the same order as
    // the built file.
    EXPECT_EQ(names, actionNames(json::parse(kSource)));
    // The turn of 10 degrees is the skew pair (-r, r); the display's own scale is kept.
    const auto& eye = file.armatures[0].bones[2];
    // The source gives degrees and the model radians: 10 degrees is about 0.1745.
    EXPECT_NEAR(eye.transform.kY, 10 * M_PI / 180, 1e-4);
    EXPECT_NEAR(eye.transform.kX, -10 * M_PI / 180, 1e-4);
    EXPECT_DOUBLE_EQ(eye.displays[0].skin.cX, 0.5);
    EXPECT_EQ(eye.displays[0].name, "eye.png");
    // Texture 0 is body, whose pivot the source sets to 0.5, 0.9.
    EXPECT_DOUBLE_EQ(file.textures[0].pY, 0.9);

    velm::csa::BakeOptions options;
    options.viewHeight = 960;  // speed 0.3
    velm::csa::ArmatureSheets sheets = velm::csa::bake(file, b.images, options, "blob.csb");
    ASSERT_EQ(sheets.count("blob"), 1u);
    const auto& sheet = sheets.at("blob");
    for (const auto& name : names) ASSERT_NE(sheet.checkAction(name), nullptr) << name;
    // wait: 40 source frames at 0.3 give 13 baked frames; body and eye draw, the spark hides.
    const auto* wait = sheet.checkAction("c2_wait");
    // 40 frames times 0.3 are 12 steps, and the starting frame makes 13. Body and eye are two
    // pictures with two entries apiece, hence the 4 below.
    EXPECT_EQ(wait->frames.size(), 13u);
    for (const auto& frame : wait->frames) EXPECT_EQ(frame.size(), 4u);
    // hop (speed 2) shows the spark fading in, coloured.
    const auto* hop = sheet.checkAction("hop");
    // Speed 2 halves the steps: 20 times 0.3 over 2 is 3, plus the starting frame. The spark adds
    // its two entries to the four of body and eye, which gives 6.
    EXPECT_EQ(hop->frames.size(), 4u);
    EXPECT_EQ(hop->frames[0].size(), 6u);
    // The spark has the highest z, 3, so it is drawn last and back() is its entry. Its track
    // starts at "a" 0, so the alpha is 0. The assertion guards the dereference that follows.
    ASSERT_TRUE(hop->frames[0].back().colour.has_value());
    EXPECT_FLOAT_EQ(hop->frames[0].back().colour->a, 0.0f);
    // The second colour shows body_red: another rectangle of the sheet.
    const auto* c1 = sheet.checkAction("c1_wait");
    // Both body pictures are 40 by 50 and move alike, so the texture coordinates are what tells
    // them apart. Entry 0 belongs to body, the lowest z that draws here.
    EXPECT_NE(c1->frames[0][0].vertices[0].u + c1->frames[0][0].vertices[0].v,
              wait->frames[0][0].vertices[0].u + wait->frames[0][0].vertices[0].v);
}

// Runs the writer on trees that armatureTree did not make: each export is read, turned into JSON,
// written as binary, read again and compared with the first reading.
TEST(PackArmature, TheBinaryWriterCarriesGenuineExportsUnchanged) {
    VELM_NEEDS_THIRDPARTY();
    for (const char* name : {"horse.ExportJson", "bear.ExportJson", "HeroAnimation.ExportJson"}) {
        SCOPED_TRACE(name);
        velm::Value tree =
            velm::csb::parseJSON(slurp(std::string(VELM_THIRDPARTY_DIR) + "/armature_json/" + name));
        velm::Value back = velm::csb::parseBinary(writeCsb(toJson(tree)));
        EXPECT_EQ(difference(tree, back, ""), "");
    }
}

// Each case spoils the good source in one place and expects build to throw an error whose text
// contains the given words.
TEST(PackArmature, WrongSourcesNameWhatIsWrong) {
    struct Case {
        const char* change;  // a JSON merge patch on the good source
        const char* message;
    };
    // A merge patch replaces arrays whole but merges objects key by key. Patching "bones"
    // therefore drops the four bones while the motions still name them, so the bone errors must be
    // found before the track errors. Patching "hop" keeps its speed and the spark track.
    const Case cases[] = {
        {R"({"bones": [{"name": "a", "parent": "nobody"}]})", "parent must be listed"},
        {R"({"bones": [{"name": "a", "displays": ["missing"]}]})", "no image missing"},
        {R"({"actions": [{"name": "x", "motion": "fly"}]})", "no motion fly"},
        {R"({"motions": {"hop": {"frames": 20, "tracks": {"root": [{"f": 5}, {"f": 2}]}}}})", "increasing f"},
        {R"({"motions": {"hop": {"frames": 20, "tracks": {"root": [{"f": 25}]}}}})",
         "after the motion's end"},
        {R"({"motions": {"hop": {"frames": 20, "tracks": {"nose": [{"f": 0}]}}}})", "no bone nose"},
        {R"({"motions": {"hop": {"frames": 20, "tracks": {"root": [{"f": 0, "ease": 40}]}}}})",
         "curve index"},
        {R"({"motions": {"hop": {"frames": 20, "wobble": 1}}})", "unknown key wobble"},
        {R"({"actions": [{"name": "c1_wait", "motion": "hop"}]})", "two actions named c1_wait"},
        {R"({"actions": [{"name": "x", "motion": "hop", "show": {"body": 5}}]})", "has no display 5"},
    };
    for (const auto& c : cases) {
        // merge_patch edits in place, so each case starts from a freshly parsed source.
        json source = json::parse(kSource);
        source.merge_patch(json::parse(c.change));
        try {
            build(source);
            ADD_FAILURE() << c.change << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.change << ": " << e.what();
        }
    }
    // 256 items are one more than a single byte can count; the writer must refuse such a list with
    // an error.
    ordered_json wide = ordered_json::array();
    for (int i = 0; i < 256; ++i) wide.push_back(i);
    EXPECT_THROW(writeCsb(ordered_json{{"list", wide}}), std::runtime_error);
}

}  // namespace
}  // namespace pack

namespace pack {
namespace {

// The resources of the built game, so the test below needs the pack to be built first.
const std::string kPack = std::string(VELM_BINARY_DIR) + "/src/game/app/res/";

/// The pack's own sources, built with the drawn parts of the built pack, round trip and bake;
/// they hold the actions the game plays.
TEST(PackArmature, ThePacksArmaturesRoundTripBakeAndHoldTheActionsTheGamePlays) {
    // A source file and the action names that its baked sheet must contain.
    struct Case {
        const char* source;
        std::vector<std::string> actions;
    };
    std::vector<std::string> candy = {"unit_xiaoshi",      "unit_shenmiyaoshui",
                                      "unit_baozha",       "unit_baozha_xuxian",
                                      "unit_mofasaozhou2", "unit_jizhongdibing",
                                      "unit_zhadan2_wait", "unit_zhadan2_down",
                                      "unit_zhadan2_boom", "unit_shield_wait",
                                      "unit_shield_hurt",  "dan_zi",
                                      "dan_hong",          "dan_lv",
                                      "dan_lan",           "dan_huang",
                                      "bn_pet_levelup"};
    // Five kinds, five colours and four acts add 100 names. The number is kind times ten plus
    // colour, so kind 0 gives unit1 to unit5 and kind 3 with colour 2 gives unit32.
    for (int kind = 0; kind <= 4; ++kind)
        for (int colour = 1; colour <= 5; ++colour)
            for (const char* act : {"wait", "xuanze", "active", "tishi"})
                candy.push_back("unit" + std::to_string(kind * 10 + colour) + "_" + act);
    // The pets are built on a shared base: tests/game/services/pet_armatures_test.cpp loads them.
    const Case cases[] = {{"xiaochuwu.json", candy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        json source = json::parse(slurp(std::string(VELM_SOURCE_DIR) + "/res-src/armatures/" + c.source));
        StepArgs args;
        args.src = std::string(VELM_SOURCE_DIR) + "/res-src/armatures/armatures.txt";
        args.out = kPack;
        Step step(args);  // only read from: it writes nothing before finish
        std::vector<SheetFrameInput> frames;
        // One reference may load several frames, so they are gathered into one list, and they are
        // moved because each holds its pixels.
        for (const json& ref : source.at("images"))
            for (auto& f : loadFrames(step, ref.get<std::string>())) frames.push_back(std::move(f));
        ImageSizes sizes;
        for (const auto& f : frames)
            sizes[f.name.substr(0, f.name.size() - 4)] = {f.image.width, f.image.height};
        ordered_json tree = armatureTree(source, sizes, "x0.plist");
        velm::Value fromJson = velm::csb::parseJSON(tree.dump());
        velm::Value fromBinary = velm::csb::parseBinary(writeCsb(tree));
        EXPECT_EQ(difference(fromJson, fromBinary, ""), "");
        velm::csa::ArmatureFile file = velm::csa::readArmatureFile(fromBinary, c.source);
        // As in build, frames stay unturned and untrimmed so that the sheet agrees with the sizes
        // the tree was made from.
        SheetOptions plain;
        plain.rotate = plain.trim = false;
        Atlas atlas = packSheet(frames, plain);
        velm::csa::Images images;
        velm::csa::addSheet(images,
                            velm::csa::sheetFromPlist(velm::plist::parse(armaturePlist(atlas, "x0.png")),
                                                      "res://t/x0.plist"));
        velm::csa::applyTextureData(images, file.textures);
        velm::csa::ArmatureSheets sheets = velm::csa::bake(file, images, {}, c.source);
        // The source describes a single armature, so the first entry of the map is the sheet
        // wanted and its name need not be known.
        ASSERT_EQ(sheets.size(), 1u);
        const auto& sheet = sheets.begin()->second;
        for (const auto& name : c.actions) {
            const auto* action = sheet.checkAction(name);
            ASSERT_NE(action, nullptr) << name;
            // Counts the entries of all frames together: single frames may be blank, but an action
            // that is present and never shows a picture must fail.
            std::size_t drawn = 0;
            for (const auto& frame : action->frames) drawn += frame.size();
            EXPECT_GT(drawn, 0u) << name << " draws nothing";
        }
    }
}

}  // namespace
}  // namespace pack
