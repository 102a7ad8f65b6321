// Peer check: the system's Lua 5.4 loads the written save files into the same records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "game/services/record/record.h"
#include "game/services/record/record_support.h"
#include "velm/runtime/serializer.h"

namespace {

// Both sides print a record in one canonical form: entries sorted, texts as hex, numbers as %.17g.
const char* kDumpScript = R"(
local f = assert(io.open(arg[1], "rb")); local text = f:read("a"); f:close()
local rec = assert(load(text, "=save", "t", {}))()
local function dump(v)
  local t = type(v)
  if t == "table" then
    local items = {}
    for k, x in pairs(v) do items[#items + 1] = dump(k) .. "=" .. dump(x) end
    table.sort(items)
    return "{" .. table.concat(items, ",") .. "}"
  elseif t == "string" then
    return "s" .. v:gsub(".", function(c) return string.format("%02x", c:byte()) end)
  elseif t == "number" then
    return string.format("%.17g", v)
  end
  return tostring(v)
end
io.write(dump(rec))
)";

// Must match the Lua script's output byte for byte, so a change to either needs the same change in
// the other. A table holding a = 1 becomes {s61=1} on both sides; nested tables are dumped by
// recursion.
std::string dump(const velm::Value& v) {
    char buf[64];
    switch (v.type()) {
        case velm::Value::Type::Table: {
            std::vector<std::string> items;
            for (auto& [k, x] : v.asTable()->entries()) items.push_back(dump(k) + "=" + dump(x));
            // Neither side promises an order of table entries, so the finished key=value texts are
            // sorted.
            std::sort(items.begin(), items.end());
            std::string out = "{";
            for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
            return out + "}";
        }
        case velm::Value::Type::String: {
            std::string out = "s";
            // Read as unsigned, a byte of 0x80 or more prints as two digits; a negative char would
            // widen to eight.
            for (unsigned char c : v.asString()) {
                std::snprintf(buf, sizeof buf, "%02x", c);
                out += buf;
            }
            return out;
        }
        case velm::Value::Type::Number:
            // Seventeen significant digits are enough to tell any two doubles apart.
            std::snprintf(buf, sizeof buf, "%.17g", v.asNumber());
            return buf;
        case velm::Value::Type::Boolean:
            return v.asBool() ? "true" : "false";
        default:
            return v.typeName();
    }
}

class RecordPeerTest : public testsupport::DataFolderTest {
protected:
    // Runs the script on the file behind the URI, which must resolve, and returns what it prints.
    // A script error fails the test through the exit status.
    std::string luaDump(std::string_view uri) {
        std::filesystem::path script = dir_ / "dump.lua";
        std::ofstream(script) << kDumpScript;
        // The C locale gives table.sort the plain byte order that std::sort uses on the other
        // side.
        std::string cmd = "LC_ALL=C lua5.4 " + script.string() + " " + host::resolve(uri)->string();
        std::string out;
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[4096];
            std::size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
            EXPECT_EQ(::pclose(p), 0) << cmd;
        }
        return out;
    }
};

TEST_F(RecordPeerTest, LuaLoadsTheWrittenFilesIntoTheSameRecords) {
    if (std::system("lua5.4 -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "lua5.4 is not installed";
    writeFile(game::kUserUri, game::encodeProgress(testsupport::fullProgress()));
    // After C++ unescaping, the Lua text still holds escapes for a newline and two quotes, so lang
    // tests string quoting.
    writeFile(game::kConfigUri, "return {musicOn=0,soundOn=1,signday=7,lang=\"zh\\n\\\"x\\\"\"}");
    game::Record r = open();
    r.setPetLevel(1, 1, 17);  // rewrites both files from the record in memory
    r.setsign(12);
    for (std::string_view uri : {game::kUserUri, game::kConfigUri}) {
        SCOPED_TRACE(uri);
        std::string text = fileText(uri);
        velm::Values ours = velm::eval(text);
        ASSERT_EQ(ours.size(), 1u);
        std::string theirs = luaDump(uri);
        EXPECT_FALSE(theirs.empty());
        EXPECT_EQ(theirs, dump(ours[0]));
    }
    // Equal dumps alone would also pass if the new level had never been written; this looks for
    // s6c6576656c=17 in the file.
    EXPECT_NE(luaDump(game::kUserUri).find(dump(velm::Value("level")) + "=17"), std::string::npos);
}

}  // namespace
