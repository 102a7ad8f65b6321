// `data.barrier.barrier`: obstacle kinds and the codes by which level files name them.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace game::data {

struct BarrierAward {
    std::string_view name;  // the record operation is "add" + name, the game counter is name
    int num;
};

struct BarrierKind {
    std::string_view kind;                  // key in the table ("Barrier1", "Chest", ...)
    int armor;                              // a hit passes only with a power above it
    std::optional<int> life;                // absent counts 1
    std::string_view cls;                   // built as "core.Box." + cls
    std::optional<std::string_view> theme;  // display family through the theme table
    std::optional<std::string_view> dis;    // or a fixed display name
    std::optional<std::string_view> attackDis;
    std::vector<BarrierAward> award;

    int lifeOrDefault() const { return life.value_or(1); }
};

struct BarrierCode {
    int code;
    std::string_view kind;
};

struct BarrierTable {
    std::vector<BarrierKind> kinds;
    std::vector<BarrierCode> list;  // level-file code -> kind

    /// The kind of that name, or nothing.
    const BarrierKind* find(std::string_view kind) const;
    /// The kind that a level-file code names, or nothing.
    const BarrierKind* fromCode(int code) const;
};

const BarrierTable& barrierTable();

}  // namespace game::data
