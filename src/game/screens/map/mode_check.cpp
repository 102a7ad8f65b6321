// The check panel, the daily notice and the sign-in rule.
#include "game/screens/map/mode_check.h"

#include <ctime>

#include "game/screens/base/layout.h"
#include "game/services/helpers.h"
#include "host/console.h"
#include "velm/gameui3/gameui3.h"

namespace game {

namespace {

/// What an overlay keeps while it is open (view state); it lives as long as its agent.
struct Overlay {
    std::shared_ptr<ScreenArgs> args;
    std::vector<ScreenLayout> layouts;
    // Set by the first close() and never reset, so the unlock and the scene load run at most once
    // per overlay.
    bool closing = false;
    Selectors ins, leave;
};

/// Unlocks the opener and reloads the main screen; a second tap while the clouds close does
/// nothing more.
void close(Overlay& o) {
    if (o.closing) return;
    o.closing = true;
    // The opener is unlocked before the load starts. Missing args or an empty callable skip the
    // unlock, but the main screen still loads.
    if (o.args && o.args->unlock) o.args->unlock(std::nullopt);
    directorLoadWithCloud("ui.mode_main");
}

std::shared_ptr<Overlay> keepWith(const std::shared_ptr<host::Agent>& agent,
                                  std::shared_ptr<ScreenArgs> args) {
    auto o = std::make_shared<Overlay>();
    o->args = std::move(args);
    // This empty handler exists for its capture: it is the one lasting strong reference. Steps and
    // tap handlers hold weak pointers, so without it the overlay would be gone as soon as the run
    // function returned.
    agent->onDestroy.add([o] {});
    return o;
}

}  // namespace

void runCheckPanel(const std::shared_ptr<host::Agent>& rtAgent, std::shared_ptr<ScreenArgs> args) {
    auto o = keepWith(rtAgent, std::move(args));
    std::weak_ptr<Overlay> weak = o;
    std::weak_ptr<host::Agent> agent = rtAgent;
    // Each step hands `next` to a timeout, so the layouts are built in separate callbacks. A step
    // that finds the overlay or agent gone returns without calling `next`, which ends the
    // sequence.
    runSteps({[weak, agent](std::function<void()> next) {
                  auto s = weak.lock();
                  auto a = agent.lock();
                  if (!s || !a) return;
                  s->layouts.push_back(newCCB(a, nullptr, kCheckLayout));
                  a->setTimeout(next);
              },
              [weak, agent](std::function<void()> next) {
                  auto s = weak.lock();
                  auto a = agent.lock();
                  if (!s || !a) return;
                  s->layouts.push_back(newCCB(a, nullptr, kLevelCheckLayout));
                  a->setTimeout(next);
              },
              [weak, agent](std::function<void()> next) {
                  auto s = weak.lock();
                  auto a = agent.lock();
                  if (!s || !a) return;
                  auto closeIt = [weak](const velm::Values&) {
                      if (auto p = weak.lock()) close(*p);
                  };
                  // front() is the kCheckLayout document, pushed by the first step; the
                  // level-check layout behind it gets no handlers here. Both buttons close the
                  // panel.
                  velm::gameui3::addListeners(*s->layouts.front().selectors,
                                              {{"btt_check", closeIt}, {"btt_esc", closeIt}});
                  a->setTimeout(next);
              }});
}

void runDailyNotice(const std::shared_ptr<host::Agent>& rtAgent, std::shared_ptr<ScreenArgs> args) {
    auto o = keepWith(rtAgent, std::move(args));
    std::weak_ptr<Overlay> weak = o;
    std::weak_ptr<host::Agent> agent = rtAgent;
    auto leave = [weak](const velm::Values&) {
        if (auto p = weak.lock()) close(*p);
    };
    auto enter = [weak, agent, leave](const velm::Values&) {
        auto s = weak.lock();
        auto a = agent.lock();
        if (!s || !a) return;
        s->layouts.push_back(newCCB(a, nullptr, kNoticeLayout));
        // Buttons are bound in a later callback than the one that builds the layout, so the
        // overlay is locked again in case it went away in between.
        a->setTimeout([weak, leave] {
            auto p = weak.lock();
            if (!p) return;
            registerSelectors(*p->layouts.front().selectors, {{"btt_check",
                                                               [leave](const velm::Values& v) {
                                                                   host::print("------知道了-------");
                                                                   leave(v);
                                                               }},
                                                              {"btt_esc", leave}});
            host::print("---------每日公告-------------");
        });
    };
    // Both events must be registered before the dispatch below, which looks up "enter" and starts
    // the notice. The buttons call the `leave` closure directly.
    registerSelectors(o->ins, {{"enter", enter}});
    registerSelectors(o->leave, {{"leave", leave}});
    o->ins.at("enter")->dispatch({});
}

int localDayOfMonth(double now) {
    // The cast drops fractions of a second. The day then depends on the time zone of the process.
    std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_mday;
}

std::optional<int> signInDue(double now, double signday) {
    const int today = localDayOfMonth(now);
    // An int is compared with a stored double: day 12 against 12.0 gives nothing, against 11.0
    // gives 12. A stored 0 matches no day, so the notice is due.
    if (today == signday) return std::nullopt;
    return today;
}

}  // namespace game
