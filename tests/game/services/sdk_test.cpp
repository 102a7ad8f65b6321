// The SDK bridges: the stubs this build uses, and the Android forms against a recording host.
#include "game/services/sdk.h"

#include <gtest/gtest.h>

#include "host/console.h"

namespace {

using namespace game::sdk;

// Checks the SDK bridges against a host that writes each call down instead of passing it to Java.
// The load functions pick a printing stub or a forwarding bridge from the profile, and for BDGame
// also from the platform name. A forwarding bridge asks the host for a helper, and the helpers of
// one host append to its single log, so the order of calls can be checked. Listeners that a bridge
// sets are kept by method name, and the tests call them in the host's place.
struct Recorded {
    std::string tag, activity, method;
    Args args;
};

// Holds the host's log by reference, so the host must outlive the helper; the tests declare the
// host before the bridges for this reason.
class RecordingHelper : public Helper {
public:
    RecordingHelper(std::vector<Recorded>& log, std::string tag, std::string activity)
        : log_(log), tag_(std::move(tag)), activity_(std::move(activity)) {}
    void call(std::string_view method, const Args& args) override {
        log_.push_back({tag_, activity_, std::string(method), args});
    }
    void callWithListener(std::string_view method, std::string_view interfaceName,
                          std::function<void(std::string_view, const Args&)> onCall) override {
        // The interface name is logged as the only argument, so a test checks it through args like
        // any other call.
        log_.push_back({tag_, activity_, std::string(method), {std::string(interfaceName)}});
        // Setting a listener again under the same method replaces the earlier one.
        listeners[std::string(method)] = std::move(onCall);
    }
    std::map<std::string, std::function<void(std::string_view, const Args&)>> listeners;

private:
    std::vector<Recorded>& log_;
    std::string tag_, activity_;
};

class RecordingHost : public HostBridge {
public:
    std::shared_ptr<Helper> sdkHelper(std::string_view activityClass, std::string_view tag) override {
        lookups.push_back(std::string(activityClass) + " " + std::string(tag));
        auto h = std::make_shared<RecordingHelper>(log, std::string(tag), std::string(activityClass));
        // The host keeps its own share of the helper, so a test can still reach the listeners
        // after the bridge has been destroyed.
        helpers[std::string(tag)] = h;
        return h;
    }
    std::vector<Recorded> log;
    std::vector<std::string> lookups;
    std::map<std::string, std::shared_ptr<RecordingHelper>> helpers;
};

TEST(SdkTest, ThisBuildGivesStubsThatOnlyPrint) {
    RecordingHost host;
    Profile none;
    auto bd = loadBDGame(none, "win32", &host);
    auto dk = loadDKZB(none, &host);
    auto kt = loadKTPlay(none, &host);
    host::ConsoleCapture out;
    bd->taskStart(5);
    dk->upload(3);
    kt->show();
    // A stub prints the method name but not its arguments: the 5 and the 3 do not appear.
    EXPECT_EQ(out.text(), "\nSDK.win32:\ttaskStart\n\nSDK.win32:\tupload\n\nSDK.win32:\tshow\n");
    EXPECT_TRUE(host.lookups.empty());
    // BDGame takes its Android form on "Android" only.
    Profile all{true, true, true};
    loadBDGame(all, "iOS", &host)->setAccount();
    EXPECT_TRUE(host.log.empty());
}

TEST(SdkTest, BDGameForwardsTextsAndTheDefaultReason) {
    RecordingHost host;
    auto bd = loadBDGame(Profile{true, false, false}, "Android", &host);
    ASSERT_EQ(host.lookups, std::vector<std::string>{"com.kavrimo.velm.Main BDGame"});
    bd->setAccount();
    bd->taskStart(5);
    bd->taskFinished("t2");
    bd->taskFailed(7);
    bd->taskFailed(7, "timeout");
    bd->use(3, 2);
    bd->event(1001, 42);
    // Ids are forwarded as text, so 5 becomes "5", while the second value of use stays the number
    // 2.0. A failure without a reason is sent with "failed".
    const std::pair<std::string, Args> want[] = {
        {"setAccount", {}},
        {"taskStart", {std::string("5")}},
        {"taskFinished", {std::string("t2")}},
        {"taskFailed", {std::string("7"), std::string("failed")}},
        {"taskFailed", {std::string("7"), std::string("timeout")}},
        {"use", {std::string("3"), 2.0}},
        {"event", {std::string("1001"), std::string("42")}},
    };
    // The sizes must agree before the loop, which runs over the log and indexes want with the same
    // i.
    ASSERT_EQ(host.log.size(), std::size(want));
    for (std::size_t i = 0; i < host.log.size(); ++i) {
        EXPECT_EQ(host.log[i].method, want[i].first);
        EXPECT_EQ(host.log[i].args, want[i].second);
    }
}

TEST(SdkTest, DKZBSetsItsStartListener) {
    RecordingHost host;
    auto dk = androidDKZB(host);
    // Creating the bridge already sets the listener, so one call is logged before the test makes
    // any.
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0].method, "setImpl");
    EXPECT_EQ(host.log[0].args, Args{std::string("com.kavrimo.sdk.DKZB.DKZBHelper$onStartGameListener")});
    host::ConsoleCapture out;
    // Plays the host's part: the first value is the name of the called interface method, and the
    // argument "c42" ends up after the tab in the printed line.
    host.helpers["DKZB"]->listeners["setImpl"]("startGame", {std::string("c42")});
    EXPECT_EQ(out.text(), "-----------可以开始游戏了----------------\tc42\n");
    dk->upload(1234);
    dk->startCom();
    EXPECT_EQ(host.log[1].method, "upload");
    // The score is passed as a number here, not as text like the ids of BDGame.
    EXPECT_EQ(host.log[1].args, Args{1234.0});
    EXPECT_EQ(host.log[2].method, "startCom");
}

TEST(SdkTest, KTPlayInitPassesTheBuildKeysAndFiresItsEvents) {
    RecordingHost host;
    auto kt = loadKTPlay(Profile{false, false, true}, &host, KTPlayKeys{"abc1234", std::string(40, 'f')});
    // The helper is looked up while loading, but nothing is called on it until init.
    EXPECT_EQ(host.lookups, std::vector<std::string>{"com.kavrimo.velmgame.VelmGame KTPlay"});
    kt->init();
    ASSERT_EQ(host.log.size(), 3u);
    EXPECT_EQ(host.log[0].method, "init");
    // The keys go out with init, in the order given, before the two listeners are set.
    EXPECT_EQ(host.log[0].args, (Args{std::string("abc1234"), std::string(40, 'f')}));
    EXPECT_EQ(host.log[1].args, Args{std::string("com.ktplay.open.KTPlay$OnAppearListener")});
    EXPECT_EQ(host.log[2].args, Args{std::string("com.ktplay.open.KTPlay$OnDisappearListener")});
    int appeared = 0, gone = 0;
    kt->evAppeared.add([&] { ++appeared; });
    kt->evDisappeared.add([&] { ++gone; });
    host::ConsoleCapture out;
    auto helper = host.helpers["KTPlay"];
    helper->listeners["setOnAppearListener"]("onAppear", {});
    helper->listeners["setOnDisappearListener"]("onDisappear", {});
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(gone, 1);
    // Besides firing its event, each listener prints the name of the method it was called with.
    EXPECT_EQ(out.text(), "onAppear\nonDisappear\n");
    kt->dismiss();
    EXPECT_EQ(host.log.back().method, "dismiss");
    // A listener the host calls after the bridge is gone does nothing.
    kt.reset();
    helper->listeners["setOnAppearListener"]("onAppear", {});
    EXPECT_EQ(appeared, 1);
}

}  // namespace
