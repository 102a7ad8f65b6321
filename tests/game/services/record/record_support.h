// A temporary data folder and a record on a fixed clock, for the services tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/services/record/record.h"
#include "host/console.h"
#include "host/files.h"

namespace testsupport {

// Gives each test its own resource and data folders and a record driven by fixture fields. SetUp
// must run first, because open() loads through the file roots that it installs. A test can place
// files with writeFile, open a record, change it and read the result with fileText. SaveCounter
// watches the same writes from the host side, and fullProgress supplies a record to encode or
// compare.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("velm_services_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        std::filesystem::create_directories(dir_ / "res");
        old_ = host::fileRoots();
        host::setFileRoots({dir_ / "res", dir_ / "data"});
        quiet_.emplace();
    }
    void TearDown() override {
        // Ending the capture here, not in the fixture's destructor, limits it to the span between
        // SetUp and TearDown.
        quiet_.reset();
        host::setFileRoots(old_);
        std::filesystem::remove_all(dir_);
    }

    // The closures read the fixture's fields at call time, so a test can move now_ while a record
    // is open. The record must not outlive the fixture.
    game::Record::Hooks hooks() {
        return {[this] { return now_; }, [this](std::string_view s) { sounds_.emplace_back(s); },
                [this] { return allLevel_; }};
    }
    game::Record open() { return game::Record::load(hooks()); }
    /// Empties the data folder (a first run again).
    void freshData() {
        std::filesystem::remove_all(dir_ / "data");
        std::filesystem::create_directories(dir_ / "data");
    }

    // The marker tells a file that cannot be read from an empty one.
    std::string fileText(std::string_view uri) { return host::readBytes(uri).value_or("<none>"); }
    void writeFile(std::string_view uri, std::string_view text) {
        // A failed assertion leaves only this helper; the calling test goes on, marked as failed.
        ASSERT_TRUE(host::writeBytesAtomic(uri, text));
    }
    // Counts matches that don't overlap: "aa" occurs twice in "aaaa". The needle must not be
    // empty, since the search advances by its length.
    static std::size_t count(const std::string& hay, std::string_view needle) {
        std::size_t n = 0;
        for (auto p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
        return n;
    }

    std::filesystem::path dir_;
    host::FileRoots old_;
    double now_ = 1.7e9;
    bool allLevel_ = false;
    std::vector<std::string> sounds_;
    std::optional<host::ConsoleCapture> quiet_;  // keeps the save messages out of the test log
};

/// Counts the writes of the save files while it lives (through the host's write hook, failing none).
class SaveCounter {
public:
    // The hook has no object to reach, so the counts are static. Each new counter zeroes them,
    // hence use one at a time.
    SaveCounter() : previous_(host::setWriteFailHook(count)) { progress() = settings() = 0; }
    ~SaveCounter() { host::setWriteFailHook(previous_); }
    SaveCounter(const SaveCounter&) = delete;
    SaveCounter& operator=(const SaveCounter&) = delete;
    static int& progress() {
        static int n = 0;
        return n;
    }
    static int& settings() {
        static int n = 0;
        return n;
    }

private:
    static bool count(std::string_view uri) {
        if (uri == game::kUserUri) ++progress();
        if (uri == game::kConfigUri) ++settings();
        return false;
    }
    host::WriteFailHook previous_;
};

// A full record with a value in every field, unknown fields included.
inline game::Progress fullProgress() {
    game::Progress p = game::defaultProgress(1.6e9);
    p.guide = {"1", "2", "pet"};
    for (int c = 0; c < game::kPetColumns; ++c)
        for (int q = 0; q < 2; ++q) {
            game::PetEntry e;
            e.level = 3 + c;
            e.grade = 2;
            e.gradeExp = 4;
            // Gives every pet its own id: column 0 gets 1 and 2, column 1 gets 3 and 4.
            e.id = c * 2 + q + 1;
            e.happy = 3;
            p.pet.own[c][q] = e;
        }
    // Set after the loop, which assigns whole entries and would wipe it.
    p.pet.own[0][0]->extra = {{"nick", "tiger"}};
    // The empty third place puts a gap inside the list.
    p.pet.use = {1, 2, std::nullopt, 1, 2};
    p.pet.extra = {{"seen", velm::Value::list({1, 2})}};
    for (int i = 0; i < game::kPropCount; ++i) p.item[i] = i * 3;
    p.info.gold = 25;
    p.info.gem = 7.5;
    p.info.key = 4;
    p.info.star = 11;
    p.info.life = 25;
    p.info.keyCost = std::map<int, double>{{3, 6}, {12, 3}};
    p.info.extra = {{"vip", true}, {"note", "a \"quoted\" \\ text"}};
    for (int l = 0; l < 12; ++l) {
        game::LevelEntry e;
        // Stars cycle through 0 to 3; levels 0, 4 and 8 get none and carry a loss count equal to
        // their index.
        e.star = l % 4;
        if (l == 11) e.unlock = 1;
        if (e.star == 0) e.loseNum = l;
        p.level[l] = e;
    }
    p.level[3]->extra = {{"best", 12345}};
    p.rankEndlessScoreList = std::vector<double>{900, 800, 10.25};
    // Covers unknown fields under both a text key and a number key.
    p.extra = {{"future", velm::makeTable({{"x", 1}})}, {velm::Value(7), "seven"}};
    return p;
}

}  // namespace testsupport
