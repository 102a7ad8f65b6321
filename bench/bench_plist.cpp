// Parsing a 300-frame sheet property list in the XML and binary forms, and building its sheet data.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "velm/gfx/plist.h"
#include "velm/gfx/sheet.h"

namespace {

// Generates one sheet document as XML text, parses it once and encodes the resulting value again
// in binary form, so both parser benchmarks read the same content. Each text is built on first use
// and kept in a function-local static; the binary one is derived from the XML one, so a change to
// the generator reaches both. The sheet benchmark parses the XML before its loop and times the
// building step alone.
constexpr int kFrames = 300;

std::string sheetXml() {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (int i = 0; i < kFrames; ++i) {
        // Frames sit on a grid of 20 columns with cells of 50 by 60: frame 43 is in column 3, row
        // 2, at (150,120). The last one, 299, is at (950,840), so every 46 by 56 rectangle stays
        // inside the 1024 by 1024 size given in the metadata.
        int x = (i % 20) * 50, y = (i / 20) * 60;
        std::string n = std::to_string(i);
        // The action number repeats every 12 frames, so the running number is what keeps keys
        // distinct (frame 13 is hero_action1_13.png). A repeated key would leave fewer than
        // kFrames entries and fail the check in BM_ParseSheetBinary.
        s += "\t\t<key>hero_action" + std::to_string(i % 12) + "_" + n + ".png</key>\n\t\t<dict>\n";
        s += "\t\t\t<key>frame</key>\n\t\t\t<string>{{" + std::to_string(x) + "," + std::to_string(y) +
             "},{46,56}}</string>\n";
        s += "\t\t\t<key>offset</key>\n\t\t\t<string>{1,-2}</string>\n";
        // Every third frame, starting with frame 0, is marked rotated: 100 of the 300.
        s += std::string("\t\t\t<key>rotated</key>\n\t\t\t<") + (i % 3 ? "false" : "true") + "/>\n";
        s += "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{3,6},{46,56}}</string>\n";
        s += "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{50,64}</string>\n\t\t</dict>\n";
    }
    s += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n\t\t<key>format</key>\n\t\t<integer>2</integer>\n"
         "\t\t<key>realTextureFileName</key>\n\t\t<string>hero.png</string>\n"
         "\t\t<key>size</key>\n\t\t<string>{1024,1024}</string>\n\t</dict>\n</dict>\n</plist>\n";
    return s;
}

// A small binary writer for the benchmark's input: every value one object, no sharing.
class BinaryWriter {
public:
    // The order is fixed: all objects are collected first, because the table needs their offsets
    // and the trailer needs the table's position. The list of objects is not cleared, so a second
    // call on the same writer would also carry the first document's objects.
    std::string write(const velm::Value& root) {
        std::uint64_t top = add(root);
        std::string out = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (const auto& o : objects_) {
            // Offsets count from the start of the output, header included, so the first object is
            // at 8.
            offsets.push_back(out.size());
            out += o;
        }
        std::uint64_t table = out.size();
        for (auto off : offsets) put(out, off, 4);
        // The trailer is 32 bytes, 6 + 1 + 1 + 3 * 8, and readers locate it from the end of the
        // data. Its bytes 4 and 2 state the widths of a table offset and of an object reference,
        // and must match the widths passed to put above and in add.
        std::string trailer(6, '\0');
        trailer += '\x04';
        trailer += '\x02';
        put(trailer, objects_.size(), 8);
        put(trailer, top, 8);
        put(trailer, table, 8);
        return out + trailer;
    }

private:
    // Appends the low bytes of v, highest first: 300 in width 2 becomes 01 2C. Higher bits are
    // dropped silently, so 2-byte references limit a document to 65,536 objects.
    static void put(std::string& s, std::uint64_t v, int width) {
        for (int i = width - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    // A count below 15 fits in the low half of the marker byte, so a 4-character string starts
    // with 54. From 15 on, the low half is 15 and the count follows as an 8-byte integer object: a
    // dictionary of 300 starts with DF 13.
    static std::string marker(int kind, std::size_t count) {
        std::string m;
        if (count < 15) {
            m.push_back(static_cast<char>((kind << 4) | static_cast<int>(count)));
        } else {
            m.push_back(static_cast<char>((kind << 4) | 15));
            m.push_back('\x13');
            put(m, count, 8);
        }
        return m;
    }
    std::uint64_t add(const velm::Value& v) {
        std::size_t k = objects_.size();
        // The slot is taken before the children are added, so the root is object 0 and a parent's
        // number precedes its children's. Recursion may reallocate the vector, so the bytes are
        // built in a local string and stored by index at the end.
        objects_.emplace_back();
        std::string o;
        if (v.isBool()) {
            o = v.asBool() ? "\x09" : "\x08";
        } else if (v.isNumber()) {
            o = "\x13";
            put(o, static_cast<std::uint64_t>(static_cast<std::int64_t>(v.asNumber())), 8);
        } else if (v.isString()) {
            o = marker(5, v.asString().size()) + v.asString();
        } else if (v.isTable()) {
            const auto& t = *v.asTable();
            std::vector<std::uint64_t> refs;
            // An empty table fails the length test and is written as a dictionary.
            if (t.length() == t.size() && t.length() > 0) {
                for (const auto& item : t.listPart()) refs.push_back(add(item));
                o = marker(10, refs.size());
            } else {
                std::vector<std::uint64_t> keys, values;
                for (const auto& [key, item] : t.entries()) {
                    keys.push_back(add(key));
                    values.push_back(add(item));
                }
                // The format wants all key references before all value references, while the
                // marker counts pairs. With two string pairs under the root the objects are
                // numbered key 1, value 2, key 3, value 4, and the references read 1 3 2 4.
                refs = keys;
                refs.insert(refs.end(), values.begin(), values.end());
                o = marker(13, keys.size());
            }
            for (auto r : refs) put(o, r, 2);
        }
        objects_[k] = std::move(o);
        return k;
    }
    std::vector<std::string> objects_;
};

const std::string& xmlText() {
    static const std::string s = sheetXml();
    return s;
}

const std::string& binaryText() {
    static const std::string s = BinaryWriter().write(velm::plist::parse(xmlText()));
    return s;
}

void BM_ParseSheetXml(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(velm::plist::parse(xmlText()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xmlText().size()));
}
BENCHMARK(BM_ParseSheetXml)->Unit(benchmark::kMicrosecond);

void BM_ParseSheetBinary(benchmark::State& state) {
    // This check also builds the binary text before timing starts.
    if (velm::plist::parse(binaryText())["frames"].asTable()->size() != kFrames)
        state.SkipWithError("bad binary twin");
    for (auto _ : state) benchmark::DoNotOptimize(velm::plist::parse(binaryText()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * binaryText().size()));
}
BENCHMARK(BM_ParseSheetBinary)->Unit(benchmark::kMicrosecond);

void BM_SheetFromParsedList(benchmark::State& state) {
    velm::Value parsed = velm::plist::parse(xmlText());
    for (auto _ : state) benchmark::DoNotOptimize(velm::makePlistSheet(parsed, "res://anim/hero.plist"));
}
BENCHMARK(BM_SheetFromParsedList)->Unit(benchmark::kMicrosecond);

}  // namespace
