// `data.pet.pet`: the pet records. Ids 1 and 2 ("mao", "xiongmao") are the two given in full; the
// other nine follow the same rules. The material needs of a pet's level rows are the breakpoint
// counts of the price row of its position (`data.point.stuff`), so one level's need prices exactly.
#include "game/data/pet.h"

namespace game::data {

namespace {

using Counts = std::array<int, kPetTopLevel - 1>;  // needs of levels 1..19; level 20 needs nothing

// Position 1 (the rows given in full).
constexpr Counts kStuff1Pos1{40,   180,   350,   650,   1250,  2250,  3500,  4900,  6200, 7600,
                             9100, 10700, 12400, 14200, 16100, 18100, 22000, 27000, 35000};
// The zeros mean that levels 1 to 5 need no blue material; the first need is 10 at level 6, which
// row 1 prices at 5 gems.
constexpr Counts kStuff2Pos1{0,   0,   0,   0,   0,   10,   25,   30,   100, 150,
                             200, 250, 300, 500, 700, 1000, 1500, 2500, 5000};
// Position 2.
constexpr Counts kStuff1Pos2{200,   650,   1200,  1800,  2500,  3500,  4600,  5800,  7100, 8500,
                             10000, 12000, 14000, 16000, 18500, 21000, 23500, 26500, 30000};
// Unlike position 1, blue material is needed from level 1 on.
constexpr Counts kStuff2Pos2{10,  30,   50,   100,  175,  250,  330,  430,  550, 700,
                             850, 1100, 1350, 1600, 1900, 2400, 2900, 3400, 4000};
// Position 3 ("xiaomei").
constexpr Counts kStuff1Pos3{300,   900,   1600,  2400,  3300,  4400,  5700,  7100,  8600, 10200,
                             12000, 14000, 16200, 18600, 21200, 24000, 27000, 31000, 36000};
constexpr Counts kStuff2Pos3{15,  40,   70,   120,  200,  280,  360,  460,  580, 720,
                             880, 1050, 1300, 1600, 1900, 2300, 2800, 3400, 4200};

// power = powerBase + floor(L / 5), energy = energyBase + floor(L / 5).
std::array<PetLevelRow, kPetTopLevel> rows(int powerBase, int energyBase, const Counts& stuff1,
                                           const Counts& stuff2) {
    // Integer division does the flooring, so the bonus steps up at levels 5, 10, 15 and 20. With
    // bases 2 and 16 and the position 1 counts, level 1 gives {2, 16, 40, 0}, level 5 gives {3,
    // 17, 1250, 0} and level 20 gives {6, 20, 0, 0}.
    std::array<PetLevelRow, kPetTopLevel> r{};
    for (int lv = 1; lv <= kPetTopLevel; ++lv) {
        // The need arrays hold 19 entries, so the top level must not index them; it gets zeros
        // instead.
        const bool top = lv == kPetTopLevel;
        r[lv - 1] = {powerBase + lv / 5, energyBase + lv / 5, top ? 0 : stuff1[lv - 1],
                     top ? 0 : stuff2[lv - 1]};
    }
    return r;
}

// The skill names and introductions are shared by pets with the same skill. A record's skillType
// has to agree with the pair it uses: 1 morph, 2 bomb, 3 horizontal, 4 vertical.
constexpr std::string_view kMorph = "变形攻击";
constexpr std::string_view kBomb = "爆炸攻击";
constexpr std::string_view kLineH = "横向攻击";
constexpr std::string_view kLineV = "竖向攻击";
constexpr std::string_view kMorphIntro =
    "通过与该技能颜色相同的消除物进行\n连接,会使该技能周围不同种类的消除\n物变形";
constexpr std::string_view kBombIntro =
    "通过与该技能颜色相同的消除物进行\n连接，会使该技能周围一定范围所有\n物品被炸毁";
constexpr std::string_view kLineHIntro =
    "通过与该技能颜色相同的消除物进行\n连接，会使该技能横向一定范围所有\n物品被清除";
constexpr std::string_view kLineVIntro =
    "通过与该技能颜色相同的消除物进行\n连接，会使该技能竖向一定范围所有\n物品被清除";

PetTable build() {
    using G = std::array<std::variant<int, std::string_view>, 3>;
    // The third entry is text where the first two are numbers, and that difference is how
    // gradeNeed() recognises the top grade.
    const G grade1{6, 12, kTopGradeText};
    const G grade2{8, 16, kTopGradeText};
    const G grade3{10, 20, kTopGradeText};
    // One set of level rows serves each position in the colour columns: pos1 for ids 1 to 5, pos2
    // for ids 6 to 10, pos3 for id 11. A pet moved to another position in the list below would be
    // priced with another row, so its level rows have to move with it.
    const auto pos1 = rows(2, 16, kStuff1Pos1, kStuff2Pos1);
    const auto pos2 = rows(2, 17, kStuff1Pos2, kStuff2Pos2);
    const auto pos3 = rows(3, 18, kStuff1Pos3, kStuff2Pos3);

    PetTable t;
    // The fields are filled by position, and several neighbours are plain ints that would compile
    // if swapped: after the grow levels come colour, skill type, skill name, baseAct and addAct.
    // "mao" has 90 and 15, so its attack at level 10 is 90 + 15 x 10 = 240. The sheet names follow
    // no single pattern (form 2 of "diao" is "diao"), so they are listed rather than built from
    // the class.
    t.pets = {
        {1,
         "mao",
         "虎子",
         {"mao", "mao2", "mao3"},
         {1, 5, 20},
         1,
         1,
         kMorph,
         90,
         15,
         kMorphIntro,
         "虽然是一只紫色的小猫咪，但是暴躁的性格活脱\n脱的就是一只小老虎啊!",
         pos1,
         grade1},
        {2,
         "xiongmao",
         "萌萌",
         {"xiongmao1", "xiongmao2", "xiongmao"},
         {1, 5, 20},
         2,
         4,
         kLineV,
         150,
         25,
         kLineVIntro,
         "胖胖的，一只不爱吃竹子的大熊猫，实在是罕见，\n性格温顺",
         pos1,
         grade1},
        {3,
         "bailongmao",
         "白白",
         {"bailongmao", "bailongmao2", "bailongmao3"},
         {1, 5, 20},
         3,
         3,
         kLineH,
         100,
         16,
         kLineHIntro,
         "白白胖胖的小龙猫，最喜欢在草地上\n打滚，性格温和",
         pos1,
         grade1},
        {4,
         "hashiqi",
         "二哈",
         {"hashiqi", "hashiqi2", "hashiqi3"},
         {1, 5, 20},
         4,
         2,
         kBomb,
         120,
         20,
         kBombIntro,
         "精力旺盛的哈士奇，经常干出让人\n哭笑不得的事情",
         pos1,
         grade1},
        {5,
         "guibin",
         "卷卷",
         {"guibin1", "guibin2", "guibin3"},
         {1, 5, 20},
         5,
         4,
         kLineV,
         110,
         18,
         kLineVIntro,
         "一身卷毛的贵宾犬，优雅又机灵，\n从不把毛弄脏",
         pos1,
         grade1},
        {6,
         "huilongmao",
         "灰灰",
         {"huilongmao", "huilongmao2", "huilongmao3"},
         {1, 8, 16},
         1,
         2,
         kBomb,
         160,
         26,
         kBombIntro,
         "灰色的龙猫，看起来懒洋洋的，\n一旦发起脾气来谁都拦不住!",
         pos2,
         grade2},
        {7,
         "samo",
         "雪球",
         {"samo", "samo1", "samo3"},
         {1, 8, 16},
         2,
         3,
         kLineH,
         170,
         28,
         kLineHIntro,
         "一身雪白的萨摩耶，总是笑眯眯的，\n是大家的开心果",
         pos2,
         grade2},
        {8,
         "lvgui",
         "阿龟",
         {"lvgui1", "lvgui2", "lvgui3"},
         {1, 8, 16},
         3,
         1,
         kMorph,
         165,
         27,
         kMorphIntro,
         "慢吞吞的小绿龟，背着厚厚的壳，\n谁也别想伤害它的朋友",
         pos2,
         grade2},
        {9,
         "langui",
         "蓝蓝",
         {"langui1", "langui2", "langui3"},
         {1, 8, 16},
         4,
         4,
         kLineV,
         175,
         28,
         kLineVIntro,
         "来自深海的蓝龟，见多识广，\n是大家的智多星",
         pos2,
         grade2},
        {10,
         "diao",
         "小貂",
         {"diao1", "diao", "diao3"},
         {1, 8, 16},
         5,
         3,
         kLineH,
         170,
         27,
         kLineHIntro,
         "动作飞快的小貂，眨眼之间就能\n跑到敌人身后",
         pos2,
         grade2},
        {11,
         "xiaomei",
         "小美",
         {"xiaomei1", "xiaomei2", "xiaomei3"},
         {1, 10, 20},
         2,
         2,
         kBomb,
         200,
         32,
         kBombIntro,
         "爱漂亮的小美，每天都要打扮半天，\n可是战斗起来一点也不含糊",
         pos3,
         grade3},
    };
    // Each class must match the cls of a record exactly, and its column must equal that record's
    // candyType. The order inside a column sets the position: "xiaomei" is third in column 2, and
    // the other columns hold two pets.
    t.list = {{{"mao", "huilongmao"},
               {"xiongmao", "samo", "xiaomei"},
               {"bailongmao", "lvgui"},
               {"hashiqi", "langui"},
               {"guibin", "diao"}}};
    return t;
}

}  // namespace

// The row belongs to the record, so the pointer lives only as long as the record does.
const PetLevelRow* PetRecord::level(int lv) const {
    if (lv < 1 || lv > kPetTopLevel) return nullptr;
    return &levelcfg[lv - 1];
}

// The loop runs through all three forms and keeps the last match, which relies on grow being
// ascending. With {1, 8, 16}, level 15 gives form 2 and level 16 gives form 3; a level below 1
// still gives form 1.
int PetRecord::formForLevel(int lv) const {
    int form = 1;
    for (int i = 1; i <= 3; ++i)
        if (grow[i - 1] <= lv) form = i;
    return form;
}

// The range test has to precede the array access. get_if then yields null for the text entry, so
// grade 3 returns nothing, just as an invalid grade does.
std::optional<int> PetRecord::gradeNeed(int grade) const {
    if (grade < 1 || grade > 3) return std::nullopt;
    if (const int* exp = std::get_if<int>(&gradecfg[grade - 1])) return *exp;
    return std::nullopt;
}

// Despite its name this returns the record, not an index. The pointer refers into the pets vector.
const PetRecord* PetTable::getPetIndex(std::string_view cls) const {
    for (const auto& p : pets)
        if (p.cls == cls) return &p;
    return nullptr;
}

const PetRecord* PetTable::getPetFromIndex(int id) const {
    for (const auto& p : pets)
        if (p.id == id) return &p;
    return nullptr;
}

// Goes from id to record to class name and then searches the columns, so both the record list and
// the columns must know the pet.
std::optional<PetPlace> PetTable::getPetArrayFromIndex(int id) const {
    const PetRecord* pet = getPetFromIndex(id);
    if (!pet) return std::nullopt;
    return getPetArray(*pet);
}

std::optional<PetPlace> PetTable::getPetArray(const PetRecord& pet) const {
    return getPetArrayFromeName(pet.cls);
}

// Columns and positions are counted from 1 outside and from 0 in the arrays, hence the - 1 on the
// way in and the + 1 on the way out: "samo" gives {2, 2}.
std::optional<PetPlace> PetTable::getPetArrayFromeName(std::string_view cls) const {
    for (int c = 1; c <= kPetColumns; ++c) {
        const auto& column = list[c - 1];
        for (std::size_t p = 0; p < column.size(); ++p)
            if (column[p] == cls) return PetPlace{c, static_cast<int>(p) + 1};
    }
    return std::nullopt;
}

// The column is checked before it is used to pick a list, and the position is then checked against
// that column's own length. The size is cast to int so that a negative position compares as
// negative.
std::optional<std::string_view> PetTable::classAt(int column, int position) const {
    if (column < 1 || column > kPetColumns) return std::nullopt;
    const auto& col = list[column - 1];
    if (position < 1 || position > static_cast<int>(col.size())) return std::nullopt;
    return col[position - 1];
}

// The reverse of getPetArrayFromIndex: place (2, 3) gives "xiaomei" and so id 11, while (1, 3) is
// past the end of its column and gives nothing.
std::optional<int> PetTable::getPetIndexFromeArray(int column, int position) const {
    const auto cls = classAt(column, position);
    if (!cls) return std::nullopt;
    const PetRecord* pet = getPetIndex(*cls);
    if (!pet) return std::nullopt;
    return pet->id;
}

const PetTable& petTable() {
    // Built on the first call and shared afterwards, so pointers to its records stay valid until
    // the program ends.
    static const PetTable table = build();
    return table;
}

}  // namespace game::data
