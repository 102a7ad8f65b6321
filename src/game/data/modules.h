// The data tables by dotted module name, and the save-record operations that the tables name.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/data/barrier.h"
#include "game/data/define.h"
#include "game/data/item.h"
#include "game/data/levelcfg.h"
#include "game/data/pet.h"
#include "game/data/point.h"
#include "game/data/raffle.h"
#include "game/data/reslist.h"
#include "game/data/shop.h"
#include "game/data/skill.h"
#include "game/data/theme.h"

namespace game::data {

using ModuleTable =
    std::variant<const Define*, const BarrierTable*, const LevelCfg*, const LockCfg*, const ThemeTable*,
                 const PetTable*, const SkillTable*, const ItemTable*, const EnergyTable*, const GoldTable*,
                 const StarTable*, const StuffTable*, const RaffleTable*, const ShopTable*, const GemPrices*,
                 const std::vector<std::string>*, const std::vector<CsbRow>*>;

/// The table of a module name ("data.pet.pet", "data.point.star", ...), built on its first load and
/// the same on every later one; nothing for a name that is no data table.
std::optional<ModuleTable> findModule(std::string_view name);

/// The table of a module name when it has type T, else nothing.
template <class T>
const T* findTable(std::string_view name) {
    const auto table = findModule(name);
    if (!table) return nullptr;
    const auto* p = std::get_if<const T*>(&*table);
    return p ? *p : nullptr;
}

/// Every module name, in a fixed order.
std::span<const std::string_view> moduleNames();

/// Every save-record operation that the tables name or compose, sorted and each once: shop rewards,
/// lucky-draw award `func`s (with `addPet` for pet awards), "add" + the obstacle awards' names, and
/// "get" / "add" + the currencies of shop and offer costs. The record's dispatch table must hold them.
std::vector<std::string> recordOperationNames();

}  // namespace game::data
