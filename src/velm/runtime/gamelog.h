// A console log filtered by the calling source file.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "velm/runtime/value.h"

namespace velm::gamelog {

/// On the desktop ("win32"): prints "win32log:" and the arguments, separated by tabs, when the
/// calling source file (backslashes turned into slashes) is in the white list.
void gamelog(std::initializer_list<Value> args, const char* file = __builtin_FILE());
/// Adds or removes the calling source file.
void addToWhiteList(const char* file = __builtin_FILE());
void removeFromWhiteList(const char* file = __builtin_FILE());
const std::vector<std::string>& getWhiteList();

}  // namespace velm::gamelog
