// The SDK bridges: Android forms that forward to the host's helpers, and desktop stubs.
#include "game/services/sdk.h"

#include "host/console.h"

#ifndef VELM_KTPLAY_APP_KEY
#define VELM_KTPLAY_APP_KEY ""
#endif
#ifndef VELM_KTPLAY_APP_SECRET
#define VELM_KTPLAY_APP_SECRET ""
#endif

namespace game::sdk {

KTPlayKeys KTPlayKeys::fromBuild() { return KTPlayKeys{VELM_KTPLAY_APP_KEY, VELM_KTPLAY_APP_SECRET}; }

namespace {

// Activity class names go to HostBridge::sdkHelper as plain text, so the C++ compiler cannot
// notice when one stops matching the host application.
constexpr std::string_view kMainActivity = "com.kavrimo.velm.Main";
constexpr std::string_view kGameActivity = "com.kavrimo.velmgame.VelmGame";

// Every operation of a stub prints its name and does nothing else.
void stubbed(std::string_view name) { host::print("\nSDK.win32:\t" + std::string(name)); }

// Arg holds only strings and doubles, so ids and labels of other kinds are sent in their toString
// form; a string is passed on unchanged.
std::string text(const velm::Value& v) { return v.isString() ? v.asString() : v.toString(); }

// Common base of the Android bridges. It asks the host for the helper once, at construction, and
// keeps only the helper, not the host. With no helper, forward does nothing, so callers need no
// check of their own.
class Forwarder {
protected:
    Forwarder(HostBridge& host, std::string_view activity, std::string_view tag)
        : helper_(host.sdkHelper(activity, tag)) {}
    void forward(std::string_view method, const Args& args = {}) {
        if (helper_) helper_->call(method, args);
    }
    std::shared_ptr<Helper> helper_;
};

class BDGameStub final : public BDGame {
public:
    void setAccount() override { stubbed("setAccount"); }
    void taskStart(const velm::Value&) override { stubbed("taskStart"); }
    void taskFinished(const velm::Value&) override { stubbed("taskFinished"); }
    void taskFailed(const velm::Value&, std::optional<std::string>) override { stubbed("taskFailed"); }
    void use(const velm::Value&, double) override { stubbed("use"); }
    void event(const velm::Value&, const velm::Value&) override { stubbed("event"); }
};

// Ids, points and labels cross to the helper as text, while the amount given to use stays a
// double.
class BDGameAndroid final : public BDGame, Forwarder {
public:
    explicit BDGameAndroid(HostBridge& host) : Forwarder(host, kMainActivity, "BDGame") {}
    void setAccount() override { forward("setAccount"); }
    void taskStart(const velm::Value& id) override { forward("taskStart", {text(id)}); }
    void taskFinished(const velm::Value& id) override { forward("taskFinished", {text(id)}); }
    void taskFailed(const velm::Value& id, std::optional<std::string> reason) override {
        // The helper gets two arguments whether or not a reason was given; a missing one is sent
        // as "failed".
        forward("taskFailed", {text(id), reason.value_or("failed")});
    }
    void use(const velm::Value& point, double number) override { forward("use", {text(point), number}); }
    void event(const velm::Value& id, const velm::Value& label) override {
        forward("event", {text(id), text(label)});
    }
};

// Prints operation names only; the number given to upload does not appear in the output.
class DKZBStub final : public DKZB {
public:
    void showCompetitionWindow() override { stubbed("showCompetitionWindow"); }
    void comRankContent() override { stubbed("comRankContent"); }
    void startCom() override { stubbed("startCom"); }
    void upload(double) override { stubbed("upload"); }
};

// Registers its start-game listener during construction, unlike KTPlayAndroid, which waits for
// init.
class DKZBAndroid final : public DKZB, Forwarder {
public:
    explicit DKZBAndroid(HostBridge& host) : Forwarder(host, kMainActivity, "DKZB") {
        // callWithListener is reached through helper_ directly, without the null check that
        // forward makes.
        if (!helper_) return;
        // The callback captures nothing, so it does not depend on the bridge still existing when
        // the host calls it. The '$' in the interface name is Java's binary form for a nested
        // type.
        helper_->callWithListener("setImpl", "com.kavrimo.sdk.DKZB.DKZBHelper$onStartGameListener",
                                  [](std::string_view method, const Args& args) {
                                      // One function receives the callbacks of the whole
                                      // interface, so others are filtered out by name.
                                      if (method != "startGame") return;
                                      std::string id;
                                      // Without arguments the id stays empty. A numeric id is
                                      // formatted through velm::Value; get<double> cannot fail
                                      // here because Arg has just the two alternatives.
                                      if (!args.empty())
                                          id = std::holds_alternative<std::string>(args[0])
                                                   ? std::get<std::string>(args[0])
                                                   : velm::Value(std::get<double>(args[0])).toString();
                                      host::print("-----------可以开始游戏了----------------\t" + id);
                                  });
    }
    void showCompetitionWindow() override { forward("showCompetitionWindow"); }
    void comRankContent() override { forward("comRankContent"); }
    void startCom() override { forward("startCom"); }
    void upload(double number) override { forward("upload", {number}); }
};

// Nothing in the stub dispatches evAppeared or evDisappeared, so code on the desktop must not wait
// for either signal.
class KTPlayStub final : public KTPlay {
public:
    void init() override { stubbed("init"); }
    void show() override { stubbed("show"); }
    void dismiss() override { stubbed("dismiss"); }
    void setNotificationEnabled() override { stubbed("setNotificationEnabled"); }
    void shareScreenshotToKT() override { stubbed("shareScreenshotToKT"); }
    void setScreenshotRotation() override { stubbed("setScreenshotRotation"); }
    void showInterstitialNotification() override { stubbed("showInterstitialNotification"); }
};

// Keeps the keys until init sends them, then turns the helper's two listener callbacks into the
// signals evAppeared and evDisappeared. The other operations do not check that init has run;
// keeping that order is up to the caller.
class KTPlayAndroid final : public KTPlay, Forwarder {
public:
    KTPlayAndroid(HostBridge& host, KTPlayKeys keys)
        : Forwarder(host, kGameActivity, "KTPlay"),
          keys_(std::move(keys)),
          alive_(std::make_shared<int>(0)) {}
    void init() override {
        // The keys are sent before either listener is registered.
        forward("init", {keys_.appKey, keys_.appSecret});
        if (!helper_) return;
        // The host may call the listeners after this bridge is gone; they check first.
        std::weak_ptr<int> alive = alive_;
        // The lambda holds the token weakly: a shared_ptr copy would keep it alive, and expired()
        // would never become true.
        helper_->callWithListener("setOnAppearListener", "com.ktplay.open.KTPlay$OnAppearListener",
                                  [this, alive](std::string_view method, const Args&) {
                                      // The token is tested before evAppeared is used, because
                                      // that access goes through the captured this pointer.
                                      if (method != "onAppear" || alive.expired()) return;
                                      host::print("onAppear");
                                      evAppeared.dispatch();
                                  });
        helper_->callWithListener("setOnDisappearListener", "com.ktplay.open.KTPlay$OnDisappearListener",
                                  [this, alive](std::string_view method, const Args&) {
                                      if (method != "onDisappear" || alive.expired()) return;
                                      host::print("onDisappear");
                                      evDisappeared.dispatch();
                                  });
    }
    void show() override { forward("show"); }
    void dismiss() override { forward("dismiss"); }
    void setNotificationEnabled() override { forward("setNotificationEnabled"); }
    void shareScreenshotToKT() override { forward("shareScreenshotToKT"); }
    void setScreenshotRotation() override { forward("setScreenshotRotation"); }
    void showInterstitialNotification() override { forward("showInterstitialNotification"); }

private:
    KTPlayKeys keys_;
    // Lifetime token: only its ownership matters, not the number in it. This is the sole lasting
    // strong reference, so it must not be copied into callbacks. As a member of the derived class
    // it is destroyed before the signals in the KTPlay base, so it has expired by the time they
    // go.
    std::shared_ptr<int> alive_;
};

}  // namespace

// The host is used only while the bridge is being constructed; afterwards the bridge holds its own
// share of the helper.
std::unique_ptr<BDGame> androidBDGame(HostBridge& host) { return std::make_unique<BDGameAndroid>(host); }
std::unique_ptr<DKZB> androidDKZB(HostBridge& host) { return std::make_unique<DKZBAndroid>(host); }
std::unique_ptr<KTPlay> androidKTPlay(HostBridge& host, KTPlayKeys keys) {
    return std::make_unique<KTPlayAndroid>(host, std::move(keys));
}

// The Android form needs the profile switch, the exact platform text "Android" and a host, which
// is dereferenced only after the null check. If one is missing, as with the switch on but a null
// host, the caller gets the stub, so the result is never null.
std::unique_ptr<BDGame> loadBDGame(const Profile& profile, std::string_view platform, HostBridge* host) {
    if (profile.BDGame && platform == "Android" && host) return androidBDGame(*host);
    return std::make_unique<BDGameStub>();
}

// There is no platform argument here: the switch and a non-null host decide alone.
std::unique_ptr<DKZB> loadDKZB(const Profile& profile, HostBridge* host) {
    if (profile.DKZB && host) return androidDKZB(*host);
    return std::make_unique<DKZBStub>();
}

// The keys are moved into the Android form; when the stub is chosen they are dropped unused.
std::unique_ptr<KTPlay> loadKTPlay(const Profile& profile, HostBridge* host, KTPlayKeys keys) {
    if (profile.KTPlay && host) return androidKTPlay(*host, std::move(keys));
    return std::make_unique<KTPlayStub>();
}

}  // namespace game::sdk
