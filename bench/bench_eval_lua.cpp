// The data-only reader `eval` against Lua 5.4 loading and running the same texts, in one process.
#include <benchmark/benchmark.h>

#include <lua.hpp>
#include <memory>
#include <string>

#include "peer_race.h"
#include "save_record.h"
#include "velm/runtime/serializer.h"

namespace {

constexpr std::size_t kLargeText = 200 * 1024;

// The game's progress file.
std::string saveText() { return game::encodeProgress(bench::fullRecord()); }

// A list of progress records, each a little different, up to 200 KB.
std::string recordsText() {
    std::string out = "return {";
    for (int i = 0; out.size() < kLargeText; ++i) {
        game::Progress p = bench::fullRecord();
        p.info.gold = 1000 + 37 * i;
        p.info.gem = i % 50;
        if (i > 0) out += ',';
        std::string record = game::encodeProgress(p);
        out += std::string_view(record).substr(std::string_view("return ").size());
    }
    return out + "}";
}

// A list of numbers of every form the writer makes (whole, fractional, negative, exponent) and
// texts (names, sentences, escapes, UTF-8), up to 200 KB.
std::string mixedText() {
    static const char* words[] = {
        "level",      "pet_01",          "Memory total", "第一关", "a \"quoted\" name",
        "two\nlines", "tab\tand\\slash", "gold"};
    velm::Value list = velm::Value::table();
    for (int i = 1;; ++i) {
        velm::Value v;
        switch (i % 6) {
            case 0:
                v = i * 7919;
                break;
            case 1:
                v = i / 7.0;
                break;
            case 2:
                v = -1.5 * i;
                break;
            case 3:
                v = 1e-7 * i;
                break;
            default:
                v = std::string(words[i % 8]) + std::to_string(i);
                break;
        }
        list.asTable()->push(v);
        if (i % 500 != 0) continue;
        std::string text = *velm::stringize({list});
        if (text.size() >= kLargeText) return text;
    }
}

struct LuaState {
    std::unique_ptr<lua_State, decltype(&lua_close)> L{luaL_newstate(), &lua_close};
    // load + call; false when Lua refused the text.
    bool run(const std::string& text) {
        if (luaL_loadbufferx(L.get(), text.data(), text.size(), "=text", "t") != LUA_OK) return false;
        bool ok = lua_pcall(L.get(), 0, LUA_MULTRET, 0) == LUA_OK;
        lua_settop(L.get(), 0);
        return ok;
    }
};

void raceEvalLua(benchmark::State& state, const std::string& text) {
    LuaState lua;
    if (!lua.run(text) || velm::eval(text).empty()) {
        state.SkipWithError("a reader refused the text");
        return;
    }
    bench::race(
        state, [&] { benchmark::DoNotOptimize(velm::eval(text)); }, [&] { lua.run(text); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

void BM_EvalVsLuaSaveRecord(benchmark::State& state) { raceEvalLua(state, saveText()); }
BENCHMARK(BM_EvalVsLuaSaveRecord)->Unit(benchmark::kMicrosecond);

void BM_EvalVsLuaRecords200K(benchmark::State& state) { raceEvalLua(state, recordsText()); }
BENCHMARK(BM_EvalVsLuaRecords200K)->Unit(benchmark::kMicrosecond);

void BM_EvalVsLuaMixed200K(benchmark::State& state) { raceEvalLua(state, mixedText()); }
BENCHMARK(BM_EvalVsLuaMixed200K)->Unit(benchmark::kMicrosecond);

}  // namespace
