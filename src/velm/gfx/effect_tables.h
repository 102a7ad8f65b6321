// Effect tables and other data modules, found by dotted name under the resource root.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velm/runtime/value.h"

namespace velm {

/// Data modules are text files in the serializer's form ("return { ... }") with this extension.
inline constexpr std::string_view kDataModuleExtension = ".dat";

/// True for names of the form [A-Za-z0-9_]+(\.[A-Za-z0-9_]+)*.
bool isModuleName(std::string_view name);
/// "res://" + the name with its dots as folder separators + the extension; nothing for a name
/// that is not well formed.
std::optional<std::string> dataModuleUri(std::string_view name);

/// Reads a data module anew (or copies the one kept ready), so every call gives a table of its own. Raises
/// velm::Error
/// ("Bad module name: ", "Cannot find module ", or the reader's error naming the module) when
/// the name is not well formed, the file does not resolve inside "res://" or cannot be read, or
/// its text does not return one table.
Value loadDataModule(std::string_view name);

/// Reads a data module and keeps it ready: later loads of that name give copies of it without
/// reading the file again. False (and nothing read) when it was ready already.
bool precompileDataModule(std::string_view name);
bool isPrecompiled(std::string_view name);

/// A fresh copy of the effect table of that name under "ani.effect.action." ("cloud.cloundLock",
/// "shakeAction"), for one keyframe player.
Value loadEffectTable(std::string_view name);

}  // namespace velm
