// The resource updater against python3's http.server on 127.0.0.1, into a temporary data area.
#include "velm/net/update.h"

#include <gtest/gtest.h>

#include <fstream>

#include "host/console.h"
#include "host/files.h"
#include "net_support.h"
#include "velm/runtime/value.h"

namespace {

namespace fs = std::filesystem;
using namespace velm::net;
using nettest::runUntil;

TEST(UpdateIndex, ReadsEntriesUpToTheEndLine) {
    // The second a.txt line changes the revision from 3 to 7 but keeps the first position. Extra
    // CRs are dropped, text before the number is skipped, and lines after the end line are
    // ignored.
    auto idx = readIndex("3 a.txt\r\n12 dir/b c.png\r\r\nnoise 4 d\n7 a.txt\n0 *end*\n9 after\n");
    ASSERT_TRUE(idx);
    std::vector<std::pair<std::string, Revision>> want{{"a.txt", 7}, {"dir/b c.png", 12}, {"d", 4}};
    EXPECT_EQ(idx->entries(), want);
    EXPECT_EQ(writeIndex(*idx), "7 a.txt\n12 dir/b c.png\n4 d\n0 *end*\n");
    EXPECT_EQ(writeIndex(Index{}), "0 *end*\n");
    // The end line must be there with its LF, so a file cut short anywhere is refused. The last
    // case has a revision of twenty nines, too large for 64 bits.
    for (const char* invalid :
         {"", "1 a\n", "1 a\n0 *end*", "1 a\n0 *end", "99999999999999999999 a\n0 *end*\n"})
        EXPECT_FALSE(readIndex(invalid)) << invalid;
    // With false the end line is not required, which suits a journal that is only appended to. "3
    // c" may be half written, so two entries remain.
    auto journal = readIndex("1 a\n2 b\n3 c", false);
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->size(), 2u) << "a line without its LF is no entry";
}

TEST(UpdateIndex, PathsMustBePlainRelativeNamesInsideTheFolder) {
    UpdateArgs args;
    args.localDir = "data://upd";
    args.remoteDir = "http://127.0.0.1:8000/files";
    // Dots are fine inside a name as long as a segment is not just "." or "..".
    for (const char* good : {"a.txt", "dir/sub/b.png", "name with blanks", "x.tmp", "..a", "a..b"})
        EXPECT_FALSE(checkIndexPath(good, args)) << good;
    // These leave the folder, name a scheme or drive, hold empty or dot segments, backslashes,
    // "##" or control characters, or clash with the updater's own index files. The names with
    // ".tmp." all end in six letters or digits, while plain "x.tmp" above is accepted.
    for (const char* bad : {"",
                            "../user.dat",
                            "/x",
                            "data://x",
                            "a/./../../b",
                            "x##y",
                            "a\\b",
                            "a//b",
                            "a/",
                            "./a",
                            "c:x",
                            "index.txt",
                            "index.txt.local",
                            "index.txt.local.bak",
                            "index.txt.local.tmp",
                            "tab\there",
                            "del\x7f",
                            "a.txt.tmp.backup",
                            "d/b.tmp.Zz0123",
                            "index.txt.local.tmp.AAAAAA"})
        EXPECT_TRUE(checkIndexPath(bad, args)) << bad;
}

// Member order matters. `dir` comes first, so the server is stopped before its folder is removed,
// and `loop` comes before `client`, which is created from its root agent.
class Updater : public ::testing::Test {
protected:
    nettest::TempDir dir;
    // Read while the fixture is constructed, before SetUp() changes the roots, so TearDown() can
    // put them back for later tests.
    host::FileRoots oldRoots = host::fileRoots();
    host::ManualLoop loop;
    host::ConsoleCapture console;
    std::unique_ptr<nettest::ServerProcess> server;
    std::shared_ptr<http::Client> client = http::Client::create(loop.root());
    fs::path remote = dir.path() / "remote";
    fs::path data = dir.path() / "data";
    fs::path local = data / "upd";
    fs::path res = dir.path() / "res";

    void SetUp() override {
        for (const auto& p : {remote, data, res}) fs::create_directories(p);
        host::setFileRoots({res, data});
        std::string why;
        server = nettest::ServerProcess::python(remote, &why);
        // A failure here skips the test body, but TearDown() still runs and restores the roots.
        ASSERT_TRUE(server) << why;
    }
    void TearDown() override { host::setFileRoots(oldRoots); }

    static void put(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string get(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // Tells an absent file from an empty one; the journal checks compare with "" and rely on
        // this.
        if (!in) return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The callbacks append to the fixture's vectors, so a test that updates twice looks at
    // indexDone.back() or clears filesDone in between.
    UpdateArgs args() {
        UpdateArgs a;
        a.localDir = "data://upd";
        a.remoteDir = server->url("/");
        a.client = client;
        a.onIndexDone = [this](std::size_t n, std::size_t s) { indexDone.emplace_back(n, s); };
        a.onFileDone = [this](const std::string& p) { filesDone.push_back(p); };
        return a;
    }

    struct Result {
        bool done = false;
        std::optional<std::string> error;
    };
    // The callback shares ownership of the result, so it may fire after the caller has let go.
    // Errors that update() throws pass straight through.
    std::shared_ptr<Result> start(UpdateArgs a) {
        auto r = std::make_shared<Result>();
        update(std::move(a), [r](const std::optional<std::string>& e) {
            EXPECT_FALSE(r->done) << "called back twice";
            r->done = true;
            r->error = e;
        });
        return r;
    }
    // An empty result means success, but also a run that never finished; the expectation on
    // runUntil marks that case as failed.
    std::optional<std::string> run(UpdateArgs a) {
        auto r = start(std::move(a));
        EXPECT_TRUE(runUntil(loop, [&] { return r->done; }));
        return r->error;
    }

    // publish(3, ...) writes "3" to revision.txt and the index to index.txt.3.
    void publish(Revision rev, const std::string& index) {
        put(remote / "revision.txt", std::to_string(rev) + "\n");
        put(remote / ("index.txt." + std::to_string(rev)), index);
    }

    std::vector<std::pair<std::size_t, std::size_t>> indexDone;
    std::vector<std::string> filesDone;
};

TEST_F(Updater, FreshUpdateInstallsTheIndexAndEveryFile) {
    publish(3, "1 a.txt\n2 sub/dir/b.txt\n0 *end*\n");
    put(remote / "a.txt.1", "alpha");
    put(remote / "sub/dir/b.txt.2", "beta");
    EXPECT_EQ(run(args()), std::nullopt);
    EXPECT_TRUE(console.contains("resource revision: 3"));
    EXPECT_EQ(get(local / "a.txt"), "alpha");
    EXPECT_EQ(get(local / "sub/dir/b.txt"), "beta");
    EXPECT_EQ(get(local / "index.txt"), "1 a.txt\n2 sub/dir/b.txt\n0 *end*\n");
    auto saved = readIndex(get(local / "index.txt.local"));
    ASSERT_TRUE(saved);
    // The index file has an entry of its own, which lets the second run below see that revision 3
    // is already installed.
    EXPECT_EQ(saved->get("index.txt"), 3u);
    EXPECT_EQ(saved->get("a.txt"), 1u);
    EXPECT_EQ(saved->get("sub/dir/b.txt"), 2u);
    EXPECT_EQ(get(local / "index.txt.local.bak"), get(local / "index.txt.local"));
    EXPECT_EQ(get(local / "index.txt.local.tmp"), "") << "the journal is empty after a save";
    // Two entries listed, two selected for download.
    EXPECT_EQ(indexDone, (std::vector<std::pair<std::size_t, std::size_t>>{{2, 2}}));
    // Downloads may finish in either order, so the names are sorted before comparing.
    std::sort(filesDone.begin(), filesDone.end());
    EXPECT_EQ(filesDone, (std::vector<std::string>{"a.txt", "sub/dir/b.txt"}));

    // The same revision again: no index download (it is gone from the server), nothing selected.
    fs::remove(remote / "index.txt.3");
    fs::remove(remote / "a.txt.1");
    EXPECT_EQ(run(args()), std::nullopt);
    EXPECT_EQ(indexDone.back(), (std::pair<std::size_t, std::size_t>{2, 0}));
}

TEST_F(Updater, ANotFoundFileFailsTheUpdateAndKeepsTheOthers) {
    publish(1, "1 a.txt\n1 missing.txt\n0 *end*\n");
    put(remote / "a.txt.1", "alpha");
    // The text is the status line of python's http.server, passed on unchanged. The file that did
    // arrive is still recorded.
    EXPECT_EQ(run(args()), "404 File not found");
    auto saved = readIndex(get(local / "index.txt.local"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->get("a.txt"), 1u);
    EXPECT_FALSE(saved->get("missing.txt"));
    EXPECT_EQ(filesDone, std::vector<std::string>{"a.txt"});
}

TEST_F(Updater, SelectionHonoursLocalRevisionsAndTheFilter) {
    // Local revision 9 is above the wanted 4, so a.txt is left alone; it is not on the server
    // either, so a request would fail the run.
    put(local / "index.txt.local", "9 a.txt\n0 *end*\n");
    put(local / "index.txt", "4 a.txt\n1 b.txt\n1 c.txt\n0 *end*\n");
    put(remote / "b.txt.1", "bee");
    put(remote / "c.txt.1", "sea");
    UpdateArgs a = args();
    // Works from the index.txt already in the local folder, so this test needs no revision.txt.
    a.notUpdateIndex = true;
    a.filter = UpdateArgs::mapFilter({{"b.txt", true}, {"c.txt", false}});
    EXPECT_EQ(run(a), std::nullopt);
    // Three entries, one selected: a.txt is newer locally and the filter turns c.txt away.
    EXPECT_EQ(indexDone, (std::vector<std::pair<std::size_t, std::size_t>>{{3, 1}}));
    EXPECT_EQ(filesDone, std::vector<std::string>{"b.txt"});
    EXPECT_EQ(get(local / "c.txt"), "<missing>");
}

TEST_F(Updater, AHostileIndexFailsWithNothingWrittenOutsideItsFolder) {
    put(data / "user.dat", "precious");
    for (const char* path : {"../user.dat", "/x", "data://x", "a/./../../b", "x##y", "index.txt.local"}) {
        // Each path starts from an empty folder, so leftovers of the previous case cannot hide a
        // write.
        fs::remove_all(local);
        // The good entry comes first, and ok.txt must still be absent at the end: the whole index
        // is checked before a download starts.
        publish(1, std::string("1 ok.txt\n1 ") + path + "\n0 *end*\n");
        put(remote / "ok.txt.1", "fine");
        put(remote / (std::string(path) + ".1"), "hostile");
        auto error = run(args());
        ASSERT_TRUE(error) << path;
        EXPECT_NE(error->find("Invalid path in index"), std::string::npos) << *error;
        EXPECT_EQ(get(data / "user.dat"), "precious");
        EXPECT_FALSE(fs::exists(local / "index.txt")) << "a refused index is not installed";
        EXPECT_FALSE(fs::exists(local / "ok.txt"));
        // Apart from user.dat, everything under the data area must have a path that begins with
        // the update folder's.
        for (const auto& e : fs::recursive_directory_iterator(data))
            EXPECT_TRUE(e.path() == data / "user.dat" || e.path().string().rfind(local.string(), 0) == 0)
                << e.path();
    }
}

// Blanks, "?", "#" and "%" are ordinary characters of a file name: each must reach the server as
// itself, not cut the path short (the decoys are what a cut path would fetch).
TEST_F(Updater, NamesWithBlanksAndUrlMarksFetchTheirOwnFiles) {
    // If "p%41" were sent unescaped the server would decode it to "pA" and find the decoy pA.1.
    // "q?x" and "h#x" would be cut to "q" and "h".
    const std::vector<std::string> names{"name with blanks", "q?x", "h#x", "p%41", "dir with/blank b"};
    std::string index;
    for (const auto& n : names) {
        index += "1 " + n + "\n";
        put(remote / (n + ".1"), "right:" + n);
    }
    for (const char* decoy : {"name", "q", "h", "pA.1", "dir"}) put(remote / decoy, "decoy");
    put(remote / "revision.txt", "2\n");
    // The index name holds a blank too, so the index request is put to the same test as the files.
    put(remote / "my index.txt.2", index + "0 *end*\n");
    UpdateArgs a = args();
    a.indexFile = "my index.txt";
    EXPECT_EQ(run(a), std::nullopt);
    EXPECT_EQ(get(local / "my index.txt"), index + "0 *end*\n");
    for (const auto& n : names) EXPECT_EQ(get(local / n), "right:" + n) << n;
}

TEST_F(Updater, TheRequestLineCarriesEachSegmentPercentEncoded) {
    nettest::ScriptedPeer peer(loop.root());
    peer.respondWith({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"});
    // A single entry means a single request, which is all the script answers.
    put(local / "index.txt", "7 sub dir/a b?c#d%e.txt\n0 *end*\n");
    UpdateArgs a = args();
    a.remoteDir = "http://127.0.0.1:" + std::to_string(peer.port()) + "/res/";
    a.notUpdateIndex = true;
    EXPECT_EQ(run(a), std::nullopt);
    // The slashes between segments stay as they are, while the blank, "?", "#" and "%" inside them
    // are encoded; the name's own "%e" becomes "%25e".
    EXPECT_EQ(peer.received().substr(0, peer.received().find('\n')),
              "GET /res/sub%20dir/a%20b%3Fc%23d%25e.txt.7 HTTP/1.1");
    EXPECT_EQ(get(local / "sub dir/a b?c#d%e.txt"), "ok");
}

// A server that accepts and then never answers, or answers a byte per frame, ends the update
// through its callback once the request's deadline (in frame time) has passed.
TEST_F(Updater, AStalledRequestEndsTheUpdateAtItsDeadline) {
    EXPECT_GT(UpdateArgs{}.requestDeadline, 0) << "requests have a deadline by default";
    for (bool trickle : {false, true}) {
        nettest::ScriptedPeer peer(loop.root());
        if (trickle) {
            std::vector<std::string> pieces{"HTTP/1.1 200 OK\r\n\r\n"};
            // The header and 1999 single bytes, one per frame, last about 33 s of frame time, far
            // beyond the 3 s deadline. There is no length and no close, so the body never ends by
            // itself.
            pieces.resize(2000, "1");
            peer.respondWith(pieces, false);
        }
        UpdateArgs a = args();
        a.remoteDir = "http://127.0.0.1:" + std::to_string(peer.port()) + "/";
        a.requestDeadline = 3;
        double started = loop.root()->time();
        auto r = start(a);
        // The limit of 8 is real seconds. Three seconds of frame time are 180 frames with about 1
        // ms of waiting each, so they fit easily.
        ASSERT_TRUE(runUntil(
            loop, [&] { return r->done; }, 8))
            << "trickle " << trickle;
        EXPECT_EQ(r->error, http::kTimedOut);
        // In the trickle case this shows that arriving bytes do not push the deadline back.
        EXPECT_NEAR(loop.root()->time() - started, 3.0, 0.1);
    }
}

// A link inside the target folder that leads elsewhere in the data area takes no write there.
TEST_F(Updater, ALinkInsideTheFolderTakesNoWriteOutsideIt) {
    put(data / "user.dat", "precious");
    fs::create_directories(local);
    // "sub/user.dat" now leads to the existing data/user.dat, and "sub/made/x.txt" would need a
    // new folder in the data area. Both are plain relative names, so only the place they lead to
    // can give them away.
    fs::create_directory_symlink(data, local / "sub");
    for (const char* path : {"sub/user.dat", "sub/made/x.txt"}) {
        put(local / "index.txt", std::string("1 ") + path + "\n0 *end*\n");
        put(remote / (std::string(path) + ".1"), "hostile");
        UpdateArgs a = args();
        a.notUpdateIndex = true;
        auto error = run(a);
        ASSERT_TRUE(error) << path;
        EXPECT_NE(error->find("outside"), std::string::npos) << *error;
        EXPECT_EQ(get(data / "user.dat"), "precious");
        EXPECT_FALSE(fs::exists(data / "made"));
        auto saved = readIndex(get(local / "index.txt.local"));
        ASSERT_TRUE(saved);
        EXPECT_FALSE(saved->get(path)) << "the local index lists only files that are there";
    }
}

TEST_F(Updater, ABrokenLocalIndexIsReplacedByItsBackupFirst) {
    put(local / "index.txt.local", "5 a.txt\n");  // no end line
    put(local / "index.txt.local.bak", "5 a.txt\n6 b.txt\n0 *end*\n");
    // A decoy: with this copy a.txt would be at 1 and b.txt unknown, and both would be selected
    // instead of none.
    put(res / "index.txt.local", "1 a.txt\n0 *end*\n");
    put(local / "index.txt", "5 a.txt\n6 b.txt\n0 *end*\n");
    UpdateArgs a = args();
    a.notUpdateIndex = true;
    EXPECT_EQ(run(a), std::nullopt);
    // Neither file exists on disk, yet nothing is selected: the choice goes by recorded revisions.
    EXPECT_EQ(indexDone.back(), (std::pair<std::size_t, std::size_t>{2, 0}));
    EXPECT_EQ(get(local / "index.txt.local"), "5 a.txt\n6 b.txt\n0 *end*\n");
}

TEST_F(Updater, AMissingLocalIndexUsesTheStartupCopyNotTheBackup) {
    // If this backup were used, revision 5 would cover the wanted 3 and nothing would be fetched.
    // The startup copy says 2, so a.txt is downloaded.
    put(local / "index.txt.local.bak", "5 a.txt\n0 *end*\n");
    put(res / "index.txt.local", "2 a.txt\n0 *end*\n");
    // The wanted index also comes from the startup folder here, since the local folder has none.
    put(res / "index.txt", "3 a.txt\n0 *end*\n");
    put(remote / "a.txt.3", "three");
    UpdateArgs a = args();
    a.notUpdateIndex = true;
    EXPECT_EQ(run(a), std::nullopt);
    EXPECT_EQ(filesDone, std::vector<std::string>{"a.txt"});
    EXPECT_EQ(get(local / "a.txt"), "three");
}

TEST_F(Updater, TheJournalIsMergedAndEmptiedAtStart) {
    put(local / "index.txt.local", "1 a.txt\n0 *end*\n");
    // Journal lines have no end line. Merged over the saved index they raise a.txt from 1 to 4 and
    // add j.txt, which matches the wanted index, so nothing is selected.
    put(local / "index.txt.local.tmp", "4 a.txt\n2 j.txt\n");
    put(local / "index.txt", "4 a.txt\n2 j.txt\n0 *end*\n");
    UpdateArgs a = args();
    a.notUpdateIndex = true;
    EXPECT_EQ(run(a), std::nullopt);
    EXPECT_EQ(indexDone.back(), (std::pair<std::size_t, std::size_t>{2, 0}));
    EXPECT_EQ(get(local / "index.txt.local"), "4 a.txt\n2 j.txt\n0 *end*\n");
    EXPECT_EQ(get(local / "index.txt.local.tmp"), "");
}

TEST_F(Updater, AnInterruptedUpdateIsResumedByARerun) {
    publish(2, "1 a.txt\n1 b.txt\n1 c.txt\n1 d.txt\n0 *end*\n");
    for (const char* f : {"a", "b", "c", "d"}) put(remote / (std::string(f) + ".txt.1"), f);
    auto first = start(args());
    // Stops at the first frame that has installed something. More than one file may be done by
    // then, so the checks below use the recorded list, not a fixed count.
    ASSERT_TRUE(runUntil(loop, [&] { return !filesDone.empty(); }));
    client->agent()->remove();  // the application ends: queries under way are dropped
    nettest::runFrames(loop, 5);
    // Dropped queries do not report back, neither as success nor as error.
    EXPECT_FALSE(first->done);
    std::vector<std::string> installed = filesDone;
    EXPECT_NE(get(local / "index.txt.local.tmp"), "") << "the journal holds what was installed";
    // Files installed before the stop are not downloaded again: the server no longer has them.
    for (const auto& f : installed) fs::remove(remote / (f + ".1"));
    // revision.txt still says 2, so the rerun succeeds only if the index was recorded as installed
    // before the stop.
    fs::remove(remote / "index.txt.2");
    // The old client's agent has been removed, so the rerun needs a new one.
    client = http::Client::create(loop.root());
    filesDone.clear();
    EXPECT_EQ(run(args()), std::nullopt);
    // With one file installed before the stop, three are left to select.
    EXPECT_EQ(indexDone.back().second, 4 - installed.size());
    for (const char* f : {"a", "b", "c", "d"}) EXPECT_EQ(get(local / (std::string(f) + ".txt")), f);
}

TEST_F(Updater, RevisionProblemsReachTheCallback) {
    put(remote / "revision.txt", "three\n");
    EXPECT_EQ(run(args()), "invalid response content");
    fs::remove(remote / "revision.txt");
    EXPECT_EQ(run(args()), "404 File not found");
    // No index anywhere once the revision check has run: an error through the callback.
    put(remote / "revision.txt", "0");
    // The error is not a 404, so revision 0 did not lead to a request for index.txt.0.
    EXPECT_EQ(run(args()), "Cannot open index.txt");
}

TEST_F(Updater, ArgumentsAndStartErrorsAreRaised) {
    // Bad arguments must be thrown by update() itself, before it returns; a callback would count
    // as a failure.
    auto message = [&](UpdateArgs a) {
        try {
            update(std::move(a), [](const std::optional<std::string>&) { ADD_FAILURE() << "called back"; });
        } catch (const velm::Error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    UpdateArgs a = args();
    a.localDir.clear();
    EXPECT_EQ(message(a), "invalid args: localDir");
    for (const char* dir : {"data://", "res://x", "/tmp/x"}) {
        a.localDir = dir;
        EXPECT_EQ(message(a), "invalid args: localDir") << dir;
    }
    a = args();
    a.remoteDir.clear();
    EXPECT_EQ(message(a), "invalid args: remoteDir");
    a = args();
    a.notUpdateIndex = true;
    // Without a revision check the missing index is noticed during the call and thrown, while the
    // test above gets the same text through the callback.
    EXPECT_EQ(message(a), "Cannot open index.txt");
}

// Matches the end of the name, so writes to the .bak and .tmp files beside it still succeed.
bool failLocalIndex(std::string_view uri) { return uri.ends_with("index.txt.local"); }

TEST_F(Updater, AnUnwritableLocalIndexAfterTheDownloadsReachesTheCallback) {
    publish(1, "1 a.txt\n0 *end*\n");
    put(remote / "a.txt.1", "alpha");
    auto previous = host::setWriteFailHook(failLocalIndex);
    auto error = run(args());
    // The hook outlives the test unless put back, so this comes before the checks, where a failed
    // assertion would return early.
    host::setWriteFailHook(previous);
    EXPECT_EQ(error, "Cannot write uri @data://upd/index.txt.local");
    EXPECT_EQ(get(local / "a.txt"), "alpha");
    // The download is not lost: the backup already lists a.txt at revision 1 although the main
    // index could not be written.
    auto bak = readIndex(get(local / "index.txt.local.bak"));
    ASSERT_TRUE(bak) << "the backup was written first";
    EXPECT_EQ(bak->get("a.txt"), 1u);
}

}  // namespace
