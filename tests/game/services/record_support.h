// A temporary data folder and a record on a fixed clock, for the services tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/services/record.h"
#include "host/console.h"
#include "host/files.h"

namespace testsupport {

// Gives each test a directory of its own, named from the process id and the test's name, and
// points the host's file roots at it until TearDown puts the old ones back. Records opened here
// read the clock, the sound sink and the level flag through hooks into the fixture's fields, so
// changing now_ or allLevel_ also steers a record that is already open.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("velm_services_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        std::filesystem::create_directories(dir_ / "res");
        // The previous roots must be taken before the new ones are set, or TearDown would restore
        // the deleted folder.
        old_ = host::fileRoots();
        host::setFileRoots({dir_ / "res", dir_ / "data"});
    }
    void TearDown() override {
        host::setFileRoots(old_);
        std::filesystem::remove_all(dir_);
    }

    game::Record::Hooks hooks() {
        return {[this] { return now_; }, [this](std::string_view s) { sounds_.emplace_back(s); },
                [this] { return allLevel_; }};
    }
    game::Record open() { return game::Record::load(hooks()); }

    std::string fileText(std::string_view uri) { return host::readBytes(uri).value_or("<none>"); }
    void writeFile(std::string_view uri, std::string_view text) {
        ASSERT_TRUE(host::writeBytesAtomic(uri, text));
    }
    static std::size_t count(const std::string& hay, std::string_view needle) {
        std::size_t n = 0;
        // The search resumes after the whole match, so matches do not overlap: "aaaa" holds "aa"
        // twice.
        for (auto p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + needle.size())) ++n;
        return n;
    }

    std::filesystem::path dir_;
    host::FileRoots old_;
    double now_ = 1.7e9;
    bool allLevel_ = false;
    std::vector<std::string> sounds_;
};

}  // namespace testsupport
