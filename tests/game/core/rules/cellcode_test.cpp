// Cell codes of the level data: what each code builds in its cell.
#include "game/core/rules/cellcode.h"

#include <gtest/gtest.h>

namespace {

using namespace game::core;

// An empty content means the code is refused, which differs from code 0, an accepted cell with
// default content.
struct CodeCase {
    int code;
    std::optional<CellContent> content;
};

class CellCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CellCodes, DecodeToWhatTheBoardBuilds) {
    EXPECT_EQ(decodeCell(GetParam().code), GetParam().content) << GetParam().code;
}

// The fields are kind, piece code, obstacle number and cover. An empty piece code means the cell
// data fixes no particular piece.
CellContent candy(std::optional<int> code, int cover = 0) { return {CellKind::candy, code, 0, cover}; }
CellContent obstacle(int number, int cover = 0) { return {CellKind::obstacle, std::nullopt, number, cover}; }

// The sign picks candy or obstacle and the thousands pick the cover: 2003 is candy 3 under cover
// 2000, and -1009 is obstacle 9 under cover 1000. A cover needs something beneath it, so 1000 and
// -2000 are refused. Code 6 stands alone or under a cover but does not combine with a skill, hence
// 16 and 46 are refused.
INSTANTIATE_TEST_SUITE_P(
    Level, CellCodes,
    ::testing::Values(CodeCase{0, CellContent{}}, CodeCase{3, candy(3)}, CodeCase{6, candy(std::nullopt)},
                      CodeCase{23, candy(23)}, CodeCase{41, candy(41)}, CodeCase{2003, candy(3, 2000)},
                      CodeCase{2005, candy(5, 2000)}, CodeCase{1006, candy(std::nullopt, 1000)},
                      CodeCase{-1, obstacle(1)}, CodeCase{-13, obstacle(13)},
                      CodeCase{-1009, obstacle(9, 1000)}, CodeCase{-1008, obstacle(8, 1000)},
                      CodeCase{-2005, obstacle(5, 2000)},
                      // Codes that build nothing valid.
                      CodeCase{7, std::nullopt}, CodeCase{10, std::nullopt}, CodeCase{16, std::nullopt},
                      CodeCase{46, std::nullopt}, CodeCase{51, std::nullopt}, CodeCase{-14, std::nullopt},
                      CodeCase{1000, std::nullopt}, CodeCase{-2000, std::nullopt},
                      CodeCase{3001, std::nullopt}, CodeCase{-3005, std::nullopt}));

// Numbers end at 13, matching the refusal of -14 above.
TEST(CellCodes, NameTheObstacleListsKinds) {
    EXPECT_EQ(obstacleKind(1), "Factory");
    EXPECT_EQ(obstacleKind(7), "Barrier3");
    EXPECT_EQ(obstacleKind(9), "Gem");
    EXPECT_EQ(obstacleKind(13), "Pitch");
    EXPECT_EQ(obstacleKind(14), std::nullopt);
    EXPECT_EQ(coverKind(1000), "Saliva");
    EXPECT_EQ(coverKind(2000), "Cage");
}

// The tens digit is the skill and the units digit the colour, so 41 is skill 4 in colour 1.
TEST(PieceCodes, CarryColourAndSkillKind) {
    EXPECT_EQ(colourOf(22), 2);
    EXPECT_EQ(skillOf(22), 2);
    EXPECT_EQ(colourOf(41), 1);
    EXPECT_EQ(skillOf(41), 4);
    EXPECT_TRUE(isBombSkill(2));
    EXPECT_TRUE(isBombSkill(4));
    EXPECT_FALSE(isBombSkill(1));
    EXPECT_FALSE(isBombSkill(0));
}

}  // namespace
