// Effect tables: loading data modules by name, every table against the catalogue, and their plays.
#include "velm/gfx/effect_tables.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>

#include "host/console.h"
#include "host/files.h"
#include "velm/gfx/action.h"

namespace velm {
namespace {

// Real frames start at 0, which checkSection() enforces, so -1 cannot be mistaken for one.
constexpr int kAny = -1;  // a show key at some frame

// What one track of a section must look like. The defaults describe the common track, which has
// four linear keys, is shown at some point, is not hidden and plays no sound, so a catalogue row
// names just what differs.
struct TrackSpec {
    std::string symbol;
    int fps = 0;
    // checkSection() compares this with a sorted list, so a row that sets its own keys must write
    // them in alphabetical order.
    std::vector<std::string> keys = {"position", "rotation", "scale", "setAlpha"};  // linear keys, sorted
    std::vector<int> show = {kAny};  // exact frames; {kAny}: at least one; {}: none
    std::vector<int> hide = {};
    // Pairs of start frame and sound name, in ascending order because the list read from the table
    // is sorted before the comparison.
    std::vector<std::pair<int, std::string>> sounds = {};
};

// What one section must look like. Its length is the fraction lastFrame / lastFps in seconds,
// because tracks of one section may run at different rates; the "fin" of winAction, with 30 frames
// at 12, lasts 2.5 s.
struct SectionSpec {
    std::string name;
    int lastFrame = 0;  // the section's latest keyframe, at lastFps
    int lastFps = 0;
    std::vector<TrackSpec> tracks;
    bool showing = false;
    bool replay = false;
    // Set both or neither: checkSection() looks at showFrom alone to decide whether to compare the
    // two.
    int showFrom = kAny;  // staggered shows: the first and last show frame of the section
    int showTo = kAny;
};

// What one whole table must look like. An empty ccb means that the table must not have that entry,
// and replay is the table's own flag, apart from the one each section has.
struct TableSpec {
    std::string name;
    std::vector<SectionSpec> sections;
    std::string ccb = "";
    bool replay = false;
};

// Gives each symbol a track with the default keys and the same rate and show frames, in the order
// of the symbols.
std::vector<TrackSpec> same(std::initializer_list<const char*> symbols, int fps,
                            std::vector<int> show = {kAny}) {
    std::vector<TrackSpec> out;
    for (const char* s : symbols) out.push_back({.symbol = s, .fps = fps, .show = show});
    return out;
}

// Tracks for stem1 up to stemN, counted from 1 as the symbols in the tables are.
std::vector<TrackSpec> numbered(const std::string& stem, int n, int fps) {
    std::vector<TrackSpec> out;
    for (int i = 1; i <= n; ++i) out.push_back({.symbol = stem + std::to_string(i), .fps = fps});
    return out;
}

// Joins two lists of tracks and keeps their order. The order matters, since checkSection() pairs
// expected and loaded tracks by position.
std::vector<TrackSpec> operator+(std::vector<TrackSpec> a, const std::vector<TrackSpec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kPosAlpha = {"position", "setAlpha"};

// The five tracks that "fin" and "fout" of the cloud share: a background that moves without
// fading, then four clouds that move and fade. They are all shown from frame 0.
std::vector<TrackSpec> cloudTracks() {
    std::vector<TrackSpec> t = {{.symbol = "layer_bg", .fps = 60, .keys = {"position"}, .show = {0}}};
    for (const char* s : {"layer_left_big", "layer_left_small", "layer_right_big", "layer_right_small"})
        t.push_back({.symbol = s, .fps = 60, .keys = kPosAlpha, .show = {0}});
    return t;
}

// The two button tracks. The button animates the single coordinate "y" in place of "position", and
// the show frame is a parameter because "fin" shows at frame 1 and "fout" at frame 0.
std::vector<TrackSpec> buttonTracks(int show) {
    return {{.symbol = "button", .fps = 30, .keys = {"rotation", "scale", "setAlpha", "y"}, .show = {show}},
            {.symbol = "img_yinying", .fps = 30, .keys = {"scale"}, .show = {show}}};
}

// down1 carries a show key on each frame from 0 to 6, while down2 is hidden on frame 6, which is
// the section's last.
std::vector<TrackSpec> slideTracks() {
    return {{.symbol = "down1", .fps = 30, .show = {0, 1, 2, 3, 4, 5, 6}},
            {.symbol = "down2", .fps = 30, .hide = {6}}};
}

// Star i appears at frame 12 + 4 * i, so the three come at 16, 20 and 24. Their sounds do not
// follow that stagger: each sits at frame 0 of its own track.
std::vector<TrackSpec> starTracks(int n) {
    std::vector<TrackSpec> t;
    for (int i = 1; i <= n; ++i)
        t.push_back({.symbol = "img_star_" + std::to_string(i),
                     .fps = 24,
                     .show = {12 + 4 * i},
                     .sounds = {{0, "ui_success_star_rate_0" + std::to_string(i)}}});
    return t;
}

const std::vector<std::string> kScaleAlpha = {"scale", "setAlpha"};
// For tracks that change in place and have no position key at all.
const std::vector<std::string> kNoPosition = {"rotation", "scale", "setAlpha"};

// The expected content of every effect table the tests cover. One test compares the loaded tables
// with it, another plays each section and derives the length and the number of sounds from it. A
// new table needs a row here and a higher count in EveryTableMatchesTheCatalogue.
const std::vector<TableSpec>& catalogue() {
    static const std::vector<TableSpec> tables = {
        {"buttoninAction",
         {{"fin", 9, 30, buttonTracks(1), true}, {"fout", 6, 30, buttonTracks(0), true}}},
        {"buttonoutAction", {{"fout", 6, 30, buttonTracks(0), true}}},
        {"buyitemAction",
         {{"fin", 24, 24,
           same({"layer_poo", "img_itemname", "font_iteminfo", "btt_buy"}, 24) +
               std::vector<TrackSpec>{{.symbol = "img_bg", .fps = 24, .keys = {"position", "rotation", "setAlpha"}},
                                      {.symbol = "btt_mask", .fps = 24},
                                      {.symbol = "layer_mask", .fps = 30, .keys = {"setAlpha"}}},
           false, false, 0, 20}}},
        {"choseitemAction",
         {{"switch", 21, 30,
           {{.symbol = "pao", .fps = 30, .hide = {10}},
            {.symbol = "img_item", .fps = 30},
            {.symbol = "layer_price", .fps = 30, .hide = {14}},
            {.symbol = "img_ok", .fps = 30},
            {.symbol = "pao1", .fps = 30, .hide = {16}},
            {.symbol = "pao2", .fps = 30, .hide = {17}}}},
          {"close", 6, 30, same({"pao", "img_item", "layer_price", "img_ok"}, 30)}}},
        {"cloud.cloundLock",
         {{"fin", 20, 60, cloudTracks()},
          {"fout", 20, 60, cloudTracks(), true},
          {"fwait", 0, 60, {{.symbol = "layer_bg", .fps = 60, .keys = {"position"}, .show = {0}}}, true}},
         "res://ani/effect/action/cloud/cloudLock.ccb"},
        {"enemyAction",
         {{"fin", 61, 24, {{.symbol = "node", .fps = 24, .keys = {"position", "scale", "setAlpha"}, .show = {20}, .hide = {0}}}},
          {"down", 61, 24, {{.symbol = "node", .fps = 24, .keys = {"position", "scale"}, .show = {30}, .hide = {0}}}}}},
        {"itemwaveAction",
         {{"fin", 1, 30, [] {
               // Nine equal tracks that differ from the default in two fields, so they are made
               // first and then changed in one pass.
               auto t = numbered("item_", 9, 30);
               for (auto& x : t) x.keys = kNoPosition, x.show = {1};
               return t;
           }()}}},
        {"layeritemAction", {{"fin", 40, 30, {{.symbol = "pao", .fps = 30, .keys = kNoPosition, .show = {0}}}}}, "", true},
        {"leftAction", {{"left", 6, 30, slideTracks()}}},
        {"loseAction",
         {{"fin", 14, 24, same({"title_win", "title_bg", "btt_again", "btt_pass", "layer_up", "bg_cloud"}, 24)},
          {"fout", 28, 24,
           {{.symbol = "title_win", .fps = 24, .hide = {14}},
            {.symbol = "title_bg", .fps = 24, .hide = {14}},
            {.symbol = "btt_again", .fps = 24, .hide = {28}},
            {.symbol = "btt_pass", .fps = 24, .hide = {28}},
            {.symbol = "layer_up", .fps = 24, .hide = {14}},
            {.symbol = "bg_cloud", .fps = 24, .hide = {28}}}}}},
        {"musicOnOff",
         {{"switch", 23, 30,
           same({"pao", "按钮开", "按钮关"}, 30) +
               std::vector<TrackSpec>{{.symbol = "pao1", .fps = 30, .hide = {16}},
                                      {.symbol = "pao2", .fps = 30, .hide = {17}}}}}},
        {"pauseAction",
         {{"shake", 10, 30, same({"layer_bg"}, 30)},
          {"fin", 25, 30,
           {{.symbol = "layer_bg", .fps = 30, .sounds = {{0, "ui_open"}}}, {.symbol = "layer_title", .fps = 30}}},
          {"fout", 22, 30,
           {{.symbol = "layer_bg", .fps = 30, .hide = {22}, .sounds = {{0, "ui_close"}}},
            {.symbol = "layer_title", .fps = 30, .hide = {22}, .sounds = {{0, "ui_close"}}}}}}},
        {"readyAction",
         {{"fin", 33, 45,
           {{.symbol = "layer_bg", .fps = 45, .sounds = {{0, "ui_open"}}},
            {.symbol = "layer_ready", .fps = 45},
            {.symbol = "layer_button", .fps = 45, .show = {5}},
            {.symbol = "layer_cloud", .fps = 45}}},
          {"fout", 15, 45,
           {{.symbol = "layer_bg", .fps = 45, .show = {}, .sounds = {{0, "ui_close"}}},
            {.symbol = "layer_ready", .fps = 45, .show = {}},
            {.symbol = "layer_button", .fps = 45, .show = {}},
            {.symbol = "layer_cloud", .fps = 45, .show = {}}},
           true}}},
        {"rightAction", {{"right", 6, 30, slideTracks()}}},
        {"setfontAction",
         {{"switch", 10, 30, {{.symbol = "pao", .fps = 30, .show = {0}, .hide = {10}}}},
          {"close", 6, 30, same({"pao", "img_item", "layer_price", "img_ok"}, 30)}}},
        {"shakeAction",
         {{"shake", 28, 45, same({"layer_bg"}, 45, {0})},
          {"fin", 15, 45, {{.symbol = "layer_bg", .fps = 45, .keys = kScaleAlpha, .show = {0}, .sounds = {{0, "ui_open"}}}}},
          {"fout", 28, 45,
           {{.symbol = "layer_bg", .fps = 45, .keys = kScaleAlpha, .show = {0}, .hide = {28}, .sounds = {{0, "ui_close"}}}},
           true},
          {"fsmoothout", 12, 45,
           {{.symbol = "layer_bg", .fps = 45, .keys = kScaleAlpha, .show = {0}, .hide = {12}, .sounds = {{0, "ui_close"}}}},
           true}}},
        {"shopAction",
         {{"shake", 25, 30,
           {{.symbol = "layer_up", .fps = 30},
            {.symbol = "layer_title", .fps = 30, .show = {4}},
            {.symbol = "bg_cloud", .fps = 24, .show = {3}}}},
          {"fout", 20, 24,
           {{.symbol = "layer_bg", .fps = 30, .hide = {22}, .sounds = {{0, "ui_close"}}},
            {.symbol = "layer_title", .fps = 30, .hide = {22}, .sounds = {{0, "ui_close"}}},
            {.symbol = "bg_cloud", .fps = 24, .hide = {20}}}}}},
        {"showing.page_1",
         {{"action", 56, 12,
           [] {
               // Five backgrounds and ten further symbols make 15 tracks. They appear one after
               // another, so the section gives the first and last show frames, 1 and 43, instead
               // of a frame for each track.
               auto t = numbered("bg_", 5, 12) + same({"dog", "role", "hand_1", "hand_2", "cat_1", "cat_2", "cat_3",
                                                       "light_1", "light_2", "txt_wh"},
                                                      12);
               // The page's sounds all hang on its first track, whichever symbol they go with on
               // screen. The same name may occur at several frames, because the frame is the key.
               t[0].sounds = {{1, "cartoon_1_1"}, {7, "cartoon_1_1"}, {15, "cartoon_1_2"},
                              {17, "cartoon_1_2"}, {29, "cartoon_1_3"}, {45, "cartoon_1_4"}};
               return t;
           }(),
           false, false, 1, 43}},
         "res://ani/effect/action/showing/page_1.ccb"},
        {"showing.page_2",
         {{"action", 38, 12,
           [] {
               auto t = same({"bg_1", "bg_2", "scarf", "hand_1", "role", "hand_2"}, 12, {1});
               // The helper gave all six tracks show frame 1; the first one alone appears later,
               // at 26.
               t[0].show = {26};
               // The last sound falls on frame 38, the section's final frame, and must still be
               // played before the section completes.
               t[0].sounds = {{0, "cartoon_2_1"}, {17, "cartoon_2_2"}, {25, "cartoon_2_3"},
                              {32, "cartoon_2_4"}, {35, "cartoon_2_4"}, {38, "cartoon_2_4"}};
               return t;
           }()}},
         "res://ani/effect/action/showing/page_2.ccb"},
        {"showing.page_3",
         {{"action", 55, 12,
           [] {
               // The parts must be joined in this order, as tracks are compared by position: 5 + 5
               // + 1 + 3 + 6 gives 20 tracks.
               auto t = numbered("bg_", 5, 12) + numbered("txt_", 5, 12) + same({"paw"}, 12) +
                        numbered("cat_", 3, 12) + same({"dog_1", "dog_2", "role", "hand_1", "tears_1", "tesrs_2"}, 12);
               t[0].sounds = {{2, "cartoon_3_1"}, {40, "cartoon_3_2"}};
               return t;
           }(),
           false, false, 1, 46}},
         "res://ani/effect/action/showing/page_3.ccb"},
        {"spadeAction",
         {{"action", 24, 45, same({"img_candy", "img_item_1", "img_item_2", "baiquan_1", "baiquan_2"}, 45, {0})}},
         "res://ani/ccb/item_action.ccb"},
        {"starAction", {{"star1", 24, 24, starTracks(1)}, {"star2", 30, 24, starTracks(2)}, {"star3", 34, 24, starTracks(3)}}},
        {"stepAction",
         {{"fin", 26, 30,
           [] {
               // Three parts just slide and need their own key list; the six that follow use the
               // defaults.
               std::vector<TrackSpec> t;
               for (const char* s : {"img_cloud", "layer_mid", "node_5bu"})
                   t.push_back({.symbol = s, .fps = 30, .keys = {"position"}});
               return t + same({"frame_1", "img_font_1", "frame_2", "img_font_2", "btt_yes", "btt_no"}, 30);
           }()},
          {"fout", 32, 30, {{.symbol = "layer_bg", .fps = 30, .hide = {28}}}}}},
        {"taskAction", {{"action", 70, 30, same({"layer_bg", "task_title"}, 30, {0})}}},
        {"taskgoalAction",
         {{"fin", 63, 24,
           same({"task_title"}, 24) + numbered("fnt_num_", 3, 24) + numbered("img_total_", 3, 24) +
               std::vector<TrackSpec>{{.symbol = "layer_bg", .fps = 24}, {.symbol = "layer_total", .fps = 24, .hide = {61}}},
           false, false, 0, 20}},
         "res://ani/ccb/mode_taskgoal.ccb"},
        {"useitemAction",
         {{"switch", 26, 30,
           {{.symbol = "pao", .fps = 30, .hide = {7}},
            {.symbol = "img_item", .fps = 30},
            {.symbol = "pao1", .fps = 30, .hide = {14}},
            {.symbol = "pao2", .fps = 30, .hide = {17}},
            {.symbol = "action_poo", .fps = 30, .hide = {20}}}},
          {"normal", 11, 30, same({"pao", "img_item", "action_poo"}, 30)},
          {"normal2", 4, 30, same({"pao", "img_item", "action_poo"}, 30)},
          {"wait", 60, 30, same({"pao", "img_item", "baiquan_1", "baiquan_2"}, 30), false, true},
          {"wait2", 0, 30,
           {{.symbol = "pao", .fps = 30, .show = {0}},
            {.symbol = "img_item", .fps = 30, .show = {0}},
            {.symbol = "baiquan_1", .fps = 30, .show = {}, .hide = {0}},
            {.symbol = "baiquan_2", .fps = 30, .show = {}, .hide = {0}}}},
          {"close", 9, 30, same({"pao", "img_item", "action_poo"}, 30)}}},
        {"whitecircleAtion", {{"fin", 24, 30, same({"baiquan_1", "baiquan_2"}, 30, {0})}}},
        {"winAction",
         {{"fin", 30, 12,
           same({"title_win", "title_bg", "btt_again", "btt_continue"}, 24) +
               std::vector<TrackSpec>{{.symbol = "win_light", .fps = 12, .show = {16}, .hide = {30}},
                                      {.symbol = "layer_up", .fps = 24},
                                      {.symbol = "bg_cloud", .fps = 30}}},
          {"fout", 28, 24,
           {{.symbol = "title_win", .fps = 24, .hide = {14}},
            {.symbol = "title_bg", .fps = 24, .hide = {14}},
            {.symbol = "btt_again", .fps = 24, .hide = {28}},
            {.symbol = "btt_continue", .fps = 24, .hide = {28}},
            {.symbol = "layer_up", .fps = 24, .hide = {28}},
            {.symbol = "bg_cloud", .fps = 24, .hide = {28}},
            {.symbol = "img_star_1", .fps = 24, .hide = {14}},
            {.symbol = "img_star_2", .fps = 24, .hide = {14}},
            {.symbol = "img_star_3", .fps = 24, .hide = {14}}}}}},
        {"winStarLight", {{"starshare", 38, 30, same({"star", "star2", "star3"}, 30, {0})}}},
    };
    return tables;
}

// ---- fixture: the resource root is the source tree's res-src

class EffectTablesTest : public ::testing::Test {
protected:
    // Points the resource root at the source tree and puts the fixture's own sound hook and layout
    // builder in place. These settings are global, so each old value is kept for TearDown().
    void SetUp() override {
        previousRoots_ = host::fileRoots();
        // Copying the old roots first leaves the other roots as they were, and res alone is
        // replaced.
        host::FileRoots roots = previousRoots_;
        roots.res = std::filesystem::path(VELM_SOURCE_DIR) / "res-src";
        host::setFileRoots(roots);
        // Instead of playing, each sound is noted with the scheduler's frame count, which lets
        // tests check that two sounds started in the same frame.
        previousSound_ = setPlaySoundHook([this](std::string_view name, double volume) {
            sounds.push_back({loop.scheduler().frameCount(), std::string(name), volume});
        });
        // Stands in for building a real layout. It reads layoutSymbols when it is called, so a
        // test can set the symbols any time before it creates the Action; without them the layout
        // has an empty symbol map.
        previousBuilder_ = setLayoutBuilder([this](const LayoutRequest& r) {
            return LayoutBuild{nullptr, layoutSymbols ? layoutSymbols : std::make_shared<KeyframeTargets>(),
                               std::make_shared<Selectors>()};
        });
    }
    // The hook and the builder both capture this fixture, so they must be taken out before it is
    // destroyed.
    void TearDown() override {
        host::setFileRoots(previousRoots_);
        setPlaySoundHook(previousSound_);
        setLayoutBuilder(previousBuilder_);
    }

    /// A player of the named table with a node for every symbol that its sections name.
    std::shared_ptr<Action> player(const std::string& name, std::shared_ptr<KeyframeTargets>* out = nullptr) {
        // Reads the symbols from the table itself, so the player suits any table without a list of
        // its nodes. A symbol used in several sections ends up with one entry in the map, and thus
        // one node for the whole player.
        Value table = loadEffectTable(name);
        auto symbols = std::make_shared<KeyframeTargets>();
        // Entries such as "ccb" and "isReplay" are not tables and hold no tracks, so the loop
        // passes over them.
        for (auto& [key, section] : table.asTable()->entries())
            if (section.isTable())
                for (auto& track : section.asTable()->listPart())
                    (*symbols)[track["symbol"].asString()] = KeyframeTarget{host::Node::create()};
        if (out) *out = symbols;
        // A table that names a layout gets its nodes through the layout builder, so they are left
        // in layoutSymbols for it. Other tables have the symbols attached directly. Either way
        // this must happen before Action::create().
        if (table["ccb"].truthy()) {
            layoutSymbols = symbols;
        } else {
            setSymbols(table, symbols);
        }
        return Action::create(loop.root(), nullptr, table);
    }

    // Plays a section and returns the number of the loop step on which it completed, counting from
    // 1. The result is 0 if 1000 steps were not enough, a value no completed section can give.
    int framesToComplete(Action& a, const std::string& section) {
        bool done = false;
        a.playAction(section, [&] { done = true; });
        for (int i = 1; i <= 1000; ++i) {
            loop.step();
            if (done) return i;
        }
        return 0;
    }

    // One recorded start of a sound: the scheduler's frame count at that moment, the name and the
    // volume asked for.
    struct Sound {
        std::uint64_t frame;
        std::string name;
        double volume;
    };
    host::ManualLoop loop;
    std::vector<Sound> sounds;
    // Left null until a test or player() needs a layout with symbols.
    std::shared_ptr<KeyframeTargets> layoutSymbols;

private:
    host::FileRoots previousRoots_;
    PlaySoundHook previousSound_;
    LayoutBuilder previousBuilder_;
};

// ---- data modules by name

TEST(DataModuleNames, WellFormedNamesOnly) {
    // A name is one or more parts of ASCII letters, digits and underscores, joined by single dots.
    // Empty parts, slashes, hyphens, spaces and accented letters are refused, so a name cannot
    // spell a path such as "../" by itself.
    for (const char* good : {"a", "ani.effect.action.cloud.cloundLock", "A_1.b2", "page_1"})
        EXPECT_TRUE(isModuleName(good)) << good;
    for (const char* bad :
         {"", ".", "a.", ".a", "a..b", "a/b", "a.b/../c", "..", "a-b", "a b", "é", "res://a"})
        EXPECT_FALSE(isModuleName(bad)) << bad;
    EXPECT_EQ(dataModuleUri("ani.effect.action.cloud.cloundLock"),
              "res://ani/effect/action/cloud/cloundLock.dat");
    // A malformed name gives no URI at all, so there is nothing to open by mistake.
    EXPECT_EQ(dataModuleUri("a..b"), std::nullopt);
}

TEST_F(EffectTablesTest, LoadRefusesBadNamesMissingFilesAndTextThatIsNoTable) {
    // Turns the outcome into text, so that each case is a single comparison. A load that succeeds
    // gives "no error", and an exception of another type passes through and fails the test.
    auto message = [](std::string_view name) {
        try {
            loadDataModule(name);
        } catch (const Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // A malformed name and a missing file have different messages, which shows that the name is
    // judged by itself and not by a failed search for a file.
    EXPECT_EQ(message("../etc.passwd"), "Bad module name: ../etc.passwd");
    EXPECT_EQ(message("ani.effect.action.nothing"), "Cannot find module ani.effect.action.nothing");

    // The process id in the folder name keeps test runs that go on at the same time out of each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("velm_modules_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before it is loaded.
    auto write = [&](const char* file, const char* text) { std::ofstream(dir / file) << text; };
    write("num.dat", "return 5");
    write("two.dat", "return {}, {}");
    // Module text is read as data, so a function call inside the table has to be an error.
    write("code.dat", "return { a = os.exit() }");
    // A leading comment, an explicit key 0 and a negative number are all accepted.
    write("ok.dat", "-- a table\nreturn { a = { [0] = {1, -2} } }");
    host::FileRoots roots = host::fileRoots();
    // Replaces the root that SetUp() chose. TearDown() still restores the right one, as the
    // original roots were saved before either change.
    roots.res = dir;
    host::setFileRoots(roots);
    EXPECT_EQ(message("num"), "Module num: the text does not return one table");
    EXPECT_EQ(message("two"), "Module two: the text does not return one table");
    // rfind() with position 0 matches at the start or not at all, so just the beginning of the
    // message is fixed and the rest may change.
    EXPECT_EQ(message("code").rfind("Module code: eval: line 1", 0), 0u) << message("code");
    // Key 0 holds the list {1, -2}, and lists count from 1, so element 2 is -2.
    EXPECT_EQ(loadDataModule("ok")["a"][Value(0)][Value(2)], Value(-2));
    std::filesystem::remove_all(dir);
}

TEST_F(EffectTablesTest, EveryLoadGivesAFreshCopy) {
    Value a = loadEffectTable("shakeAction");
    Value b = loadEffectTable("shakeAction");
    // The two tables have equal content, yet must compare as different, because tables are
    // compared by identity.
    EXPECT_NE(a, b);
    // A change to one copy must reach neither a copy loaded earlier nor one loaded later. A cache
    // that handed out the same table twice would fail here.
    a["fin"][Value(1)].set("fps", 1);
    EXPECT_EQ(b["fin"][Value(1)]["fps"], Value(45));
    EXPECT_EQ(loadEffectTable("shakeAction")["fin"][Value(1)]["fps"], Value(45));
}

TEST_F(EffectTablesTest, BrokenConfigNamesTheBreakImages) {
    Value cfg = loadDataModule("ani.particle.broken.brokencfg");
    const std::map<std::string, std::string> expected = {
        {"bomb", "zhadan.png"},          {"stake", "shuzhuang.png"}, {"snow", "xuedui.png"},
        {"branch", "tree_particle.png"}, {"saliva", "koushui.png"},  {"chest", "bolizhao.png"},
        {"snowwall", "bingqiang.png"}};
    // Looking up the seven names would not notice an extra entry, so the size is compared too.
    EXPECT_EQ(cfg.asTable()->size(), expected.size());
    for (auto& [name, image] : expected) EXPECT_EQ(cfg[Value(name)], Value(image)) << name;
}

// ---- the catalogue

std::vector<int> stepFrames(const Value& transitions, const char* key) {
    // Collects the frames of a step key such as "show" in ascending order. A track without the key
    // gives an empty list, which is how the catalogue writes "none".
    std::vector<int> out;
    Value frames = transitions[key];
    if (!frames.isTable()) return out;
    for (auto& [f, v] : frames.asTable()->entries()) out.push_back(static_cast<int>(f.asNumber()));
    std::sort(out.begin(), out.end());
    return out;
}

// Compares one loaded section with its specification: the flags, then track by track the symbol,
// rate, linear keys, show and hide frames and sounds. A failed ASSERT leaves this function alone,
// so the caller goes on to the next section.
void checkSection(const std::string& table, const SectionSpec& spec, const Value& section) {
    SCOPED_TRACE(table + " \"" + spec.name + "\"");
    ASSERT_TRUE(section.isTable());
    EXPECT_EQ(section["showing"].truthy(), spec.showing);
    EXPECT_EQ(section["isReplay"].truthy(), spec.replay);
    const auto& tracks = section.asTable()->listPart();
    // Both lists are indexed together below, so different lengths must stop the check here.
    ASSERT_EQ(tracks.size(), spec.tracks.size());
    // Becomes true once some keyframe lies exactly at the section's end. A section without tracks
    // has nothing to reach.
    bool lastReached = spec.tracks.empty();
    // The start values lie outside the permitted frames 0 to 70, so the first show frame replaces
    // both.
    int showMin = 1000, showMax = -1;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const Value& t = tracks[i];
        const TrackSpec& ts = spec.tracks[i];
        SCOPED_TRACE(ts.symbol);
        EXPECT_EQ(t["symbol"], Value(ts.symbol));
        EXPECT_EQ(t["fps"], Value(ts.fps));
        Value transitions = t["transitions"];
        ASSERT_TRUE(transitions.isTable());
        std::vector<std::string> linear;
        for (auto& [key, frames] : transitions.asTable()->entries()) {
            const std::string& k = key.asString();
            // These three keys act at a frame and have their own checks below; any other key
            // counts as linear.
            if (k != "show" && k != "hide" && k != "audioPlay") linear.push_back(k);
            ASSERT_TRUE(frames.isTable() && !frames.asTable()->empty()) << k;
            for (auto& [frame, value] : frames.asTable()->entries()) {
                // Frames must be whole numbers and not negative. The limit of 70 is the longest
                // section in the catalogue, that of taskAction.
                const double f = frame.asNumber();
                EXPECT_TRUE(f >= 0 && f <= 70 && f == std::floor(f)) << k << " frame " << f;
                // Never past the section's end; the latest keyframe reaches it.
                EXPECT_LE(f * spec.lastFps, double(spec.lastFrame) * ts.fps) << k << " frame " << f;
                // Times at different rates are compared by cross multiplication, which stays exact
                // for whole numbers. In "fout" of shopAction, which ends at 20 frames of 24, a key
                // at frame 22 of 30 gives 22 * 24 = 528 against 20 * 30 = 600 and lies before the
                // end; frame 20 of 24 gives 480 on both sides and reaches it.
                if (f * spec.lastFps == double(spec.lastFrame) * ts.fps) lastReached = true;
            }
        }
        std::sort(linear.begin(), linear.end());
        EXPECT_EQ(linear, ts.keys);
        auto show = stepFrames(transitions, "show");
        // The marker asks just for some show key. Any other list, the empty one included, must
        // match exactly.
        if (ts.show == std::vector<int>{kAny}) {
            EXPECT_FALSE(show.empty()) << "show";
        } else {
            EXPECT_EQ(show, ts.show) << "show";
        }
        // Takes the bare frame numbers over all tracks, without converting between rates.
        for (int f : show) showMin = std::min(showMin, f), showMax = std::max(showMax, f);
        EXPECT_EQ(stepFrames(transitions, "hide"), ts.hide) << "hide";
        std::vector<std::pair<int, std::string>> sounds;
        // A track without sounds has no "audioPlay" entry, which leaves the list empty like the
        // default in TrackSpec.
        if (Value audio = transitions["audioPlay"]; audio.isTable())
            for (auto& [f, name] : audio.asTable()->entries())
                sounds.emplace_back(static_cast<int>(f.asNumber()), name.asString());
        std::sort(sounds.begin(), sounds.end());
        EXPECT_EQ(sounds, ts.sounds) << "audioPlay";
    }
    // Without this check, a catalogue length that is too long would pass, since the frames were
    // just tested not to lie beyond it.
    EXPECT_TRUE(lastReached) << "no keyframe at the section's end";
    if (spec.showFrom != kAny) {
        EXPECT_EQ(showMin, spec.showFrom);
        EXPECT_EQ(showMax, spec.showTo);
    }
}

TEST_F(EffectTablesTest, EveryTableMatchesTheCatalogue) {
    // Guards against a row being dropped, which the loop below could not notice.
    EXPECT_EQ(catalogue().size(), 29u);
    for (const TableSpec& spec : catalogue()) {
        SCOPED_TRACE(spec.name);
        Value table = loadEffectTable(spec.name);
        // A table without a layout must give an empty Value here, not an empty string.
        EXPECT_EQ(table["ccb"], spec.ccb.empty() ? Value() : Value(spec.ccb));
        EXPECT_EQ(table["isReplay"].truthy(), spec.replay);
        EXPECT_FALSE(table["showing"].truthy());
        // Apart from the two settings, every entry of a table is a section. Comparing the sets of
        // names finds sections that are missing as well as ones the catalogue does not know.
        std::set<std::string> names;
        for (auto& [key, v] : table.asTable()->entries())
            if (key != Value("ccb") && key != Value("isReplay")) names.insert(key.asString());
        std::set<std::string> expected;
        for (auto& s : spec.sections) expected.insert(s.name);
        EXPECT_EQ(names, expected);
        for (const SectionSpec& s : spec.sections) checkSection(spec.name, s, table[Value(s.name)]);
    }
}

TEST_F(EffectTablesTest, EverySectionPlaysForItsLengthWithItsSoundsAndNoWarning) {
    for (const TableSpec& spec : catalogue()) {
        for (const SectionSpec& s : spec.sections) {
            SCOPED_TRACE(spec.name + " \"" + s.name + "\"");
            // Captured anew for each section, so a warning is reported under the section that
            // caused it.
            host::ConsoleCapture console;
            auto a = player(spec.name);
            sounds.clear();
            // The length in ticks of 16 ms, rounded up in whole numbers. For 15 frames at 45 this
            // is (15000 + 719) / 720 = 21, since 21 * 16 ms = 0.336 s is the first tick not before
            // 0.333 s. Tick 0 falls on the first loop step, hence the + 1 in the comparison, and a
            // section of length 0 completes on step 1.
            const int tick = (s.lastFrame * 1000 + 16 * s.lastFps - 1) / (16 * s.lastFps);
            EXPECT_EQ(framesToComplete(*a, s.name), tick + 1);
            // The number of sounds is enough here, as their names and frames are compared in the
            // catalogue test.
            std::size_t expectedSounds = 0;
            for (auto& t : s.tracks) expectedSounds += t.sounds.size();
            EXPECT_EQ(sounds.size(), expectedSounds);
            for (auto& sound : sounds) EXPECT_EQ(sound.volume, 1.0) << sound.name;
            EXPECT_FALSE(console.contains("Warning")) << console.text();
            // All players share the fixture's loop. One whose section repeats would otherwise keep
            // running and add its sounds to the next section's count.
            a->remove();
        }
    }
}

// ---- transcribed keyframes

std::string keyframes(const Value& table, const char* section, int track, const char* key) {
    // Writes the keyframes of one key as text, in the form "0: 100; 3: 0", with pairs as "(x, y)".
    // That way a whole curve is one string to compare and a failure shows it in full. The track
    // counts from 1, and the track must have the key, since the frames are read without asking.
    Value frames = table[section][Value(track)]["transitions"][key];
    std::vector<std::pair<double, Value>> list;
    for (auto& [f, v] : frames.asTable()->entries()) list.emplace_back(f.asNumber(), v);
    // Sorted by frame, so that the text does not depend on the order in which the table gives its
    // entries.
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::string out;
    for (auto& [f, v] : list) {
        if (!out.empty()) out += "; ";
        out += Value(f).toString() + ": ";
        out +=
            v.isTable() ? "(" + v[Value(1)].toString() + ", " + v[Value(2)].toString() + ")" : v.toString();
    }
    return out;
}

TEST_F(EffectTablesTest, TranscribedKeyframes) {
    // One keyframe list to look up, by table, section, track number and key, with the text it must
    // give.
    struct Case {
        const char* table;
        const char* section;
        int track;
        const char* key;
        const char* frames;
    };
    // The numbers are in the tables' own units: scale and alpha in percent, rotation in degrees in
    // the second part. The play tests below see them converted, with a scale of 100 arriving at
    // the node as 1. Track numbers follow the catalogue's order, so track 5 of the cloud is
    // layer_right_small.
    const Case cases[] = {
        {"cloud.cloundLock", "fin", 2, "position", "0: (-1000, -1000); 3: (-700, -700); 20: (0, 0)"},
        {"cloud.cloundLock", "fout", 4, "position", "0: (0, 0); 17: (700, 700); 20: (1000, 1000)"},
        {"cloud.cloundLock", "fout", 5, "position", "0: (0, 0); 3: (0, 0); 20: (700, 700)"},
        {"cloud.cloundLock", "fin", 3, "setAlpha", "0: 70"},
        {"enemyAction", "fin", 1, "position",
         "20: (0, -236); 24: (0, -27); 26: (0, -31); 28: (0, -27); 30: (0, -29); 35: (0, -26); 37: (0, -23); "
         "41: (0, -28); 43: (0, -15); 47: (0, -21); 49: (0, -9); 53: (0, -12); 55: (0, 1); 59: (0, -10); 61: "
         "(0, 0)"},
        {"enemyAction", "fin", 1, "scale",
         "20: (50, 50); 24: (60, 60); 26: (60, 70); 28: (70, 60); 30: (70, 70); 35: (73, 73); 37: (76, 76); "
         "41: (79, 79); 43: (82, 82); 47: (85, 85); 49: (88, 88); 53: (91, 91); 55: (94, 94); 59: (97, 97); "
         "61: (100, 100)"},
        {"enemyAction", "fin", 1, "setAlpha", "20: 0; 30: 80; 60: 100"},
        {"enemyAction", "down", 1, "scale",
         "30: (80, 80); 35: (83, 83); 37: (84, 84); 41: (87, 87); 43: (88, 88); 47: (91, 91); 49: (92, 92); "
         "53: (95, 95); 55: (96, 96); 59: (99, 99); 61: (100, 100)"},
        {"spadeAction", "action", 1, "rotation",
         "0: (0, 0); 3: (0, 2); 4: (0, 4); 6: (0, 2); 8: (0, 11); 20: (0, 13)"},
        {"spadeAction", "action", 1, "position",
         "0: (0, 0); 3: (0, 0); 4: (0, -6); 6: (0, -20); 8: (0, -20); 20: (0, -50)"},
        {"spadeAction", "action", 2, "rotation", "0: (0, 4); 4: (0, 4); 9: (0, 38); 20: (0, 41)"},
        {"spadeAction", "action", 3, "setAlpha", "0: 100; 3: 0"},
        {"spadeAction", "action", 4, "scale", "0: (60, 60); 6: (60, 60); 10: (120, 120); 24: (160, 160)"},
        {"spadeAction", "action", 5, "setAlpha", "0: 100; 7: 100; 21: 0"},
        {"setfontAction", "switch", 1, "scale", "0: (140, 140); 3: (150, 140); 6: (140, 150); 9: (200, 200)"},
        {"choseitemAction", "switch", 1, "setAlpha", "0: 100; 6: 100; 9: 0"},
        {"shakeAction", "shake", 1, "scale",
         "0: (30, 30); 10: (90, 90); 13: (110, 110); 16: (95, 95); 19: (105, 105); 22: (98, 98); 25: (102, "
         "102); "
         "28: (100, 100)"},
        {"shakeAction", "fout", 1, "setAlpha", "18: 100; 28: 80"},
        {"shakeAction", "fsmoothout", 1, "scale", "0: (100, 100); 12: (30, 30)"},
        {"starAction", "star3", 3, "scale",
         "24: (70, 70); 26: (120, 120); 28: (90, 90); 30: (110, 110); 32: (95, 95); 33: (102, 102); 34: "
         "(100, 100)"},
        {"starAction", "star3", 1, "rotation", "0: (0, -15)"},
        {"starAction", "star2", 2, "position", "0: (360, 450)"},
        {"layeritemAction", "fin", 1, "scale", "0: (130, 125); 20: (125, 130); 40: (130, 125)"},
        {"leftAction", "left", 1, "position", "0: (-70, 0); 5: (0, 0)"},
        {"rightAction", "right", 2, "position", "0: (0, 0); 5: (-70, 0)"},
        {"taskgoalAction", "fin", 9, "setAlpha", "20: 0; 28: 100; 58: 80; 63: 0"},
        {"showing.page_1", "action", 14, "rotation", "43: (0, 0); 56: (1, 0)"},
        {"pauseAction", "shake", 1, "scale", "0: (80, 80); 4: (110, 110); 10: (100, 100)"},
    };
    for (const auto& c : cases) {
        Value table = loadEffectTable(c.table);
        EXPECT_EQ(keyframes(table, c.section, c.track, c.key), c.frames)
            << c.table << " " << c.section << " " << c.key;
    }
    // The tables with a full transcription are the same in the sections that share them.
    Value setfont = loadEffectTable("setfontAction");
    Value chose = loadEffectTable("choseitemAction");
    // The first track hides at frame 10 in both tables, so "hide" can be compared here as well.
    for (const char* key : {"position", "scale", "rotation", "setAlpha", "show", "hide"})
        EXPECT_EQ(keyframes(setfont, "switch", 1, key), keyframes(chose, "switch", 1, key)) << key;
    // "hide" is left out because the tracks of "close" have no such key, and keyframes() needs the
    // key to be there.
    for (int track = 1; track <= 4; ++track)
        for (const char* key : {"position", "scale", "rotation", "setAlpha", "show"})
            EXPECT_EQ(keyframes(setfont, "close", track, key), keyframes(chose, "close", track, key)) << key;
    Value spade = loadEffectTable("spadeAction");
    Value circle = loadEffectTable("whitecircleAtion");
    // The two circles are tracks 1 and 2 of their own table but tracks 4 and 5 of the shovel's,
    // hence the offset of 3.
    for (int track = 1; track <= 2; ++track)
        for (const char* key : {"position", "scale", "rotation", "setAlpha", "show"})
            EXPECT_EQ(keyframes(circle, "fin", track, key), keyframes(spade, "action", track + 3, key))
                << key;
    Value in = loadEffectTable("buttoninAction");
    Value out = loadEffectTable("buttonoutAction");
    // The "fout" section is in both button tables and must stay the same in each.
    for (int track = 1; track <= 2; ++track)
        for (const char* key : {"scale", "show"})
            EXPECT_EQ(keyframes(in, "fout", track, key), keyframes(out, "fout", track, key)) << key;
}

// ---- plays of the tables

TEST_F(EffectTablesTest, EnemyStaysHiddenUntilFrame20AndEndsAtFrame61) {
    std::shared_ptr<KeyframeTargets> symbols;
    auto a = player("enemyAction", &symbols);
    auto node = (*symbols)["node"].node;
    bool done = false;
    a->playAction("fin", [&] { done = true; });
    int events = 0;
    int shownOn = 0;
    // The limit on events ends the loop if the section never completes, and the comparison with
    // 160 then fails instead of the test hanging.
    while (!done && events < 500) {
        loop.step();
        ++events;
        // Notes the first event after which the node is visible. Event n is tick n - 1, because
        // the first step runs tick 0.
        if (!shownOn && node->isVisible()) shownOn = events;
    }
    EXPECT_EQ(shownOn, 54);  // 20/24 s = 0.833 s: tick 53 (0.848 s)
    EXPECT_EQ(events, 160);  // 61/24 s = 2.542 s: tick 159
    // The last position is (0, 0) and the last scale (100, 100), which the node holds as 1.
    EXPECT_DOUBLE_EQ(node->position().y, 0);
    EXPECT_DOUBLE_EQ(node->scale().x, 1);
}

TEST_F(EffectTablesTest, CloudTransitionClosesThenWaits) {
    std::shared_ptr<KeyframeTargets> symbols;
    auto a = player("cloud.cloundLock", &symbols);
    int finEnd = 0, waitEnd = 0, events = 0;
    // The waiting section starts from inside the completion callback of the first, so the player
    // must accept a new playAction() at that moment.
    a->playAction("fin", [&] {
        finEnd = events;
        a->playAction("fwait", [&] { waitEnd = events; });
    });
    while (!waitEnd && events < 100) {
        // Counted before the step, so that the callbacks, which run during it, see the number of
        // the current step.
        ++events;
        loop.step();
    }
    // 20 frames at 60 round up to tick 21, which is step 22. The waiting section has length 0 and
    // completes on the very next step.
    EXPECT_EQ(finEnd, 22);
    EXPECT_EQ(waitEnd, 23);
    // The waiting section has a track for layer_bg alone, so the clouds must keep the place and
    // visibility that "fin" left them with.
    for (const char* s : {"layer_left_big", "layer_right_small"}) {
        EXPECT_DOUBLE_EQ((*symbols)[s].node->position().x, 0) << s;
        EXPECT_TRUE((*symbols)[s].node->isVisible()) << s;
    }
    EXPECT_DOUBLE_EQ((*symbols)["layer_bg"].node->position().x, 360);
}

TEST_F(EffectTablesTest, ShovelMovesTurnsAndFadesThePiecesOwnNode) {
    Value table = loadEffectTable("spadeAction");
    // The symbols are set up by hand and not through player(), because the test passes its own
    // callback to Action::create().
    layoutSymbols = std::make_shared<KeyframeTargets>();
    for (const char* s : {"img_candy", "img_item_1", "img_item_2", "baiquan_1", "baiquan_2"})
        (*layoutSymbols)[s] = KeyframeTarget{host::Node::create()};
    auto piece = host::Node::create();
    // The callback gets the finished layout and swaps the node under "img_candy" for the piece.
    // The animation must then act on the piece, which shows that the symbols are looked up after
    // the callback has run.
    auto a = Action::create(loop.root(), host::Node::create(), table,
                            [&](const LayoutBuild& b) { (*b.symbols)["img_candy"] = KeyframeTarget{piece}; });
    EXPECT_EQ(framesToComplete(*a, "action"), 35);  // 24/45 s: tick 34
    // The end state of the first track: moved up by 50, enlarged to 1.5, turned by 13 degrees
    // given in radians, and faded out.
    EXPECT_DOUBLE_EQ(piece->position().y, -50);
    EXPECT_DOUBLE_EQ(piece->scale().x, 1.5);
    EXPECT_DOUBLE_EQ(piece->rotation(), 13.0 / 180 * std::numbers::pi);
    EXPECT_FLOAT_EQ(piece->alpha(), 0);
}

TEST_F(EffectTablesTest, StarSoundsStartTogetherAtFrameZero) {
    auto a = player("starAction");
    a->playAction("star3");
    // Long enough for the whole section: 34 frames at 24 round up to tick 89.
    loop.run(100);
    // The list is indexed below, so a different count has to stop the test here.
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0].frame, sounds[2].frame);
    EXPECT_EQ(sounds[0].name, "ui_success_star_rate_01");
    EXPECT_EQ(sounds[2].name, "ui_success_star_rate_03");
}

// Two tracks each carry "ui_close" at frame 0. Equal sounds in the same frame are not merged, so
// both starts must be recorded.
TEST_F(EffectTablesTest, ExitsThatCloseTwiceStartUiCloseTwiceAtOnce) {
    for (const char* name : {"pauseAction", "shopAction"}) {
        auto a = player(name);
        sounds.clear();
        a->playAction("fout");
        loop.run(60);
        ASSERT_EQ(sounds.size(), 2u) << name;
        EXPECT_EQ(sounds[0].frame, sounds[1].frame);
        EXPECT_EQ(sounds[0].name, "ui_close");
        EXPECT_EQ(sounds[1].name, "ui_close");
    }
}

TEST_F(EffectTablesTest, BubbleOfAPropCardBreathesInALoop) {
    auto a = player("layeritemAction");
    std::vector<std::uint64_t> ends;
    // The table's own isReplay flag repeats the section, and the callback is called at the end of
    // each round, so the distance between two calls is the length of a round.
    a->playAction("fin", [&] { ends.push_back(loop.scheduler().frameCount()); });
    // Three rounds of 85 steps take 255, so 300 is enough for the three ends that are read below.
    loop.run(300);
    ASSERT_GE(ends.size(), 3u);
    EXPECT_EQ(ends[1] - ends[0], 85u);  // 40/30 s = 1.333 s: ticks 0..84
    EXPECT_EQ(ends[2] - ends[1], 85u);
}

TEST_F(EffectTablesTest, ReadyExitOnlyScalesAndFadesWhatIsVisible) {
    std::shared_ptr<KeyframeTargets> symbols;
    // The button is hidden before the play starts. The "fout" section has no show keys, so playing
    // it must not bring the button back, while the other layers stay visible.
    auto a = player("readyAction", &symbols);
    (*symbols)["layer_button"].node->setVisible(false);
    EXPECT_EQ(framesToComplete(*a, "fout"), 22);  // 15/45 s: tick 21 (0.336 s)
    EXPECT_FALSE((*symbols)["layer_button"].node->isVisible());
    EXPECT_TRUE((*symbols)["layer_ready"].node->isVisible());
}

TEST_F(EffectTablesTest, PropBarRestingSectionCompletesOnItsFirstFrameEvent) {
    std::shared_ptr<KeyframeTargets> symbols;
    auto a = player("useitemAction", &symbols);
    // All keys lie at frame 0, so the section applies them and completes on the same step: the
    // bubble is shown and the two circles are hidden.
    EXPECT_EQ(framesToComplete(*a, "wait2"), 1);
    EXPECT_TRUE((*symbols)["pao"].node->isVisible());
    EXPECT_FALSE((*symbols)["baiquan_1"].node->isVisible());
}

}  // namespace
}  // namespace velm
