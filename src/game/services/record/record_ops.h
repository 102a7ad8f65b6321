// The one dispatch table of save-record operations that data may name (shop rewards, lucky-draw
// awards, obstacle awards, the costs of level-start offers).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/services/record/record.h"

namespace game {

struct RecordOp {
    std::string_view name;
    int arity;  // the number of numeric arguments it takes
    std::optional<double> (*call)(Record& record, const double* args);
};

/// Every operation data may name.
std::span<const RecordOp> recordOps();
/// The operation of that name, or nothing.
const RecordOp* findRecordOp(std::string_view name);
/// Why a call of `name` with `argc` arguments is refused, or nothing when it is allowed.
std::optional<std::string> checkRecordCall(std::string_view name, std::size_t argc);
/// Calls the named operation; raises velm::Error (before changing anything) when it is refused.
std::optional<double> callRecordOp(Record& record, std::string_view name, std::span<const double> args);

}  // namespace game
