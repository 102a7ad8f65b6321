// The full progress record that the save benchmarks write and read.
#pragma once

#include "game/services/record/record.h"

namespace bench {

// 60 levels, 11 pets, 10 props, 100 endless scores.
inline game::Progress fullRecord() {
    game::Progress p = game::defaultProgress(1.7e9);
    p.guide = {"1", "2", "3", "4", "5", "pet"};
    int id = 1;
    // Column 1 gets three pets and the others two, with ids running on across columns: 1 and 2,
    // then 3 to 5, then 6 and 7.
    for (int c = 0; c < game::kPetColumns; ++c)
        for (int q = 0; q < (c == 1 ? 3 : 2); ++q) {
            game::PetEntry e;
            e.level = 12;
            e.grade = 2;
            e.gradeExp = 5;
            e.id = id++;
            e.happy = 4;
            p.pet.own[c][q] = e;
        }
    p.pet.use = {1, 2, 1, 2, 1};
    for (int i = 0; i < game::kPropCount; ++i) p.item[i] = i * 7;
    // The two values cycle separately, so pairs repeat every 12 levels; index 7 gets 3 and 1.
    for (int l = 0; l < game::kMaxLevel; ++l)
        p.level[l] = game::LevelEntry{double(l % 4), {}, double(l % 3), {}};
    p.info.keyCost = std::map<int, double>{{60, 9}};
    std::vector<double> scores;
    // Distinct scores in falling order, from 250,000 to 127,784.5; every second one has a
    // fraction.
    for (int i = 0; i < 100; ++i) scores.push_back(250000 - i * 1234.5);
    p.rankEndlessScoreList = scores;
    return p;
}

}  // namespace bench
