// URIs: normalising, joining, splitting, relative paths and folder creation.
#include "velm/runtime/uri.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/files.h"

namespace {

namespace uri = velm::uri;

// Checks the URI functions against tables of inputs and expected text, and folder creation against
// the real file system. The table tests need no set-up and print the failing input, since one
// assertion serves a whole table. The folder test points the host's file roots at a temporary
// directory and puts the old roots back afterwards.
struct Pair {
    const char* in;
    const char* want;
};

TEST(Uri, Normalize) {
    Pair cases[] = {{"res://a/./b/../c", "res://a/c"},
                    {"a/../..", ".."},
                    {"../..", "../.."},
                    {"/..", "/"},
                    {"res://", "res://"},
                    {"a//b/", "a/b"},
                    {"", "."},
                    {"a/..", "."},
                    {"res://..", "res://"},
                    {"@data://a/../b", "@data://b"},
                    {"x.pak##/dir/../f", "x.pak##/f"},
                    {"./@data://x", "@data://x"},
                    {"file://D:/a/../b", "file://D:/b"}};
    for (auto& c : cases) EXPECT_EQ(uri::normalize(c.in), c.want) << c.in;
}

TEST(Uri, Absolute) {
    Pair cases[] = {{"ani/ccb/a.ccbi", "res://ani/ccb/a.ccbi"},
                    {"res://x/../y", "res://y"},
                    {"/p", "res://p"},
                    {"@data://config.dat", "@data://config.dat"},
                    {"http://h/a", "http://h/a"},
                    {"a.pak##/f", "res://a.pak##/f"}};
    for (auto& c : cases) EXPECT_EQ(uri::absolute(c.in), c.want) << c.in;
}

TEST(Uri, AbsoluteCountsASchemeOnlyAtTheStart) {
    // A relative name from a resource never reaches the data area or another scheme.
    Pair cases[] = {{"ani/@data://user.dat", "res://ani/@data:/user.dat"},
                    {"./@data://x/./y", "res://@data:/x/y"},
                    {"a/b/../@data://f", "res://a/@data:/f"},
                    {"x/http://h/a", "res://x/http:/h/a"},
                    {"res://a/@data://b", "res://a/@data:/b"},
                    {"a.pak##/@data://f", "res://a.pak##/@data:/f"}};
    for (auto& c : cases) EXPECT_EQ(uri::absolute(c.in), c.want) << c.in;
}

TEST(Uri, IsabsAndProtocols) {
    EXPECT_TRUE(uri::isabs("res://a"));
    EXPECT_TRUE(uri::isabs("/a"));
    EXPECT_FALSE(uri::isabs("@data://config.dat"));
    EXPECT_FALSE(uri::isabs("a/b"));
    // Unlike absolute, this finds a scheme in the middle of the text and drops the "x/" before it.
    EXPECT_EQ(uri::splitprotocol("x/@data://f"),
              std::make_tuple(std::string("@data"), std::string("://"), std::string("f")));
    EXPECT_FALSE(uri::splitprotocol("a/b"));
    // With several archive marks the split is at the last one.
    EXPECT_EQ(uri::splitarchieve("a##b##c"),
              std::make_tuple(std::string("a##b"), std::string("##"), std::string("c")));
}

TEST(Uri, Join) {
    EXPECT_EQ(uri::join({"a", "b"}), "./a/b");
    EXPECT_EQ(uri::join({}), ".");
    EXPECT_EQ(uri::normjoin({"res://a", "b.png"}), "res://a/b.png");
    EXPECT_EQ(uri::normjoin({"res://a/b", "../c"}), "res://a/c");
    EXPECT_EQ(uri::normjoin({"res://a/b", "/c"}), "res://c");
    EXPECT_EQ(uri::normjoin({"a", "/c"}), "c");
    EXPECT_EQ(uri::normjoin({"res://a", "@data://b"}), "@data://b");
}

TEST(Uri, SplitAndExtensions) {
    struct Case {
        const char* in;
        const char* head;
        const char* tail;
    } splits[] = {{"res://a/b", "res://a", "b"},
                  {"res://a", "res://", "a"},
                  {"a//b", "a", "b"},
                  {"a/", "a", ""},
                  {"name", "", "name"},
                  {"/a", "/", "a"}};
    for (auto& c : splits)
        EXPECT_EQ(uri::split(c.in), std::make_pair(std::string(c.head), std::string(c.tail))) << c.in;
    EXPECT_EQ(uri::dirname("res://font/a.fnt"), "res://font");
    EXPECT_EQ(uri::basename("res://font/a.fnt"), "a.fnt");
    EXPECT_EQ(uri::extension("res://font/a.fnt"), ".fnt");

    // Only a dot in the last part counts, and "##" starts a new part just as a slash does, so
    // "x.pak##f" has no extension. A dot at the very end gives none either, while ".bashrc" is all
    // extension.
    struct Ext {
        const char* in;
        const char* stem;
        const char* ext;
    } exts[] = {{"a.png", "a", ".png"}, {"a/b.c/d", "a/b.c/d", ""},   {".bashrc", "", ".bashrc"},
                {"a.", "a.", ""},       {"x.pak##f", "x.pak##f", ""}, {"x.pak##f.png", "x.pak##f", ".png"}};
    for (auto& c : exts)
        EXPECT_EQ(uri::splitext(c.in), std::make_pair(std::string(c.stem), std::string(c.ext))) << c.in;
}

TEST(Uri, Reluri) {
    EXPECT_EQ(uri::reluri("res://a/b", "res://a/b"), ".");
    // The second argument is taken as a folder: one step up from b reaches a, then c/d leads down.
    EXPECT_EQ(uri::reluri("res://a/c/d", "res://a/b"), "../c/d");
    EXPECT_EQ(uri::reluri("res://", "res://a/b"), "../..");
    EXPECT_EQ(uri::reluri("@data://x"), "@data://x");
    EXPECT_EQ(uri::reluri("ui/a.png"), "ui/a.png");
}

class MkdirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep runs side by side out of each other's folders;
        // anything left from an earlier run is cleared first.
        dir_ = std::filesystem::temp_directory_path() /
               ("velm_uri_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        // Has to be read before the new roots are set, or TearDown would have nothing to restore.
        old_ = host::fileRoots();
        // The data root and its parent do not exist yet.
        host::setFileRoots({dir_ / "res", dir_ / "home" / "data"});
    }
    void TearDown() override {
        host::setFileRoots(old_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    host::FileRoots old_;
};

TEST_F(MkdirTest, CreatesParentsAndAMissingDataRoot) {
    EXPECT_TRUE(velm::os::mkdirRecursively("@data://a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "home/data/a/b/c"));
    // A folder that already exists counts as success.
    EXPECT_TRUE(velm::os::mkdirRecursively("@data://a/b/c"));
    EXPECT_FALSE(velm::os::mkdirRecursively("plain"));
    EXPECT_FALSE(velm::os::mkdirRecursively("res://x/y"));
    EXPECT_FALSE(velm::os::mkdirRecursively("x.pak##/y"));
}

}  // namespace
