// The registry of data modules by name.
#include "game/data/modules.h"

#include <algorithm>
#include <array>

namespace game::data {

namespace {

// Maps dotted module names to loaders of the data tables and gathers the save-record operation
// names those tables imply. findModule scans the registry and calls the matching loader, while
// moduleNames gives the same names in the same order without loading anything.
// recordOperationNames goes to the shop, item, raffle and barrier tables directly instead of
// through the registry.
struct Entry {
    std::string_view name;
    ModuleTable (*load)();
};

// The array size is written out, so it has to change with the rows: too many fail to compile, too
// few leave entries with an empty name and a null loader. The lambdas capture nothing, which lets
// them convert to plain function pointers.
constexpr std::array<Entry, 20> kModules{{
    {"data.define", [] { return ModuleTable{&define()}; }},
    {"data.barrier.barrier", [] { return ModuleTable{&barrierTable()}; }},
    {"data.levels.levelcfg", [] { return ModuleTable{&levelcfg()}; }},
    {"data.levels.lockcfg", [] { return ModuleTable{&lockcfg()}; }},
    {"data.theme.theme", [] { return ModuleTable{&themeTable()}; }},
    {"data.pet.pet", [] { return ModuleTable{&petTable()}; }},
    {"data.pet.skill", [] { return ModuleTable{&skillTable()}; }},
    {"data.item.item", [] { return ModuleTable{&itemTable()}; }},
    {"data.point.energy", [] { return ModuleTable{&energyTable()}; }},
    {"data.point.gold", [] { return ModuleTable{&goldTable()}; }},
    {"data.point.star", [] { return ModuleTable{&starTable()}; }},
    {"data.point.stuff", [] { return ModuleTable{&stuffTable()}; }},
    {"data.luck.raffle", [] { return ModuleTable{&raffleTable()}; }},
    {"data.shop.shop", [] { return ModuleTable{&shopTable()}; }},
    {"data.shop.gem", [] { return ModuleTable{&gemPrices()}; }},
    {"data.reslist.png", [] { return ModuleTable{&reslistPng()}; }},
    {"data.reslist.audio", [] { return ModuleTable{&reslistAudio()}; }},
    {"data.reslist.ccb", [] { return ModuleTable{&reslistCcb()}; }},
    {"data.reslist.plist", [] { return ModuleTable{&reslistPlist()}; }},
    {"data.reslist.csb", [] { return ModuleTable{&reslistCsb()}; }},
}};

// Built at compile time into static storage, so the span from moduleNames() stays valid for the
// whole run.
constexpr auto kNames = [] {
    std::array<std::string_view, kModules.size()> names{};
    for (std::size_t i = 0; i < kModules.size(); ++i) names[i] = kModules[i].name;
    return names;
}();

}  // namespace

std::optional<ModuleTable> findModule(std::string_view name) {
    for (const auto& m : kModules)
        if (m.name == name) return m.load();
    return std::nullopt;
}

std::span<const std::string_view> moduleNames() { return kNames; }

std::vector<std::string> recordOperationNames() {
    std::vector<std::string> ops;
    // A cost contributes a pair of names with the currency appended unchanged: type "gold" gives
    // "getgold" and "addgold".
    auto costOps = [&](const Cost& c) {
        ops.push_back("get" + std::string(c.type));
        ops.push_back("add" + std::string(c.type));
    };
    auto entryOps = [&](const ShopEntry& e) {
        costOps(e.cost);
        for (const auto& r : e.get) ops.emplace_back(r.trigger);
    };
    const ShopTable& shop = shopTable();
    for (const auto& e : shop.item) entryOps(e);
    for (const auto& column : shop.buypet)
        for (const auto& e : column) entryOps(e);
    for (const auto& e : shop.energy) entryOps(e);
    for (const auto& e : shop.stuff) entryOps(e);
    for (const auto& o : itemTable().ready) costOps(o.cost);
    for (const auto& a : raffleTable().awards) ops.emplace_back(a.func);
    ops.emplace_back(PetAward{}.func);
    for (const auto& k : barrierTable().kinds)
        for (const auto& a : k.award) ops.push_back("add" + std::string(a.name));
    std::sort(ops.begin(), ops.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    ops.erase(std::unique(ops.begin(), ops.end()), ops.end());
    return ops;
}

}  // namespace game::data
