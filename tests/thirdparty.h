// Where the genuine third-party files of the game's formats lie, and the skip of the tests that
// read them where they are absent, so that a clone on its own still passes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace testsupport {

/// The folder of the third-party files (the build's VELM_THIRDPARTY_DIR).
inline std::filesystem::path thirdpartyDir() { return std::filesystem::path(VELM_THIRDPARTY_DIR); }
inline bool hasThirdparty() { return std::filesystem::is_directory(thirdpartyDir()); }

}  // namespace testsupport

/// In a test body or a fixture's SetUp: skips the test, naming the folder, when the third-party
/// files are absent.
#define VELM_NEEDS_THIRDPARTY()                                                                   \
    do {                                                                                          \
        if (!testsupport::hasThirdparty())                                                        \
            GTEST_SKIP() << "the third-party files are absent: " << testsupport::thirdpartyDir(); \
    } while (0)
