// The input hub: notices only on a change of state, names of phases and key types.
#include "host/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds an input hub directly and logs what its listeners hear. A new hub starts out active, so a
// first resume is silent, and a second pause in a row is silent as well. Touches and keys are
// passed on one for one in the order they were injected.
TEST(Input, PauseAndResumeNoticesOnlyOnChange) {
    host::Input in;
    std::vector<std::string> log;
    in.onPause.add([&] { log.push_back("pause"); });
    in.onResume.add([&] { log.push_back("resume"); });
    in.resume();  // already active
    in.pause();
    in.pause();
    EXPECT_FALSE(in.isActive());
    in.resume();
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume"}));
}

TEST(Input, InjectedEventsReachListeners) {
    host::Input in;
    std::vector<std::string> log;
    in.onTouch.add([&](const host::TouchEvent& e) {
        log.push_back(std::to_string(e.index) + std::string(host::phaseName(e.phase)));
    });
    in.onKey.add(
        [&](const host::KeyEvent& e) { log.push_back(std::string(host::keyTypeName(e.type)) + e.name); });
    in.touch({1, host::TouchPhase::down, 3, 4, 0.5});
    in.touch({1, host::TouchPhase::move, 5, 4, 0.6});
    in.touch({1, host::TouchPhase::up, 5, 4, 0.7});
    // A key up without a key down before it still reaches the listeners.
    in.key({host::KeyType::up, "back"});
    EXPECT_EQ(log, (std::vector<std::string>{"1down", "1move", "1up", "upback"}));
}

}  // namespace
