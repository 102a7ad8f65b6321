// Armature sources on a base: the merge of sources and bones, chains of bases, and refusals.
#include "armbase.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace pack {
namespace {

using nlohmann::json;

// The tests run withBase on sources whose bases lie in a map in memory instead of on disk. Files
// hands out a reader that notes each path asked for, looks it up in the map and throws when it is
// absent, so a test can check what was read and in which order. One test follows a chain of two
// bases through the merge, the other checks the messages of refusals. The reader keeps a pointer
// to its Files, which must therefore outlive it.
struct Files {
    std::map<std::string, std::string> text;  // by path
    std::vector<std::string> reads;
    SourceReader reader() {
        return [this](const std::filesystem::path& p) {
            // The path is noted before the lookup, so a failed read is recorded too.
            reads.push_back(p.string());
            auto it = text.find(p.string());
            if (it == text.end()) throw std::runtime_error("cannot read " + p.string());
            return it->second;
        };
    }
};

TEST(ArmatureBase, ASourceLiesOverItsBasesAndPatchesBonesByName) {
    Files f;
    f.text["src/pets/body.json"] =
        R"({"armature": "body", "images": ["pack:common"], "pivots": {"hat": [0.5, 0.9]},
      "bones": [{"name": "root"}, {"name": "head", "parent": "root", "y": 80, "displays": ["head"]},
                {"name": "hat", "parent": "head", "displays": ["hat"]}],
      "motions": {"wait": {"frames": 10}}, "actions": [{"name": "wait", "motion": "wait"}]})";
    // Here bones is an object keyed by bone name, not a list: it patches the list of the base, and
    // a null takes the key away.
    f.text["src/pets/small.json"] = R"({"base": "body.json", "pivots": {"hat": null},
      "bones": {"hat": {"displays": null}, "root": {"sx": 0.8, "sy": 0.8}}})";
    json source =
        json::parse(R"({"base": "pets/small.json", "armature": "mao", "images": ["pack:common", "pack:mao"],
      "bones": {"tail": {"parent": "root", "displays": ["tail"]}}})");
    json out = withBase(source, "src", f.reader());
    // The nearest base is read first. Its name is resolved against the folder passed in, while
    // body.json is resolved against the folder of small.json, which names it.
    EXPECT_EQ(f.reads, (std::vector<std::string>{"src/pets/small.json", "src/pets/body.json"}));
    EXPECT_FALSE(out.contains("base"));
    EXPECT_EQ(out["armature"], "mao");
    EXPECT_EQ(out["images"], json::parse(R"(["pack:common", "pack:mao"])"));
    EXPECT_EQ(out["pivots"], json::object());
    // Three bones come from body.json and keep their places, whatever the order of the patches;
    // tail matches none of them and is appended.
    ASSERT_EQ(out["bones"].size(), 4u);
    EXPECT_EQ(out["bones"][0], json::parse(R"({"name": "root", "sx": 0.8, "sy": 0.8})"));
    EXPECT_EQ(out["bones"][1]["y"], 80);
    EXPECT_EQ(out["bones"][2], json::parse(R"({"name": "hat", "parent": "head"})"));
    EXPECT_EQ(out["bones"][3], json::parse(R"({"name": "tail", "parent": "root", "displays": ["tail"]})"));
    EXPECT_EQ(out["actions"].size(), 1u);
    // Without a base, a source stays as it is and nothing is read.
    Files none;
    EXPECT_EQ(withBase(source["bones"], "src", none.reader()), source["bones"]);
    EXPECT_TRUE(none.reads.empty());
}

TEST(ArmatureBase, BadBasesNameTheFault) {
    struct Case {
        const char* source;
        const char* message;
    };
    // Each message is only a part of the expected text, so the wording around it may change.
    const Case cases[] = {
        {R"({"base": "../up.json"})", "bad file name"},
        {R"({"base": "/etc/x.json"})", "bad file name"},
        {R"({"base": 3})", "not a file name"},
        {R"({"base": "loop.json"})", "more than 8 bases deep"},
        {R"({"base": "list.json"})", "not an object"},
        {R"({"base": "broken.json"})", "base broken.json"},
        {R"({"base": "list.json", "bones": {"a": {}}})", "not an object"},
        {R"({"base": "nobones.json", "bones": {"a": {}}})", "no list of bones"},
        {R"({"base": "bones.json", "bones": {"a": 5}})", "the patch of a is not an object"},
        {R"({"base": "missing.json"})", "cannot read"},
    };
    Files f;
    // This file names itself as its base, so only the limit on depth ends the chain.
    f.text["d/loop.json"] = R"({"base": "loop.json"})";
    f.text["d/list.json"] = "[1, 2]";
    f.text["d/broken.json"] = "{";
    f.text["d/nobones.json"] = R"({"armature": "x"})";
    f.text["d/bones.json"] = R"({"bones": [{"name": "a"}]})";
    for (const auto& c : cases) {
        // Only std::runtime_error is caught. The JSON library's parse errors are of another type,
        // so withBase has to turn the one from broken.json into a runtime_error that names the
        // base.
        try {
            withBase(json::parse(c.source), "d", f.reader());
            ADD_FAILURE() << c.source << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.source << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace pack
