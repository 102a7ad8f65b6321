// Pet records, their places in the colour columns, and the skill shapes.
#include "game/data/pet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "game/data/point.h"
#include "game/data/skill.h"

namespace {

using namespace game::data;

TEST(PetTest, GivenRecords) {
    const PetTable& t = petTable();
    const PetRecord* mao = t.getPetFromIndex(1);
    ASSERT_NE(mao, nullptr);
    EXPECT_EQ(mao->cls, "mao");
    EXPECT_EQ(mao->name, "虎子");
    EXPECT_EQ(mao->dis, (std::array<std::string_view, 3>{"mao", "mao2", "mao3"}));
    EXPECT_EQ(mao->skillname, "变形攻击");
    EXPECT_EQ(mao->skillIntroduction,
              "通过与该技能颜色相同的消除物进行\n连接,会使该技能周围不同种类的消除\n物变形");
    EXPECT_EQ(mao->petIntroduction, "虽然是一只紫色的小猫咪，但是暴躁的性格活脱\n脱的就是一只小老虎啊!");
    const PetRecord* panda = t.getPetIndex("xiongmao");
    ASSERT_NE(panda, nullptr);
    EXPECT_EQ(panda->id, 2);
    EXPECT_EQ(panda->dis, (std::array<std::string_view, 3>{"xiongmao1", "xiongmao2", "xiongmao"}));
    EXPECT_EQ(panda->skillType, 4);
    EXPECT_EQ(panda->skillIntroduction,
              "通过与该技能颜色相同的消除物进行\n连接，会使该技能竖向一定范围所有\n物品被清除");
    EXPECT_EQ(panda->petIntroduction, "胖胖的，一只不爱吃竹子的大熊猫，实在是罕见，\n性格温顺");

    // Row lv - 1 holds level lv as power, energy and the needs for the two materials. The last row
    // needs neither material, since no level follows 20. Both pets below are checked against this
    // one list, so a change to the shared growth figures has to be made here once.
    constexpr std::array<PetLevelRow, 20> kRows{
        {{2, 16, 40, 0},       {2, 16, 180, 0},      {2, 16, 350, 0},      {2, 16, 650, 0},
         {3, 17, 1250, 0},     {3, 17, 2250, 10},    {3, 17, 3500, 25},    {3, 17, 4900, 30},
         {3, 17, 6200, 100},   {4, 18, 7600, 150},   {4, 18, 9100, 200},   {4, 18, 10700, 250},
         {4, 18, 12400, 300},  {4, 18, 14200, 500},  {5, 19, 16100, 700},  {5, 19, 18100, 1000},
         {5, 19, 22000, 1500}, {5, 19, 27000, 2500}, {5, 19, 35000, 5000}, {6, 20, 0, 0}}};
    for (const PetRecord* p : {mao, panda}) {
        EXPECT_EQ(p->grow, (std::array<int, 3>{1, 5, 20}));
        // The first two grades have a numeric need, 6 and 12. The third has none, so callers must
        // check the result before using it as a number.
        EXPECT_EQ(p->gradeNeed(1), 6);
        EXPECT_EQ(p->gradeNeed(2), 12);
        EXPECT_FALSE(p->gradeNeed(3));
        for (int lv = 1; lv <= 20; ++lv) {
            const PetLevelRow& r = *p->level(lv);
            const PetLevelRow& w = kRows[lv - 1];
            // std::tie compares the four fields as one tuple of references, which needs no
            // equality operator on the row type and reports the pet and the level when any field
            // differs.
            EXPECT_EQ(std::tie(r.power, r.energy, r.stuff1, r.stuff2),
                      std::tie(w.power, w.energy, w.stuff1, w.stuff2))
                << p->cls << " level " << lv;
        }
    }
    EXPECT_EQ(mao->attackAtLevel(20), 390);
    EXPECT_EQ(panda->attackAtLevel(1), 175);
    EXPECT_EQ(t.defultAttack, 75);
}

TEST(PetTest, FormByLevel) {
    const PetRecord& mao = *petTable().getPetFromIndex(1);
    // The expected forms follow the grow limits 1, 5 and 20, each of which counts from its own
    // level: level 4 is still form 1, level 5 is form 2, level 19 is still form 2 and level 20 is
    // form 3.
    for (int lv = 1; lv <= 20; ++lv) EXPECT_EQ(mao.formForLevel(lv), lv < 5 ? 1 : lv < 20 ? 2 : 3) << lv;
}

TEST(PetTest, Places) {
    const PetTable& t = petTable();
    // A place is a column followed by a position in that column, both counted from 1. Pet 2 at {2,
    // 1} is therefore the first pet of the second column.
    EXPECT_EQ(t.getPetArrayFromIndex(1), (PetPlace{1, 1}));
    EXPECT_EQ(t.getPetArrayFromIndex(2), (PetPlace{2, 1}));
    EXPECT_FALSE(t.getPetArrayFromIndex(99));
    EXPECT_FALSE(t.getPetArrayFromIndex(0));
    EXPECT_EQ(t.getPetArrayFromeName("xiaomei"), (PetPlace{2, 3}));
    EXPECT_FALSE(t.getPetArrayFromeName("paomo"));
    // The name, the id and the place have to agree: the place found for xiaomei, column 2 and
    // position 3, must lead back to the same id.
    EXPECT_EQ(t.getPetIndexFromeArray(2, 3), t.getPetIndex("xiaomei")->id);
    // The columns are not equally long. Column 1 has no third pet, so a caller walking three
    // positions per column must expect an empty result there, as for a column that does not exist.
    EXPECT_FALSE(t.getPetIndexFromeArray(1, 3));
    EXPECT_FALSE(t.getPetIndexFromeArray(6, 1));
    EXPECT_EQ(t.getPetIndex("nobody"), nullptr);
}

// The rules every record keeps, the nine authored ones included.
TEST(PetTest, EveryRecordKeepsTheRules) {
    const PetTable& t = petTable();
    const std::set<std::string_view> sheets{
        "bailongmao", "diao1",       "huilongmao", "lvgui1",      "xiongmao1", "mao",         "hashiqi",
        "samo",       "guibin1",     "langui1",    "bailongmao2", "diao",      "huilongmao2", "lvgui2",
        "xiongmao2",  "mao2",        "hashiqi2",   "samo1",       "guibin2",   "langui2",     "bailongmao3",
        "diao3",      "huilongmao3", "lvgui3",     "xiongmao",    "mao3",      "hashiqi3",    "samo3",
        "guibin3",    "langui3",     "xiaomei1",   "xiaomei2",    "xiaomei3"};
    // The count is fixed together with the number of distinct ids at the end. Eleven records and
    // eleven ids mean that no id is used twice.
    ASSERT_EQ(t.pets.size(), 11u);
    std::set<int> ids;
    for (const PetRecord& p : t.pets) {
        ids.insert(p.id);
        // The place is asserted first because two later checks depend on it: the candy type must
        // equal its column, and its position picks the price row.
        const auto place = t.getPetArray(p);
        ASSERT_TRUE(place) << p.cls;
        EXPECT_EQ(p.candyType, place->column) << p.cls;
        EXPECT_GE(p.skillType, 1);
        EXPECT_LE(p.skillType, 4);
        EXPECT_FALSE(p.name.empty());
        for (auto d : p.dis) EXPECT_TRUE(sheets.count(d)) << d;
        EXPECT_EQ(p.grow[0], 1);
        EXPECT_TRUE(std::is_sorted(p.grow.begin(), p.grow.end()));
        // The third grade entry holds text where a number might be expected. Reading it by type
        // throws if it holds another type, so this checks the kind of value as well as the
        // characters.
        EXPECT_EQ(std::get<std::string_view>(p.gradecfg[2]), "???");
        EXPECT_EQ(p.level(20)->stuff1, 0);
        EXPECT_EQ(p.level(20)->stuff2, 0);
        EXPECT_LE(p.level(20)->power, kMaxSkillPower);
        // Each level's need is a breakpoint of the price row of the pet's position.
        const StuffPriceRow& row = stuffTable().row(place->position);
        // Zero means that the level needs none of the material, so it passes without a breakpoint.
        // Any other need must equal a listed count exactly.
        auto isPoint = [](const std::vector<StuffBreakpoint>& pts, int n) {
            return n == 0 || std::any_of(pts.begin(), pts.end(), [n](auto b) { return b.count == n; });
        };
        // The loop stops at 19 because level 20 is the end of the growth and was already checked
        // for zero needs.
        for (int lv = 1; lv < 20; ++lv) {
            EXPECT_TRUE(isPoint(row.stuff1, p.level(lv)->stuff1)) << p.cls << " " << lv;
            EXPECT_TRUE(isPoint(row.stuff2, p.level(lv)->stuff2)) << p.cls << " " << lv;
        }
    }
    EXPECT_EQ(ids.size(), 11u);
    EXPECT_TRUE(ids.count(3) && ids.count(5));
}

TEST(SkillTest, AreaRings) {
    const SkillTable& t = skillTable();
    for (int kind : {1, 2}) {
        const SkillShape& s = *t.shape(kind);
        ASSERT_EQ(s.size(), 8u);
        // The first three rings hold four cells each. From ring 4 on, ring k holds the cells whose
        // steps across and down add up to k - 1. There are 4 * (k - 1) such cells, so ring 4 has
        // 12 and ring 8 has 28.
        const std::array<std::size_t, 8> sizes{4, 4, 4, 12, 16, 20, 24, 28};
        std::set<std::pair<int, int>> all;
        for (int k = 1; k <= 8; ++k) {
            const SkillRing& ring = *t.ring(kind, k);
            EXPECT_EQ(ring.size(), sizes[k - 1]) << k;
            for (auto o : ring) {
                // One set spans the eight rings of a kind, so the insert fails for a cell repeated
                // within a ring and also for a cell that belongs to two rings. Together with the
                // sizes, this makes rings 4 to 8 complete.
                EXPECT_TRUE(all.insert({o.dx, o.dy}).second) << o.dx << "," << o.dy;
                if (k >= 4) EXPECT_EQ(std::abs(o.dx) + std::abs(o.dy), k - 1);
            }
        }
        // Ring 7 lies six steps out, and the four cells on the diagonals qualify because 3 + 3 =
        // 6. Counting them guards the corners of the diamond, where a cell could be dropped or
        // listed twice.
        const SkillRing& ring7 = *t.ring(kind, 7);
        for (CellOffset diag : {CellOffset{3, 3}, CellOffset{3, -3}, CellOffset{-3, 3}, CellOffset{-3, -3}})
            EXPECT_EQ(std::count(ring7.begin(), ring7.end(), diag), 1);
        // The order inside a ring is part of the data: ring 7 starts at its leftmost cell, and the
        // fifth cell of ring 4 is (-2, 1), three steps out.
        EXPECT_EQ(ring7.front(), (CellOffset{-6, 0}));
        EXPECT_EQ(t.ring(kind, 4)->at(4), (CellOffset{-2, 1}));
    }
    EXPECT_EQ(*t.ring(1, 2), (SkillRing{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}));
    EXPECT_EQ(t.ring(1, 9), nullptr);
    EXPECT_EQ(t.shape(5), nullptr);
}

TEST(SkillTest, LineRings) {
    const SkillTable& t = skillTable();
    ASSERT_EQ(t.shape(3)->size(), 13u);
    ASSERT_EQ(t.shape(4)->size(), 13u);
    // A line ring is the pair of cells at the ring's own distance on either side of the centre.
    // Kind 3 runs along dx and kind 4 along dy, so ring 13 of kind 3 reaches 13 cells left and
    // right.
    EXPECT_EQ(*t.ring(3, 13), (SkillRing{{-13, 0}, {13, 0}}));
    EXPECT_EQ(*t.ring(4, 2), (SkillRing{{0, -2}, {0, 2}}));
}

}  // namespace
