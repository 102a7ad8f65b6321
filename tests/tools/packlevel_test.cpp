// The level tool: sources become the level files they describe, bad sources and files are refused
// with the line or field at fault, and the game's 60 levels are sound and together use every kind
// of the code tables.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levelcheck.h"
#include "levelsrc.h"

namespace {

using nlohmann::json;

// Grid index of a window cell named like "c4": window column c is grid column c + 2, row r is
// grid row r + 1; 0-based for the arrays.
std::size_t at(const char* cell) { return std::size_t((cell[1] - '1' + 1) * 11 + (cell[0] - 'a' + 2)); }

const char* kBoard = R"(board
  .   _   1   5   m2  o3  h4
  v1  -   G1  G2  G3  B1  B2
  B3  K   D   C   X   N   P
  (K) [3] (.) [C] (X) [o5] .
  .   .   .   .   .   .   .
  .   .   .   .   .   .   .
  .   .   .   .   .   .   .
)";

std::string source(const std::string& extra) {
    return "theme 2\nsteps 25\ncolours 1 2 0 3 1\nmission candy2 20\nmission gem 3\nwave 3 1800\n" +
           std::string(kBoard) + extra;
}

TEST(PackLevel, EveryCellTokenBecomesItsCode) {
    json level = pack::readLevelSource(source(""));
    const json& box = level["box"];
    ASSERT_EQ(box.size(), 110u);
    const std::vector<std::pair<const char*, int>> cells{
        {"a1", 6},     {"b1", 0},    {"c1", 1},    {"d1", 5},     {"e1", 12},    {"f1", 23},  {"g1", 34},
        {"a2", 41},    {"b2", -1},   {"c2", -2},   {"d2", -3},    {"e2", -4},    {"f2", -5},  {"g2", -6},
        {"a3", -7},    {"b3", -8},   {"c3", -9},   {"d3", -10},   {"e3", -11},   {"f3", -12}, {"g3", -13},
        {"a4", -1008}, {"b4", 2003}, {"c4", 1006}, {"d4", -2010}, {"e4", -1011}, {"f4", 2025}};
    for (const auto& [cell, code] : cells) EXPECT_EQ(box[at(cell)], code) << cell;
    // Outside the window: the spawn row is empty, every other cell blocked.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(box[i], 0) << i;
    for (int i : {11, 12, 20, 21, 88, 94, 109}) EXPECT_EQ(box[i], -1) << i;
    EXPECT_EQ(level["candy"], json::parse("[1, 2, 0, 3, 1]"));
    EXPECT_EQ(level["theme"], 2);
    EXPECT_EQ(level["step"], 25);
    EXPECT_EQ(level["mission"], json::parse("[[10002, 20], [10007, 3]]"));
    EXPECT_EQ(pack::levelFault(level), "");
}

TEST(PackLevel, WallsStandOnTheEdgesTheyName) {
    json level = pack::readLevelSource(source(R"(
wall 2 above a1 g1
wall 1 under c3-e3
wall 4 right b5-b7
wall 3 left g2
)"));
    std::map<std::size_t, int> down, right;
    for (std::size_t i = 0; i < 110; ++i) {
        if (level["wall_d"][i] != 0) down[i] = level["wall_d"][i];
        if (level["wall_r"][i] != 0) right[i] = level["wall_r"][i];
    }
    // "above a1" is stored on a1 itself, "under c3" on c4; "right b5" on b5, "left g2" on f2.
    EXPECT_EQ(down, (std::map<std::size_t, int>{
                        {at("a1"), 2}, {at("g1"), 2}, {at("c4"), 1}, {at("d4"), 1}, {at("e4"), 1}}));
    EXPECT_EQ(right,
              (std::map<std::size_t, int>{{at("b5"), 4}, {at("b6"), 4}, {at("b7"), 4}, {at("f2"), 3}}));
    EXPECT_EQ(pack::levelFault(level), "");
}

TEST(PackLevel, WavesKeepTheirOrderAndSkillsTheirSchedule) {
    std::string waves =
        "wave 1 500\nwave 2 600 immune3\nwave 3 700 slug 2 4 0\nwave 4 800 tooth 1 1 5\n"
        "wave 5 900 saliva3 3 2 1\n";
    for (int i = 6; i <= 12; ++i) waves += "wave 5 " + std::to_string(i * 100) + " stone 1 2 0\n";
    std::string text = "theme 1\nsteps 30\ncolours 1 1 1 1 1\nmission enemy 12\n" + waves + kBoard;
    json level = pack::readLevelSource(text);
    const json& w = level["wave"];
    EXPECT_EQ(w["enemy_1"], json::parse("[1, 500, 10001, 100, 1, 1]"))
        << "no skill: its first use comes too late";
    EXPECT_EQ(w["enemy_2"], json::parse("[2, 600, 10009, 1, 1, 0]"));
    EXPECT_EQ(w["enemy_3"], json::parse("[3, 700, 10006, 2, 4, 0]"));
    EXPECT_EQ(w["enemy_4"], json::parse("[4, 800, 10004, 1, 1, 5]"));
    EXPECT_EQ(w["enemy_5"], json::parse("[5, 900, 10003, 3, 2, 1]"));
    EXPECT_EQ(w["enemy_12"], json::parse("[5, 1200, 10005, 1, 2, 0]"));

    std::string written = pack::writeLevelJson(level);
    EXPECT_EQ(json::parse(written), level);
    EXPECT_EQ(pack::writeLevelJson(json::parse(written)), written) << "the same level gives the same bytes";
    EXPECT_LT(written.find("\"enemy_9\""), written.find("\"enemy_10\"")) << "waves in numeric order";
    EXPECT_LT(written.find("\"box\""), written.find("\"wall_d\""));
    EXPECT_LT(written.find("\"mission\""), written.find("\"wave\""));
}

TEST(PackLevel, RefusesBadSourcesNamingTheLine) {
    const std::string head = "theme 1\nsteps 20\ncolours 1 1 1 1 1\nmission candy1 10\nwave 1 900\n";
    struct Case {
        std::string text, message;
    };
    const std::vector<Case> cases{
        {head, "line 5: no board"},
        {head + "board\n  . . . . . . .\n", "the board has 7 rows"},
        {head + "board\n  . . . . . .\n", "line 7: a board row has 7 cells"},
        {head + "board\n  . . . . . . Q\n", "line 7: unknown cell \"Q\""},
        {head + "board\n  . . . . . . (-)\n", "line 7: a cover needs a candy or an obstacle under it"},
        {head + "board\n  . . . . . . [_]\n", "a cover needs a candy or an obstacle under it"},
        {head + "board\n  . . . . . . o6\n", "unknown cell \"o6\""},
        {"theme 3\n", "line 1: the theme must be a whole number from 1 to 2, not \"3\""},
        {"steps 0\n", "line 1: the steps must be a whole number from 1 to 1000"},
        {"colours 0 0 0 0 0\n", "line 1: the colour weights are all 0"},
        {"mission stars 3\n", "line 1: unknown mission \"stars\""},
        {"mission key 1\nmission key 2\n", "line 2: the mission key given twice"},
        {"mission key 1\nmission gem 1\nmission box 1\nmission boom 1\n",
         "line 4: a level has at most three targets"},
        {"wave 6 100\n", "line 1: an enemy figure must be a whole number from 1 to 5"},
        {"wave 1 0\n", "line 1: an enemy's life must be"},
        {"wave 1 100 fire\n", "line 1: unknown enemy skill \"fire\""},
        {"wave 1 100 slug\n", "line 1: the skill slug needs START CD NUM"},
        {"wave 1 100 slug 1 0 0\n", "line 1: the rounds between uses must be a whole number from 1"},
        {"wave 1 100 immune2 1 1 0\n", "line 1: an immunity takes no START CD NUM"},
        {"steps 20\nsteps 21\n", "line 2: \"steps\" given twice"},
        {"jump 3\n", "line 1: unknown line \"jump 3\""},
        {kBoard, "a level needs theme, steps, colours, a mission and a wave"},
    };
    for (const auto& c : cases) {
        try {
            pack::readLevelSource(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << "\nfor: " << c.text;
        }
    }
    const std::vector<std::pair<std::string, std::string>> walls{
        {"wall 5 under a1", "line 14: a wall type must be a whole number from 1 to 4"},
        {"wall 1 across a1", "line 14: a wall stands above, under, left of or right of a cell"},
        {"wall 1 under a7", "line 14: no wall on the board's outer edge: under a7"},
        {"wall 1 right g3", "no wall on the board's outer edge: right g3"},
        {"wall 1 left a3", "no wall on the board's outer edge: left a3"},
        {"wall 1 under h1", "a cell is a column a-g and a row 1-7"},
        {"wall 1 under a1-c2", "a run of cells stays in one row or one column"},
        {"wall 1 under a1\nwall 2 above a2", "line 15: two walls on one edge: above a2"},
        {"wall 1", "expected wall TYPE SIDE CELL..."},
    };
    for (const auto& [line, message] : walls) {
        try {
            pack::readLevelSource(head + kBoard + line + "\n");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
                << e.what() << "\nfor: " << line;
        }
    }
}

json goodLevel() { return pack::readLevelSource(source("wall 1 under c3\n")); }

TEST(LevelCheck, RefusesEachBrokenRuleNamingTheField) {
    struct Case {
        const char* what;
        void (*change)(json&);
        std::string fault;
    };
    const std::vector<Case> cases{
        {"not an object", [](json& l) { l = json::array(); }, "the level is not a JSON object"},
        {"unknown key", [](json& l) { l["stars"] = 3; }, "stars: not a key of level files"},
        {"short box", [](json& l) { l["box"].erase(0); }, "box: not a list of 110 numbers"},
        {"missing walls", [](json& l) { l.erase("wall_r"); }, "wall_r: missing"},
        {"text cell", [](json& l) { l["box"][40] = "6"; }, "box[40]: not a whole number"},
        {"fraction cell", [](json& l) { l["box"][40] = 1.5; }, "box[40]: not a whole number"},
        {"obstacle 14", [](json& l) { l["box"][40] = -14; }, "box[40]: unknown cell code -14"},
        {"piece 7", [](json& l) { l["box"][40] = 7; }, "box[40]: unknown cell code 7"},
        {"skill kind 5", [](json& l) { l["box"][40] = 51; }, "box[40]: unknown cell code 51"},
        {"skill colour 6", [](json& l) { l["box"][40] = 26; }, "box[40]: unknown cell code 26"},
        {"cover 3000", [](json& l) { l["box"][40] = 3001; }, "box[40]: unknown cell code 3001"},
        {"cover alone", [](json& l) { l["box"][40] = 1000; }, "box[40]: unknown cell code 1000"},
        {"wall type 5", [](json& l) { l["wall_d"][40] = 5; }, "wall_d[40]: unknown wall type 5"},
        {"spawn-row wall", [](json& l) { l["wall_d"][3] = 1; }, "wall_d[3]: a wall above the spawn row"},
        {"last-column wall", [](json& l) { l["wall_r"][21] = 2; },
         "wall_r[21]: a wall right of the last column"},
        {"four weights", [](json& l) { l["candy"].erase(4); }, "candy: not a list of 5 weights"},
        {"negative weight", [](json& l) { l["candy"][2] = -1; }, "candy[2]: not a weight of 0 or more"},
        {"no weight", [](json& l) { l["candy"] = json::parse("[0, 0, 0, 0, 0]"); },
         "candy: the weights are all 0"},
        {"theme 3", [](json& l) { l["theme"] = 3; }, "theme: not 1 or 2"},
        {"no steps", [](json& l) { l["step"] = 0; }, "step: not a whole number above 0"},
        {"no target", [](json& l) { l["mission"] = json::array(); }, "mission: no target"},
        {"mission 10011", [](json& l) { l["mission"][0][0] = 10011; },
         "mission[0]: unknown mission code 10011"},
        {"count 0", [](json& l) { l["mission"][1][1] = 0; }, "mission[1]: a count below 1"},
        {"bad pair", [](json& l) { l["mission"][0] = json::parse("[10001]"); },
         "mission[0]: not a [code, count] pair"},
        {"four targets",
         [](json& l) { l["mission"] = json::parse("[[10001, 1], [10002, 1], [10003, 1], [10004, 1]]"); },
         "mission: more than three targets"},
        {"wave key", [](json& l) { l["wave"]["enemy"] = l["wave"]["enemy_1"]; },
         "wave.enemy: a wave is named"},
        {"wave zero", [](json& l) { l["wave"]["boss_01"] = l["wave"]["enemy_1"]; },
         "wave.boss_01: a wave is named"},
        {"same number", [](json& l) { l["wave"]["boss_1"] = l["wave"]["enemy_1"]; },
         "wave.enemy_1: a second wave of number 1"},
        {"five numbers", [](json& l) { l["wave"]["enemy_1"].erase(5); },
         "wave.enemy_1: not [id, life, skill"},
        {"enemy 6", [](json& l) { l["wave"]["enemy_1"][0] = 6; }, "wave.enemy_1: enemy id 6 outside 1-5"},
        {"life 0", [](json& l) { l["wave"]["enemy_1"][1] = 0; }, "wave.enemy_1: life below 1"},
        {"skill 10012", [](json& l) { l["wave"]["enemy_1"][2] = 10012; },
         "wave.enemy_1: skill 10012 outside 10001-10011"},
        {"start 0", [](json& l) { l["wave"]["enemy_1"][3] = 0; }, "wave.enemy_1: start below 1"},
        {"cd 0", [](json& l) { l["wave"]["enemy_1"][4] = 0; }, "wave.enemy_1: cd below 1"},
        {"num -1", [](json& l) { l["wave"]["enemy_1"][5] = -1; }, "wave.enemy_1: num below 0"},
    };
    ASSERT_EQ(pack::levelFault(goodLevel()), "");
    for (const auto& c : cases) {
        json level = goodLevel();
        c.change(level);
        EXPECT_EQ(pack::levelFault(level).substr(0, c.fault.size()), c.fault) << c.what;
    }
}

// The game's level sources, in the order of their list.
std::vector<std::pair<std::string, json>> gameLevels() {
    const std::string folder = std::string(VELM_SOURCE_DIR) + "/res-src/levels/";
    std::ifstream list(folder + "levels.txt");
    std::vector<std::pair<std::string, json>> levels;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::ifstream in(folder + line);
        std::ostringstream text;
        text << in.rdbuf();
        levels.emplace_back(line, pack::readLevelSource(text.str()));
    }
    return levels;
}

int count(const json& box, int code) {
    int n = 0;
    for (const auto& c : box) {
        int v = c.get<int>();
        if ((v < 0 ? -((-v) % 1000) : v % 1000) == code) ++n;
    }
    return n;
}

TEST(LevelFiles, SixtySoundLevelsWhoseTargetsCanBeReached) {
    auto levels = gameLevels();
    ASSERT_EQ(levels.size(), 60u);
    for (std::size_t n = 1; n <= levels.size(); ++n) {
        const auto& [name, level] = levels[n - 1];
        SCOPED_TRACE(name);
        EXPECT_EQ(name, "level_" + std::to_string(n) + ".txt");
        EXPECT_EQ(pack::levelFault(level), "");
        const json& box = level["box"];
        for (const auto& m : level["mission"]) {
            int c = m[0].get<int>(), t = m[1].get<int>();
            if (c <= 10005)
                EXPECT_GT(level["candy"][c - 10001].get<int>(), 0) << "a colour to collect never falls";
            if (c == 10006) EXPECT_LE(t, count(box, -8)) << "keys";
            if (c == 10008) EXPECT_LE(t, count(box, -10)) << "chests";
            if (c == 10009) EXPECT_LE(t, int(level["wave"].size())) << "enemies";
            if (c == 10010) EXPECT_LE(t, count(box, -11)) << "bomb obstacles";
        }
        // The first four levels start from a fixed board, so that their tutorials' forced chains
        // find the pieces the guides name (res-src/levels/README.md).
        if (n <= 4) EXPECT_EQ(count(box, 6), 0) << "a random piece on a tutorial board";
    }
}

TEST(LevelFiles, TogetherTheyUseEveryKindOfTheCodeTables) {
    std::set<int> obstacles, covers, skillKinds, walls, missions, enemies, skills;
    for (const auto& [name, level] : gameLevels()) {
        for (const auto& c : level["box"]) {
            int v = c.get<int>(), a = v < 0 ? -v : v;
            if (a >= 1000) covers.insert(a - a % 1000);
            if (v < 0) obstacles.insert(a % 1000);
            if (v > 0 && a % 1000 > 10) skillKinds.insert(a % 1000 / 10);
        }
        for (const char* key : {"wall_d", "wall_r"})
            for (const auto& w : level[key])
                if (w != 0) walls.insert(w.get<int>());
        for (const auto& m : level["mission"]) missions.insert(m[0].get<int>());
        for (const auto& [key, wave] : level["wave"].items()) {
            enemies.insert(wave[0].get<int>());
            // An enemy without a skill is written with a saliva skill that starts too late to matter.
            if (wave[3].get<int>() < 100) skills.insert(wave[2].get<int>());
        }
    }
    auto range = [](int from, int to) {
        std::set<int> s;
        for (int i = from; i <= to; ++i) s.insert(i);
        return s;
    };
    EXPECT_EQ(obstacles, range(1, 13));
    EXPECT_EQ(covers, (std::set<int>{1000, 2000}));
    EXPECT_EQ(skillKinds, range(1, 4));
    EXPECT_EQ(walls, range(1, 4));
    EXPECT_EQ(missions, range(10001, 10010));
    EXPECT_EQ(enemies, range(1, 5));
    EXPECT_EQ(skills, range(10001, 10011));
}

}  // namespace
