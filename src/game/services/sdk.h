// Bridges to the SDK helpers of the Android host (analytics, competition, player community), and
// the desktop stubs that this build uses.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/signal.h"
#include "velm/runtime/value.h"

namespace game::sdk {

using Arg = std::variant<std::string, double>;
using Args = std::vector<Arg>;

/// One SDK helper object of the host application.
class Helper {
public:
    virtual ~Helper() = default;
    virtual void call(std::string_view method, const Args& args) = 0;
    /// Calls `method` of the helper with an object implementing the host interface `interfaceName`;
    /// the object's callbacks arrive in `onCall` (callback method name and its arguments).
    virtual void callWithListener(std::string_view method, std::string_view interfaceName,
                                  std::function<void(std::string_view, const Args&)> onCall) = 0;
};

/// The host's bridge to its application classes: the activity class's `getActivity`, then the
/// activity's `getSdkHelper`(tag). Nothing when the class or the helper is missing.
class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual std::shared_ptr<Helper> sdkHelper(std::string_view activityClass, std::string_view tag) = 0;
};

/// The build profile's bridge switches; this build sets none.
struct Profile {
    bool BDGame = false;
    bool DKZB = false;
    bool KTPlay = false;
};

/// Analytics.
class BDGame {
public:
    virtual ~BDGame() = default;
    virtual void setAccount() = 0;
    virtual void taskStart(const velm::Value& taskId) = 0;
    virtual void taskFinished(const velm::Value& taskId) = 0;
    virtual void taskFailed(const velm::Value& taskId, std::optional<std::string> reason = std::nullopt) = 0;
    virtual void use(const velm::Value& itemPoint, double number) = 0;
    virtual void event(const velm::Value& eventId, const velm::Value& label) = 0;
};

/// Competitions with rankings.
class DKZB {
public:
    virtual ~DKZB() = default;
    virtual void showCompetitionWindow() = 0;
    virtual void comRankContent() = 0;
    virtual void startCom() = 0;
    virtual void upload(double number) = 0;
};

/// The player community. `init` comes before the other operations.
class KTPlay {
public:
    host::Signal<> evAppeared;
    host::Signal<> evDisappeared;
    virtual ~KTPlay() = default;
    virtual void init() = 0;
    virtual void show() = 0;
    virtual void dismiss() = 0;
    virtual void setNotificationEnabled() = 0;
    virtual void shareScreenshotToKT() = 0;
    virtual void setScreenshotRotation() = 0;
    virtual void showInterstitialNotification() = 0;
};

/// The application key and secret of the community service, as the build supplies them
/// (empty unless configured).
struct KTPlayKeys {
    std::string appKey;
    std::string appSecret;
    static KTPlayKeys fromBuild();
};

/// Selectors: the Android form where the profile and platform ask for it, else the desktop stub.
std::unique_ptr<BDGame> loadBDGame(const Profile& profile, std::string_view platform, HostBridge* host);
std::unique_ptr<DKZB> loadDKZB(const Profile& profile, HostBridge* host);
std::unique_ptr<KTPlay> loadKTPlay(const Profile& profile, HostBridge* host,
                                   KTPlayKeys keys = KTPlayKeys::fromBuild());

/// The Android forms alone (the selectors pick them; tests drive them with a recording host).
std::unique_ptr<BDGame> androidBDGame(HostBridge& host);
std::unique_ptr<DKZB> androidDKZB(HostBridge& host);
std::unique_ptr<KTPlay> androidKTPlay(HostBridge& host, KTPlayKeys keys);

}  // namespace game::sdk
