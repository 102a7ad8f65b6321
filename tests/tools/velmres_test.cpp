// The resource inspector: descriptions of each kind of file and the whole-pack check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "armsrc.h"
#include "atlas.h"
#include "ccbwrite.h"
#include "csbwrite.h"
#include "host/image.h"
#include "inspect.h"
#include "levelsrc.h"
#include "synth.h"
#include "vorbis.h"

namespace velmres {
namespace {

namespace fs = std::filesystem;

// Fills every channel byte with 200, alpha included, so the picture is one flat translucent grey.
// The tests rely on its size and on its being decodable, not on its look.
std::string png(int w, int h) {
    host::Image image(w, h);
    for (auto& b : image.rgba) b = 200;
    return host::encodePng(image);
}

// Makes a half-amplitude sine that advances 0.1 radian a sample. The sample count is seconds times
// the rate, cut to a whole number, so ogg(0.5) holds half of kSampleRate samples and should decode
// to about half a second.
std::string ogg(double seconds) {
    std::vector<float> samples(std::size_t(seconds * pack::kSampleRate));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * float(std::sin(double(i) * 0.1));
    return pack::encodeVorbis(samples, 0.0f, "test");
}

TEST(Velmres, DescribesImages) {
    std::string error;
    auto j = describe("a/b.png", png(5, 3), &error);
    ASSERT_TRUE(j) << error;
    EXPECT_EQ((*j)["kind"], "image");
    EXPECT_EQ((*j)["width"], 5);
    EXPECT_EQ((*j)["height"], 3);
    EXPECT_EQ((*j)["channels"], 4);
    // The eight signature bytes are right and what follows is not, so recognising the signature is
    // not enough: describe must try to decode the picture and must name the format in its error.
    EXPECT_FALSE(describe("a/b.png", "\x89PNG\r\n\x1a\nbroken", &error));
    EXPECT_NE(error.find("PNG"), std::string::npos) << error;
}

TEST(Velmres, DescribesOggVorbisByDecodingIt) {
    std::string error;
    auto j = describe("s.ogg", ogg(0.5), &error);
    ASSERT_TRUE(j) << error;
    EXPECT_EQ((*j)["kind"], "audio");
    EXPECT_EQ((*j)["channels"], 1);
    EXPECT_EQ((*j)["rate"], pack::kSampleRate);
    // The tolerance of 0.01 s accepts 0.49 to 0.51, so the check does not depend on the exact
    // sample count the decoder returns.
    EXPECT_NEAR((*j)["duration"].get<double>(), 0.5, 0.01);
    EXPECT_FALSE(describe("s.ogg", "OggS but not really", &error));
    // The first page of an Ogg Vorbis stream holds the identification header alone and takes 58
    // bytes (27 of page header, 1 lacing value, 30 of packet). Cutting at 60 therefore leaves that
    // page whole but loses the comment and setup headers, without which nothing can be decoded.
    EXPECT_FALSE(describe("s.ogg", ogg(0.5).substr(0, 60), &error)) << "a stream without its headers";
}

TEST(Velmres, DescribesJsonAndSerializedData) {
    std::string error;
    auto j = describe("l.json", R"({"a": [1, 2]})", &error);
    ASSERT_TRUE(j) << error;
    EXPECT_EQ((*j)["document"]["a"][1], 2);
    EXPECT_FALSE(describe("l.json", "{", &error));
    auto d = describe("t.lua", "return {x = 1, 'one', {true}}", &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ((*d)["values"][0]["x"], 1);
    // A table that mixes named and positional items becomes a JSON object, with the positions as
    // string keys counted from 1: 'one' is under "1" and {true} under "2". The inner {true} has
    // positions alone, so it becomes an array read from index 0.
    EXPECT_EQ((*d)["values"][0]["1"], "one");
    EXPECT_EQ((*d)["values"][0]["2"][0], true);
    // A function call is valid Lua but not data, so the reader has to refuse the text instead of
    // running it.
    EXPECT_FALSE(describe("t.lua", "os.exit()", &error));
    // Serialized data is also accepted under a .dat name in this folder, with a Lua comment ahead
    // of the return.
    auto table =
        describe("ani/effect/action/a.dat", "-- an effect table\nreturn { fin = { { fps = 24 } } }", &error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ((*table)["values"][0]["fin"][0]["fps"], 24);
}

TEST(Velmres, DescribesPropertyListsAndBitmapFonts) {
    std::string error;
    auto p = describe(
        "ani/ui/x.plist",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>fileVersion</key><integer>5</integer>"
        "</dict></plist>",
        &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ((*p)["kind"], "plist");
    EXPECT_EQ((*p)["document"]["fileVersion"], 5);
    EXPECT_FALSE(describe("a.plist", "<plist><dict><key>x</key>", &error));
    auto f =
        describe("ani/bmfont/f.fnt",
                 "info face=\"Test\" size=24\ncommon lineHeight=30 base=24 scaleW=64 scaleH=64 pages=1\n"
                 "page id=0 file=\"f.png\"\nchars count=1\nchar id=65 x=0 y=0 width=10 height=12 xoffset=0 "
                 "yoffset=0 xadvance=11 page=0 chnl=15\n",
                 &error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ((*f)["kind"], "bmfont");
    EXPECT_EQ((*f)["face"], "Test");
    EXPECT_EQ((*f)["chars"], 1);
    // The font names its page as plain f.png; the description resolves that against the font's own
    // folder, giving a full resource address.
    EXPECT_EQ((*f)["pages"][0], "res://ani/bmfont/f.png");
    // An empty or cut font is no font.
    for (std::string cut :
         {std::string(""),
          std::string("common lineHeight=30 pages=1\npage id=0 file=\"f.png\"\nchars count=95\n"
                      "char id=65 xadvance=11\nchar id=66 xadvance=11\n")}) {
        // Clearing the message first makes sure the prefix checked below was written by this call
        // and is not left from the cut before it.
        error.clear();
        EXPECT_FALSE(describe("ani/bmfont/cut.fnt", cut, &error)) << cut;
        // rfind with start position 0 can match at the very beginning or not at all, so this tests
        // that the error starts with the font's address.
        EXPECT_EQ(error.rfind("res://ani/bmfont/cut.fnt: ", 0), 0u) << error;
    }
}

TEST(Velmres, DescribesFonts) {
    std::string error;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // The empty braces are the end-of-stream iterator. If the font is not installed the stream
    // fails to open, the string stays empty, and the ASSERT below stops the test with the name of
    // the package it needs.
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty()) << "fonts-dejavu-core is needed";
    auto j = describe("f.ttf", bytes, &error);
    ASSERT_TRUE(j) << error;
    EXPECT_EQ((*j)["faces"][0]["family"], "DejaVu Sans");
    EXPECT_EQ((*j)["faces"][0]["cjk"], false);
    EXPECT_FALSE(describe("f.ttf", bytes.substr(0, 100), &error));
}

TEST(Velmres, CheckListsMissingAndBrokenResources) {
    // The process id keeps test processes running side by side out of each other's folders;
    // remove_all then clears whatever an earlier run with the same id left behind.
    fs::path root = fs::temp_directory_path() / ("velmres_check_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "launcher");
    fs::create_directories(root / "audio/sound");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before checkPack reads it. A named stream would have to be closed first.
    std::ofstream(root / "launcher/logo.png", std::ios::binary) << png(4, 4);
    std::ofstream(root / "audio/sound/good.ogg", std::ios::binary) << ogg(0.2);
    std::ofstream(root / "audio/sound/bad.ogg", std::ios::binary) << "not a sound";
    std::ofstream(root / "LICENSE.txt") << "text";

    // Of the five required addresses the first two exist. The absent sound, the address with
    // another scheme and the one that climbs out of the pack should be reported as missing, which
    // gives the three counted below.
    auto report = checkPack(root, {"res://launcher/logo.png", "res://audio/sound/good.ogg",
                                   "res://audio/sound/gone.ogg", "@data://x", "res://../etc/passwd"});
    EXPECT_FALSE(report.ok());
    // The count of files includes the broken sound, but the counts by kind do not: four files were
    // read, yet image, audio and text stand at one each.
    EXPECT_EQ(report.files, 4);
    EXPECT_EQ(report.kinds["image"], 1);
    EXPECT_EQ(report.kinds["audio"], 1);
    EXPECT_EQ(report.kinds["text"], 1);
    ASSERT_EQ(report.broken.size(), 1u);
    EXPECT_EQ(report.broken[0], "audio/sound/bad.ogg: not an Ogg Vorbis stream");
    ASSERT_EQ(report.missing.size(), 3u);
    EXPECT_EQ(report.missing[0], "res://audio/sound/gone.ogg");
    std::string text = formatReport(report);
    EXPECT_NE(text.find("missing (3):\n  res://audio/sound/gone.ogg\n"), std::string::npos) << text;
    EXPECT_NE(text.find("broken (1):"), std::string::npos) << text;
    EXPECT_NE(text.find("NOT complete"), std::string::npos) << text;

    // With the bad sound gone and a required list that the pack satisfies, the same folder must
    // now pass, so the earlier refusal came from those faults and not from the other files.
    fs::remove(root / "audio/sound/bad.ogg");
    auto good = checkPack(root, {"res://launcher/logo.png"});
    EXPECT_TRUE(good.ok()) << formatReport(good);
    fs::remove_all(root);
    // The folder was deleted on the line before. A pack that does not exist must not pass as an
    // empty pack without faults.
    EXPECT_FALSE(checkPack(root, {}).ok()) << "a missing pack folder";
}

TEST(Velmres, CheckRefusesABrokenLevelFileWithItsNameAndField) {
    fs::path root = fs::temp_directory_path() / ("velmres_levels_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data/levels");
    std::string source = "theme 1\nsteps 9\ncolours 1 1 1 1 1\nmission enemy 1\nwave 1 500\nboard\n";
    // The board has seven rows of seven cells, so the wall list changed below runs over seven
    // cells to a row.
    for (int row = 0; row < 7; ++row) source += ". . . . . . .\n";
    nlohmann::json level = pack::readLevelSource(source);
    std::ofstream(root / "data/levels/level_1.json") << pack::writeLevelJson(level);
    // Index 4 counts from 0, while the expected message counts from 1 and so says wall_d[5]. That
    // is the fifth of the seven cells in the first row, hence the complaint about row 1. The level
    // is otherwise the one just written as level_1, so this value alone makes the file fail.
    level["wall_d"][4] = 2;
    std::ofstream(root / "data/levels/level_2.json") << pack::writeLevelJson(level);
    level = nlohmann::json::object();
    std::ofstream(root / "data/other.json") << level.dump();  // not a level file: any JSON will do

    auto report = checkPack(root, {});
    ASSERT_EQ(report.broken.size(), 1u) << formatReport(report);
    EXPECT_EQ(report.broken[0],
              "data/levels/level_2.json: wall_d[5]: a wall above row 1 has no cell on its other side");
    fs::remove_all(root);
}

TEST(Velmres, CheckReportsLinksLeadingOutOfThePackByTheirOwnNames) {
    fs::path root = fs::temp_directory_path() / ("velmres_links_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "pack/data/levels");
    fs::create_directories(root / "outside");
    std::string source = "theme 1\nsteps 9\ncolours 1 1 1 1 1\nmission enemy 1\nwave 1 500\nboard\n";
    for (int row = 0; row < 7; ++row) source += ". . . . . . .\n";
    // The same valid text goes inside and outside the pack, so a fault reported for a link can
    // come from where it leads and not from the level's content.
    const std::string good = pack::writeLevelJson(pack::readLevelSource(source));
    std::ofstream(root / "pack/data/levels/level_1.json") << good;
    std::ofstream(root / "outside/level.json") << good;
    // The game refuses every file whose real place is outside the pack; one inside is followed.
    fs::create_symlink(root / "outside/level.json", root / "pack/data/levels/level_2.json");
    // A relative link is resolved from the folder that holds it: from pack/data, two steps up is
    // the test root, so this reaches root/outside. The link leads to a folder, and the report
    // names the link itself, not the files behind it.
    fs::create_symlink("../../outside", root / "pack/data/far");
    // This target stays inside the pack, so level_3 must be absent from the faults listed below.
    fs::create_symlink("level_1.json", root / "pack/data/levels/level_3.json");
    fs::create_symlink(root / "nothing.json", root / "pack/data/levels/level_4.json");

    auto report = checkPack(root / "pack", {});
    // Directory iteration has no fixed order, so the faults are sorted before they are compared
    // with a list.
    std::sort(report.broken.begin(), report.broken.end());
    EXPECT_EQ(report.broken, (std::vector<std::string>{
                                 "data/far: a link leading out of the pack",
                                 "data/levels/level_2.json: a link leading out of the pack",
                                 "data/levels/level_4.json: a link to nothing",
                             }))
        << formatReport(report);
    fs::remove_all(root);
}

// A pack checked in parts: together the parts read every file once and report every fault the
// whole check reports, whatever the number of parts.
TEST(Velmres, CheckInPartsReadsEveryFileOnceAndReportsWhatTheWholeCheckDoes) {
    fs::path root = fs::temp_directory_path() / ("velmres_parts_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "pack/images");
    fs::create_directories(root / "pack/audio");
    fs::create_directories(root / "outside");
    // With the files and links below, the pack comes to 13 entries: ten under images (seven good,
    // one bad, two links), two under audio, and the readme.
    for (int i = 0; i < 7; ++i)
        std::ofstream(root / ("pack/images/good" + std::to_string(i) + ".png")) << png(2, 2);
    std::ofstream(root / "pack/images/bad.png") << "not a picture";
    std::ofstream(root / "pack/audio/bad.ogg") << "not a sound";
    std::ofstream(root / "pack/audio/good.ogg", std::ios::binary) << ogg(0.1);
    std::ofstream(root / "pack/readme.txt") << "text";
    std::ofstream(root / "outside/far.png") << png(2, 2);
    fs::create_symlink(root / "outside/far.png", root / "pack/images/far.png");
    fs::create_symlink("good0.png", root / "pack/images/near.png");
    const std::vector<std::string> required = {"res://images/good3.png", "res://images/gone.png"};

    auto whole = checkPack(root / "pack", required);
    // The three faults are the bad picture, the bad sound and the link to far.png outside the
    // pack; near.png leads to good0.png inside it and is no fault.
    ASSERT_EQ(whole.broken.size(), 3u) << formatReport(whole);
    ASSERT_EQ(whole.missing.size(), 1u) << formatReport(whole);
    std::sort(whole.broken.begin(), whole.broken.end());
    // 13 is as many parts as the pack has entries, and 64 is more, so some parts must come back
    // empty without upsetting the sums.
    for (int count : {1, 2, 3, 5, 13, 64}) {
        SCOPED_TRACE(std::to_string(count) + " parts");
        CheckReport together;
        for (int index = 0; index < count; ++index) {
            // The parts are numbered from 0 here. The empty braces before them stand for no layout
            // needs.
            auto part = checkPack(root / "pack", required, {}, {index, count});
            together.files += part.files;
            for (const auto& [kind, n] : part.kinds) together.kinds[kind] += n;
            together.broken.insert(together.broken.end(), part.broken.begin(), part.broken.end());
            together.missing.insert(together.missing.end(), part.missing.begin(), part.missing.end());
            // If later parts looked up the required list too, gone.png would be reported once for
            // each part, and the joined list would no longer equal the whole check's single entry.
            if (index > 0) EXPECT_TRUE(part.missing.empty()) << "only the first part looks up the required";
        }
        // Joining the parts gives the faults in another order than one pass does, so both lists
        // are sorted before the comparison.
        std::sort(together.broken.begin(), together.broken.end());
        EXPECT_EQ(together.files, whole.files);
        EXPECT_EQ(together.kinds, whole.kinds);
        EXPECT_EQ(together.broken, whole.broken);
        EXPECT_EQ(together.missing, whole.missing);
    }
    fs::remove_all(root);
}

TEST(Velmres, CheckPartsAreReadAsIOfN) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> part;  // index from 0, count
    };
    // The text counts parts from 1 and the result from 0, so "3/4" gives index 2 of 4. "64/64" is
    // accepted and "1/65" refused, which puts the largest count at 64. Part 0, a part beyond the
    // count, a missing number, stray characters, a sign and leading zeros give no value.
    const Case cases[] = {{"1/1", {{0, 1}}}, {"3/4", {{2, 4}}}, {"64/64", {{63, 64}}}, {"0/4", {}},
                          {"5/4", {}},       {"1/0", {}},       {"1/65", {}},          {"1/", {}},
                          {"/4", {}},        {"a/4", {}},       {"1/4x", {}},          {"-1/4", {}},
                          {"1", {}},         {"001/4", {}}};
    for (const Case& c : cases) {
        auto part = parseCheckPart(c.text);
        // This has to be an ASSERT: the line below dereferences c.part, which holds a value only
        // if both sides agree that there is one.
        ASSERT_EQ(part.has_value(), c.part.has_value()) << c.text;
        if (part) EXPECT_EQ(std::make_pair(part->index, part->count), *c.part) << c.text;
    }
}

TEST(Velmres, CheckListsEveryGuideWithItsScriptAndReadsEachStrictly) {
    fs::path root = fs::temp_directory_path() / ("velmres_guides_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data/guide");
    std::ofstream(root / "data/guide/guide0001.js") << R"([["showMask", 0.6], ["waitTap"], ["hideMask"]])";
    // Valid JSON, but a step written as an object is not part of the guide form, so the strict
    // reader must refuse it.
    std::ofstream(root / "data/guide/guide0017.js") << R"([["showMask"], {"step": "waitTap"}])";
    std::ofstream(root / "data/guide/guide0031.js") << R"([["showMask", "dark"]])";

    CheckReport report;
    // Adds its findings to the report passed in. Guide 3 has no file on purpose.
    checkGuides(root, {{1, "level map"}, {17, "win screen"}, {31, "overlay"}, {3, "puzzle core"}}, report);
    // The guides keep the order in which they were asked for, so 3 comes last, and their numbers
    // are padded to four digits in the file names. Guide 3 is listed although its file is absent;
    // the absence shows up under missing, not under broken.
    EXPECT_EQ(report.guides,
              (std::vector<std::string>{
                  "1 data/guide/guide0001.js (level map)", "17 data/guide/guide0017.js (win screen)",
                  "31 data/guide/guide0031.js (overlay)", "3 data/guide/guide0003.js (puzzle core)"}));
    ASSERT_EQ(report.broken.size(), 2u);
    EXPECT_EQ(report.broken[0], "data/guide/guide0017.js: line 1: an object is not a guide value");
    EXPECT_EQ(
        report.broken[1].rfind("data/guide/guide0031.js: step 1 (showMask), argument 1: must be a number", 0),
        0u)
        << report.broken[1];
    EXPECT_EQ(report.missing,
              std::vector<std::string>{"res://data/guide/guide0003.js (guide 3, puzzle core)"});
    EXPECT_NE(formatReport(report).find(
                  "guides the code can ask for (4):\n  1 data/guide/guide0001.js (level map)\n"),
              std::string::npos)
        << formatReport(report);
    fs::remove_all(root);
}

TEST(Velmres, DescribesLayoutDocumentsByTheirConvertedRecord) {
    std::string error;
    auto doc = pack::writeLayoutDocument(nlohmann::json::parse(
        R"({"root": {"class": "Layer", "children": [{"class": "Node", "name": "n", "pos": [10, 20]}]}})"));
    auto j = describe("ani/ccb/x.ccb", doc, &error);
    ASSERT_TRUE(j) << error;
    EXPECT_EQ((*j)["kind"], "layout");
    EXPECT_EQ((*j)["record"]["type"], "CCB");
    EXPECT_EQ((*j)["record"]["stageWidth"], 720);
    EXPECT_EQ((*j)["record"]["childs"][0]["name"], "n");
    // The vertical axis is turned over in the conversion: a node placed at y 20 in the document
    // has y -20 in the record.
    EXPECT_EQ((*j)["record"]["childs"][0]["data"]["y"], -20);
    EXPECT_FALSE(describe("ani/ccb/y.ccb",
                          "<plist><dict><key>fileVersion</key><integer>4</integer></dict></plist>", &error))
        << "a document without resolutions";
}

TEST(Velmres, CheckBuildsLayoutsAndReportsWhatTheCodeAsksButTheyLack) {
    fs::path root = fs::temp_directory_path() / ("velmres_layouts_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "pack/ani/ccb");
    fs::create_directories(root / "src/ani/ccb");
    // The document offers item_1, item_2, bt and the selector btt_ok. The names file below asks
    // for item_3 and btt_esc as well, and the button's picture does not exist, so three faults are
    // expected.
    std::ofstream(root / "pack/ani/ccb/a.ccb") << pack::writeLayoutDocument(nlohmann::json::parse(R"({"root":
        {"class": "Layer", "size": [100, 100, "percent"], "children": [
          {"class": "Node", "name": "item_1"}, {"class": "Node", "name": "item_2"},
          {"class": "Button", "name": "bt", "selector": "btt_ok", "normal": "ui/none.png"}]}})"));
    std::ofstream(root / "src/layouts.txt") << "# layouts\nani/ccb/a.json\nani/ccb/gone.json\n";
    // The names file sits beside the layout source and shares its base name. Its braces expand in
    // order: item_{1..3} to three symbols, btt_{ok,esc} to two selectors. gone.json has no such
    // file, so its need has an address but no symbols.
    std::ofstream(root / "src/ani/ccb/a.names")
        << "# the screen\nsymbol item_{1..3}\nselector btt_{ok,esc}\nsymbol bt\n";

    auto needs = readLayoutNeeds(root / "src/layouts.txt");
    ASSERT_EQ(needs.size(), 2u);
    EXPECT_EQ(needs[0].uri, "res://ani/ccb/a.ccb");
    EXPECT_EQ(needs[0].symbols, (std::vector<std::string>{"item_1", "item_2", "item_3", "bt"}));
    EXPECT_EQ(needs[0].selectors, (std::vector<std::string>{"btt_ok", "btt_esc"}));
    EXPECT_TRUE(needs[1].symbols.empty());

    auto report = checkPack(root / "pack", {}, needs);
    EXPECT_EQ(report.kinds["layout"], 1);
    // The expected order is symbols, then selectors, then what building the layout prints. A
    // message printed while building counts as a fault even though the layout itself gets built.
    EXPECT_EQ(report.broken,
              (std::vector<std::string>{
                  "ani/ccb/a.ccb: lacks the symbol item_3", "ani/ccb/a.ccb: lacks the selector btt_esc",
                  "ani/ccb/a.ccb: prints Cannot load texture res://ani/ui/none.png: cannot read the file"}));
    EXPECT_EQ(report.missing, (std::vector<std::string>{"res://ani/ccb/gone.ccb (a layout source)"}));

    std::ofstream(root / "pack/ani/ccb/b.ccb") << pack::writeLayoutDocument(nlohmann::json::parse(
        R"({"root": {"class": "Layer", "children": [{"class": "CCB", "file": "ccb/b.ccb"}]}})"));
    // b.ccb embeds ccb/b.ccb, which is itself. Building has to stop and report this as one fault
    // instead of nesting without end. No needs are passed, so the fault comes from the building
    // alone.
    auto nested = buildLayout(root / "pack", "res://ani/ccb/b.ccb", nullptr);
    ASSERT_EQ(nested.size(), 1u) << "a document that embeds itself does not build";
    EXPECT_EQ(nested[0].rfind("does not build: ", 0), 0u) << nested[0];
    fs::remove_all(root);
}

TEST(Velmres, CheckFollowsSheetsFontsAndArmaturesToTheirFiles) {
    fs::path root = fs::temp_directory_path() / ("velmres_links_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "s");
    auto put = [&](const std::string& rel, const std::string& bytes) {
        std::ofstream(root / rel, std::ios::binary) << bytes;
    };
    pack::Image part;
    part.width = 6, part.height = 8;
    // 6 x 8 pixels make 48, in one opaque colour. The size matters further down, where the
    // armature's image sizes repeat it.
    part.argb.assign(48, 0xff336699u);
    pack::SheetOptions plain;
    plain.rotate = plain.trim = false;
    pack::Atlas atlas = pack::packSheet({{"part.png", part}}, plain);
    // A sheet with its texture; one whose texture is missing.
    put("s/good.plist", pack::framesPlist(atlas, "good.png"));
    // This one texture serves good.plist, both fonts' pages and the armature's sheet, so those
    // links resolve and the faults below come from elsewhere.
    put("s/good.png", pack::writePng(atlas.texture));
    put("s/lost.plist", pack::framesPlist(atlas, "nothere.png"));
    // A font whose second char lies outside its 16 x 16 page.
    put("s/f.fnt",
        "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\npage id=0 file=\"good.png\"\n"
        "chars count=2\nchar id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n"
        "char id=66 x=14 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=5 page=0\n");
    // A font cut short: 13 of its 95 glyphs.
    std::string cut =
        "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\npage id=0 file=\"good.png\"\n"
        "chars count=95\n";
    // Ids 33 to 45 are written, 13 glyphs, against the 95 that the chars line announces.
    for (int id = 33; id < 46; ++id)
        cut += "char id=" + std::to_string(id) + " x=0 y=0 width=2 height=2 page=0\n";
    put("s/cut.fnt", cut);
    // An armature with its sheet; one whose bone shows an image that no sheet holds.
    nlohmann::json source =
        nlohmann::json::parse(R"({"armature": "a", "bones": [{"name": "b", "displays": ["part"]}],
        "motions": {"m": {"frames": 10}}, "actions": [{"name": "stand", "motion": "m"}]})");
    pack::ImageSizes sizes{{"part", {6, 8}}};
    put("s/a0.plist", pack::armaturePlist(atlas, "good.png"));
    put("s/a.csb", pack::writeCsb(pack::armatureTree(source, sizes, "a0.plist")));
    pack::ImageSizes more{{"part", {6, 8}}, {"other", {2, 2}}};
    // The braces make a JSON array of one name, the same shape as the ["part"] it replaces. The
    // sheet a0.plist holds part.png alone, so the bone now shows an image found in no sheet.
    source["bones"][0]["displays"] = {"other"};
    put("s/bad.csb", pack::writeCsb(pack::armatureTree(source, more, "a0.plist")));

    auto report = checkPack(root, {});
    std::string text = formatReport(report);
    // One fault each for lost.plist, f.fnt, cut.fnt and bad.csb. They are looked up in the text
    // because their order depends on the directory walk.
    ASSERT_EQ(report.broken.size(), 4u) << text;
    // bad.csb can be read as an armature and is counted as one, although the image its bone shows
    // is missing.
    EXPECT_EQ(report.kinds["armature"], 2);
    EXPECT_NE(text.find("s/bad.csb: bone b shows other.png, which no sheet holds"), std::string::npos)
        << text;
    // The glyph starts at x 14 and is 4 wide, so it ends at 18, past the page width of 16; char 65
    // ends at 4 and fits.
    EXPECT_NE(text.find("s/f.fnt: char 66 lies outside its page"), std::string::npos) << text;
    EXPECT_NE(text.find("s/cut.fnt: res://s/cut.fnt: holds 13 glyphs where its chars line counts 95"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("s/lost.plist: its texture res://s/nothere.png is missing"), std::string::npos)
        << text;
    fs::remove_all(root);
}

}  // namespace
}  // namespace velmres
