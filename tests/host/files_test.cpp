// Files by URI: confinement to the roots (also through planted links), special files, sizes and
// atomic writes.
#include "host/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <vector>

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
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_ / "data")) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"f.txt"});  // no temporary left behind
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

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const fs::path& p, std::string_view text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A folder and a file outside both roots, and links to them planted inside the roots.
class PlantedLinksTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        fs::create_directories(dir_ / "outside");
        put(dir_ / "outside/secret", "outside");
        for (const char* root : {"data", "res"}) {
            fs::create_symlink(dir_ / "outside", dir_ / root / "link");
            fs::create_symlink(dir_ / "outside/secret", dir_ / root / "filelink");
        }
    }
    // The outside folder holds only what it held before.
    void expectOutsideUntouched() {
        EXPECT_EQ(slurp(dir_ / "outside/secret"), "outside");
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir_ / "outside")) names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"secret"});
    }
};

TEST_F(PlantedLinksTest, PlantedTemporaryLinksAreNeverWrittenThroughAndTheSaveLandsInside) {
    // Under the temporary's old fixed name, and under names of the temporaries' own form (what a
    // write cut short leaves behind): those are removed first, the link itself and not its target.
    for (const char* name : {"user.dat.tmp", "user.dat.tmp.AAAAAA", "user.dat.tmp.Zz0123"})
        fs::create_symlink(dir_ / "outside/secret", dir_ / "data" / name);
    put(dir_ / "data/user.dat.tmp.stale1", "left by a crash");
    ASSERT_TRUE(host::writeBytesAtomic("@data://user.dat", "save"));
    expectOutsideUntouched();
    EXPECT_FALSE(fs::is_symlink(dir_ / "data/user.dat"));
    EXPECT_EQ(slurp(dir_ / "data/user.dat"), "save");
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_ / "data")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filelink", "link", "user.dat", "user.dat.tmp"}));
}

TEST_F(FilesTest, AFileNamedLikeATemporaryIsNeverReplaced) {
    put(dir_ / "data/index.tmp", "journal");  // the updater keeps its journal under such a name
    ASSERT_TRUE(host::writeBytesAtomic("@data://index", "one"));
    ASSERT_TRUE(host::writeBytesAtomic("@data://index", "two"));
    EXPECT_EQ(slurp(dir_ / "data/index.tmp"), "journal");
    EXPECT_EQ(slurp(dir_ / "data/index"), "two");
}

TEST_F(FilesTest, NamesOfTheTemporariesShape) {
    for (const char* name : {"a.txt.tmp.backup", "x.tmp.Zz0123", "index.txt.local.tmp.AAAAAA"})
        EXPECT_TRUE(host::isTemporaryName(name)) << name;
    for (const char* name :
         {"a.tmp", "a.tmp.abc", "a.tmp.abc-ef", "a.tmp.abcdefg", ".tmp.abcdef", "a.tmpXabcdef"})
        EXPECT_FALSE(host::isTemporaryName(name)) << name;
}

// A folder of the data area that a writer keeps to: a link inside it that leads back out (still
// inside the data area) is followed neither to a file written nor to folders made on the way.
TEST_F(FilesTest, WritesKeptToAFolderRefuseLinksLeadingOutOfIt) {
    fs::create_directories(dir_ / "data/upd/real");
    fs::create_directory_symlink(dir_ / "data", dir_ / "data/upd/up");
    fs::create_directory_symlink(dir_ / "data/upd/real", dir_ / "data/upd/inner");
    EXPECT_FALSE(host::writeBytesAtomicWithin("@data://upd/up/user.dat", "x", "@data://upd"));
    EXPECT_FALSE(fs::exists(dir_ / "data/user.dat"));
    EXPECT_TRUE(host::writeBytesAtomic("@data://upd/up/user.dat", "x")) << "inside the data area";
    EXPECT_FALSE(host::staysWithin("@data://upd/up/new/x", "@data://upd"));
    EXPECT_FALSE(host::staysWithin("@data://upd/up", "@data://upd/real"));
    EXPECT_TRUE(host::staysWithin("@data://upd/inner/new/deeper/x", "@data://upd"));
    EXPECT_TRUE(host::staysWithin("@data://upd/f", "@data://upd"));
    EXPECT_TRUE(host::writeBytesAtomicWithin("@data://upd/inner/f", "y", "@data://upd"));
    EXPECT_EQ(slurp(dir_ / "data/upd/real/f"), "y");
    EXPECT_FALSE(host::writeBytesAtomicWithin("@data://upd/f", "y", "@data://missing"));
    EXPECT_FALSE(host::writeBytesAtomicWithin("res://f", "y", "res://"));
}

TEST_F(PlantedLinksTest, LinkAtTheSavedNameIsReplacedNotFollowed) {
    fs::create_symlink(dir_ / "outside/secret", dir_ / "data/user.dat");
    ASSERT_TRUE(host::writeBytesAtomic("@data://user.dat", "save"));
    expectOutsideUntouched();
    EXPECT_FALSE(fs::is_symlink(dir_ / "data/user.dat"));
    EXPECT_EQ(slurp(dir_ / "data/user.dat"), "save");
}

TEST_F(PlantedLinksTest, LinksLeavingTheRootAreRefusedForReadingAndWriting) {
    for (const char* uri :
         {"@data://link/secret", "@data://filelink", "res://link/secret", "res://filelink", "link/secret"}) {
        SCOPED_TRACE(uri);
        EXPECT_EQ(host::readBytes(uri), std::nullopt);
        EXPECT_EQ(host::openReadOnly(uri), nullptr);
        EXPECT_EQ(host::fileSize(uri), std::nullopt);
    }
    EXPECT_FALSE(host::isDirectory("@data://link"));
    EXPECT_FALSE(host::isDirectory("res://link"));
    EXPECT_FALSE(host::exists("@data://link/secret"));
    EXPECT_FALSE(host::exists("res://link/secret"));
    EXPECT_FALSE(host::writeBytesAtomic("@data://link/new", "x"));
    EXPECT_FALSE(host::writeBytesAtomic("@data://link/secret", "x"));
    EXPECT_FALSE(host::writeBytesNew("@data://link/new", "x"));
    EXPECT_FALSE(host::appendBytes("@data://link/new", "x"));
    EXPECT_FALSE(host::appendBytes("@data://link/secret", "x"));
    EXPECT_FALSE(host::appendBytes("@data://filelink", "x"));  // never through a link at the name
    EXPECT_FALSE(host::makeDirectory("@data://link/d"));
    EXPECT_FALSE(host::renameFile("@data://link/secret", "@data://moved"));
    EXPECT_FALSE(host::renameFile("@data://filelink", "@data://link/moved"));
    expectOutsideUntouched();
}

TEST_F(PlantedLinksTest, LinksThatStayInsideTheRootAndLinkedRootsStillWork) {
    fs::create_directories(dir_ / "data/real");
    put(dir_ / "data/real/x", "inside");
    fs::create_symlink(dir_ / "data/real", dir_ / "data/alias");
    EXPECT_EQ(host::readBytes("@data://alias/x"), "inside");
    EXPECT_TRUE(host::writeBytesAtomic("@data://alias/y", "written"));
    EXPECT_EQ(slurp(dir_ / "data/real/y"), "written");
    EXPECT_TRUE(host::isDirectory("@data://alias"));

    // The roots themselves may be links (a data folder kept elsewhere).
    fs::create_symlink(dir_ / "data", dir_ / "datalink");
    fs::create_symlink(dir_ / "res", dir_ / "reslink");
    put(dir_ / "res/r.txt", "res");
    host::setFileRoots({dir_ / "reslink", dir_ / "datalink"});
    EXPECT_EQ(host::readBytes("res://r.txt"), "res");
    EXPECT_EQ(host::readBytes("@data://real/x"), "inside");
    EXPECT_TRUE(host::writeBytesAtomic("@data://z", "z"));
    EXPECT_TRUE(host::appendBytes("@data://z", "z"));
    EXPECT_EQ(slurp(dir_ / "data/z"), "zz");
    EXPECT_EQ(host::readBytes("@data://link/secret"), std::nullopt);
}

TEST_F(PlantedLinksTest, ARootLinkLedElsewhereConfinesToWhereItLeadsNow) {
    put(dir_ / "res/r.txt", "old");
    fs::create_directories(dir_ / "other");
    put(dir_ / "other/o.txt", "new");
    fs::create_symlink(dir_ / "res/r.txt", dir_ / "other/back");
    fs::create_symlink(dir_ / "res", dir_ / "reslink");
    host::setFileRoots({dir_ / "reslink", dir_ / "data"});
    EXPECT_EQ(host::readBytes("res://r.txt"), "old");
    EXPECT_EQ(host::readBytes("res://o.txt"), std::nullopt);

    fs::remove(dir_ / "reslink");
    fs::create_symlink(dir_ / "other", dir_ / "reslink");
    EXPECT_EQ(host::readBytes("res://o.txt"), "new");
    EXPECT_TRUE(host::exists("res://o.txt"));
    EXPECT_EQ(host::readBytes("res://back"), std::nullopt);  // the folder it led to before is outside now
    EXPECT_EQ(host::readBytes("res://r.txt"), std::nullopt);
}

// Runs `f`, which must not wait on the FIFO; if it does, both ends are opened once to free it.
template <class F>
auto withoutBlocking(const fs::path& fifo, F f) {
    auto job = std::async(std::launch::async, f);
    if (job.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "blocked on the FIFO";
        int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        auto result = job.get();
        ::close(r);
        return result;
    }
    return job.get();
}

TEST_F(FilesTest, SpecialFilesAreRefusedWithoutBlocking) {
    const fs::path fifo = dir_ / "data/user.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(withoutBlocking(fifo, [] { return host::readBytes("@data://user.dat"); }), std::nullopt);
    EXPECT_EQ(withoutBlocking(fifo, [] { return host::fileSize("@data://user.dat"); }), std::nullopt);
    EXPECT_EQ(withoutBlocking(fifo, [] { return host::openReadOnly("@data://user.dat"); }), nullptr);
    EXPECT_FALSE(withoutBlocking(fifo, [] { return host::appendBytes("@data://user.dat", "x"); }));
    EXPECT_TRUE(host::exists("@data://user.dat"));  // still there, to be moved aside

    // Devices are refused before anything is read, also when a link inside the root names them.
    for (const char* device : {"/dev/zero", "/dev/null", "/dev/urandom"}) {
        fs::remove(dir_ / "data/dev");
        fs::create_symlink(device, dir_ / "data/dev");
        EXPECT_EQ(host::readBytes("@data://dev"), std::nullopt) << device;
        EXPECT_EQ(host::openReadOnly("@data://dev"), nullptr) << device;
    }
    EXPECT_EQ(host::readBytes("@data://"), std::nullopt);  // a folder
    EXPECT_EQ(host::openReadOnly("@data://"), nullptr);
}

TEST_F(FilesTest, SizeIsCheckedBeforeReading) {
    put(dir_ / "data/ten", "0123456789");
    EXPECT_EQ(host::readBytes("@data://ten", 10), "0123456789");
    EXPECT_EQ(host::readBytes("@data://ten", 9), std::nullopt);
    // A sparse file far beyond the limit is refused without reading its 2 GiB.
    put(dir_ / "data/huge", "");
    fs::resize_file(dir_ / "data/huge", std::uintmax_t(2) << 30);
    EXPECT_EQ(host::readBytes("@data://huge", 1 << 20), std::nullopt);
    EXPECT_EQ(host::openReadOnly("@data://huge", 1 << 20), nullptr);
    EXPECT_EQ(host::fileSize("@data://huge"), std::uintmax_t(2) << 30);
    EXPECT_EQ(host::readBytes("@data://empty-missing"), std::nullopt);
    put(dir_ / "data/empty", "");
    EXPECT_EQ(host::readBytes("@data://empty"), "");
}

TEST_F(FilesTest, ReadOnlyFilesReadAtAnyOffsetUpToTheirEnd) {
    put(dir_ / "data/ten", "0123456789");
    auto file = host::openReadOnly("@data://ten");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size(), 10u);
    struct Case {
        std::uintmax_t offset;
        std::size_t count;
        std::string expected;
    };
    for (const Case& c : {Case{0, 4, "0123"}, Case{7, 3, "789"}, Case{2, 1, "2"}, Case{8, 5, "89"},
                          Case{10, 4, ""}, Case{4000, 4, ""}, Case{0, 0, ""}}) {
        std::string got(c.count, '?');
        got.resize(file->readAt(c.offset, got.data(), c.count));
        EXPECT_EQ(got, c.expected) << c.offset << "+" << c.count;
    }
    EXPECT_EQ(host::openReadOnly("@data://ten", 9), nullptr);  // larger than allowed
    EXPECT_EQ(host::openReadOnly("@data://missing"), nullptr);
}

TEST_F(FilesTest, NewFilesAndRenamesThatMustNotReplace) {
    EXPECT_TRUE(host::writeBytesNew("@data://a", "first"));
    EXPECT_FALSE(host::writeBytesNew("@data://a", "second"));
    EXPECT_EQ(host::readBytes("@data://a"), "first");
    put(dir_ / "data/b", "b");
    EXPECT_FALSE(host::renameFile("@data://b", "@data://a", host::IfTaken::fail));
    EXPECT_EQ(host::readBytes("@data://a"), "first");
    EXPECT_TRUE(host::renameFile("@data://b", "@data://c", host::IfTaken::fail));
    EXPECT_TRUE(host::renameFile("@data://c", "@data://a"));  // replaces by default
    EXPECT_EQ(host::readBytes("@data://a"), "b");
    auto prev = host::setWriteFailHook([](std::string_view) { return true; });
    EXPECT_FALSE(host::writeBytesNew("@data://d", "x"));
    host::setWriteFailHook(prev);
    EXPECT_FALSE(fs::exists(dir_ / "data/d"));
}

}  // namespace
