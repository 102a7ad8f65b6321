// Files by URI: confinement to the roots and atomic writes.
#include "host/files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velm_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "res");
        fs::create_directories(dir_ / "data");
        old_ = host::fileRoots();
        host::setFileRoots({dir_ / "res", dir_ / "data"});
    }
    void TearDown() override {
        host::setFileRoots(old_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    host::FileRoots old_;
};

TEST_F(FilesTest, ResolveStaysInsideRoots) {
    EXPECT_EQ(host::resolve("res://a/b.png"), dir_ / "res/a/b.png");
    EXPECT_EQ(host::resolve("@data://user.dat"), dir_ / "data/user.dat");
    EXPECT_EQ(host::resolve("ani/x.ccb"), dir_ / "res/ani/x.ccb");
    for (const char* bad : {"res://../x", "@data://a/../../x", "file:///etc/passwd", "/etc/passwd",
                            "http://x/y", "res:///abs", "a.pak##/f"})
        EXPECT_FALSE(host::resolve(bad)) << bad;
}

TEST_F(FilesTest, AtomicWriteReadAndDirectories) {
    EXPECT_TRUE(host::writeBytesAtomic("@data://f.txt", "one"));
    EXPECT_TRUE(host::writeBytesAtomic("@data://f.txt", "two"));
    EXPECT_EQ(host::readBytes("@data://f.txt"), "two");
    EXPECT_FALSE(fs::exists(dir_ / "data/f.txt.tmp"));
    EXPECT_FALSE(host::writeBytesAtomic("res://f.txt", "x"));
    EXPECT_FALSE(host::writeBytesAtomic("@data://missing/f.txt", "x"));
    EXPECT_FALSE(host::readBytes("@data://nope"));
    EXPECT_TRUE(host::makeDirectory("@data://d"));
    EXPECT_TRUE(host::isDirectory("@data://d"));
    EXPECT_TRUE(host::exists("@data://f.txt"));
    EXPECT_FALSE(host::isDirectory("@data://f.txt"));
}

TEST_F(FilesTest, InjectedWriteFailureKeepsOldFile) {
    ASSERT_TRUE(host::writeBytesAtomic("@data://f.txt", "old"));
    auto prev = host::setWriteFailHook([](std::string_view) { return true; });
    EXPECT_FALSE(host::writeBytesAtomic("@data://f.txt", "new"));
    host::setWriteFailHook(prev);
    EXPECT_EQ(host::readBytes("@data://f.txt"), "old");
}

}  // namespace
