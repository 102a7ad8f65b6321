// The settings panel.
#include "game/screens/map/setting.h"

#include "game/screens/base/screen_widgets.h"
#include "game/services/record/record.h"
#include "velm/runtime/audio_manager.h"

namespace game {

// Opens the panel under the caller's agent and runs its steps: back handling, layout, opening
// animation, then the tap handlers and the two switches. The steps hold the panel weakly, so one
// that is closed early is not kept alive by them. The switches are bound by bindSoundSwitches,
// which needs only a layout and so serves other dialogs too.
std::shared_ptr<Setting> Setting::create(const std::shared_ptr<host::Agent>& rtAgent,
                                         std::shared_ptr<ScreenArgs> args) {
    auto s = std::make_shared<Setting>();
    s->args = std::move(args);
    s->openUnder(rtAgent);
    s->enter();
    return s;
}

void Setting::enter() {
    std::weak_ptr<Setting> weak = std::static_pointer_cast<Setting>(shared_from_this());
    runSteps({[weak](std::function<void()> next) {
                  if (auto s = weak.lock())
                      s->setBackspace([weak] {
                          if (auto p = weak.lock()) p->exit();
                      });
                  next();
              },
              [weak](std::function<void()> next) {
                  // next goes to loadCCB itself, as the following steps need the loaded layout.
                  if (auto s = weak.lock()) s->loadCCB(kSettingLayout, nullptr, next);
              },
              [weak](std::function<void()> next) {
                  if (auto s = weak.lock()) s->mode_action = s->playAction("pauseAction", "shake");
                  next();
              },
              [weak](std::function<void()> next) {
                  auto s = weak.lock();
                  if (!s) return;
                  s->initScene();
                  s->rtAgent->setTimeout(next);
              }});
}

void Setting::initScene() {
    auto nothing = [](Setting&, const velm::Values&) {};
    registerEvent<Setting>(*layout.selectors,
                           {{"btt_exit", [](Setting& s, const velm::Values&) { s.exit(); }},
                            {"btt_head", nothing},
                            {"btt_zxkf", nothing},
                            {"btt_replay", nothing}});
    // The avatar, service and replay buttons have nothing behind them yet: drawn disabled, they
    // take no taps.
    for (const char* name : {"bt_head", "bt_zxkf", "bt_replay"}) setButtonEnabled(layout, name, false);
    bindSoundSwitches(layout);
}

void bindSoundSwitches(const ScreenLayout& layout) {
    Record& r = record();
    for (auto [name, on] : {std::pair{"bt_music", r.isMusicOn()}, {"bt_sound", r.isSoundOn()}}) {
        auto sw = widgetOf<velm::gameui3::ButtonSwitch>(layout, name);
        // The stored setting is put on the switch before its listeners are bound below.
        sw->setState(on);
        sw->setNormal();
    }
    auto sound = [](bool on) {
        return [on](const velm::Values&) {
            // Each listener carries its fixed target state, so the event's name alone decides
            // between on and off; the audio changes first, then the record.
            velm::audioManager().setSoundOn(on);
            record().setSoundOn(on ? 1 : 0);
        };
    };
    auto music = [](bool on) {
        return [on](const velm::Values&) {
            velm::audioManager().setMusicOn(on);
            record().setMusicOn(on ? 1 : 0);
        };
    };
    const std::pair<const char*, std::function<void(const velm::Values&)>> events[] = {
        {"bt_sound_evOn", sound(true)},
        {"bt_sound_evOff", sound(false)},
        {"bt_music_evOn", music(true)},
        {"bt_music_evOff", music(false)}};
    for (const auto& [key, fn] : events) {
        // Indexing adds an empty entry for an unknown key, hence the null check. Clearing keeps a
        // second binding of the same layout from running the listeners twice.
        auto& d = (*layout.selectors)[key];
        if (!d) d = std::make_shared<Dispatcher>();
        d->clear();
        d->add(fn);
    }
}

}  // namespace game
