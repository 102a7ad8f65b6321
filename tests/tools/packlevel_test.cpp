// The level tool: sources become the level files they describe, which the puzzle core's reader
// loads, and bad sources are refused with the line at fault.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/core/rules/level_data.h"
#include "levelsrc.h"

namespace {

using nlohmann::json;

// Grid index of a window cell named like "c4": window column c is grid column c + 2, row r is
// grid row r + 1; 0-based for the arrays.
std::size_t at(const char* cell) { return std::size_t((cell[1] - '1' + 1) * 11 + (cell[0] - 'a' + 2)); }

// The first four rows use the cell tokens one after another, including covers in round and square
// brackets; the rest are plain dots. It ends with a line break, so wall lines can follow directly.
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
    // A complete source with the board last and extra lines, such as walls, after it.
    return "theme 2\nsteps 25\ncolours 1 2 0 3 1\nmission candy2 20\nmission gem 3\nwave 3 1800\n" +
           std::string(kBoard) + extra;
}

// Looks up each named cell in the flat grid, checks the border around the window, and finally
// hands the level to the game's own reader.
TEST(PackLevel, EveryCellTokenBecomesItsCode) {
    json level = pack::readLevelSource(source(""));
    const json& box = level["box"];
    // Ten rows of eleven columns; the seven by seven window lies inside.
    ASSERT_EQ(box.size(), 110u);
    // Special candies put their kind in the tens: m2 is 12, o3 is 23, h4 is 34. A cover adds 1000
    // for round or 2000 for square brackets and keeps the sign of what it covers, so (K) goes from
    // -8 to -1008 and [o5] from 25 to 2025.
    const std::vector<std::pair<const char*, int>> cells{
        {"a1", 6},     {"b1", 0},    {"c1", 1},    {"d1", 5},     {"e1", 12},    {"f1", 23},  {"g1", 34},
        {"a2", 41},    {"b2", -1},   {"c2", -2},   {"d2", -3},    {"e2", -4},    {"f2", -5},  {"g2", -6},
        {"a3", -7},    {"b3", -8},   {"c3", -9},   {"d3", -10},   {"e3", -11},   {"f3", -12}, {"g3", -13},
        {"a4", -1008}, {"b4", 2003}, {"c4", 1006}, {"d4", -2010}, {"e4", -1011}, {"f4", 2025}};
    for (const auto& [cell, code] : cells) EXPECT_EQ(box[at(cell)], code) << cell;
    // Outside the window: the spawn row is empty, every other cell blocked.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(box[i], 0) << i;
    // Cells 11 and 12 lie left of a1, 20 and 21 right of g1, and 88, 94 and 109 in the two rows
    // below the window.
    for (int i : {11, 12, 20, 21, 88, 94, 109}) EXPECT_EQ(box[i], -1) << i;
    EXPECT_EQ(level["candy"], json::parse("[1, 2, 0, 3, 1]"));
    EXPECT_EQ(level["theme"], 2);
    EXPECT_EQ(level["step"], 25);
    // Mission names become item numbers, each followed by its amount, in the order of the source.
    EXPECT_EQ(level["mission"], json::parse("[[10002, 20], [10007, 3]]"));
    EXPECT_NO_THROW(game::core::readLevelJson(pack::writeLevelJson(level), "level"));
}

// An edge between two cells can be named from either side, yet it is stored once: wall_d holds the
// edge on top of a cell and wall_r the edge at its right.
TEST(PackLevel, WallsStandOnTheEdgesTheyName) {
    json level = pack::readLevelSource(source(R"(
wall 2 above a1 g1
wall 1 under c3-e3
wall 4 right b5-b7
wall 3 left g2
)"));
    // The walls are gathered from the whole grid, so one stored in a wrong place fails the
    // comparison just as a missing one does.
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
    EXPECT_NO_THROW(game::core::readLevelJson(pack::writeLevelJson(level), "level"));
}

// Waves are numbered by their order in the source and not by the enemy figure, which may repeat.
TEST(PackLevel, WavesKeepTheirOrderAndSkillsTheirSchedule) {
    std::string waves =
        "wave 1 500\nwave 2 600 immune3\nwave 3 700 slug 2 4 0\nwave 4 800 tooth 1 1 5\n"
        "wave 5 900 saliva3 3 2 1\n";
    // Seven more waves bring the count to 12, so that two-digit names come into play. They share
    // figure 5 and differ in life, from 600 to 1200.
    for (int i = 6; i <= 12; ++i) waves += "wave 5 " + std::to_string(i * 100) + " stone 1 2 0\n";
    std::string text = "theme 1\nsteps 30\ncolours 1 1 1 1 1\nmission enemy 12\n" + waves + kBoard;
    json level = pack::readLevelSource(text);
    const json& w = level["wave"];
    EXPECT_EQ(w["enemy_1"], json::parse("[1, 500, 10001, 100, 1, 1]"))
        << "no skill: its first use comes too late";
    // An immunity takes no schedule in the source and gets the fixed values 1, 1, 0.
    EXPECT_EQ(w["enemy_2"], json::parse("[2, 600, 10009, 1, 1, 0]"));
    // After figure and life come the skill's number and then START, CD and NUM just as written.
    EXPECT_EQ(w["enemy_3"], json::parse("[3, 700, 10006, 2, 4, 0]"));
    EXPECT_EQ(w["enemy_4"], json::parse("[4, 800, 10004, 1, 1, 5]"));
    EXPECT_EQ(w["enemy_5"], json::parse("[5, 900, 10003, 3, 2, 1]"));
    EXPECT_EQ(w["enemy_12"], json::parse("[5, 1200, 10005, 1, 2, 0]"));

    std::string written = pack::writeLevelJson(level);
    EXPECT_EQ(json::parse(written), level);
    EXPECT_EQ(pack::writeLevelJson(json::parse(written)), written) << "the same level gives the same bytes";
    // Sorting by text would put enemy_10 before enemy_9, so the writer has to order these names by
    // their number.
    EXPECT_LT(written.find("\"enemy_9\""), written.find("\"enemy_10\"")) << "waves in numeric order";
    EXPECT_LT(written.find("\"box\""), written.find("\"wall_d\""));
    EXPECT_LT(written.find("\"mission\""), written.find("\"wave\""));
}

TEST(PackLevel, RefusesBadSourcesNamingTheLine) {
    const std::string head = "theme 1\nsteps 20\ncolours 1 1 1 1 1\nmission candy1 10\nwave 1 900\n";
    struct Case {
        std::string text, message;
    };
    // Sources of one or two lines leave most of the level out, yet the bad line must be reported
    // and not the missing rest. The last case has a board and nothing else, and there the missing
    // parts are the error.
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
            // Part of the message is enough, as some cases leave out the line number or the end of
            // the text.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << "\nfor: " << c.text;
        }
    }
    // Walls on the outer edge are refused, since no second cell lies beyond. The underside of a1
    // and the top of a2 are one edge, so the second wall is a duplicate and is reported on its own
    // line, 15.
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
            // Head and board are good here, so an error can come from the wall lines alone.
            pack::readLevelSource(head + kBoard + line + "\n");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
                << e.what() << "\nfor: " << line;
        }
    }
}

}  // namespace
