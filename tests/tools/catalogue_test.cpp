// The resource catalogue: its files parse, and the check reports what a present file lacks.
#include "catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace velmres {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(Catalogue, TheProjectsCatalogueParses) {
    std::vector<std::string> errors;
    Catalogue c = readCatalogue(fs::path(VELM_SOURCE_DIR) / "res-src/catalogue", &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(c.actions.empty());
    EXPECT_FALSE(c.frames.empty());
    EXPECT_FALSE(c.layoutNames.empty());
    EXPECT_FALSE(c.images.empty());
    // Every armature row of the preloader appears.
    std::set<std::string> files;
    for (const auto& a : c.actions) files.insert(a.uri);
    EXPECT_EQ(files.size(), 48u);
}

TEST(Catalogue, MalformedLinesAreReported) {
    fs::path dir = fs::temp_directory_path() / ("velm_cat_bad_" + std::to_string(getpid()));
    write(dir / "armature-actions.txt", "# header\npet\tres://a.csb\ta\twait\tperhaps\t# x\n");
    write(dir / "ui-frames.txt", "sheet.plist\tf.png\t# not a URI\n");
    write(dir / "layout-symbols.txt", "res://a.ccb\tsymbol\t# too few\n");
    write(dir / "images.txt", "\n# only comments\n");
    std::vector<std::string> errors;
    readCatalogue(dir, &errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("armature-actions.txt:2"), std::string::npos);
    EXPECT_NE(errors[1].find("not a res:// URI"), std::string::npos);
    EXPECT_NE(errors[2].find("layout-symbols.txt:1"), std::string::npos);
    fs::remove_all(dir);
}

TEST(Catalogue, CheckReportsLackingFramesAndStrictlyMissingFiles) {
    fs::path root = fs::temp_directory_path() / ("velm_cat_pack_" + std::to_string(getpid()));
    write(root / "ani/ui/plist/ui.plist",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
          "<key>ui_a.png</key><dict/></dict></dict></plist>\n");
    Catalogue c;
    c.frames = {{"res://ani/ui/plist/ui.plist", "ui_a.png"}, {"res://ani/ui/plist/ui.plist", "ui_b.png"}};
    c.images = {"res://ani/ui/none.png"};
    c.actions = {{"pet", "res://ani/game/pet/mao/mao.csb", "mao", "wait", true}};
    CheckReport loose;
    checkCatalogue(c, root, false, loose);
    ASSERT_EQ(loose.broken.size(), 1u);
    EXPECT_EQ(loose.broken[0], "ani/ui/plist/ui.plist: lacks the frame ui_b.png");
    EXPECT_TRUE(loose.missing.empty());
    CheckReport strict;
    checkCatalogue(c, root, true, strict);
    EXPECT_EQ(strict.missing, (std::vector<std::string>{"res://ani/game/pet/mao/mao.csb (catalogued)",
                                                        "res://ani/ui/none.png (catalogued)"}));
    fs::remove_all(root);
}

}  // namespace
}  // namespace velmres
