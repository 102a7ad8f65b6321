// The resource catalogue: its files parse, and the check reports what a present file lacks.
#include "catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "game/core/resource_needs.h"
#include "thirdparty.h"

namespace velmres {
namespace {

namespace fs = std::filesystem;

// The tests check how a catalogue of armature actions, sheet frames and images is read from text
// lists or built from the core's needs, and how checkCatalogue compares it with a pack folder.
// Findings fall into two lists: broken for present files that lack something, missing for absent
// files. Most packs here are tiny folders under the system's temporary directory, filled by write
// or by copying a file. Their names carry the process id, so that test processes running side by
// side do not share one, and a test removes its folder as its last step.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(Catalogue, TheProjectsCatalogueParses) {
    std::vector<std::string> errors;
    Catalogue c = readCatalogue(fs::path(VELM_SOURCE_DIR) / "res-src/catalogue", &errors);
    // The message after the check is evaluated only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(c.actions.empty());
    EXPECT_FALSE(c.frames.empty());
    EXPECT_FALSE(c.images.empty());
    // Every armature row of the preloader appears.
    std::set<std::string> files;
    for (const auto& a : c.actions) files.insert(a.uri);
    // The set folds the many actions of one armature into a single URI, so this counts files, not
    // rows. It has to change whenever the catalogue gains or loses an armature file.
    EXPECT_EQ(files.size(), 48u);
}

TEST(Catalogue, ThePuzzleCoresNeedsNameTheirArmatureFilesSoundsAndFiles) {
    std::vector<std::string> uris;
    Catalogue c = coreCatalogue(uris);
    // The file and the action must match in the same row; finding each in a different row is not
    // enough.
    auto has = [&](const std::string& uri, const std::string& action) {
        for (const auto& a : c.actions)
            if (a.uri == uri && a.action == action) return true;
        return false;
    };
    const std::string candy = "res://ani/game/box/xiaochuwu/xiaochuwu.csb";
    EXPECT_TRUE(has(candy, "unit45_tishi"));
    EXPECT_TRUE(has(candy, "d_line3"));
    EXPECT_TRUE(has("res://ani/game/box/barrier/Barrier.csb", "snowwall_life2"));
    EXPECT_TRUE(has("res://ani/game/appraise/biaoqing.csb", "unbelieveable"));
    // Sounds, particles and loose images are looked up in uris, which coreCatalogue fills through
    // its argument beside the catalogue it returns.
    std::set<std::string> all(uris.begin(), uris.end());
    EXPECT_TRUE(all.count("res://audio/sound/sound_ingame_link15.ogg"));
    EXPECT_TRUE(all.count("res://audio/sound/ingame_object_link_combo_x12.ogg"));
    EXPECT_TRUE(all.count("res://ani/particle/broken/broken.plist"));
    EXPECT_TRUE(all.count("res://ani/game/map/winter/ui_bg_down.png"));
    EXPECT_FALSE(c.frames.empty());
}

TEST(Catalogue, EveryArmatureActionOfTheLevelsPartsFindsItsSheet) {
    // Each action the core can play maps to the armature file of its sheet (enemies and the two
    // sceneries by their index), so the check reads them all.
    std::vector<std::string> uris;
    Catalogue c = coreCatalogue(uris);
    auto needs = game::core::resourceNeeds();
    // An action left out for want of a sheet would make the catalogue shorter than the needs.
    EXPECT_EQ(c.actions.size(), needs.actions.size());
    auto has = [&](const std::string& uri, const std::string& action) {
        for (const auto& a : c.actions)
            if (a.uri == uri && a.action == action) return true;
        return false;
    };
    EXPECT_TRUE(has("res://ani/game/enemy/enemy3/enemy3.csb", "power"));
    EXPECT_TRUE(has("res://ani/game/map/winter/changjing.csb", "ceshi"));
    EXPECT_TRUE(has("res://ani/game/hangeng/shengli/shengli.csb", "Animation1"));
    EXPECT_TRUE(has("res://ani/game/box/xiaochuwu/xiaochuwu.csb", "unit_zhadan2_boom"));
    EXPECT_TRUE(has("res://ani/game/box/barrier/Barrier.csb", "slug_att"));
    EXPECT_TRUE(has("res://ani/game/box/barrier/Barrier.csb", "gem_tishi"));
    std::set<std::string> all(uris.begin(), uris.end());
    for (const char* uri : {"res://audio/sound/voice_yellow_5.ogg",
                            "res://audio/sound/ingame_object_hit_03.ogg", "res://ani/ccb/item_action.ccb",
                            "res://ani/effect/action/spadeAction.dat", "res://ani/game/enemy/lifebar3.png"})
        EXPECT_TRUE(all.count(uri)) << uri;
}

TEST(Catalogue, AnArmatureLackingAnActionTheCoreNeedsIsReported) {
    // A pack whose candy sheet is any other armature of the project's pack lacks the candy looks.
    fs::path dir = fs::temp_directory_path() / ("velm_cat_core_" + std::to_string(getpid()));
    // This armature comes from the build tree, so the project's pack must have been built before
    // the test runs.
    fs::path pack = fs::path(VELM_BINARY_DIR) / "src/game/app/res";
    fs::create_directories(dir / "ani/game/box/xiaochuwu");
    // A readable armature under the candy sheet's name gets past the checks for presence and
    // format, so that what is reported is the lacking action. Overwriting lets the copy succeed
    // where an earlier run left its file.
    fs::copy_file(pack / "ani/game/box/barrier/Barrier.csb", dir / "ani/game/box/xiaochuwu/xiaochuwu.csb",
                  fs::copy_options::overwrite_existing);
    std::vector<std::string> uris;
    Catalogue c = coreCatalogue(uris);
    CheckReport report;
    checkCatalogue(c, dir, true, report);
    bool found = false;
    // The folder holds a single file, so the report may say much more; the test looks for one
    // message and ignores the others.
    for (const auto& b : report.broken)
        found = found || b.find("lacks the action unit1_wait") != std::string::npos;
    EXPECT_TRUE(found);
    fs::remove_all(dir);
}

TEST(Catalogue, MalformedLinesAreReported) {
    fs::path dir = fs::temp_directory_path() / ("velm_cat_bad_" + std::to_string(getpid()));
    write(dir / "armature-actions.txt", "# header\npet\tres://a.csb\ta\twait\tperhaps\t# x\n");
    write(dir / "ui-frames.txt", "sheet.plist\tf.png\t# not a URI\n");
    write(dir / "images.txt", "\n# only comments\nres://a.png\tres://b.png\t# too many\n");
    std::vector<std::string> errors;
    readCatalogue(dir, &errors);
    // This must stop the test when the count is wrong, since the next lines index the list.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("armature-actions.txt:2"), std::string::npos);
    EXPECT_NE(errors[1].find("not a res:// URI"), std::string::npos);
    EXPECT_NE(errors[2].find("images.txt:3: expected 1 tab-separated fields"), std::string::npos);
    fs::remove_all(dir);
}

TEST(Catalogue, CheckReportsLackingFramesAndStrictlyMissingFiles) {
    fs::path root = fs::temp_directory_path() / ("velm_cat_pack_" + std::to_string(getpid()));
    write(root / "ani/ui/plist/ui.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
          "<key>ui_a.png</key><dict/></dict></dict></plist>\n");
    Catalogue c;
    // The sheet written above holds ui_a.png only, so the first row is met and the second is not.
    c.frames = {{"res://ani/ui/plist/ui.plist", "ui_a.png"}, {"res://ani/ui/plist/ui.plist", "ui_b.png"}};
    c.images = {"res://ani/ui/none.png"};
    c.actions = {{"pet", "res://ani/game/pet/mao/mao.csb", "mao", "wait", true}};
    CheckReport loose;
    checkCatalogue(c, root, false, loose);
    // Without the strict flag, a present sheet that lacks a frame is still reported, while the
    // absent armature and image are passed over.
    ASSERT_EQ(loose.broken.size(), 1u);
    EXPECT_EQ(loose.broken[0], "ani/ui/plist/ui.plist: lacks the frame ui_b.png");
    EXPECT_TRUE(loose.missing.empty());
    CheckReport strict;
    checkCatalogue(c, root, true, strict);
    EXPECT_EQ(strict.missing, (std::vector<std::string>{"res://ani/game/pet/mao/mao.csb (catalogued)",
                                                        "res://ani/ui/none.png (catalogued)"}));
    fs::remove_all(root);
}

TEST(Catalogue, CheckReportsLackingArmatureActionsButNotOptionalOnes) {
    // The skip returns from the test at once, so it comes before the folder is made; placed later,
    // it would leave that folder behind.
    VELM_NEEDS_THIRDPARTY();
    fs::path root = fs::temp_directory_path() / ("velm_cat_csb_" + std::to_string(getpid()));
    fs::create_directories(root / "ani/game");
    fs::copy_file(fs::path(VELM_THIRDPARTY_DIR) / "armature_csb/Cowboy.csb", root / "ani/game/cowboy.csb");
    const std::string uri = "res://ani/game/cowboy.csb";
    Catalogue c;
    // The last value tells whether the action is required. Jump is the one required action the
    // armature lacks; Sleep is marked false and so must not appear in the report.
    c.actions = {{"enemy", uri, "Cowboy", "Walk", true},
                 {"enemy", uri, "Cowboy", "Fire", true},
                 {"enemy", uri, "Cowboy", "Jump", true},
                 {"enemy", uri, "Cowboy", "Sleep", false}};
    CheckReport report;
    checkCatalogue(c, root, true, report);
    EXPECT_EQ(report.broken,
              (std::vector<std::string>{"ani/game/cowboy.csb: armature Cowboy lacks the action Jump"}));
    EXPECT_TRUE(report.missing.empty());
    fs::remove_all(root);
}

}  // namespace
}  // namespace velmres
