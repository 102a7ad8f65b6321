// Data modules by dotted name: name check, resolution inside "res://" and the data-only reader.
#include "velm/gfx/effect_tables.h"

#include <unordered_map>

#include "host/files.h"
#include "velm/runtime/context.h"
#include "velm/runtime/serializer.h"
#include "velm/runtime/stdlib_ex.h"

namespace velm {

namespace {

// Turns a dotted module name into a resource address, reads the text found there as data and gives
// the caller a table to keep. A load looks first among the tables held in the context's state and
// copies a hit; otherwise it reads the file. Only precompiling fills that store, so plain loads
// add nothing to it.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool isModuleName(std::string_view name) {
    // Stays true until the current part has a character, which turns away an empty name, a leading
    // or doubled dot and, in the final return, a trailing dot.
    bool partStart = true;
    for (char c : name) {
        if (c == '.') {
            if (partStart) return false;
            partStart = true;
        } else if (isNameChar(c)) {
            partStart = false;
        } else {
            return false;
        }
    }
    return !partStart;
}

std::optional<std::string> dataModuleUri(std::string_view name) {
    if (!isModuleName(name)) return std::nullopt;
    std::string uri = "res://";
    for (char c : name) uri += c == '.' ? '/' : c;
    uri += kDataModuleExtension;
    return uri;
}

namespace {

struct PrecompiledModules {
    std::unordered_map<std::string, Value> modules;
};
PrecompiledModules& precompiled() { return context().states.get<PrecompiledModules>(); }

Value readDataModule(std::string_view name) {
    auto uri = dataModuleUri(name);
    if (!uri) throw Error("Bad module name: " + std::string(name));
    std::optional<std::string> text;
    if (host::resolve(*uri)) text = host::readBytes(*uri);
    if (!text) throw Error("Cannot find module " + std::string(name));
    Values values;
    try {
        values = eval(*text);
    } catch (const Error& e) {
        throw Error("Module " + std::string(name) + ": " + e.what());
    }
    if (values.size() != 1 || !values[0].isTable())
        throw Error("Module " + std::string(name) + ": the text does not return one table");
    return values[0];
}

}  // namespace

Value loadDataModule(std::string_view name) {
    auto& kept = precompiled().modules;
    // A copy goes out because a caller's change to the kept table would show up in every later
    // load.
    if (auto it = kept.find(std::string(name)); it != kept.end())
        return Value(deepClone(it->second.asTable()));
    return readDataModule(name);
}

bool precompileDataModule(std::string_view name) {
    auto& kept = precompiled().modules;
    if (kept.count(std::string(name))) return false;
    // The right side is evaluated before the map is touched, so a read that throws leaves no empty
    // entry behind.
    kept[std::string(name)] = readDataModule(name);
    return true;
}

bool isPrecompiled(std::string_view name) { return precompiled().modules.count(std::string(name)) > 0; }

Value loadEffectTable(std::string_view name) {
    return loadDataModule("ani.effect.action." + std::string(name));
}

}  // namespace velm
