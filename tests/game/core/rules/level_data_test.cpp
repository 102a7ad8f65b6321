// The level data: the level file's JSON form, the compact text form, and the validation that turns
// data the core cannot play into an error naming the file and the field.
#include "game/core/rules/level_data.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/core/support/levels.h"
#include "velm/runtime/json.h"

namespace {

using namespace game::core;

/// A playable level as JSON values, to be changed by each case.
velm::Value baseLevel() {
    // Builds a list of n equal numbers. Pushed entries are numbered from 1, so the cases below
    // address cells 1 to 110, while the arrays of GameData count from 0.
    auto array = [](int n, double v) {
        auto t = velm::Value::table();
        for (int i = 0; i < n; ++i) t.asTable()->push(v);
        return t;
    };
    auto doc = velm::Value::table();
    doc.set("box", array(110, 6));
    doc.set("wall_d", array(110, 0));
    doc.set("wall_r", array(110, 0));
    doc.set("candy", array(5, 1));
    doc.set("theme", 1);
    doc.set("step", 20);
    doc.set("mission", velm::Value::list({velm::Value::list({10003, 12})}));
    auto wave = velm::Value::table();
    // The six numbers are, in order, the enemy figure, its life, and the skill's id, start, cd and
    // num. The cases below replace the whole list to change one of them.
    wave.set("enemy_1", velm::Value::list({1, 500, 10001, 1, 2, 0}));
    doc.set("wave", wave);
    return doc;
}

// Goes through JSON text rather than handing over the values, so every case also passes the
// parser. The path given here is the prefix that the error messages must carry.
GameData read(const velm::Value& doc) {
    return readLevelJson(velm::toJson(doc), "res://data/levels/level_7.json");
}

TEST(LevelJson, ReadsCellsWallsWeightsTargetsAndWaves) {
    auto doc = baseLevel();
    // Entry 1 of the document is box[0] of the result, and likewise entry 15 of wall_d is
    // wall_d[14]. The wall entries are chosen away from the border: 15 is in row 2 and 20 is
    // column 9, because walls above row 1 or right of column 11 are refused.
    doc["box"].set(1, 2005);
    doc["box"].set(2, -1008);
    doc["wall_d"].set(15, 2);
    doc["wall_r"].set(20, 4);
    // A single weight of 0 is allowed, as long as the sum stays above 0.
    doc["candy"].set(1, 0);
    // Code 10003 becomes candy3 and 10009 becomes enemy. 10003 stands twice, with 5 and then 8,
    // and only the 8 may survive.
    doc.set("mission", velm::Value::list({velm::Value::list({10003, 5}), velm::Value::list({10009, 2}),
                                          velm::Value::list({10003, 8})}));
    auto wave = velm::Value::table();
    // The keys are added out of order and go past 9, because sorting them as text would put w_10
    // before w_2. Each life is 100 times the key's number, so the order can be read back from the
    // lives. The prefix differs from enemy_ elsewhere, as only the number after the underscore
    // decides the place.
    for (int n : {10, 2, 1, 12, 11, 3, 4, 5, 6, 7, 8, 9})
        wave.set("w_" + std::to_string(n), velm::Value::list({1, 100.0 * n, 10007, 0, 1, 0}));
    doc.set("wave", wave);
    // This value is carried over unchanged and is not checked against a list of names.
    doc.set("map", "anything");
    GameData d = read(doc);
    EXPECT_EQ(d.box[0], 2005);
    EXPECT_EQ(d.box[1], -1008);
    EXPECT_EQ(d.box[2], 6);
    EXPECT_EQ(d.wall_d[14], 2);
    EXPECT_EQ(d.wall_r[19], 4);
    EXPECT_EQ(d.candy, (std::array<double, 5>{0, 1, 1, 1, 1}));
    // A later pair of the same code replaces the earlier; targets stand in code order.
    EXPECT_EQ(d.mission, (Mission{{"candy3", 8}, {"enemy", 2}}));
    // Stops the test on a wrong count, since the loop below indexes twelve waves.
    ASSERT_EQ(d.enemys.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(d.enemys[i].life, 100.0 * (i + 1)) << "wave " << i + 1;
    EXPECT_EQ(d.enemys[0].skill, (WaveSkill{10007, 0, 1, 0}));
    EXPECT_EQ(d.map, velm::Value("anything"));
}

// One way to spoil the base level. The text in `what` also supplies the test's name, so it should
// stay distinct from that of the other cases.
struct BadCase {
    std::string what;
    // Changes a fresh base level in place. It should break one rule only, because reading ends at
    // the first error and the message is compared in full.
    std::function<void(velm::Value&)> change;
    std::string message;  // the error after the file name
};

class BadLevels : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadLevels, AreRefusedNamingTheFileAndTheField) {
    auto doc = baseLevel();
    GetParam().change(doc);
    try {
        read(doc);
        // FAIL returns from the test without throwing, so the catch below does not swallow it.
        FAIL() << GetParam().what << ": read without an error";
    } catch (const velm::Error& e) {
        EXPECT_EQ(std::string(e.what()), "res://data/levels/level_7.json: " + GetParam().message)
            << GetParam().what;
    }
}

// Makes a wave table with a single list, which the value errors call wave[1]. The list may have
// any length, so it also serves the case with too few numbers.
velm::Value wave(std::initializer_list<velm::Value> v) {
    auto w = velm::Value::table();
    w.set("enemy_1", velm::Value::list(v));
    return w;
}

// Entry numbers in the messages count from 1, like the document's. A wave whose shape is wrong is
// named by its key, as in wave.enemy_1, whereas a wrong number inside a well-formed wave is named
// by the wave's place, as in wave[1].life.
INSTANTIATE_TEST_SUITE_P(
    Level, BadLevels,
    ::testing::Values(
        BadCase{"109 codes", [](auto& d) { d["box"].asTable()->removeAt(110); },
                "box: holds 109 entries, not 110"},
        BadCase{"111 codes", [](auto& d) { d["box"].asTable()->push(1); }, "box: holds 111 entries, not 110"},
        BadCase{"no box", [](auto& d) { d.set("box", velm::Value()); }, "box: missing"},
        BadCase{"an unknown code", [](auto& d) { d["box"].set(40, 7); }, "box[40]: unknown cell code 7"},
        BadCase{"a fraction", [](auto& d) { d["box"].set(3, 1.5); }, "box[3]: not a whole number"},
        BadCase{"a text code", [](auto& d) { d["box"].set(3, "1"); }, "box[3]: not a number"},
        BadCase{"a wall above row 1", [](auto& d) { d["wall_d"].set(4, 1); },
                "wall_d[4]: a wall above row 1 has no cell on its other side"},
        BadCase{"a wall right of column 11", [](auto& d) { d["wall_r"].set(22, 1); },
                "wall_r[22]: a wall right of column 11 has no cell on its other side"},
        BadCase{"wall type 5", [](auto& d) { d["wall_d"].set(30, 5); }, "wall_d[30]: wall type outside 0..4"},
        BadCase{"weights summing to 0",
                [](auto& d) {
                    // All five have to be cleared, since one weight above 0 would make the sum
                    // valid.
                    for (int i = 1; i <= 5; ++i) d["candy"].set(i, 0);
                },
                "candy: weights sum to 0"},
        BadCase{"a negative weight", [](auto& d) { d["candy"].set(2, -1); },
                "candy[2]: weight must be 0 or more"},
        BadCase{"four weights", [](auto& d) { d["candy"].asTable()->removeAt(5); },
                "candy: holds 4 entries, not 5"},
        BadCase{"theme 3", [](auto& d) { d.set("theme", 3); }, "theme: not 1 or 2"},
        BadCase{"no steps", [](auto& d) { d.set("step", 0); }, "step: steps must be 1 or more"},
        BadCase{"negative steps", [](auto& d) { d.set("step", -4); }, "step: steps must be 1 or more"},
        BadCase{"a mission code outside the ten",
                [](auto& d) {
                    // 10011 is one past the last mission code, though it is a valid skill id: the
                    // two ranges differ.
                    d.set("mission", velm::Value::list({velm::Value::list({10011, 1})}));
                },
                "mission[1]: mission code outside 10001..10010"},
        BadCase{"four targets",
                [](auto& d) {
                    // The four codes are all different, so none replaces another and four targets
                    // really remain.
                    d.set("mission",
                          velm::Value::list({velm::Value::list({10001, 1}), velm::Value::list({10002, 1}),
                                             velm::Value::list({10003, 1}), velm::Value::list({10004, 1})}));
                },
                "mission: more than three targets"},
        BadCase{"a target that is no pair",
                [](auto& d) { d.set("mission", velm::Value::list({velm::Value::list({10001})})); },
                "mission[1]: not a [code, count] pair"},
        BadCase{"life 0",
                [](auto& d) {
                    d.set("wave", wave({1, 0, 10001, 1, 2, 0}));
                },
                "wave[1].life: life must be above 0"},
        BadCase{"life beyond the int range",
                [](auto& d) {
                    // 3e9 does not fit a 32-bit int, whose largest value is 2147483647; the bound
                    // of 10000000 keeps every accepted life well inside it.
                    d.set("wave", wave({1, 3e9, 10001, 1, 2, 0}));
                },
                "wave[1].life: life above 10000000"},
        BadCase{"life 1e308",
                [](auto& d) {
                    d.set("wave", wave({1, 1e308, 10001, 1, 2, 0}));
                },
                "wave[1].life: life above 10000000"},
        BadCase{"weights each finite but summing beyond any number",
                [](auto& d) {
                    // Five times 1e308 exceeds the largest double, about 1.8e308, so a check of
                    // the sum alone would meet infinity. The bound on each weight reports the
                    // first entry instead.
                    for (int i = 1; i <= 5; ++i) d["candy"].set(i, 1e308);
                },
                "candy[1]: weight above 1000000"},
        BadCase{"steps beyond the bound", [](auto& d) { d.set("step", 5e8); }, "step: steps above 9999"},
        BadCase{"a target count beyond the bound",
                [](auto& d) {
                    d.set("mission", velm::Value::list({velm::Value::list({10003, 5e8})}));
                },
                "mission[1]: count above 99999"},
        BadCase{"a skill start beyond the bound",
                [](auto& d) {
                    d.set("wave", wave({1, 500, 10001, 5e8, 2, 0}));
                },
                "wave[1].skill.start: above 9999"},
        BadCase{"a skill cd beyond the bound",
                [](auto& d) {
                    d.set("wave", wave({1, 500, 10001, 1, 5e8, 0}));
                },
                "wave[1].skill.cd: above 9999"},
        BadCase{"a skill num beyond the bound",
                [](auto& d) {
                    d.set("wave", wave({1, 500, 10001, 1, 2, 5e8}));
                },
                "wave[1].skill.num: above 9999"},
        BadCase{"cd 0",
                [](auto& d) {
                    // Of the skill's numbers only cd has a lower bound of 1 shown here; start and
                    // num may be 0, as the waves of the reading test have them.
                    d.set("wave", wave({1, 500, 10001, 1, 0, 0}));
                },
                "wave[1].skill.cd: below 1"},
        BadCase{"skill id 10012",
                [](auto& d) {
                    d.set("wave", wave({1, 500, 10012, 1, 2, 0}));
                },
                "wave[1].skill.id: skill id outside 10001..10011"},
        BadCase{"skill id 0",
                [](auto& d) {
                    d.set("wave", wave({1, 500, 0, 1, 2, 0}));
                },
                "wave[1].skill.id: skill id outside 10001..10011"},
        BadCase{"enemy figure 6",
                [](auto& d) {
                    d.set("wave", wave({6, 500, 10001, 1, 2, 0}));
                },
                "wave[1].id: enemy figure outside 1..5"},
        BadCase{"a wave of five numbers",
                [](auto& d) {
                    d.set("wave", wave({1, 500, 10001, 1, 2}));
                },
                "wave.enemy_1: holds 5 entries, not 6"},
        BadCase{"a wave key without a number",
                [](auto& d) {
                    auto w = velm::Value::table();
                    // Without a number at its end the key gives the wave no place in the order, so
                    // it is refused although its list is valid.
                    w.set("enemy", velm::Value::list({1, 500, 10001, 1, 2, 0}));
                    d.set("wave", w);
                },
                "wave.enemy: the key does not end in _ and a wave number"}),
    [](const auto& info) { return testsupport::testName(info.param.what); });

TEST(LevelJson, TextThatIsNotJsonIsAnErrorNamingTheFile) {
    try {
        readLevelJson("{\"box\": [1, 2", "res://data/levels/level_3.json");
        FAIL();
    } catch (const velm::Error& e) {
        // The rest of the message describes the syntax error, so only the file name is looked for.
        EXPECT_NE(std::string(e.what()).find("level_3.json"), std::string::npos) << e.what();
    }
}

TEST(LevelText, ReadsKeysAndABoardWithWallMarks) {
    // Keys and values are separated by blanks, and # starts a comment up to the end of the line. A
    // mission key adds one target and may be repeated; a wave takes its six numbers in the JSON
    // order. After board come 110 cells, where a dot is code 0, >n sets the wall to the right and
    // ^n the wall above.
    GameData d = readLevelText(R"(
        step 12 theme 2 candy 1 1 1 0 0   # four colours
        mission candy1 10 mission gem 1
        wave 2 800 10009 1 3 2
        board
        . . . . . . . . . . .
        1 2 3>1 r r r r r r r r
        r^2 r r r r r r r r r r
        -5 -1009 2003 r r r r r r r r
        r r r r r r r r r r r
        r r r r r r r r r r r
        r r r r r r r r r r r
        r r r r r r r r r r r
        r r r r r r r r r r r
        r r r r r r r r r r 41>0^3
    )");
    EXPECT_EQ(d.step, 12);
    EXPECT_EQ(d.theme, 2);
    EXPECT_EQ(d.candy, (std::array<double, 5>{1, 1, 1, 0, 0}));
    EXPECT_EQ(d.mission, (Mission{{"candy1", 10}, {"gem", 1}}));
    ASSERT_EQ(d.enemys.size(), 1u);
    EXPECT_EQ(d.enemys[0], (EnemyWave{2, 800, {10009, 1, 3, 2}}));
    EXPECT_EQ(d.box[0], 0);
    // Index 13 is cell 14, the third cell of row 2, written 3>1: code 3 with a type 1 wall on its
    // right.
    EXPECT_EQ(d.box[13], 3);
    EXPECT_EQ(d.wall_r[13], 1);
    // Index 22 is cell 23, the first of row 3, written r^2.
    EXPECT_EQ(d.wall_d[22], 2);
    EXPECT_EQ(d.box[33], -5);
    EXPECT_EQ(d.box[34], -1009);
    EXPECT_EQ(d.box[35], 2003);
    // The last cell, 41>0^3, carries both marks. Its right wall has to be 0 because it stands in
    // column 11.
    EXPECT_EQ(d.box[109], 41);
    EXPECT_EQ(d.wall_d[109], 3);
}

TEST(LevelText, IsValidatedLikeTheFile) {
    std::string board = " board";
    // Gives cell 6, which is in row 1, a wall above it. The full count of 110 cells keeps the
    // length check from failing first.
    for (int i = 0; i < 110; ++i) board += i == 5 ? " 5^1" : " r";
    try {
        readLevelText("step 0" + board, "t");  // the cells are checked first
        FAIL();
    } catch (const velm::Error& e) {
        EXPECT_EQ(std::string(e.what()), "t: wall_d[6]: a wall above row 1 has no cell on its other side");
    }
    // Two cells instead of 110 must raise an error too; the wording is left open.
    EXPECT_THROW(readLevelText("step 5 board r r", "t"), velm::Error);
}

}  // namespace
