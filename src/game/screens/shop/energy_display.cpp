// The energy display's rule and its per-frame listener.
#include "game/screens/shop/energy_display.h"

#include <cmath>
#include <cstdio>

#include "game/services/checked_int.h"
#include "game/services/energy.h"
#include "game/services/record/record.h"
#include "velm/gameui3/widgets.h"

namespace game {

namespace {

// Turns the clock and the record's energy values into display text and hands it on when it
// changes. `EnergyDisplay::start` shows the first text and adds a frame listener; each `update`
// rereads the record, builds an `EnergyText` and compares it with the last one. The label overload
// only supplies a `Show` callback and relies on the other overload for the rest.
std::string whole(double v) { return std::to_string(checkedInt(std::floor(v))); }

std::string twoDigits(double v) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d", checkedInt(std::floor(v)));
    return text;
}

}  // namespace

EnergyText energyText(double now, double life, double lifetime) {
    const double count = energy::current(now, lifetime);
    auto remaining = energy::secondsToNext(now, life, lifetime);
    // No remaining time means full energy, so the maximum is printed on both sides instead of
    // `count`.
    if (!remaining) return {whole(life) + "/" + whole(life), std::nullopt};
    // With `now - lifetime` = 1234 and `life` = 20, the count is 2 and 1800 - 1234 = 566 seconds
    // remain: 9 minutes and 26 seconds, shown as "2/20" and "09:26".
    const double m = std::floor(*remaining / 60);
    const double s = std::floor(std::fmod(*remaining, 60));
    return {whole(std::max(0.0, count)) + "/" + whole(life), twoDigits(m) + ":" + twoDigits(s)};
}

std::shared_ptr<EnergyDisplay> EnergyDisplay::start(const std::shared_ptr<host::Agent>& agent, Show show,
                                                    Clock clock) {
    if (!clock) clock = [] { return record().now(); };
    std::shared_ptr<EnergyDisplay> display(new EnergyDisplay(std::move(show), std::move(clock)));
    display->update();
    // The listener holds the display by shared pointer, so it keeps running even if the caller
    // drops the returned one.
    agent->onFrame.add([display](double, double) { display->update(); });
    return display;
}

std::shared_ptr<EnergyDisplay> EnergyDisplay::start(const std::shared_ptr<host::Agent>& agent,
                                                    std::shared_ptr<velm::gameui3::Label> count,
                                                    std::shared_ptr<velm::gameui3::Label> countdown,
                                                    Clock clock) {
    return start(
        agent,
        [count, countdown](const EnergyText& t) {
            count->setText(velm::Value(t.count));
            if (t.countdown) {
                countdown->setText(velm::Value(*t.countdown));
                countdown->show();
            } else {
                countdown->hide();
            }
        },
        std::move(clock));
}

void EnergyDisplay::update() {
    const Record& r = record();
    EnergyText t = energyText(clock_(), r.getlife(), r.getTime());
    // `first_` lets the first reading through whatever `last_` holds; after that an unchanged text
    // ends the call here.
    if (!first_ && t == last_) return;
    first_ = false;
    // Stored before the callback runs, so `shown()` already gives the new text inside it.
    last_ = std::move(t);
    if (show_) show_(last_);
}

}  // namespace game
