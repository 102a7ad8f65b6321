// The armature data model: members read, bone order, and the checks that refuse bad files.
#include "velm/gfx/armature/armature.h"

#include <gtest/gtest.h>

#include "velm/gfx/armature/csb.h"

namespace {

using velm::csa::readArmatureFile;

// Puts JSON texts together from small fragments, parses them with parseJSON and hands the tree to
// readArmatureFile, then checks either the model that comes back or the text of the error.
// parentFirstOrder is tested apart, on bones filled in by hand. This helper turns a thrown
// velm::Error into its text; "(no error)" matches no expected message, so a bad file that is
// accepted fails its row.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const velm::Error& e) {
        return e.what();
    }
    return "(no error)";
}

// An empty parent makes a root bone. z is left out on purpose, and names are inserted unescaped.
std::string bone(const std::string& name, const std::string& parent) {
    return R"({"name": ")" + name + R"(", "parent": ")" + parent +
           R"(", "x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0})";
}

// Both arguments are the inside of a JSON list: several items are joined with commas by the
// caller, and an empty string gives an empty list.
std::string document(const std::string& bones, const std::string& action) {
    return R"({"armature_data": [{"name": "arm", "bone_data": [)" + bones +
           R"(]}], "animation_data": [{"name": "arm", "mov_data": [)" + action + "]}]}";
}

// The color names only a and r, so the reader has to keep apart members that are present and
// absent.
const char* goodAction =
    R"({"name": "idle", "dr": 10, "sc": 1, "mov_bone_data": [{"name": "a", "frame_data": [
    {"fi": 0, "x": 1, "y": 2, "cX": 1, "cY": 1, "kX": 0, "kY": 0, "dI": 0, "twE": 0,
     "twEP": [0, 1, 2], "color": {"a": 128, "r": 10}}]}]})";

TEST(ArmatureModel, ReadsTheMembersTheBakerUses) {
    auto tree = velm::csb::parseJSON(document(bone("a", ""), goodAction));
    auto file = readArmatureFile(tree, "t.json");
    ASSERT_EQ(file.armatures.size(), 1u);
    EXPECT_EQ(file.armatures[0].bones[0].z, 0);  // absent z counts 0
    const auto& frame = file.animations[0].actions[0].tracks[0].frames[0];
    EXPECT_EQ(frame.offset.y, 2);
    EXPECT_EQ(frame.twEP, (std::vector<double>{0, 1, 2}));
    ASSERT_TRUE(frame.color);
    EXPECT_EQ(frame.color->a, 128);
    // An absent channel stays unset instead of turning into 0.
    EXPECT_FALSE(frame.color->g);
}

TEST(ArmatureModel, ParentFirstOrderKeepsListOrderOtherwise) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> bones;
        std::vector<std::size_t> order;
    };
    // Each bone first pulls in its unplaced ancestors. In the first row c brings a and b before
    // itself, giving 2, 1, 0, and then d. Placing ready bones pass by pass would give 2, 3, 1, 0
    // instead. A parent that names no bone, as in the third row, counts as none.
    const Case cases[] = {
        {{{"c", "b"}, {"b", "a"}, {"a", ""}, {"d", "a"}}, {2, 1, 0, 3}},
        {{{"a", ""}, {"b", "a"}, {"c", "b"}}, {0, 1, 2}},
        {{{"x", "nobone"}, {"y", "x"}, {"z", ""}}, {0, 1, 2}},
        {{{"leaf", "mid"}, {"other", ""}, {"mid", "other"}}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        velm::csa::ArmatureData arm;
        // The order depends on name and parent alone, so the rest stays empty.
        for (const auto& [name, parent] : c.bones) arm.bones.push_back({name, parent, {}, 0, {}});
        EXPECT_EQ(velm::csa::parentFirstOrder(arm, "t"), c.order);
    }
}

TEST(ArmatureModel, BadFilesAreClearErrors) {
    struct Case {
        std::string json;
        std::string message;
    };
    auto action = [](const std::string& dr, const std::string& sc) {
        return R"({"name": "run", "dr": )" + dr + R"(, "sc": )" + sc + R"(, "mov_bone_data": []})";
    };
    // Positions in the messages count from 1. The first row stops before the bone's name, so it
    // does not fix which member of the cycle is reported.
    const Case cases[] = {
        {document(bone("a", "b") + "," + bone("b", "a"), ""),
         "t.json: armature arm: bone parents form a cycle through "},
        {document(bone("a", "a"), ""), "t.json: armature arm: bone parents form a cycle through a"},
        {document(bone("a", ""), action("10", "0")),
         "t.json: animation_data[1] (arm).mov_data[1] (run): speed scale sc is not positive"},
        {document(bone("a", ""), action("10", "-2")), "speed scale sc is not positive"},
        {document(bone("a", ""), action("-1", "1")),
         "t.json: animation_data[1] (arm).mov_data[1] (run): duration dr is negative"},
        {document(bone("a", ""), R"({"name": "run", "dr": 1, "mov_bone_data": []})"), "member sc is missing"},
        {document(R"({"name": "a", "x": 0, "y": "1", "cX": 1, "cY": 1, "kX": 0, "kY": 0})", ""),
         "t.json: armature_data[1] (arm).bone_data[1] (a): member y is not a number"},
        {document(
             bone("a", ""),
             R"({"name": "r", "dr": 1, "sc": 1, "mov_bone_data": [{"name": "a", "frame_data": [{"x": 0}]}]})"),
         "mov_data[1] (r).mov_bone_data[1] (a).frame_data[1]: member fi is missing"},
        {R"({"armature_data": 5})", "t.json: document: member armature_data is not a list"},
    };
    for (const Case& c : cases) {
        std::string message = errorOf([&] { readArmatureFile(velm::csb::parseJSON(c.json), "t.json"); });
        // A substring is enough, which lets rows give only the part that matters.
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    // Skips the parser to show that a root value that is no record is refused too.
    EXPECT_EQ(errorOf([] { readArmatureFile(velm::Value(3.0), "t.json"); }),
              "t.json: document: is not a record");
}

}  // namespace
