// `data.barrier.barrier`: the obstacle kinds.
#include "game/data/barrier.h"

namespace game::data {

// Looks up obstacle kinds by name, or by level-file code in two stages: the code gives a name in
// `list`, and the name gives the record in `kinds`. Code 6, for example, leads to "Barrier2" with
// life 2. The table is built on first use and never changes, so the pointers returned stay valid.
const BarrierKind* BarrierTable::find(std::string_view kind) const {
    for (const auto& k : kinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

const BarrierKind* BarrierTable::fromCode(int code) const {
    for (const auto& c : list)
        if (c.code == code) return find(c.kind);
    return nullptr;
}

const BarrierTable& barrierTable() {
    static const BarrierTable table = [] {
        BarrierTable t;
        auto themed = [&](std::string_view kind, int armor, std::optional<int> life, std::string_view cls,
                          std::string_view theme) {
            t.kinds.push_back({kind, armor, life, cls, theme, std::nullopt, std::nullopt, {}});
        };
        auto fixed = [&](std::string_view kind, int armor, int life, std::string_view dis,
                         std::vector<BarrierAward> award = {}) {
            // The kind doubles as the class name here, whereas `themed` lets several kinds share
            // one class.
            t.kinds.push_back({kind, armor, life, kind, std::nullopt, dis, std::nullopt, std::move(award)});
        };
        themed("Barrier1", 0, 1, "Barrier", "barrier");
        themed("Barrier2", 0, 2, "Barrier", "barrier");
        themed("Barrier3", 0, 3, "Barrier", "barrier");
        // The three grass kinds hold equal values and differ only in their key.
        themed("Grass1", 10, 1, "Grass", "grass");
        themed("Grass2", 10, 1, "Grass", "grass");
        themed("Grass3", 10, 1, "Grass", "grass");
        // No life is given, so `lifeOrDefault` yields 1; armor 10 lets only a power of 11 or more
        // through.
        t.kinds.push_back(
            {"Factory", 10, std::nullopt, "Factory", std::nullopt, std::nullopt, std::nullopt, {}});
        t.kinds.push_back({"Slug", 0, 1, "Slug", std::nullopt, "slug", "slug_att", {}});
        fixed("Saliva", 0, 3, "saliva");
        fixed("Tooch", 0, 1, "tooch", {{"stuff1", 2}});
        fixed("Stone", 0, 1, "stone");
        fixed("Key", 0, 1, "key", {{"key", 1}});
        fixed("Gem", 0, 1, "gem", {{"gem", 1}});
        fixed("Chest", 0, 3, "chest", {{"stuff1", 50}});
        fixed("Bomb", 2, 1, "bomb");
        fixed("Cannon", 0, 1, "cannon");
        fixed("Pitch", 0, 1, "pitch");
        fixed("Cage", 0, 1, "cage");
        // Slug, Tooch and Stone have no code, so they are found by name only.
        t.list = {{1, "Factory"},  {2, "Grass1"},   {3, "Grass2"}, {4, "Grass3"},    {5, "Barrier1"},
                  {6, "Barrier2"}, {7, "Barrier3"}, {8, "Key"},    {9, "Gem"},       {10, "Chest"},
                  {11, "Bomb"},    {12, "Cannon"},  {13, "Pitch"}, {1000, "Saliva"}, {2000, "Cage"}};
        return t;
    }();
    return table;
}

}  // namespace game::data
