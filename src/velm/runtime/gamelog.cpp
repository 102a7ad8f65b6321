// The filtered console log: a white list of source files.
#include "velm/runtime/gamelog.h"

#include <algorithm>

#include "host/console.h"
#include "velm/runtime/context.h"

namespace velm::gamelog {

namespace {
// Prints a log line only for source files that have put themselves on a list kept in the library
// context. Callers are identified by the path the compiler supplies as default argument, and every
// entry and lookup goes through sourcePath so that both slash styles match.
struct WhiteList {
    std::vector<std::string> files;
};
std::vector<std::string>& whiteList() { return context().states.get<WhiteList>().files; }

std::string sourcePath(const char* file) {
    std::string s = file ? file : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}
}  // namespace

void gamelog(std::initializer_list<Value> args, const char* file) {
    auto& list = whiteList();
    // The list starts empty, so nothing is printed until a file is added. Arguments are turned
    // into text only after this check.
    if (std::find(list.begin(), list.end(), sourcePath(file)) == list.end()) return;
    std::string line = "win32log:";
    for (const Value& v : args) line += "\t" + v.toString();
    host::print(line);
}

void addToWhiteList(const char* file) {
    auto& list = whiteList();
    std::string path = sourcePath(file);
    // A path is stored once however often it is added, so one removal is enough.
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

void removeFromWhiteList(const char* file) { std::erase(whiteList(), sourcePath(file)); }

const std::vector<std::string>& getWhiteList() { return whiteList(); }

}  // namespace velm::gamelog
