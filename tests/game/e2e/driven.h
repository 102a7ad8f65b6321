// Whole-game runs in the tests: the driver's failures are the test's.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "driver.h"

namespace e2e {

inline Driver::Start testStart(const fs::path& data) {
    Driver::Start s;
    s.data = data;
    s.fail = [](const std::string& what) { ADD_FAILURE() << what; };
    return s;
}

}  // namespace e2e
