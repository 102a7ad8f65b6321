// Scene analytics: a timed event per entered scene and its end when the scene is left; the
// desktop's stub.
#include "velm/runtime/flurry_ex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velm/runtime/context.h"
#include "velm/runtime/director.h"

namespace {

using velm::Value;

// Checks that the director's enter and leave events become timed analytics events. The recording
// binding writes each call as one line, the fixture supplies two empty scenes, and loading them in
// turn produces the log that is compared.
class Recording final : public velm::flurry::Binding {
public:
    void logEvent(const std::string& name, const Value& a, bool timed) override {
        // A missing level prints as "nil", which shows whether arguments were attached to the
        // event.
        log.push_back("log " + name + " " + a.get("level").toString() + (timed ? " timed" : ""));
    }
    void endTimedEvent(const std::string& name) override { log.push_back("end " + name); }
    std::vector<std::string> log;
};

class FlurryTest : public ::testing::Test {
protected:
    void SetUp() override {
        context = velm::createContext();
        for (const char* name : {"a", "b"})
            velm::scenes().add(
                name, [](const std::shared_ptr<host::Agent>&, const velm::Values&) { return Value(); });
    }
    void TearDown() override { velm::destroyContext(context); }
    host::ManualLoop loop;
    velm::Context* context = nullptr;
};

TEST_F(FlurryTest, EveryEnteredSceneIsATimedEventEndedWhenTheSceneIsLeft) {
    auto host = std::make_shared<Recording>();
    auto binding = velm::flurry::loadFlurryEx(host, "android");
    ASSERT_EQ(binding, host);
    // Were listeners added a second time, each line of the log would appear twice.
    velm::flurry::loadFlurryEx(host, "android");  // loaded again: still one listener each
    // These arguments serve one event: scene a logs level 3, while b, entered without new ones,
    // logs nil.
    binding->args = velm::makeTable({{"level", 3}});
    velm::director().load("a");
    velm::director().load("b");
    EXPECT_EQ(host->log, (std::vector<std::string>{"log a 3 timed", "end a", "log b nil timed"}));
}

TEST_F(FlurryTest, TheDesktopGetsTheStubAndLoadingNeverFails) {
    auto host = std::make_shared<Recording>();
    auto binding = velm::flurry::loadFlurryEx(host, "win32");
    // On win32 the caller's binding is passed over for another one, so loading a scene leaves the
    // recording empty.
    EXPECT_NE(binding, host);
    EXPECT_EQ(velm::flurry::flurry(), binding);
    EXPECT_TRUE(velm::flurry::loadFlurryEx());
    velm::director().load("a");
    EXPECT_TRUE(host->log.empty());
}

}  // namespace
