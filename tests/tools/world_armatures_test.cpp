// The armatures of the built pack that the board, the screens and the preloader name: each loads
// and bakes with the game's reader and holds exactly the actions the game plays on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/files.h"
#include "velm/gfx/armature/csa_bake.h"

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

// Points the host's file roots at the built pack for one test and puts the former roots back
// afterwards. The roots are read and set through free functions of the host, so a replaced value
// would otherwise stay in force for the tests that follow in the same process.
class PackArmatures : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = host::fileRoots();
        // The resource directory is resolved under the build tree, so the pack has to be built
        // before these tests can find a single armature.
        host::setFileRoots({fs::path(VELM_BINARY_DIR) / "src/game/app/res", fs::temp_directory_path()});
    }
    void TearDown() override { host::setFileRoots(old_); }

    /// The sheet of `name` among the loaded sheets (an empty one when the file has none).
    static const velm::csa::ArmatureSheet& sheet(const velm::csa::ArmatureSheets& sheets,
                                                 const std::string& name) {
        // The function returns a reference, so the fallback must outlive the call; a static does.
        // Its action table is empty, which turns an absent sheet into an empty name set in
        // actionNames instead of a dereferenced end iterator.
        static const velm::csa::ArmatureSheet none{};
        auto it = sheets.find(name);
        return it == sheets.end() ? none : it->second;
    }

    host::FileRoots old_;
};

// Keeps the keys and drops the baked frames. As a sorted set, the result compares equal whatever
// order the sheet stores its actions in.
Names actionNames(const velm::csa::ArmatureSheet& s) {
    Names names;
    for (const auto& [name, _] : s.actions) names.insert(name);
    return names;
}

// Both ends are included: ("stake", 0, 1) yields stake_life0 and stake_life1. An empty `dis` is
// valid and yields names that start with the underscore, and a `from` above `to` yields an empty
// set.
Names lives(const std::string& dis, int from, int to) {
    Names out;
    for (int life = from; life <= to; ++life) out.insert(dis + "_life" + std::to_string(life));
    return out;
}

// The complete expected set for the Barrier sheet: 8 fixed names, 40 from the life ranges and 6
// grass names, 54 in all with no overlap. The test compares for equality, so a new obstacle look
// in the pack needs its entry here too.
Names barrierActions() {
    Names n = {"slug_att",         "key_tishi",      "gem_tishi",    "baoxiang_wait", "baoxiang_chest_shake",
               "baoxiang_opening", "lavawall_life1", "icewall_life1"};
    // Display names of the obstacle table and the themes, each from its highest life down to 0.
    const std::pair<const char*, int> breakable[] = {
        {"stake", 1}, {"", 3},     {"snow", 2},   {"slug", 1},    {"saliva", 3}, {"tooch", 1},
        {"stone", 1}, {"key", 1},  {"gem", 1},    {"chest", 3},   {"bomb", 1},   {"cannon", 1},
        {"pitch", 1}, {"cage", 1}, {"branch", 1}, {"snowwall", 2}};
    // The upper bound is the entry's highest life, so {"chest", 3} adds four names, chest_life0 to
    // chest_life3, and {"", 3} adds _life0 to _life3.
    for (const auto& [dis, top] : breakable) n.merge(lives(dis, 0, top));
    // Grass has three variants per colour and a single life, for example grass_green_2_life1, so
    // it does not fit the range table above.
    for (const char* g : {"grass_green_", "grass_white_"})
        for (int v = 1; v <= 3; ++v) n.insert(g + std::to_string(v) + "_life1");
    return n;
}

// One expected armature: the file to load, the key of its sheet in the loaded result, and the full
// set of actions that sheet must hold.
struct Row {
    std::string uri, name;
    Names actions;
};

std::vector<Row> rows() {
    Names level = {"level_close", "level_wait",      "level_0star",     "level_1star",    "level_2star",
                   "level_3star", "level_1star_ing", "level_2star_ing", "level_3star_ing"};
    // These strings must match the pack byte for byte. The space in "well done" and the spelling
    // "unbelieveable" are part of the action names, so tidying them here would break the
    // comparison.
    std::vector<Row> out = {
        {"res://ani/game/box/barrier/Barrier.csb", "Barrier", barrierActions()},
        {"res://ani/game/hangeng/shengli/shengli.csb", "shengli", {"Animation1", "Animation2"}},
        {"res://ani/game/5bu/5bu.csb", "5bu", {"buyreborn"}},
        {"res://ani/game/appraise/biaoqing.csb",
         "biaoqing",
         {"good", "nice", "well done", "excellent", "great", "unbelieveable"}},
        {"res://ani/game/map/spring/changjing.csb", "changjing", {"ceshi"}},
        {"res://ani/game/map/winter/changjing.csb", "changjing", {"ceshi"}},
        {"res://ani/game/level/NewAnimation.csb", "NewAnimation", level},
        {"res://ani/game/raffle/glow.csb", "glow", {"appear", "wait", "disappear"}},
    };
    for (int k = 1; k <= 5; ++k) {
        std::string e = "enemy" + std::to_string(k);
        out.push_back({"res://ani/game/enemy/" + e + "/" + e + ".csb", e, {"wait", "power", "attack"}});
    }
    return out;
}

TEST_F(PackArmatures, EachLoadsAndHoldsTheActionsTheGamePlays) {
    for (const Row& row : rows()) {
        // Adds the uri to each failure message of this pass. The two changjing rows have the same
        // sheet name and actions, so the uri is what tells them apart.
        SCOPED_TRACE(row.uri);
        velm::csa::ArmatureSheets sheets;
        ASSERT_NO_THROW(sheets = velm::csa::load(row.uri));
        // Has to come before sheet(), whose empty fallback would otherwise hide a wrong sheet name
        // behind a plain mismatch of actions.
        ASSERT_EQ(sheets.count(row.name), 1u);
        const auto& s = sheet(sheets, row.name);
        // Equality works in both directions: an action the pack has and the row lacks fails just
        // as a missing one does.
        EXPECT_EQ(actionNames(s), row.actions);
        for (const auto& [name, action] : s.actions) {
            ASSERT_FALSE(action.frames.empty()) << name;
            // Blank frames are allowed within an action as long as one frame draws something. The
            // check above reports an action with no frames separately, since any_of over an empty
            // range is false as well.
            bool drawn = std::any_of(action.frames.begin(), action.frames.end(),
                                     [](const velm::csa::BakedFrame& f) { return !f.empty(); });
            EXPECT_TRUE(drawn) << name << " draws nothing";
        }
    }
}

// Unlike the test above, this one checks for a subset: further actions in the sheet pass. Missing
// names are gathered first, so one failure reports how many there are.
TEST_F(PackArmatures, TheCandySheetHasEveryCandyLookTheBoardPlays) {
    velm::csa::ArmatureSheets sheets = velm::csa::load("res://ani/game/box/xiaochuwu/xiaochuwu.csb");
    Names names = actionNames(sheet(sheets, "xiaochuwu"));
    Names missing;
    for (int kind = 0; kind <= 4; ++kind)
        for (int colour = 1; colour <= 5; ++colour)
            for (const char* act : {"wait", "xuanze", "active", "tishi"}) {
                // The number packs kind and colour: kind 0 gives 1 to 5, kind 2 with colour 3
                // gives unit23_wait, kind 4 ends at 45. With four acts each, the loops ask for 100
                // names.
                std::string n = "unit" + std::to_string(10 * kind + colour) + "_" + act;
                if (!names.count(n)) missing.insert(n);
            }
    for (const char* n : {"unit_xiaoshi",
                          "unit_baozha",
                          "unit_baozha_xuxian",
                          "unit_mofasaozhou2",
                          "unit_jizhongdibing",
                          "unit_shenmiyaoshui",
                          "unit_zhadan2_wait",
                          "unit_zhadan2_down",
                          "unit_zhadan2_boom",
                          "unit_shield_wait",
                          "unit_shield_hurt",
                          "h_line1",
                          "v_line1",
                          "u_line1",
                          "d_line1",
                          "dan_zi",
                          "dan_hong",
                          "dan_lv",
                          "dan_lan",
                          "dan_huang",
                          "bn_pet_levelup"})
        if (!names.count(n)) missing.insert(n);
    // The streamed message is evaluated just when the expectation fails, so begin() is not
    // dereferenced on an empty set. The name shown is the first in sort order, not in the order of
    // the loops.
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, the first " << *missing.begin();
}

}  // namespace
